// A verified backup of a large register against the SQLite shell's own
// ".backup" of the same file, and the check made at every start when no
// backup is due. Prints figures only.
//
//   bench_backup [--students N] [--repeat R] [--sqlite3 PATH]
#include "benchutil.h"
#include "connection.h"
#include "moddatabase.h"
#include "safekeeping.h"
#include "sampledata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace corvane;
using namespace corvane::bench;

namespace {

// CPU time of the finished child processes so far, in milliseconds.
double childrenCpuMs()
{
    // The usage struct starts zeroed, and with RUSAGE_CHILDREN it counts only children that have
    // finished and been waited for. The result adds user and system time: seconds times 1e3 plus
    // microseconds divided by 1e3, so 1 s user and 500000 µs system give 1500 ms.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options(argc, argv,
                          {{"--students", "100000"}, {"--repeat", "5"}, {"--sqlite3", "sqlite3"}},
                          "bench_backup [--students N] [--repeat R] [--sqlite3 PROGRAM]");
    if (!options.ok())
        return 2;
    const int students = int(options.number("--students", 0));
    const int repeat = int(options.number("--repeat"));
    const QString shell = options.text("--sqlite3");
    // findExecutable gives an empty string when the program is not on the path, and then every
    // shell step below is skipped.
    const QString shellProgram = QStandardPaths::findExecutable(shell);

    QTemporaryDir dir;
    const QString dbPath = dir.path() + QStringLiteral("/Database.mdb");
    const Timing made = timed([&] {
        createDatabaseFile(dbPath);
        fillSampleData(dbPath, students, 1);
    });
    // Opened once by the program, as at every start: the file is in log mode.
    Connection::open(dbPath).reset();
    std::printf("register: %d students, %.1f MB, generated in %.0f ms\n", students,
                QFileInfo(dbPath).size() / 1048576.0, made.wall);

    const QString backups = safekeeping::backupFolder(dbPath);
    const QDateTime when(QDate(2026, 12, 13), QTime(14, 5));
    std::vector<double> ours, ourCpu, theirs, theirCpu;
    for (int r = 0; r < repeat; ++r) {
        safekeeping::BackupInfo info;
        const Timing t = timed(
            [&] { info = safekeeping::makeBackup(dbPath, safekeeping::BackupKind::Manual, when); });
        ours.push_back(t.wall);
        ourCpu.push_back(t.cpu);
        // Each manual backup is deleted once timed, so the backup folder does not grow from one
        // repeat to the next.
        QFile::remove(info.path);
        if (!shellProgram.isEmpty()) {
            const QString target = dir.path() + QStringLiteral("/shell-copy.mdb");
            QProcess p;
            // The CPU total is read just before the shell starts. The difference after
            // waitForFinished is then that one shell's CPU, because it counts only once the child
            // has ended.
            const double cpuBefore = childrenCpuMs();
            const Timing s = timed([&] {
                // The shell gets the database path and then the dot-command, with the target in
                // single quotes. It runs that one command and exits.
                p.start(shellProgram, {dbPath, QStringLiteral(".backup '%1'").arg(target)});
                // A timeout of -1 waits as long as the shell takes.
                p.waitForFinished(-1);
            });
            theirs.push_back(s.wall);
            theirCpu.push_back(childrenCpuMs() - cpuBefore);
            QFile::remove(target);
        }
    }
    const double oursMs = median(ours);
    std::printf("makeBackup (copy, integrity check, row counts, rename), median of %d: %.0f ms "
                "(cpu %.0f ms)\n",
                repeat, oursMs, median(ourCpu));
    if (theirs.empty()) {
        std::printf("sqlite3 .backup: no sqlite3 shell found\n");
    } else {
        const double theirsMs = median(theirs);
        std::printf("sqlite3 file \".backup x\", median of %d: %.0f ms (cpu %.0f ms)\n", repeat,
                    theirsMs, median(theirCpu));
        // A ratio above one means makeBackup is slower, e.g. 300 ms against 150 ms prints 2.00 x.
        std::printf("ratio: %.2f x (cpu %.2f x)\n", oursMs / theirsMs,
                    median(ourCpu) / median(theirCpu));
    }

    // The start-up check when no backup is due: the newest backup is recent.
    safekeeping::makeBackup(dbPath, safekeeping::BackupKind::Daily, QDateTime::currentDateTime());
    std::vector<double> due;
    bool answer = true;
    // The check takes a fraction of a millisecond, so 200 runs are used and the figure is printed
    // to three decimals.
    for (int r = 0; r < 200; ++r)
        due.push_back(timed([&] { answer = safekeeping::dailyBackupDue(dbPath); }).wall);
    std::printf("dailyBackupDue when none is due (%s), median of 200: %.3f ms\n",
                answer ? "due" : "not due", median(due));

    std::vector<double> check;
    // At most three runs are made. The count printed is check.size() because it can be lower than
    // repeat.
    for (int r = 0; r < std::min(repeat, 3); ++r)
        check.push_back(timed([&] { safekeeping::checkDatabase(dbPath); }).wall);
    std::printf("checkDatabase (integrity check), median of %d: %.0f ms\n", int(check.size()),
                median(check));
    return 0;
}

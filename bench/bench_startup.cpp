// Start-up to the main window shown, on an empty register and on a large
// one, and one search over the 24 columns of the main list. Each start is
// measured in a fresh process, as a user would start the program. Then the
// day's first start, whose backup is made in the background once the window
// is shown, and what the safeguards add to the start of the large register:
// the instance lock, the look at the file and the check whether a daily
// backup is due (none is).
#include "benchutil.h"
#include "environment.h"
#include "form1.h"
#include "instancelock.h"
#include "interaction.h"
#include "largepages.h"
#include "moddatabase.h"
#include "modutils.h"
#include "safekeeping.h"
#include "sampledata.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvane;
using namespace corvane::bench;

namespace {

// Answers the search prompt; everything else is silent.
class BenchInteraction : public Interaction {
public:
    QString answer;
    MsgResult messageBox(const QString& text, const QString&, MsgButtons, MsgIcon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MsgResult::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return answer; }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    void showModal(QWidget*, QWidget*) override {}
    void showModeless(QWidget*) override {}
    void openUrl(const QString&) override {}
};

// One start in this process: prints "start_ms start_cpu_ms search_ms rows
// peak_kb backup_ms peak_after_backup_kb again_ms", again_ms being the same
// search made once more (nothing left to prepare for it). The day's backup, when one is
// due, is made in the background once the window is shown; backup_ms is the
// time from the window shown to the backup's end (0 when none was due).
int probe(const QString& search, bool safeguards, int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    preferLargePages(); // as the program's main() does
    QApplication app(argc, argv);
    startup::setSafeguardsForMeasurement(safeguards);
    BenchInteraction ui;
    ui.answer = search;
    setInteraction(&ui);
    env::setRandomSource([](unsigned) { return 0.5; });
    double startMs = 0, startCpuMs = 0, searchMs = 0, backupMs = 0, againMs = 0;
    long peakKb = 0;
    int rows = 0;
    {
        Form1 form;
        if (!form.Form_Load())
            return 1;
        form.show();
        QApplication::processEvents(); // the first paint
        startMs = clock.nsecsElapsed() / 1e6;
        startCpuMs = bench::processCpuMs(); // all the process has used
        QElapsedTimer s;
        s.start();
        form.PushButton7_Click();
        QApplication::processEvents();
        searchMs = s.nsecsElapsed() / 1e6;
        rows = form.StudentRecord ? form.StudentRecord->recordCount() : -1;
        peakKb = long(bench::statusKb("VmHWM"));
        s.start();
        form.PushButton7_Click();
        QApplication::processEvents();
        againMs = s.nsecsElapsed() / 1e6;
        // The day's backup, if due, ends while the window is in use.
        while (form.dailyBackupRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!form.StatusLine->text().isEmpty())
            backupMs = clock.nsecsElapsed() / 1e6 - startMs;
        if (form.StatusLine->text().contains(QStringLiteral("could not")))
            std::fprintf(stderr, "%s\n", qPrintable(form.StatusLine->text()));
    }
    releaseCachedRows();
    DbConnection.reset();
    releaseInstanceLock();
    std::printf("%.1f %.1f %.1f %d %ld %.1f %ld %.1f\n", startMs, startCpuMs, searchMs, rows,
                peakKb, backupMs, long(bench::statusKb("VmHWM")), againMs);
    return 0;
}

struct Probe {
    double start = 0, startCpu = 0, search = 0, peakKb = 0, backup = 0, peakAfterKb = 0, again = 0;
    QString rows;
    bool ok = false;
};

// Runs one start in a fresh process on the data folder.
Probe runProbe(const QString& appData, bool safeguards)
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANE_APPDATA"), appData);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("CORVANE_PROGRAM_DIR"),
                       QCoreApplication::applicationDirPath());
    p.setProcessEnvironment(environment);
    QStringList args{QStringLiteral("--probe"), QStringLiteral("smith")};
    if (!safeguards)
        args << QStringLiteral("--without-safeguards");
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    const QStringList f =
        QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    Probe result;
    if (f.size() != 8) {
        std::fprintf(stderr, "probe failed: %s\n", p.readAllStandardError().constData());
        return result;
    }
    result.start = f[0].toDouble();
    result.startCpu = f[1].toDouble();
    result.search = f[2].toDouble();
    result.rows = f[3];
    result.peakKb = f[4].toDouble();
    result.backup = f[5].toDouble();
    result.peakAfterKb = f[6].toDouble();
    result.again = f[7].toDouble();
    result.ok = true;
    return result;
}

// Takes away the data folder's backups, so that the next start is the
// day's first: a daily backup is due.
void makeBackupDue(const QString& appData)
{
    QDir(appData + QStringLiteral("/Brevant/Corvane/Backups")).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--probe")
        return probe(QString::fromLocal8Bit(argv[2]),
                     !(argc >= 4 && QByteArray(argv[3]) == "--without-safeguards"), argc, argv);

    const Options options(argc, argv, {{"--students", "100000"}, {"--repeat", "5"}},
                          "bench_startup [--students N] [--repeat R]");
    if (!options.ok())
        return 2;
    const int students = int(options.number("--students", 0));
    const int repeat = int(options.number("--repeat"));
    QCoreApplication core(argc, argv);
    std::printf("start-up to the main window shown (fresh process each run, offscreen, no "
                "backup due), median of %d runs, 2 cores\n\n",
                repeat);
    std::printf("%-22s %12s %12s %12s %12s %10s %14s\n", "register", "start (ms)", "start CPU (ms)",
                "search (ms)", "again (ms)", "rows", "peak (MB)");
    // The large register's folder stays for the comparison below.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    QString largeFolder;
    for (int size : {0, students}) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        QTemporaryDir& appData = *folders.back();
        const QString folder = appData.path() + QStringLiteral("/Brevant/Corvane");
        QDir().mkpath(folder);
        const QString db = folder + QStringLiteral("/Database.mdb");
        createDatabaseFile(db);
        if (size > 0)
            fillSampleData(db, size, 1);
        // Today's backup is in place: these starts make none.
        safekeeping::makeBackup(db, safekeeping::BackupKind::Daily);
        std::vector<double> start, startCpu, search, again;
        QString rows = QStringLiteral("-");
        double peak = 0;
        for (int r = 0; r < repeat; ++r) {
            const Probe probe = runProbe(appData.path(), true);
            if (!probe.ok)
                return 1;
            start.push_back(probe.start);
            startCpu.push_back(probe.startCpu);
            search.push_back(probe.search);
            again.push_back(probe.again);
            rows = probe.rows;
            peak = std::max(peak, probe.peakKb / 1024.0);
        }
        std::printf("%-22s %12.1f %14.1f %12.1f %12.1f %10s %14.1f\n",
                    qPrintable(QStringLiteral("%1 students").arg(size)), bench::median(start),
                    bench::median(startCpu), bench::median(search), bench::median(again),
                    qPrintable(rows), peak);
        if (size == students)
            largeFolder = appData.path();
    }
    std::printf("\nstart: from the process's start to the window shown and painted, wall clock "
                "and the process's CPU time; search: the text \"smith\" over the 24 columns, "
                "from the button to the list shown; again: the same search once more; rows: "
                "students left in the list; peak: the "
                "process's peak resident memory after the search\n");

    // The day's first start: the file is read through once before the list
    // opens, and the backup is made in the background once it is shown.
    {
        std::vector<double> start, startCpu, backup;
        double peak = 0, peakAfter = 0;
        for (int r = 0; r < repeat; ++r) {
            makeBackupDue(largeFolder);
            const Probe probe = runProbe(largeFolder, true);
            if (!probe.ok)
                return 1;
            if (probe.backup <= 0) {
                std::fprintf(stderr, "no daily backup was made\n");
                return 1;
            }
            start.push_back(probe.start);
            startCpu.push_back(probe.startCpu);
            backup.push_back(probe.backup);
            peak = std::max(peak, probe.peakKb / 1024.0);
            peakAfter = std::max(peakAfter, probe.peakAfterKb / 1024.0);
        }
        std::printf("\nthe day's first start of %d students (a daily backup due), median of %d "
                    "runs\n\n",
                    students, repeat);
        std::printf("%12s %14s %14s %20s %22s\n", "start (ms)", "start CPU (ms)", "peak (MB)",
                    "backup done (ms)", "peak with backup (MB)");
        std::printf("%12.1f %14.1f %14.1f %20.1f %22.1f\n", bench::median(start),
                    bench::median(startCpu), peak, bench::median(backup), peakAfter);
        std::printf("(backup done: from the window shown to the backup's result in its status "
                    "line, the search above made meanwhile)\n");
    }

    // The same start with and without the safeguards, in turns.
    {
        std::vector<double> with, without, ratio;
        for (int r = 0; r < repeat; ++r) {
            const Probe a = runProbe(largeFolder, true);
            const Probe b = runProbe(largeFolder, false);
            if (!a.ok || !b.ok)
                return 1;
            with.push_back(a.start);
            without.push_back(b.start);
            ratio.push_back(a.start / b.start);
        }
        std::printf("\nstart-up of %d students, with and without the instance lock, the look "
                    "at the file and the daily-backup check (no backup due), runs in turns\n\n",
                    students);
        std::printf("%14s %14s %14s\n", "with (ms)", "without (ms)", "added");
        std::printf("%14.1f %14.1f %13.1f%%\n", bench::median(with), bench::median(without),
                    (bench::median(ratio) - 1.0) * 100.0);
        std::printf("(added: the median of the pairs' ratios)\n");

        // The safeguards' own steps, timed in this process on the same file:
        // the figure the start-up comparison above measures through its noise.
        const QString folder = largeFolder + QStringLiteral("/Brevant/Corvane");
        const QString db = folder + QStringLiteral("/Database.mdb");
        BenchInteraction ui;
        setInteraction(&ui);
        std::vector<double> steps;
        for (int r = 0; r < std::max(repeat, 9); ++r) {
            QElapsedTimer t;
            t.start();
            startup::takeInstanceLock(folder);
            startup::examineRegister(db);
            safekeeping::dailyBackupDue(db);
            steps.push_back(t.nsecsElapsed() / 1e6);
            releaseInstanceLock();
        }
        setInteraction(nullptr);
        std::printf("\nthe lock, the look at the file and the backup check alone: %.1f ms "
                    "(median), %.1f%% of the start without them\n",
                    bench::median(steps), bench::median(steps) / bench::median(without) * 100.0);
    }
    return 0;
}

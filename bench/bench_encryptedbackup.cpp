// Encrypted backups of a large register against plain ones: the time of a
// backup and of a restore, the key's share of it, and the memory each takes
// (the copy is made in memory, so it costs about the register's size).
// Prints figures only.
//
//   bench_encryptedbackup [--students N] [--repeat R]
#include "backupcrypt.h"
#include "backupprotection.h"
#include "benchutil.h"
#include "connection.h"
#include "moddatabase.h"
#include "safekeeping.h"
#include "sampledata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace corvane;
using namespace corvane::bench;

namespace {

// Runs `step` in a child process of its own; gives the child's peak
// resident memory in MB (the parent's pages it shares count only as read).
double peakMegabytesOf(const std::function<void()>& step)
{
    // The step runs in a forked copy, so its memory peak is kept apart from the parent's own.
    const pid_t child = fork();
    if (child == 0) {
        step();
        // _exit skips the stdio flush and static destructors, so output the parent had buffered is
        // not printed a second time.
        _exit(0);
    }
    int status = 0;
    // Waiting reaps the child, and only then does getrusage count it.
    waitpid(child, &status, 0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // On Linux ru_maxrss is in kilobytes and, for children, is the largest child waited for so
    // far. The encrypted pass therefore reports no less than the plain one.
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options(argc, argv, {{"--students", "100000"}, {"--repeat", "3"}},
                          "bench_encryptedbackup [--students N] [--repeat R]");
    if (!options.ok())
        return 2;
    const int students = int(options.number("--students", 0));
    const int repeat = int(options.number("--repeat"));

    QTemporaryDir dir;
    const QString dbPath = dir.path() + QStringLiteral("/Database.mdb");
    createDatabaseFile(dbPath);
    fillSampleData(dbPath, students, 1);
    // The register is opened and closed once, as the program does at start, before its size is
    // taken.
    Connection::open(dbPath).reset();
    const double registerMb = QFileInfo(dbPath).size() / 1048576.0;
    std::printf("register: %d students, %.1f MB\n", students, registerMb);

    const QByteArray passphrase = "a passphrase for the figures";
    // protect(false) installs an empty BackupProtection, so backups stay plain. The inner lambdas
    // copy the passphrase, so they stay valid after this call returns.
    auto protect = [&](bool on) {
        safekeeping::BackupProtection p;
        if (on) {
            p.writingPassphrase = [passphrase] { return passphrase; };
            p.readingPassphrase = [passphrase](const QString&) { return passphrase; };
        }
        safekeeping::setBackupProtection(p);
    };
    const safekeeping::KeyCost cost = safekeeping::defaultKeyCost();
    std::printf("key: Argon2id, %llu passes over %llu MB\n",
                static_cast<unsigned long long>(cost.operations),
                static_cast<unsigned long long>(cost.memoryBytes >> 20));

    const QDateTime when(QDate(2026, 12, 13), QTime(14, 5));
    for (bool encrypted : {false, true}) {
        protect(encrypted);
        TimingSeries backup, restore;
        QString made;
        for (int r = 0; r < repeat; ++r) {
            safekeeping::BackupInfo info;
            backup.add(timed([&] {
                info = safekeeping::makeBackup(dbPath, safekeeping::BackupKind::Manual, when);
            }));
            made = info.path;
            const QString target = dir.path() + QStringLiteral("/Restored.mdb");
            // The restore target starts as a copy of the register, so each restore replaces an
            // existing file.
            QFile::copy(dbPath, target);
            restore.add(timed([&] { safekeeping::restoreBackup(made, target, when); }));
            // Every file in the folder whose name starts with Restored is removed, the target
            // included. The next run then starts without them.
            for (const QString& name : QDir(dir.path()).entryList({"Restored*"}, QDir::Files))
                QFile::remove(dir.filePath(name));
            QFile::remove(info.path);
        }
        // The peak is taken in a fresh child after the timed runs, so their memory is not counted
        // in it.
        const double backupPeak = peakMegabytesOf(
            [&] { safekeeping::makeBackup(dbPath, safekeeping::BackupKind::Manual, when); });
        std::printf("%s backup, median of %d: %.0f ms (cpu %.0f ms), peak memory of a process "
                    "making one: %.0f MB\n",
                    encrypted ? "encrypted" : "plain", repeat, median(backup.wall),
                    median(backup.cpu), backupPeak);
        std::printf("%s restore, median of %d: %.0f ms (cpu %.0f ms)\n",
                    encrypted ? "encrypted" : "plain", repeat, median(restore.wall),
                    median(restore.cpu));
    }
    std::vector<double> key;
    for (int r = 0; r < repeat; ++r) {
        // A new temporary folder each run means every write starts in an empty folder. With one
        // byte of data, the time is almost all key derivation.
        QTemporaryDir small;
        key.push_back(timed([&] {
                          safekeeping::writeEncrypted(small.path() + "/k", passphrase, "x", 1);
                      }).wall);
    }
    std::printf("the key alone (a one-byte backup), median of %d: %.0f ms\n", repeat, median(key));
    return 0;
}

// Keeping the register safe: verified backups and their rotation, restore,
// the soundness check, a full disk and a file that cannot be written.
#include "apperror.h"
#include "backupnames.h"
#include "connection.h"
#include "moddatabase.h"
#include "safekeeping.h"
#include "scriptedprogress.h"
#include "unfinishedfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <sqlite3.h>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using namespace corvane;
using namespace corvane::safekeeping;
using corvane::test::ScriptedProgress;

namespace {

using Table = QList<QVariantList>;
using Dump = QMap<QString, Table>;

// These are the tables that dump reads. Schema rows go under a separate "schema" key, so comparing
// two dumps covers both the data and the definitions.
const QStringList allTables = {"Students",           "Guardians", "Students and Guardians",
                               "Student Attendance", "Financial", "Levels"};

// A register of its own in a temporary folder, with a few of every kind of row.
struct Register {
    // When the Register is destroyed, the QTemporaryDir removes the folder with the register, its
    // backups and any log files beside it.
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/Database.mdb"; }
    // This is the folder where the tests expect makeBackup to put its copies. It is not created
    // here.
    QString backups() const { return dir.path() + "/Backups"; }

    // Each student brings one guardian, one link, one attendance row and one financial row, and
    // there are always two levels. With the default 5 students that gives the five of each and two
    // levels the backup counts check.
    explicit Register(int students = 5)
    {
        createDatabaseFile(path());
        auto conn = Connection::open(path());
        // All inserts run in one transaction, so even a register of 300 students is written in a
        // single commit.
        conn->begin();
        for (const char* level : {"Grade 1", "Grade 2"})
            conn->exec("INSERT INTO Levels (Title) VALUES (?)", {QString(level)});
        for (int i = 1; i <= students; ++i) {
            // Each attachment is 3000 + i bytes, so a larger register spreads over many pages. The
            // damage and progress tests cut and scribble in its middle.
            conn->exec("INSERT INTO Students ([Last Name], [First Name], [Student ID], "
                       "Attachments) VALUES (?, ?, ?, ?)",
                       {QString("Last%1").arg(i), QString("Zoë %1").arg(i), QString("S%1").arg(i),
                        QByteArray(3000 + i, char('a' + i % 26))});
            // The row id is read straight after each insert, before the next insert replaces it,
            // and is used for the link rows.
            const qint64 s = conn->lastInsertRowId();
            conn->exec("INSERT INTO Guardians ([Last Name], [First Name]) VALUES (?, ?)",
                       {QString("O'Neil %1").arg(i), QString("Ann")});
            const qint64 g = conn->lastInsertRowId();
            conn->exec("INSERT INTO [Students and Guardians] (StudentID, GuardianID, "
                       "Relationship) VALUES (?, ?, 'Mother')",
                       {s, g});
            conn->exec("INSERT INTO [Student Attendance] (Student, [Attendance Date], Status) "
                       "VALUES (?, '2026-03-02', 'Present')",
                       {s});
            // Expenses is NULL and Income is 10.5 × i, so dumps also compare nulls and fractions.
            conn->exec("INSERT INTO Financial (StudentID, Description, Income, Expenses) VALUES "
                       "(?, 'Fee', ?, NULL)",
                       {s, 10.5 * i});
        }
        conn->commit();
    }
};

// Every row of every table, and the stored definitions, read from a file.
Dump dump(const QString& path)
{
    Dump d;
    // The dump opens the file read-only, so reading a file for comparison does not change it.
    auto conn = Connection::open(path, Connection::Access::ReadOnly);
    for (const QString& table : allTables) {
        // ORDER BY rowid gives the same row order on every read, so two dumps of the same data
        // compare equal. The quoting is needed for names with spaces.
        Statement st(*conn, "SELECT * FROM " + quoteIdentifier(table) + " ORDER BY rowid");
        while (st.step()) {
            QVariantList row;
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.column(i);
            d[table] << row;
        }
    }
    // sqlite_master holds every table, index and view with its CREATE text. A copy that lost a
    // view or changed a definition therefore makes the dumps differ.
    Statement st(*conn, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
    while (st.step())
        d["schema"] << QVariantList{st.column(0), st.column(1), st.column(2)};
    return d;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, not as an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fileHash(const QString& path)
{
    // This is the SHA-256 of the whole file. Equal hashes show the file is unchanged byte for
    // byte.
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // On failure, QVERIFY returns from this helper only. The test itself goes on and fails at the
    // next check of the file.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Overwrites `size` bytes at `at` with noise.
void scribble(const QString& path, qint64 at, int size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    QByteArray noise(size, '\0');
    // The fixed seed makes the noise the same on every run, so a failing case can be repeated.
    QRandomGenerator rng(7);
    for (char& c : noise)
        c = char(rng.bounded(256));
    f.write(noise);
}

QStringList filesIn(const QString& folder)
{
    // This lists plain files only, names without paths, sorted by name, so the lists compare in a
    // fixed order. Folders such as Backups are not included.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Every backup in these tests is stamped with this moment. Its hour and minute appear as 1405 in
// the expected backup names.
const QDateTime t0(QDate(2026, 12, 13), QTime(14, 5));

// Installs a free-space figure for the test's lifetime.
struct FreeSpace {
    // setFreeSpaceSource replaces how the code under test learns a folder's free space. Every
    // query then gets `bytes`, whatever the folder.
    explicit FreeSpace(qint64 bytes)
    {
        setFreeSpaceSource([bytes](const QString&) { return bytes; });
    }
    // Passing nullptr hands the question back to the default source, so the fake figure does not
    // reach later tests.
    ~FreeSpace() { setFreeSpaceSource(nullptr); }
};

#ifdef Q_OS_LINUX
// The file system's "immutable" mark: even root cannot write through it.
// Removed again when the guard goes.
class Immutable {
public:
    // m_set records whether the mark was set, so the destructor clears only a mark this guard put
    // on.
    explicit Immutable(const QString& path) : m_path(path) { m_set = change(true); }
    ~Immutable()
    {
        if (m_set)
            change(false);
    }
    bool isSet() const { return m_set; }

private:
    // Reads the inode flags, sets or clears FS_IMMUTABLE_FL, and writes them back. It returns
    // false when the path cannot be opened or either ioctl fails, as on file systems without these
    // flags or for a user without the right to change them.
    bool change(bool on)
    {
        // O_RDONLY also opens a folder, which the folder cases need. No data is read through this
        // descriptor.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    QString m_path;
    bool m_set = false;
};
#endif

// The steps a whole run told: from the start to the total, never back.
void checkSteady(const ScriptedProgress& progress)
{
    // A whole run is begun once and ended once, has a positive total and more than two steps,
    // never goes backwards, and ends exactly at the total.
    QCOMPARE(progress.begun, 1);
    QCOMPARE(progress.ended, 1);
    QVERIFY(progress.total > 0);
    QVERIFY2(progress.steps.size() > 2, "the work is told in steps, not at once");
    QVERIFY(std::is_sorted(progress.steps.begin(), progress.steps.end()));
    QCOMPARE(progress.steps.last(), progress.total);
}

} // namespace

// Each slot is one test. Those with a _data twin run once for each row of its table.
class TestSafekeeping : public QObject {
    Q_OBJECT

private slots:
    void writesAreLoggedAndSynced();
    void backupIsVerifiedAndEqualRowForRow();
    void backupHoldsOnlyCommittedRows();
    void backupOfADamagedFileFailsAndKeepsOlderBackups();
    void notEnoughRoomForABackupKeepsEverything_data();
    void notEnoughRoomForABackupKeepsEverything();
    void rotation_data();
    void rotation();
    void backupPrunesByTheRotation();
    void namesCarryTimeAndKind();
    void aNameTakenDuringTheCopyIsLeftToItsOwner();
    void namesSayWhatMadeTheCopy_data();
    void namesSayWhatMadeTheCopy();
    void onlyWhatEndedProcessesLeftUnfinishedGoes_data();
    void onlyWhatEndedProcessesLeftUnfinishedGoes();
    void dailyBackupDue_data();
    void dailyBackupDue();
    void listShowsNewestFirstWithCounts();
    void restoreRoundTripsRowForRow();
    void restoreRefusesADamagedBackup_data();
    void restoreRefusesADamagedBackup();
    void restoreOverADamagedFileMovesItAside();
    void backupShowsItsPages();
    void cancelledBackupLeavesNoFile_data();
    void cancelledBackupLeavesNoFile();
    void restoreShowsItsPages();
    void cancelledRestoreChangesNothing_data();
    void cancelledRestoreChangesNothing();
    void checkClassifiesDamage_data();
    void checkClassifiesDamage();
    void checkChangesNothing();
    void aFileLeftMidWriteIsReadAtItsLastCommit_data();
    void aFileLeftMidWriteIsReadAtItsLastCommit();
    void moveAsideKeepsTheFileUnchanged();
    void copyToReplacesOnlyWhenComplete();
    void diskFullDuringASaveLeavesTheFileIntact();
    void upgradeBacksUpOnlyWhenItRewrites();
    void upgradeWithoutRoomForABackupChangesNothing();
    void readOnlyFileOpensForReading_data();
    void readOnlyFileOpensForReading();
    void writeAheadLogOnlyOnLocalDisks_data();
    void writeAheadLogOnlyOnLocalDisks();
};

void TestSafekeeping::writesAreLoggedAndSynced()
{
    Register reg;
    auto conn = Connection::open(reg.path());
    // The register is opened in write-ahead log mode.
    QCOMPARE(conn->scalar("PRAGMA journal_mode").toString(), QString("wal"));
    // A synchronous value of 2 means FULL, so each commit is synced to disk.
    QCOMPARE(conn->scalar("PRAGMA synchronous").toInt(), 2); // FULL
    QVERIFY(!conn->isReadOnly());
    // A reader is not kept waiting by a write in progress.
    conn->begin();
    conn->exec("DELETE FROM Students");
    QCOMPARE(countRows(reg.path()).students, 5);
    // The rollback leaves the register as the Register built it.
    conn->rollback();
}

void TestSafekeeping::backupIsVerifiedAndEqualRowForRow()
{
    Register reg;
    const Dump before = dump(reg.path());
    // A connection stays open on the register during the backup. The copy must still be made and
    // be complete.
    auto conn = Connection::open(reg.path()); // the window keeps its connection
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Manual, t0);
    // The name is the register's base name, the moment as date_HHmm, and the kind, in the backups
    // folder beside the register.
    QCOMPARE(QFileInfo(b.path).fileName(), QString("Database-2026-12-13_1405-manual.mdb"));
    QCOMPARE(QFileInfo(b.path).absolutePath(), QFileInfo(reg.backups()).absoluteFilePath());
    QCOMPARE(b.kind, BackupKind::Manual);
    QCOMPARE(b.made, t0);
    // The recorded size is the size of the file on disk.
    QCOMPARE(b.bytes, QFileInfo(b.path).size());
    // Five rows of each kind and the two levels the Register made, as read back from the copy.
    QCOMPARE(b.counts, (RowCounts{5, 5, 5, 5, 5, 2}));
    QCOMPARE(dump(b.path), before);
    QVERIFY(checkDatabase(b.path).sound);
    // A file of its own: rollback journal, nothing beside it, no part left.
    QCOMPARE(int(fileBytes(b.path).at(18)), 1);
    // The backups folder holds only this copy, with no journal, log or .part file beside it.
    QCOMPARE(filesIn(reg.backups()), QStringList(QFileInfo(b.path).fileName()));
}

void TestSafekeeping::backupHoldsOnlyCommittedRows()
{
    Register reg;
    auto conn = Connection::open(reg.path());
    // The transaction stays open across the backup, so the half-typed row exists only in this
    // connection.
    conn->begin();
    conn->exec("INSERT INTO Students ([First Name]) VALUES ('Half typed')");
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Daily, t0);
    conn->rollback();
    // The copy has the five committed students and not the uncommitted sixth.
    QCOMPARE(countRows(b.path).students, 5);
    // A commit that only lives in the log is in the copy.
    conn->exec("INSERT INTO Students ([First Name]) VALUES ('Saved')");
    // The size of the -wal file shows the commit is still in the log and not yet checkpointed into
    // the main file.
    QVERIFY(QFileInfo(reg.path() + "-wal").size() > 0);
    const BackupInfo c = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(1));
    // The second backup, a day later, holds six students, so the copy reads through the log.
    QCOMPARE(countRows(c.path).students, 6);
}

void TestSafekeeping::backupOfADamagedFileFailsAndKeepsOlderBackups()
{
    // 200 students make the file large enough that its middle lies among data pages.
    Register reg(200);
    // This good backup, 40 days older, is the one that must survive the failed attempt.
    const BackupInfo good = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(-40));
    const QByteArray goodHash = fileHash(good.path);
    const qint64 size = QFileInfo(reg.path()).size();
    // 8192 bytes of noise in the middle of the register, so the copy's check fails.
    scribble(reg.path(), size / 2, 8192);
    try {
        makeBackup(reg.path(), BackupKind::Daily, t0);
        QFAIL("a damaged file was backed up");
    } catch (const AppError& e) {
        // The failure comes as an AppError whose description starts with this fixed prefix.
        QVERIFY2(e.description().startsWith("The backup could not be made: "),
                 qPrintable(e.description()));
    }
    // The failed backup leaves no file of its own, part or whole, and the older copy is still
    // there with its hash unchanged.
    QCOMPARE(filesIn(reg.backups()), QStringList(QFileInfo(good.path).fileName()));
    QCOMPARE(fileHash(good.path), goodHash);
}

void TestSafekeeping::notEnoughRoomForABackupKeepsEverything_data()
{
    // The same shortage is faked in two ways: through the installed free-space source, or through
    // an environment variable read by the code under test.
    QTest::addColumn<bool>("throughEnvironment");
    QTest::newRow("free-space source") << false;
    QTest::newRow("environment") << true;
}

void TestSafekeeping::notEnoughRoomForABackupKeepsEverything()
{
    QFETCH(bool, throughEnvironment);
    Register reg;
    // A backup two years older than t0 is made first, while free space is still real.
    const BackupInfo old = makeBackup(reg.path(), BackupKind::Daily, t0.addYears(-2));
    const QByteArray oldHash = fileHash(old.path);
    // The FreeSpace is held in an optional, so the source is installed only for the row that uses
    // it and removed at the end of the test.
    std::optional<FreeSpace> source;
    if (throughEnvironment)
        qputenv("CORVANE_TEST_FREE_BYTES", "1000000");
    else
        source.emplace(1000000);
    try {
        makeBackup(reg.path(), BackupKind::Daily, t0);
        QFAIL("a backup was written to a disk without room for it");
    } catch (const AppError& e) {
        // The AppError kind is DiskFull and its message says there is not enough room.
        QCOMPARE(e.kind(), AppError::Kind::DiskFull);
        QVERIFY2(e.description().contains("not enough room"), qPrintable(e.description()));
    }
    // The variable is unset so later tests see the real free space again.
    qunsetenv("CORVANE_TEST_FREE_BYTES");
    // The old backup, which the rotation would have let go, is still there.
    QCOMPARE(filesIn(reg.backups()), QStringList(QFileInfo(old.path).fileName()));
    QCOMPARE(fileHash(old.path), oldHash);
}

void TestSafekeeping::rotation_data()
{
    // Backups as "yyyy-MM-dd HH:mm kind"; the expected survivors by the same text.
    QTest::addColumn<QStringList>("backups");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("kept");

    // Nine daily copies on consecutive days, each at 09:00.
    QStringList nineDays;
    for (int d = 1; d <= 9; ++d)
        nineDays << QString("2026-03-%1 09:00 daily").arg(d, 2, 10, QChar('0'));
    // 1..9 March 2026: the last 7 days, and the newest of the week 2 March
    // begins (9 March is a Monday, so 2..8 March is one week).
    QTest::newRow("seven days") << nineDays << "2026-03-09 10:00"
                                << QStringList{"2026-03-09 09:00 daily", "2026-03-08 09:00 daily",
                                               "2026-03-07 09:00 daily", "2026-03-06 09:00 daily",
                                               "2026-03-05 09:00 daily", "2026-03-04 09:00 daily",
                                               "2026-03-03 09:00 daily", "2026-03-01 09:00 daily"};
    // Three copies on one day: only the latest, 12:30, survives, so the copies of one day count as
    // one.
    QTest::newRow("newest of a day")
        << QStringList{"2026-03-09 08:00 daily", "2026-03-09 12:30 daily", "2026-03-09 12:00 daily"}
        << "2026-03-09 13:00" << QStringList{"2026-03-09 12:30 daily"};
    // Three copies two months before `now` are all kept. A long pause does not empty the backups
    // folder.
    QTest::newRow("holidays keep the last copies")
        << QStringList{"2026-07-01 09:00 daily", "2026-07-02 09:00 daily", "2026-07-03 09:00 daily"}
        << "2026-09-01 09:00"
        << QStringList{"2026-07-03 09:00 daily", "2026-07-02 09:00 daily",
                       "2026-07-01 09:00 daily"};

    // One a week for 20 weeks, Mondays from 5 January 2026.
    QStringList weekly;
    // Twenty weekly copies seven days apart, starting on a Monday.
    for (int w = 0; w < 20; ++w)
        weekly << QDate(2026, 1, 5).addDays(7 * w).toString("yyyy-MM-dd") + " 09:00 daily";
    // Kept: the 7 newest (one per day, and so one per week), and for the
    // months the newest of each: May (25th is the last), April (27th),
    // March (30th), February (23rd), January (26th).
    QTest::newRow("weeks and months")
        << weekly << "2026-05-20 09:00"
        << QStringList{"2026-05-18 09:00 daily", "2026-05-11 09:00 daily", "2026-05-04 09:00 daily",
                       "2026-04-27 09:00 daily", "2026-04-20 09:00 daily", "2026-04-13 09:00 daily",
                       "2026-04-06 09:00 daily", "2026-03-30 09:00 daily", "2026-02-23 09:00 daily",
                       "2026-01-26 09:00 daily"};

    // Monthly for two years: 12 months kept.
    QStringList monthly;
    // Two copies a month, on the 3rd and the 17th, for 24 months: 48 in all.
    for (int m = 0; m < 24; ++m)
        for (int d : {3, 17})
            monthly << QDate(2025, 1, d).addMonths(m).toString("yyyy-MM-dd") + " 09:00 daily";
    QStringList twelve;
    // The 17th of each of the last twelve months, newest first.
    for (int m = 23; m >= 12; --m)
        twelve << QDate(2025, 1, 17).addMonths(m).toString("yyyy-MM-dd") + " 09:00 daily";
    // The 7 newest days (17 and 3 December, November, October and 17
    // September) and the 4 newest weeks add the 3rd of the last three months.
    QStringList monthsKept = twelve;
    // This adds the 3rd of each of the last three months, kept under the day and week rules as the
    // comment above explains.
    for (int m = 23; m >= 21; --m)
        monthsKept << QDate(2025, 1, 3).addMonths(m).toString("yyyy-MM-dd") + " 09:00 daily";
    QTest::newRow("twelve months") << monthly << "2026-12-20 09:00" << monthsKept;

    // The upgrade copies within a year of `now` are kept and the one more than a year old goes.
    // The daily copies follow their own rules.
    QTest::newRow("pre-upgrade copies of the last year")
        << QStringList{"2026-12-01 09:00 daily", "2026-11-30 08:00 upgrade",
                       "2026-11-30 09:00 daily", "2026-06-01 08:00 upgrade",
                       "2026-06-01 09:00 daily", "2025-11-01 08:00 upgrade",
                       "2025-11-01 09:00 daily", "2025-12-20 08:00 upgrade"}
        << "2026-12-13 12:00" << QStringList{"2026-12-01 09:00 daily",   "2026-11-30 09:00 daily",
                                             "2026-11-30 08:00 upgrade", "2026-06-01 09:00 daily",
                                             "2026-06-01 08:00 upgrade", "2025-12-20 08:00 upgrade",
                                             "2025-11-01 09:00 daily"};
    // An import or a restore each day: their copies go as daily ones do,
    // the newest of each day kept, not a month of them.
    QTest::newRow("copies before imports and restores rotate")
        << QStringList{"2026-12-13 09:00 daily",   "2026-12-13 10:00 import",
                       "2026-12-13 11:00 restore", "2026-12-12 10:00 import",
                       "2026-12-12 12:00 import",  "2026-12-11 16:00 restore",
                       "2026-12-11 17:00 daily"}
        << "2026-12-13 12:00"
        << QStringList{"2026-12-13 11:00 restore", "2026-12-12 12:00 import",
                       "2026-12-11 17:00 daily"};
    // Both manual copies of the latest day are kept next to that day's daily copy. The manual copy
    // of the month before goes, while the daily one of that day stays.
    QTest::newRow("manual copies of the last month")
        << QStringList{"2026-12-13 10:00 manual", "2026-12-13 10:05 manual",
                       "2026-12-13 11:00 daily", "2026-11-01 10:00 manual",
                       "2026-11-01 11:00 daily"}
        << "2026-12-13 12:00"
        << QStringList{"2026-12-13 11:00 daily", "2026-12-13 10:05 manual",
                       "2026-12-13 10:00 manual", "2026-11-01 11:00 daily"};
}

namespace {
// The first 16 characters are the moment. The kind follows after the space at index 16, and
// unknown text reads as Daily. path holds the whole entry text, so the paths that backupsToPrune
// returns can be matched against the input strings.
BackupInfo parseEntry(const QString& text)
{
    BackupInfo b;
    b.made = QDateTime::fromString(text.left(16), "yyyy-MM-dd HH:mm");
    const QString kind = text.mid(17);
    b.kind = kind == "upgrade"   ? BackupKind::BeforeUpgrade
             : kind == "manual"  ? BackupKind::Manual
             : kind == "import"  ? BackupKind::BeforeImport
             : kind == "restore" ? BackupKind::BeforeRestore
                                 : BackupKind::Daily;
    b.path = text;
    return b;
}
} // namespace

void TestSafekeeping::rotation()
{
    QFETCH(QStringList, backups);
    QFETCH(QString, now);
    QFETCH(QStringList, kept);
    QList<BackupInfo> infos;
    for (const QString& text : backups)
        infos << parseEntry(text);
    // backupsToPrune returns the paths to remove. Here those paths are the entry texts themselves.
    const QStringList pruned =
        backupsToPrune(infos, QDateTime::fromString(now, "yyyy-MM-dd HH:mm"));
    QStringList survivors;
    for (const QString& text : backups)
        if (!pruned.contains(text))
            survivors << text;
    // Both lists are sorted, so the comparison does not depend on the order the rotation returns.
    std::sort(survivors.begin(), survivors.end());
    std::sort(kept.begin(), kept.end());
    QCOMPARE(survivors, kept);
}

void TestSafekeeping::backupPrunesByTheRotation()
{
    Register reg;
    // The folder is made first so the daily copies can be put in it before any backup runs.
    QDir().mkpath(reg.backups());
    // Daily copies of 1..10 December (their content does not matter to the
    // rotation), and a file of the user's own that no rotation touches.
    for (int d = 1; d <= 10; ++d)
        QVERIFY(QFile::copy(
            reg.path(),
            reg.backups() +
                QString("/Database-2026-12-%1_0900-daily.mdb").arg(d, 2, 10, QChar('0'))));
    // A file whose name is not a backup name, which the rotation must leave alone.
    writeBytes(reg.backups() + "/notes.txt", "mine");
    // Making this backup also runs the rotation over the folder, which is why the older dailies
    // are pruned.
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Daily, t0);
    // Sunday 13 December: kept are the seven newest days (13, 10 .. 5) and
    // the newest of the week before (6); 1 .. 4 December go.
    QStringList expected{QFileInfo(b.path).fileName(), "notes.txt"};
    // Days 5 to 10 of the planted copies survive, together with the new backup and notes.txt.
    for (int d = 5; d <= 10; ++d)
        expected << QString("Database-2026-12-%1_0900-daily.mdb").arg(d, 2, 10, QChar('0'));
    std::sort(expected.begin(), expected.end());
    QCOMPARE(filesIn(reg.backups()), expected);
}

void TestSafekeeping::namesCarryTimeAndKind()
{
    Register reg;
    // Three backups in the same minute: the first gets no number, the second -2 and the third -3.
    const BackupInfo a = makeBackup(reg.path(), BackupKind::BeforeUpgrade, t0);
    const BackupInfo b = makeBackup(reg.path(), BackupKind::BeforeUpgrade, t0);
    const BackupInfo c = makeBackup(reg.path(), BackupKind::Daily, t0);
    QCOMPARE(QFileInfo(a.path).fileName(), QString("Database-2026-12-13_1405-upgrade.mdb"));
    QCOMPARE(QFileInfo(b.path).fileName(), QString("Database-2026-12-13_1405-upgrade-2.mdb"));
    // The number counts the copies of the minute, whatever their kind, so
    // that it orders them.
    QCOMPARE(QFileInfo(c.path).fileName(), QString("Database-2026-12-13_1405-daily-3.mdb"));
    // listBackups returns the newest first. All three share t0, so their order comes from the
    // sequence number in the name: c, b, a.
    const QList<BackupInfo> list = listBackups(reg.path());
    QCOMPARE(list.size(), 3);
    for (const BackupInfo& i : list)
        QCOMPARE(i.made, t0);
    QCOMPARE(list[0].path, c.path);
    QCOMPARE(list[1].path, b.path);
    QCOMPARE(list[2].path, a.path);
}

// Another process puts its copy of the same minute in place while this one
// is still copying: this copy takes the next number, and the other stays
// as it is.
void TestSafekeeping::aNameTakenDuringTheCopyIsLeftToItsOwner()
{
    Register reg(200);
    const QString theirs = reg.backups() + "/Database-2026-12-13_1405-manual.mdb";
    // A Progress whose step writes the other process's file as soon as it finds that name free.
    // Returning true lets the copy go on.
    struct Meanwhile : Progress {
        QString path;
        void begin(const QString&, qint64) override {}
        bool step(qint64) override
        {
            if (!QFile::exists(path))
                writeBytes(path, "another process's copy");
            return true;
        }
        void end() override {}
    } meanwhile;
    meanwhile.path = theirs;
    // The copy starts while the plain name is still free and finds it taken by the time it would
    // be put in place.
    const BackupInfo mine = makeBackup(reg.path(), BackupKind::Manual, t0, meanwhile);
    // The copy takes the next number instead of replacing the file now in its way.
    QCOMPARE(QFileInfo(mine.path).fileName(), QString("Database-2026-12-13_1405-manual-2.mdb"));
    // The other copy is left with exactly the bytes its owner wrote.
    QCOMPARE(fileBytes(theirs), QByteArray("another process's copy"));
    QVERIFY(checkDatabase(mine.path).sound);
    QCOMPARE(filesIn(reg.backups()), QStringList({"Database-2026-12-13_1405-manual-2.mdb",
                                                  "Database-2026-12-13_1405-manual.mdb"}));
}

void TestSafekeeping::namesSayWhatMadeTheCopy_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("name");
    // Sequence 1 gives a name with no number. A sequence n above 1 adds -n after the kind.
    QTest::newRow("daily") << int(BackupKind::Daily) << 1 << "Database-2026-12-13_1405-daily.mdb";
    QTest::newRow("before an upgrade")
        << int(BackupKind::BeforeUpgrade) << 1 << "Database-2026-12-13_1405-upgrade.mdb";
    QTest::newRow("manual") << int(BackupKind::Manual) << 2
                            << "Database-2026-12-13_1405-manual-2.mdb";
    QTest::newRow("before an import")
        << int(BackupKind::BeforeImport) << 1 << "Database-2026-12-13_1405-import.mdb";
    QTest::newRow("before a restore")
        << int(BackupKind::BeforeRestore) << 3 << "Database-2026-12-13_1405-restore-3.mdb";
}

// Each kind has a name of its own, read back as that kind; the names of
// the earlier kinds read as they always did.
void TestSafekeeping::namesSayWhatMadeTheCopy()
{
    QFETCH(int, kind);
    QFETCH(int, sequence);
    QFETCH(QString, name);
    const QString db = "/data/Database.mdb";
    // Names are built from the register's base name, so the folder of the register path does not
    // appear in them.
    QCOMPARE(backupFileName(db, t0, BackupKind(kind), sequence), name);
    // parseBackupFileName returns an empty optional for a name it does not accept as a backup.
    const auto read = parseBackupFileName(db, name);
    QVERIFY(read);
    QCOMPARE(int(read->kind), kind);
    QCOMPARE(read->made, t0);
    // The same name with a process id and .part after it is an unfinished copy, not a backup.
    QVERIFY(!parseBackupFileName(db, name + ".4711.part"));
}

void TestSafekeeping::onlyWhatEndedProcessesLeftUnfinishedGoes_data()
{
    // The file by its name beside the register, "@" standing for its owner's
    // process id; whether the next start or command removes it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("removed");
    // Each file is named beside the register, or under Backups, with "@" replaced by the owner's
    // process id.
    QTest::newRow("the register's, of an ended process") << "Database.mdb.@.part"
                                                         << "ended" << true;
    QTest::newRow("its journal") << "Database.mdb.@.part-journal"
                                 << "ended" << true;
    // A .part file without a process id cannot name its owner and is removed whatever runs.
    QTest::newRow("the register's, named as before") << "Database.mdb.part"
                                                     << "" << true;
    QTest::newRow("the register's, of a running process") << "Database.mdb.@.part"
                                                          << "running" << false;
    QTest::newRow("the register's, of this process") << "Database.mdb.@.part"
                                                     << "this" << false;
    QTest::newRow("a backup, of an ended process")
        << "Backups/Database-2026-12-13_1405-import.mdb.@.part"
        << "ended" << true;
    QTest::newRow("a backup, named as before") << "Backups/Database-2026-12-13_1405-manual.mdb.part"
                                               << "" << true;
    QTest::newRow("a backup, of a running process")
        << "Backups/Database-2026-12-13_1405-daily.mdb.@.part"
        << "running" << false;
    // The pattern is not a backup name, so its .part is left even though its owner has ended.
    QTest::newRow("a file of the user's own in Backups") << "Backups/notes.@.part"
                                                         << "ended" << false;
    // Files of another database beside the register are not touched.
    QTest::newRow("another database's") << "Other.mdb.@.part"
                                        << "ended" << false;
}

// What the next start and the next command do, and what every backup does
// first: the unfinished files of processes that have ended go, those of
// processes that still run (a backup or restore in progress) stay.
void TestSafekeeping::onlyWhatEndedProcessesLeftUnfinishedGoes()
{
    QFETCH(QString, file);
    QFETCH(QString, owner);
    QFETCH(bool, removed);
    Register reg;
    // A sleeping child is started for every row, so a process id that is surely running is at
    // hand.
    QProcess running;
    running.start("sleep", {"120"});
    QVERIFY(running.waitForStarted());
    qint64 pid = 0;
    if (owner == "running") {
        pid = running.processId();
    } else if (owner == "this") {
        pid = QCoreApplication::applicationPid();
    } else if (owner == "ended") {
        QProcess ended;
        // "echo $$" prints the shell's own process id. Once waitForFinished returns, that shell
        // has ended.
        ended.start("sh", {"-c", "echo $$"});
        QVERIFY(ended.waitForFinished());
        pid = ended.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(pid > 0);
        // processRuns confirms that no process has reused the id in the meantime.
        QVERIFY(!processRuns(pid));
    }
    // "@" is replaced on a copy, because file is a fetched const value.
    const QString path = reg.dir.path() + "/" + QString(file).replace("@", QString::number(pid));
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeBytes(path, "half a copy");

    // removeUnfinishedFiles returns the paths it removed: just this file, or none.
    const QStringList gone = removeUnfinishedFiles(reg.path());
    QCOMPARE(QFile::exists(path), !removed);
    QCOMPARE(gone, removed ? QStringList{path} : QStringList());
    // A backup clears the way the same, and never takes another's file.
    makeBackup(reg.path(), BackupKind::Manual, t0);
    QCOMPARE(QFile::exists(path), !removed);
    // The sleeping child is killed and waited for, so no process outlives the test.
    running.kill();
    running.waitForFinished();
}

void TestSafekeeping::dailyBackupDue_data()
{
    // -1 means no backup is made. Otherwise the backup is that many hours older than t0.
    QTest::addColumn<int>("backupAgeHours"); // -1: no backup
    QTest::addColumn<bool>("changedSince");
    QTest::addColumn<bool>("due");
    QTest::newRow("no backup yet") << -1 << false << true;
    QTest::newRow("recent, changed") << 5 << true << false;
    QTest::newRow("old, unchanged") << 30 << false << false;
    QTest::newRow("old, changed") << 30 << true << true;
}

void TestSafekeeping::dailyBackupDue()
{
    QFETCH(int, backupAgeHours);
    QFETCH(bool, changedSince);
    QFETCH(bool, due);
    Register reg;
    if (backupAgeHours >= 0) {
        // Backdating the backup by the row's hours gives it that age as seen from t0.
        const BackupInfo b =
            makeBackup(reg.path(), BackupKind::Daily, t0.addSecs(-3600 * backupAgeHours));
        // The file is written a minute before the copy, or a minute after.
        QFile db(reg.path());
        QVERIFY(db.open(QIODevice::ReadWrite));
        const QDateTime copied = QFileInfo(b.path).lastModified();
        // The register's modification time is set 60 seconds after the copy's when it changed
        // since, and 60 seconds before when it did not. For example, 30 hours old and changed is
        // due, while 5 hours old and changed is not.
        QVERIFY(db.setFileTime(copied.addSecs(changedSince ? 60 : -60),
                               QFileDevice::FileModificationTime));
    }
    // The result comes from the backups' age and the register's modification time, with t0 as now.
    QCOMPARE(safekeeping::dailyBackupDue(reg.path(), t0), due);
}

void TestSafekeeping::listShowsNewestFirstWithCounts()
{
    Register reg;
    // The first backup is a day older and holds five students.
    const BackupInfo a = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(-1));
    {
        auto conn = Connection::open(reg.path());
        // One student is deleted between the two backups, so the copies hold 5 and 4.
        conn->exec("DELETE FROM Students WHERE ID = 1");
    }
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Manual, t0);
    // A damaged copy is listed with what is wrong, not hidden.
    writeBytes(reg.backups() + "/Database-2026-12-10_0800-daily.mdb", "garbage");
    const QList<BackupInfo> list = listBackups(reg.path());
    // All three files are listed, the damaged one included, with its problem filled in.
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].path, b.path);
    QCOMPARE(list[0].counts.students, 4);
    QCOMPARE(list[1].path, a.path);
    QCOMPARE(list[1].counts.students, 5);
    QCOMPARE(list[1].counts.guardians, 5);
    QCOMPARE(list[1].counts.financial, 5);
    QVERIFY(list[1].problem.isEmpty());
    QVERIFY(!list[2].problem.isEmpty());
}

void TestSafekeeping::restoreRoundTripsRowForRow()
{
    Register reg;
    const Dump original = dump(reg.path());
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(-1));
    Dump changed;
    {
        auto conn = Connection::open(reg.path());
        conn->exec("DELETE FROM Students WHERE ID <= 2");
        conn->exec("UPDATE Guardians SET Notes = 'changed'");
        conn->exec("INSERT INTO Financial (StudentID, Description) VALUES (3, 'New')");
    }
    changed = dump(reg.path());
    QVERIFY(changed != original);
    // The register is replaced by the backup's contents, and the register as it was is kept as a
    // backup of kind restore stamped t0.
    restoreBackup(b.path, reg.path(), t0);
    QCOMPARE(dump(reg.path()), original);
    // The file as it was before the restore is kept as a backup.
    const QString before = reg.backups() + "/Database-2026-12-13_1405-restore.mdb";
    QVERIFY(QFile::exists(before));
    QCOMPARE(dump(before), changed);
    QVERIFY(QFile::exists(b.path));
    // The restore leaves no .part files beside the register.
    QCOMPARE(QDir(reg.dir.path()).entryList({"*.part"}, QDir::Files), QStringList());
    // The restored file is written by the program as usual.
    auto conn = Connection::open(reg.path());
    conn->exec("INSERT INTO Students ([First Name]) VALUES ('After')");
    QVERIFY(checkDatabase(reg.path()).sound);
}

void TestSafekeeping::restoreRefusesADamagedBackup_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("garbage pages") << "garbage";
    QTest::newRow("empty") << "empty";
}

void TestSafekeeping::restoreRefusesADamagedBackup()
{
    QFETCH(QString, damage);
    // 200 students, so half the backup's size lands among data pages.
    Register reg(200);
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(-1));
    const qint64 size = QFileInfo(b.path).size();
    // The backup is cut in half, overwritten with noise in its middle, or emptied.
    if (damage == "truncated")
        QVERIFY(QFile::resize(b.path, size / 2));
    else if (damage == "garbage")
        scribble(b.path, size / 2, 8192);
    else
        QVERIFY(QFile::resize(b.path, 0));
    {
        // The register is changed after the backup, so a restore that went ahead would show in the
        // row count.
        auto conn = Connection::open(reg.path());
        conn->exec("DELETE FROM Students WHERE ID = 1");
    }
    const QByteArray hash = fileHash(reg.path());
    const QStringList backups = filesIn(reg.backups());
    try {
        restoreBackup(b.path, reg.path(), t0);
        QFAIL("a damaged backup was restored");
    } catch (const AppError& e) {
        // The message says the backup cannot be restored and that nothing was changed.
        QVERIFY2(e.description().contains("cannot be restored"), qPrintable(e.description()));
        QVERIFY2(e.description().contains("Nothing was changed"), qPrintable(e.description()));
    }
    // The register keeps its bytes, no restore copy is added to the backups, and the 199 students
    // after the delete remain.
    QCOMPARE(fileHash(reg.path()), hash);
    QCOMPARE(filesIn(reg.backups()), backups);
    QCOMPARE(countRows(reg.path()).students, 199);
}

void TestSafekeeping::restoreOverADamagedFileMovesItAside()
{
    Register reg(200);
    const Dump original = dump(reg.path());
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(-1));
    // The register is cut to a third of its size, so it is damaged before the restore.
    QVERIFY(QFile::resize(reg.path(), QFileInfo(reg.path()).size() / 3));
    const QByteArray damaged = fileBytes(reg.path());
    // The restore goes ahead over a damaged register instead of refusing.
    restoreBackup(b.path, reg.path(), t0);
    QCOMPARE(dump(reg.path()), original);
    // The damaged file goes beside the register as base name, ".damaged-", then the moment to the
    // second.
    const QString aside = reg.dir.path() + "/Database.damaged-2026-12-13_140500.mdb";
    // The moved-aside file holds the damaged bytes unchanged.
    QCOMPARE(fileBytes(aside), damaged);
}

void TestSafekeeping::backupShowsItsPages()
{
    Register reg(200);
    const Dump before = dump(reg.path());
    ScriptedProgress progress;
    // The progress is passed as the last argument and is told each step of the copy.
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Manual, t0, progress);
    checkSteady(progress);
    auto conn = Connection::open(reg.path(), Connection::Access::ReadOnly);
    // The bar's total is the register's page count, so one step is one page.
    QCOMPARE(progress.total, conn->scalar("PRAGMA page_count").toLongLong());
    QCOMPARE(dump(b.path), before);
    QVERIFY(checkDatabase(b.path).sound);
}

// The row names say where the cancel falls. fraction and calls are passed to ScriptedProgress as
// they stand.
void TestSafekeeping::cancelledBackupLeavesNoFile_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("calls");
    QTest::newRow("at the first pages") << 0.0 << 1;
    QTest::newRow("halfway through the pages") << 0.5 << 1;
    // The last page is copied; the copy is being checked.
    QTest::newRow("while the copy is checked") << 1.0 << 2;
}

void TestSafekeeping::cancelledBackupLeavesNoFile()
{
    QFETCH(double, fraction);
    QFETCH(int, calls);
    Register reg(200);
    const BackupInfo earlier = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(-1));
    const QStringList backups = filesIn(reg.backups());
    const QByteArray hash = fileHash(reg.path());
    ScriptedProgress progress(fraction, calls);
    // A cancel surfaces as the Cancelled exception, not as an AppError.
    QVERIFY_THROWS_EXCEPTION(Cancelled, makeBackup(reg.path(), BackupKind::Manual, t0, progress));
    QVERIFY(progress.cancelled);
    // The progress is ended even though the run was cancelled.
    QCOMPARE(progress.ended, 1);
    // Cancelled partway means some steps were told before the cancel.
    if (fraction > 0 && fraction < 1)
        QVERIFY2(progress.steps.first() < progress.steps.last(), "cancelled at the first step");
    // No new file is in the backups folder, the register is unchanged, and the earlier backup is
    // still sound.
    QCOMPARE(filesIn(reg.backups()), backups);
    QCOMPARE(fileHash(reg.path()), hash);
    QVERIFY(checkDatabase(earlier.path).sound);
    // Nothing of it is in the way of the next backup.
    const BackupInfo next = makeBackup(reg.path(), BackupKind::Manual, t0);
    // The next backup gets the plain name without a number, so nothing left from the cancelled one
    // holds that name.
    QCOMPARE(QFileInfo(next.path).fileName(), QString("Database-2026-12-13_1405-manual.mdb"));
}

void TestSafekeeping::restoreShowsItsPages()
{
    Register reg(200);
    const Dump original = dump(reg.path());
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(-1));
    {
        auto conn = Connection::open(reg.path());
        conn->exec("DELETE FROM Students WHERE ID <= 2");
    }
    const Dump changed = dump(reg.path());
    ScriptedProgress progress;
    // On success restoreBackup returns true.
    QVERIFY(restoreBackup(b.path, reg.path(), t0, progress));
    checkSteady(progress);
    // Both copies are on one bar: the backup coming in, the register going out.
    auto incoming = Connection::open(b.path, Connection::Access::ReadOnly);
    // The total exceeds the incoming backup's pages because the same bar also covers backing up
    // the register.
    QVERIFY(progress.total > incoming->scalar("PRAGMA page_count").toLongLong());
    QCOMPARE(dump(reg.path()), original);
    // The register holds the backup's rows, and the restore copy holds the rows from before the
    // restore.
    QCOMPARE(dump(reg.backups() + "/Database-2026-12-13_1405-restore.mdb"), changed);
}

void TestSafekeeping::cancelledRestoreChangesNothing_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("calls");
    // The backup and the register are about the same size: each is half the bar.
    QTest::newRow("copying the backup in") << 0.2 << 1;
    // At 0.75 the cancel falls in the second half of the bar, while the register is being backed
    // up.
    QTest::newRow("backing the register up") << 0.75 << 1;
    QTest::newRow("checking the register's backup") << 1.0 << 2;
}

void TestSafekeeping::cancelledRestoreChangesNothing()
{
    QFETCH(double, fraction);
    QFETCH(int, calls);
    Register reg(200);
    const BackupInfo b = makeBackup(reg.path(), BackupKind::Daily, t0.addDays(-1));
    {
        auto conn = Connection::open(reg.path());
        conn->exec("DELETE FROM Students WHERE ID <= 2");
    }
    const Dump changed = dump(reg.path());
    const QByteArray hash = fileHash(reg.path());
    const QStringList backups = filesIn(reg.backups());
    const QStringList beside = filesIn(reg.dir.path());
    ScriptedProgress progress(fraction, calls);
    // A cancelled restore returns false instead of throwing, unlike a cancelled backup.
    QVERIFY(!restoreBackup(b.path, reg.path(), t0, progress));
    QVERIFY(progress.cancelled);
    QCOMPARE(progress.ended, 1);
    QCOMPARE(fileHash(reg.path()), hash);
    QCOMPARE(dump(reg.path()), changed);
    QCOMPARE(filesIn(reg.backups()), backups);
    // The folder beside the register has no new file either, neither a part nor a file moved
    // aside.
    QCOMPARE(filesIn(reg.dir.path()), beside);
}

void TestSafekeeping::checkClassifiesDamage_data()
{
    QTest::addColumn<QString>("damage");
    // Each verdict is a regular expression matched against the problem text. An empty verdict
    // means the file must be sound.
    QTest::addColumn<QString>("verdict"); // a pattern; empty: sound
    QTest::newRow("sound") << "none"
                           << "";
    QTest::newRow("zero bytes") << "empty"
                                << "^the file is empty \\(0 bytes\\)$";
    QTest::newRow("truncated") << "half"
                               << "^the file is truncated: it holds \\d+ of the \\d+ bytes";
    QTest::newRow("truncated, size not in the header")
        << "odd"
        << "^the file is truncated: \\d+ bytes is not a "
           "whole number";
    QTest::newRow("truncated within the header") << "header"
                                                 << "^the file is truncated: it holds only 40 "
                                                    "bytes$";
    QTest::newRow("not a database") << "text"
                                    << "^not a database: the file does not begin as an "
                                       "SQLite database$";
    QTest::newRow("garbage pages") << "garbage"
                                   << "^(the integrity check failed|the file is damaged): .+";
    QTest::newRow("integrity check failing") << "index"
                                             << "^the integrity check failed: .*index";
    QTest::newRow("not a Corvane database") << "foreign"
                                            << "^not a Corvane database: the table Students is "
                                               "missing$";
    QTest::newRow("saved query missing") << "noview"
                                         << "^not a Corvane database: the saved query Students "
                                            "Extended is missing$";
}

void TestSafekeeping::checkClassifiesDamage()
{
    QFETCH(QString, damage);
    QFETCH(QString, verdict);
    // 300 students, so the file has enough pages for cuts and noise well inside it.
    Register reg(300);
    const QString p = reg.path();
    const qint64 size = QFileInfo(p).size();
    if (damage == "empty") {
        QVERIFY(QFile::resize(p, 0));
    } else if (damage == "half") {
        // Half the size, rounded down to a multiple of 4096. For 1,000,000 bytes that is 500,000
        // rounded to 499,712, so the file ends on a page boundary and only the stated page count
        // reveals the loss.
        QVERIFY(QFile::resize(p, size / 2 / 4096 * 4096));
    } else if (damage == "odd") {
        // As an older SQLite leaves it: the header's page count not marked valid.
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // In the SQLite header the four bytes at offset 92 are the version-valid-for number. With
        // them zeroed the stored page count is not trusted, as the comment above says.
        QVERIFY(f.seek(92));
        f.write(QByteArray(4, '\0'));
        f.close();
        // 1000 bytes cut off leave a size that is not a whole number of pages, which is what the
        // expected message names.
        QVERIFY(QFile::resize(p, size - 1000));
    } else if (damage == "header") {
        // 40 bytes is shorter than SQLite's 100-byte header, so the file is cut within it.
        QVERIFY(QFile::resize(p, 40));
    } else if (damage == "text") {
        // About 7 KB of comma-separated text. It is large, but does not begin with the SQLite
        // header.
        writeBytes(p, QByteArray("Name,Class\nAnn,1\n").repeated(400));
    } else if (damage == "garbage") {
        // Noise over 20 × 4096 bytes, starting 3 × 4096 bytes in.
        scribble(p, 4096 * 3, 4096 * 20);
    } else if (damage == "index") {
        // The index on the student number no longer matches the table.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(p.toUtf8().constData(), &db), SQLITE_OK);
        // With writable_schema on, the index's stored definition is rewritten to name another
        // column while its entries stay built from Student ID. The integrity check then finds the
        // mismatch.
        QCOMPARE(sqlite3_exec(db,
                              "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                              "replace(sql, '(\"Student ID\")', '(\"Room\")') WHERE name = "
                              "'Students Student ID';",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    } else if (damage == "foreign") {
        // A valid SQLite file whose only table is unrelated, so the Students table is missing.
        QFile::remove(p);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(p.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "CREATE TABLE Recipes (Name TEXT); INSERT INTO Recipes "
                              "VALUES ('Soup');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    } else if (damage == "noview") {
        auto conn = Connection::open(p);
        // The tables stay, but the saved view the check looks for is gone.
        conn->exec("DROP VIEW [Students Extended]");
    }
    const Verdict v = checkDatabase(p);
    if (verdict.isEmpty()) {
        QVERIFY2(v.sound, qPrintable(v.problem));
        QVERIFY(v.problem.isEmpty());
    } else {
        QVERIFY(!v.sound);
        QVERIFY2(QRegularExpression(verdict).match(v.problem).hasMatch(), qPrintable(v.problem));
        // The problem is always one line, whatever the damage.
        QVERIFY(!v.problem.contains('\n'));
    }
}

void TestSafekeeping::checkChangesNothing()
{
    Register reg;
    {
        // A commit left in the log, as after a crash.
        auto conn = Connection::open(reg.path());
        conn->exec("INSERT INTO Students ([First Name]) VALUES ('Logged')");
        const QByteArray db = fileBytes(reg.path());
        const QByteArray log = fileBytes(reg.path() + "-wal");
        // The check sees the logged sixth student and leaves both the register and its log
        // unchanged.
        QVERIFY(checkDatabase(reg.path()).sound);
        QCOMPARE(countRows(reg.path()).students, 6);
        QCOMPARE(fileBytes(reg.path()), db);
        QCOMPARE(fileBytes(reg.path() + "-wal"), log);
    }
    // After the connection closes, a second check must also leave the file's hash unchanged.
    const QByteArray hash = fileHash(reg.path());
    QVERIFY(checkDatabase(reg.path()).sound);
    QCOMPARE(fileHash(reg.path()), hash);
    // Nothing beside it but what SQLite keeps for any reader of the log.
    QStringList files = filesIn(reg.dir.path());
    files.removeAll("Database.mdb-wal");
    files.removeAll("Database.mdb-shm");
    QCOMPARE(files, QStringList("Database.mdb"));
    // The -wal file is left at zero bytes: no commit remains only in the log.
    QCOMPARE(QFileInfo(reg.path() + "-wal").size(), 0);
}

void TestSafekeeping::aFileLeftMidWriteIsReadAtItsLastCommit_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("check") << "check";
    QTest::newRow("count") << "count";
    QTest::newRow("open for reading") << "open";
    QTest::newRow("backup") << "backup";
}

// A process killed in the middle of a write with the rollback journal leaves
// the journal beside the file; the next reader must get the last commit.
void TestSafekeeping::aFileLeftMidWriteIsReadAtItsLastCommit()
{
    QFETCH(QString, reader);
    QTemporaryDir dir;
    const QString live = dir.path() + "/live.mdb";
    const QString path = dir.path() + "/Database.mdb";
    createDatabaseFile(live);
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(live.toUtf8().constData(), &db), SQLITE_OK);
    // 2000 rows are committed. Then, with a 5-page cache, an open UPDATE spills changed pages into
    // the file itself, while the journal holds their original contents.
    QCOMPARE(sqlite3_exec(db,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < 2000) INSERT INTO Students ([First Name], Notes) SELECT 'S' || i, "
                          "'kept' FROM n; PRAGMA cache_size = 5; BEGIN; UPDATE Students SET "
                          "Notes = hex(randomblob(300));",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // The file and its journal as a kill at this moment leaves them.
    QVERIFY(QFile::exists(live + "-journal"));
    // The file and its journal are copied while the transaction is open, as a kill would leave
    // them.
    QVERIFY(QFile::copy(live, path));
    QVERIFY(QFile::copy(live + "-journal", path + "-journal"));
    // Only the live file is rolled back. The copies keep the mid-write state.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    RowCounts counts;
    if (reader == "check") {
        const Verdict v = checkDatabase(path);
        QVERIFY2(v.sound, qPrintable(v.problem));
        counts = countRows(path);
    } else if (reader == "count") {
        counts = countRows(path);
    } else if (reader == "open") {
        auto conn = Connection::open(path, Connection::Access::ReadOnly);
        QCOMPARE(conn->scalar("SELECT count(*) FROM Students WHERE Notes = 'kept'").toInt(), 2000);
        counts = countRows(path);
    } else {
        counts = makeBackup(path, BackupKind::Manual, t0).counts;
    }
    // Every reader sees the 2000 rows with their committed notes, so the journal was rolled back
    // before reading.
    QCOMPARE(counts.students, 2000);
    auto conn = Connection::open(path, Connection::Access::ReadOnly);
    QCOMPARE(conn->scalar("SELECT count(*) FROM Students WHERE Notes = 'kept'").toInt(), 2000);
}

void TestSafekeeping::moveAsideKeepsTheFileUnchanged()
{
    Register reg;
    auto conn = Connection::open(reg.path());
    conn->exec("INSERT INTO Students ([First Name]) VALUES ('Only in the log')");
    const QByteArray db = fileBytes(reg.path());
    const QByteArray log = fileBytes(reg.path() + "-wal");
    // Resetting the pointer closes the connection.
    conn.reset();
    // Closing checkpointed the log; leave a log behind as a crash would.
    writeBytes(reg.path() + "-wal", log);
    // moveAside returns the new path, named from the moment to the second.
    const QString first = moveAside(reg.path(), t0);
    QCOMPARE(first, reg.dir.path() + "/Database.damaged-2026-12-13_140500.mdb");
    QVERIFY(!QFile::exists(reg.path()));
    QVERIFY(!QFile::exists(reg.path() + "-wal"));
    // The log moves along with the file, as the new name plus "-wal", bytes unchanged.
    QCOMPARE(fileBytes(first + "-wal"), log);
    // A second one at the same moment takes a name of its own.
    QVERIFY(QFile::copy(first, reg.path()));
    const QString second = moveAside(reg.path(), t0);
    QVERIFY(second != first);
    QVERIFY(QFile::exists(first));
    // The second file moved aside holds the same bytes, under its own name beside the first.
    QCOMPARE(fileBytes(second), fileBytes(first));
}

void TestSafekeeping::copyToReplacesOnlyWhenComplete()
{
    Register reg;
    QTemporaryDir out;
    const QString target = out.path() + "/copy.mdb";
    // An earlier file at the target must survive a copy that fails.
    writeBytes(target, "an earlier file");
    {
        // Only 1000 bytes of room inside this block. The source goes at the closing brace, before
        // the copy that succeeds.
        FreeSpace none(1000);
        QVERIFY_THROWS_EXCEPTION(AppError, copyDatabaseTo(reg.path(), target));
    }
    // After the failure the target still holds its old bytes, and no partial file sits beside it.
    QCOMPARE(fileBytes(target), QByteArray("an earlier file"));
    QCOMPARE(filesIn(out.path()), QStringList("copy.mdb"));
    // The copy that succeeds replaces the earlier file with a full copy of the register.
    copyDatabaseTo(reg.path(), target);
    QCOMPARE(dump(target), dump(reg.path()));
    QCOMPARE(filesIn(out.path()), QStringList("copy.mdb"));
}

void TestSafekeeping::diskFullDuringASaveLeavesTheFileIntact()
{
    Register reg;
    auto conn = Connection::open(reg.path());
    const int pages = conn->scalar("PRAGMA page_count").toInt();
    // Only two more pages are allowed, so SQLite reports the database full, standing for a full
    // disk. A 200,000-byte photo needs far more pages than that.
    conn->scalar(QString("PRAGMA max_page_count = %1").arg(pages + 2));
    const QByteArray photo(200000, 'p');
    // On failure the save rolls back before rethrowing, so no transaction is left open.
    auto save = [&] {
        conn->begin();
        try {
            conn->exec("INSERT INTO Students ([First Name], Attachments) VALUES ('New', ?)",
                       {photo});
            conn->commit();
        } catch (...) {
            conn->rollback();
            throw;
        }
    };
    try {
        save();
        QFAIL("a save beyond the room left succeeded");
    } catch (const AppError& e) {
        // A full database is reported as the DiskFull kind, with a message about the full disk.
        QCOMPARE(e.kind(), AppError::Kind::DiskFull);
        QVERIFY2(e.description().startsWith("The disk is full"), qPrintable(e.description()));
    }
    // No transaction is left open, the five students remain, and the integrity check passes.
    QVERIFY(!conn->inTransaction());
    QCOMPARE(conn->scalar("SELECT count(*) FROM Students").toInt(), 5);
    QCOMPARE(conn->scalar("PRAGMA integrity_check").toString(), QString("ok"));
    // Room again: the same save goes through.
    conn->scalar("PRAGMA max_page_count = 1000000");
    save();
    QCOMPARE(
        conn->scalar("SELECT length(Attachments) FROM Students WHERE [First Name] = 'New'").toInt(),
        photo.size());
    // The connection is closed before the check, which reads the file on its own.
    conn.reset();
    QVERIFY(checkDatabase(reg.path()).sound);
}

void TestSafekeeping::upgradeBacksUpOnlyWhenItRewrites()
{
    Register reg;
    // A fresh register needs no rewrite, so the upgrade makes no backup.
    UpgradeDatabase(reg.path());
    QVERIFY(!QDir(reg.backups()).exists() || filesIn(reg.backups()).isEmpty());
    // An older form of the view, which makes the next upgrade rewrite the definition.
    const QString old = "CREATE VIEW [Students Extended] AS SELECT [First Name] AS [Student "
                        "Name], * FROM Students";
    {
        auto conn = Connection::open(reg.path());
        conn->exec("DROP VIEW [Students Extended]");
        conn->exec(old);
    }
    // This upgrade rewrites the view, so exactly one -upgrade backup is taken first.
    UpgradeDatabase(reg.path());
    const QStringList files = filesIn(reg.backups());
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().endsWith("-upgrade.mdb"), qPrintable(files.first()));
    // The copy holds the definition as it was before.
    auto copy = Connection::open(reg.backups() + "/" + files.first(), Connection::Access::ReadOnly);
    QCOMPARE(
        copy->scalar("SELECT sql FROM sqlite_master WHERE name = 'Students Extended'").toString(),
        old);
    // A third upgrade finds nothing to rewrite and adds no backup.
    UpgradeDatabase(reg.path());
    QCOMPARE(filesIn(reg.backups()), files);
}

void TestSafekeeping::upgradeWithoutRoomForABackupChangesNothing()
{
    Register reg;
    const QString old = "CREATE VIEW [Students Extended] AS SELECT [First Name] AS [Student "
                        "Name], * FROM Students";
    {
        auto conn = Connection::open(reg.path());
        conn->exec("DROP VIEW [Students Extended]");
        conn->exec(old);
    }
    {
        // Too little room for the backup: the upgrade must fail with DiskFull before it rewrites
        // anything.
        FreeSpace none(1000);
        try {
            UpgradeDatabase(reg.path());
            QFAIL("the upgrade went ahead without a backup");
        } catch (const AppError& e) {
            QCOMPARE(e.kind(), AppError::Kind::DiskFull);
        }
    }
    // The register still has the old view definition.
    auto conn = Connection::open(reg.path());
    QCOMPARE(
        conn->scalar("SELECT sql FROM sqlite_master WHERE name = 'Students Extended'").toString(),
        old);
}

void TestSafekeeping::readOnlyFileOpensForReading_data()
{
    QTest::addColumn<QString>("what"); // what cannot be written
    QTest::newRow("asked for") << "asked";
    QTest::newRow("the file") << "file";
    QTest::newRow("the folder, rollback journal") << "folder";
    QTest::newRow("the folder, write-ahead log") << "folder-wal";
}

void TestSafekeeping::readOnlyFileOpensForReading()
{
    QFETCH(QString, what);
    Register reg; // in WAL mode, closed cleanly
    // The rollback-journal folder case first switches the file out of WAL mode.
    if (what == "folder") {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(reg.path().toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray hash = fileHash(reg.path());
    std::shared_ptr<Connection> conn;
#ifdef Q_OS_LINUX
    // The guard marks either the file or its folder immutable, and clears the mark when the test
    // ends.
    std::optional<Immutable> guard;
    if (what == "file")
        guard.emplace(reg.path());
    else if (what.startsWith("folder"))
        guard.emplace(reg.dir.path());
    // When the mark cannot be set, the case is skipped rather than run without it.
    if (guard && !guard->isSet())
        QSKIP("this file system or user cannot mark files immutable");
#else
    if (what != "asked")
        QSKIP("only Linux marks files immutable for root");
#endif
    // Except in the "asked" case, read-write access is requested. The connection must still come
    // back read-only because the file or folder cannot be written.
    conn = Connection::open(reg.path(), what == "asked" ? Connection::Access::ReadOnly
                                                        : Connection::Access::ReadWrite);
    QVERIFY(conn->isReadOnly());
    QCOMPARE(conn->scalar("SELECT count(*) FROM Students").toInt(), 5);
    try {
        conn->exec("INSERT INTO Students ([First Name]) VALUES ('x')");
        QFAIL("a read-only database took a write");
    } catch (const AppError& e) {
        // A write attempt fails with the ReadOnly kind and a message starting "The database is
        // read-only".
        QCOMPARE(e.kind(), AppError::Kind::ReadOnly);
        QVERIFY2(e.description().startsWith("The database is read-only"),
                 qPrintable(e.description()));
    }
    // The connection is closed before the check and the copy open the file themselves.
    conn.reset();
    // It can still be checked and copied elsewhere.
    QVERIFY(checkDatabase(reg.path()).sound);
    QTemporaryDir out;
    copyDatabaseTo(reg.path(), out.path() + "/copy.mdb");
    QCOMPARE(countRows(out.path() + "/copy.mdb").students, 5);
    // Neither the check nor the copy changed the register.
    QCOMPARE(fileHash(reg.path()), hash);
}

void TestSafekeeping::writeAheadLogOnlyOnLocalDisks_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("suits");
    QTest::newRow("ext4") << QByteArray("ext4") << "/home/a/Database.mdb" << true;
    QTest::newRow("ntfs") << QByteArray("NTFS") << "C:/ProgramData/Database.mdb" << true;
    QTest::newRow("nfs") << QByteArray("nfs4") << "/mnt/school/Database.mdb" << false;
    QTest::newRow("cifs") << QByteArray("cifs") << "/mnt/office/Database.mdb" << false;
    QTest::newRow("sshfs") << QByteArray("fuse.sshfs") << "/mnt/x/Database.mdb" << false;
    // A share name passed as the path rules out the write-ahead log even when the reported type is
    // NTFS.
    QTest::newRow("share name") << QByteArray("NTFS") << "//server/share/Database.mdb" << false;
}

void TestSafekeeping::writeAheadLogOnlyOnLocalDisks()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, path);
    QFETCH(bool, suits);
    // writeAheadLogSuits decides from the file system type and the path alone, with no disk access
    // here.
    QCOMPARE(writeAheadLogSuits(type, path), suits);
}

QTEST_GUILESS_MAIN(TestSafekeeping)
#include "tst_safekeeping.moc"

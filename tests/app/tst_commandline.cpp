// The program's one command line: exit statuses and messages for every
// option, the commands that work while the program runs and the one that
// needs its lock, and files that are complete or not there at all.
#include "../reports/pdfpages.h"
#include "appinfo.h"
#include "commandline.h"
#include "commandrun.h"
#include "connection.h"
#include "environment.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "programfixture.h"
#include "safekeeping.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::reports::test;
using namespace corvane::test;

namespace {

// A data folder of its own with a register of `students` students (none:
// no register at all), and a folder for what the commands write.
struct Fixture : ProgramFixture {
    // A second temporary folder, apart from the program's data folder, for the files the commands
    // are asked to write; several tests check that it ends up holding exactly the expected names.
    QTemporaryDir out;
    // A negative count makes no register at all, zero makes an empty one, and with no argument the
    // register holds 40 students.
    explicit Fixture(int students = 40)
    {
        // The tests that pass -1 then check that the data folder has no entries, so nothing may be
        // created before this return.
        if (students < 0)
            return;
        createRegister();
        auto conn = Connection::open(db());
        // All rows go in one transaction, so the 4000-student fixture commits once instead of once
        // per insert.
        conn->begin();
        // The first name is zero-padded to at least three digits (7 gives "Kid007", 1234 gives
        // "Kid1234"); each row gets its own city.
        for (int i = 0; i < students; ++i)
            conn->exec("INSERT INTO Students ([First Name], [Last Name], City) VALUES (?, ?, ?)",
                       {QString("Kid%1").arg(i, 3, 10, QChar('0')), QString("Family"),
                        QString("Town %1").arg(i)});
        conn->commit();
    }
    // Only builds a path inside the output folder; the file itself is not created.
    QString file(const QString& name) const { return out.filePath(name); }
    // Reads the student count straight from a file, so it works on the register, a backup or any
    // copy.
    int students(const QString& path) const { return int(safekeeping::countRows(path).students); }
};

} // namespace

// QtTest runs each private slot as a test function, and a slot ending in _data supplies the rows
// for the slot of the same name.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void mistakes_data();
    void mistakes();
    void helpAndVersion_data();
    void helpAndVersion();
    void checkGivesOneLine_data();
    void checkGivesOneLine();
    void backupWritesAVerifiedCopy();
    void backupRefusals_data();
    void backupRefusals();
    void restoreReplacesTheRegister();
    void restoreRefusals_data();
    void restoreRefusals();
    void readingCommandsWorkWhileTheProgramRuns_data();
    void readingCommandsWorkWhileTheProgramRuns();
    void exportOfADamagedRegisterTouchesNothing_data();
    void exportOfADamagedRegisterTouchesNothing();
    void exportRemovesAPartLeftByAKilledExport_data();
    void exportRemovesAPartLeftByAKilledExport();
    void exportToAFullDiskKeepsTheEarlierFile();
    void mistakeOfTheRealProgramOpensNoWindow();
    void writeProtectedRegisterStillExports();
};

// Each row gives the arguments and the text that must follow "corvane: " at the start of standard
// error.
void TestCommandLine::mistakes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "Unknown option 'frobnicate'";
    QTest::newRow("unknown short option") << QStringList{"-x"} << "Unknown option 'x'";
    // A bare word is not taken as a register path; it is an unexpected argument.
    QTest::newRow("a word alone") << QStringList{"Database.mdb"}
                                  << "unexpected argument \"Database.mdb\"";
    // --check takes one backup file to check, never two.
    QTest::newRow("check with two words")
        << QStringList{"--check", "a.mdb", "now"} << "unexpected argument \"now\"";
    // Rejected even though --backup has its value; the message lists every command that excludes
    // the others.
    QTest::newRow("two commands")
        << QStringList{"--check", "--backup", "copy.mdb"}
        << "give only one of --export-pdf, --export, --import, "
           "--backup, --restore, --copy-to, --check, --send-queued and --export-person at a time";
    QTest::newRow("backup without a file")
        << QStringList{"--backup"} << "Missing value after '--backup'";
    // Here a value is present but empty, so the message differs from the missing-value case above.
    QTest::newRow("backup to an empty name")
        << QStringList{"--backup", ""} << "--backup needs a file";
    QTest::newRow("restore to an empty name")
        << QStringList{"--restore", ""} << "--restore needs a file";
    // --search is refused with --check, since only the two export commands use it.
    QTest::newRow("search without export") << QStringList{"--check", "--search", "smith"}
                                           << "--search goes with --export-pdf or --export only";
    QTest::newRow("export with two files")
        << QStringList{"--export-pdf", "1", "a.pdf", "b.pdf"} << "unexpected argument \"b.pdf\"";
    QTest::newRow("search twice") << QStringList{"--export-pdf", "1", "a.pdf", "--search", "a",
                                                 "--search",     "b"}
                                  << "--search is given more than once";
    QTest::newRow("export without a file")
        << QStringList{"--export-pdf", "1"} << "--export-pdf needs a report index and a file";
    // The index is out of range; the other tests export reports 1 and 7.
    QTest::newRow("export of report 10")
        << QStringList{"--export-pdf", "10", "a.pdf"} << "unknown report index \"10\"";
}

// A mistake: exit 2, the message and the usage on standard error, nothing
// on standard output, and the data folder as it was.
void TestCommandLine::mistakes()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // With no register, any file a mistake created in the data folder would show up in the listing
    // below.
    Fixture fx(-1);
    const Run run = command(args);
    QCOMPARE(run.code, 2);
    // startsWith means the error message must be the first thing written, before the usage text.
    QVERIFY2(run.errors.startsWith("corvane: " + message), qPrintable(run.errors));
    QVERIFY2(run.errors.contains("usage: corvane --export-pdf"), qPrintable(run.errors));
    QCOMPARE(run.out, QString());
    // The data folder must stay empty: a mistake may not even create a folder there.
    QCOMPARE(QDir(fx.appData.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(QDir(fx.out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestCommandLine::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("shows");
    QTest::newRow("--help") << "--help"
                            << QStringList{"usage: corvane --export-pdf",
                                           "--backup <file>",
                                           "--restore <file>",
                                           "--check",
                                           "Exit status",
                                           "The register: ",
                                           "Database.mdb",
                                           "Backups"};
    QTest::newRow("-h") << "-h" << QStringList{"usage: corvane --export-pdf"};
    // The trailing newline makes the program's version end its line; the Qt and SQLite versions
    // are those of the libraries actually loaded.
    QTest::newRow("--version") << "--version"
                               << QStringList{"Corvane " + appinfo::version() + "\n",
                                              QStringLiteral("Qt ") + qVersion(),
                                              QStringLiteral("SQLite ") + sqlite3_libversion()};
}

void TestCommandLine::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QStringList, shows);
    // No register is needed for help or the version.
    Fixture fx(-1);
    const Run run = command({option});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.errors, QString());
    for (const QString& text : shows)
        QVERIFY2(run.out.contains(text), qPrintable(run.out));
}

void TestCommandLine::checkGivesOneLine_data()
{
    QTest::addColumn<QString>("kind");
    // An empty kind means the register is left undamaged.
    QTest::newRow("sound") << "";
    QTest::newRow("zero bytes") << "zero bytes";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("not a database") << "not a database";
}

// Exit 0 and "sound", or exit 1 and "damaged" with the reason, on one line;
// the file stays exactly as it was.
void TestCommandLine::checkGivesOneLine()
{
    QFETCH(QString, kind);
    Fixture fx(300);
    if (!kind.isEmpty())
        damage(fx.db(), kind);
    // Byte snapshot of the register, compared at the end to show that the check wrote nothing.
    const QByteArray before = readAll(fx.db());
    const Run run = command({"--check"});
    const QString shown = QDir::toNativeSeparators(fx.db());
    QCOMPARE(run.errors, QString());
    // Exactly one line, whichever way the check ends.
    QCOMPARE(run.out.count('\n'), 1);
    if (kind.isEmpty()) {
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, shown + ": sound\n");
    } else {
        QCOMPARE(run.code, 1);
        QVERIFY2(run.out.startsWith(shown + ": damaged: "), qPrintable(run.out));
        // The output must be longer than the prefix and newline alone, so the reason after
        // "damaged: " is not empty.
        QVERIFY(run.out.size() > (shown + ": damaged: \n").size());
    }
    QCOMPARE(readAll(fx.db()), before);
    // Nothing moved aside or made beside it (SQLite's own log files aside).
    QCOMPARE(QDir(fx.folder()).entryList({"*.mdb", "Backups"}, QDir::AllEntries),
             QStringList{"Database.mdb"});
}

void TestCommandLine::backupWritesAVerifiedCopy()
{
    Fixture fx(25);
    const QString target = fx.file("copy.mdb");
    // A file already at the target is replaced; the checks below show that the copy is a sound
    // database.
    writeAll(target, "an older copy");
    const Run run = command({"--backup", target});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.code, 0);
    QVERIFY(safekeeping::checkDatabase(target).sound);
    // Same row counts as the register, so the copy is complete, not only readable.
    QCOMPARE(safekeeping::countRows(target), safekeeping::countRows(fx.db()));
    // Only the copy is left in the output folder: no partial file stays beside it.
    QCOMPARE(QDir(fx.out.path()).entryList(QDir::Files), QStringList{"copy.mdb"});
}

void TestCommandLine::backupRefusals_data()
{
    QTest::addColumn<QString>("target"); // in the output folder; "@db" is the register
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QString>("message");
    // A folder that does not exist is refused rather than created.
    QTest::newRow("missing folder") << "no/such/copy.mdb"
                                    << ""
                                    << "does not exist";
    QTest::newRow("a folder") << "."
                              << ""
                              << "is a folder, not a file";
    QTest::newRow("the register itself") << "@db"
                                         << ""
                                         << "is the register itself";
    // The empty message matches any text, so this row checks only the exit status, the prefix and
    // the single line.
    QTest::newRow("damaged register") << "copy.mdb"
                                      << "truncated"
                                      << "";
}

void TestCommandLine::backupRefusals()
{
    QFETCH(QString, target);
    QFETCH(QString, damaged);
    QFETCH(QString, message);
    Fixture fx(300);
    if (!damaged.isEmpty())
        damage(fx.db(), damaged);
    const QByteArray before = readAll(fx.db());
    // "@db" turns into the register's own path; every other target lies in the output folder.
    const QString path = target == "@db" ? fx.db() : fx.file(target);
    const Run run = command({"--backup", path});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.errors.startsWith("corvane: "), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(run.errors.count('\n'), 1);
    // Nothing at all may be written to the output folder on a refusal, not even a partial copy.
    QCOMPARE(QDir(fx.out.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(readAll(fx.db()), before);
}

// The register becomes the backup's rows; what it held before is kept as a
// backup of its own.
void TestCommandLine::restoreReplacesTheRegister()
{
    Fixture fx(3);
    const QString backup = fx.file("three.mdb");
    // The backup is made through the command line as well, so restore reads a file in the form the
    // program writes.
    QCOMPARE(command({"--backup", backup}).code, 0);
    // The register now holds four students against the backup's three, so the restore's effect can
    // be counted.
    Connection::open(fx.db())->exec("INSERT INTO Students ([First Name]) VALUES ('Dee')");
    QCOMPARE(fx.students(fx.db()), 4);

    const Run run = command({"--restore", backup});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(fx.students(fx.db()), 3);
    QVERIFY(safekeeping::checkDatabase(fx.db()).sound);
    QCOMPARE(fx.backups().size(), 1);
    // The one backup in the data folder holds four students: the register as it was just before
    // the restore.
    QCOMPARE(fx.students(fx.folder() + "/Backups/" + fx.backups().first()), 4);
    // Restore takes the program's lock while it works, and the file must be gone once it is done.
    QVERIFY(!QFile::exists(InstanceLock::pathFor(fx.folder()))); // the lock is let go
}

void TestCommandLine::restoreRefusals_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("message");
    QTest::newRow("program running") << "running"
                                     << "Corvane is running on this register";
    QTest::newRow("no such backup") << "missing"
                                    << "there is no file";
    // An empty message accepts any text; only the exit status and the single line are checked.
    QTest::newRow("damaged backup") << "damaged"
                                    << "";
    QTest::newRow("the register itself") << "itself"
                                         << "is the register itself";
}

// Refused: exit 1, one line, and the register exactly as it was.
void TestCommandLine::restoreRefusals()
{
    QFETCH(QString, why);
    QFETCH(QString, message);
    Fixture fx(3);
    QString backup = fx.file("copy.mdb");
    QCOMPARE(command({"--backup", backup}).code, 0);
    // The lock object exists for every row but is taken only in the "running" row.
    InstanceLock running(fx.folder());
    if (why == "running")
        QVERIFY(running.tryLock() == InstanceLock::Outcome::Taken);
    else if (why == "missing")
        backup = fx.file("none.mdb");
    else if (why == "damaged")
        damage(backup, "truncated");
    else if (why == "itself")
        backup = fx.db();
    // Added after the backup, so a restore that went through would be seen as a drop from four
    // students to three.
    Connection::open(fx.db())->exec("INSERT INTO Students ([First Name]) VALUES ('Dee')");
    const QByteArray before = readAll(fx.db());

    const Run run = command({"--restore", backup});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.errors.startsWith("corvane: "), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(run.errors.count('\n'), 1);
    QCOMPARE(readAll(fx.db()), before);
    QCOMPARE(fx.students(fx.db()), 4);
}

void TestCommandLine::readingCommandsWorkWhileTheProgramRuns_data()
{
    QTest::addColumn<QStringList>("args");
    // "@out" stands for the output folder, which exists only once the fixture is built, so it is
    // replaced below.
    QTest::newRow("export") << QStringList{"--export-pdf", "7", "@out/phones.pdf"};
    QTest::newRow("check") << QStringList{"--check"};
    QTest::newRow("backup") << QStringList{"--backup", "@out/copy.mdb"};
}

// They take no lock, so the running program's lock does not stop them.
void TestCommandLine::readingCommandsWorkWhileTheProgramRuns()
{
    QFETCH(QStringList, args);
    Fixture fx(10);
    // The lock and an open connection together stand for a running program.
    InstanceLock running(fx.folder());
    QVERIFY(running.tryLock() == InstanceLock::Outcome::Taken);
    DbConnection = Connection::open(fx.db()); // the program's own connection, open
    for (QString& arg : args)
        arg.replace("@out", fx.out.path());
    const Run run = command(args);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.code, 0);
    // The command neither took nor released the running program's lock.
    QVERIFY(running.isLocked());
    // The program's connection still reads all ten students after the command.
    QVERIFY(DbConnection && DbConnection->scalar("SELECT count(*) FROM Students").toInt() == 10);
}

void TestCommandLine::exportOfADamagedRegisterTouchesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("zero bytes") << "zero bytes";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("not a database") << "not a database";
}

void TestCommandLine::exportOfADamagedRegisterTouchesNothing()
{
    QFETCH(QString, kind);
    Fixture fx(300);
    damage(fx.db(), kind);
    const QByteArray before = readAll(fx.db());
    const QString output = fx.file("r.pdf");
    // An earlier report at the output path, which a failed export must leave untouched.
    writeAll(output, "%PDF an earlier report %%EOF");
    const Run run = command({"--export-pdf", "1", output});
    QCOMPARE(run.code, 1);
    // The error names the damaged register, not the output file.
    QVERIFY2(run.errors.startsWith("corvane: the database " + QDir::toNativeSeparators(fx.db()) +
                                   " is damaged: "),
             qPrintable(run.errors));
    QCOMPARE(run.errors.count('\n'), 1);
    QCOMPARE(readAll(fx.db()), before);
    QCOMPARE(readAll(output), QByteArray("%PDF an earlier report %%EOF"));
    // No copy of the damaged register is moved aside or made beside it.
    QCOMPARE(QDir(fx.folder()).entryList({"*.mdb", "Backups"}, QDir::AllEntries),
             QStringList{"Database.mdb"});
}

void TestCommandLine::exportRemovesAPartLeftByAKilledExport_data()
{
    QTest::addColumn<bool>("earlierForm");
    QTest::newRow("named by its process") << false;
    QTest::newRow("named as before") << true;
}

// What a killed export to the same file left goes; what an export to it
// that still runs is writing stays.
void TestCommandLine::exportRemovesAPartLeftByAKilledExport()
{
    QFETCH(bool, earlierForm);
    Fixture fx(10);
    const QString output = fx.file("r.pdf");
    QProcess ended;
    // The shell prints its own process id; once it has finished, that id names a process that is
    // no longer running.
    ended.start("sh", {"-c", "echo $$"});
    QVERIFY(ended.waitForFinished());
    const QString killed = earlierForm
                               ? output + ".part"
                               : output + "." + ended.readAllStandardOutput().trimmed() + ".part";
    writeAll(killed, "half a report from a killed run");
    QProcess running;
    // A live process whose id names the part file that must survive, as if another export were
    // still writing it.
    running.start("sleep", {"120"});
    QVERIFY(running.waitForStarted());
    const QString live = QString("%1.%2.part").arg(output).arg(running.processId());
    writeAll(live, "half a report of a run going on");
    const Run run = command({"--export-pdf", "1", output});
    // Killed only after the command, so the process stayed alive for the whole export.
    running.kill();
    running.waitForFinished();
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.code, 0);
    // The killed run's part file is removed, while the live one and the new report stay.
    QCOMPARE(QDir(fx.out.path()).entryList(QDir::Files),
             QStringList({"r.pdf", QFileInfo(live).fileName()}));
    // A one-page PDF ending in "%%EOF" shows that the new report was written in full.
    QCOMPARE(int(pdfPageSizes(output).size()), 1);
    QVERIFY(readAll(output).trimmed().endsWith("%%EOF"));
}

// The real program with a file-size limit below the report's size: each
// write past it fails (EFBIG) as on a full disk. The export says so, exits 1,
// and the earlier report of that name is left as it was.
void TestCommandLine::exportToAFullDiskKeepsTheEarlierFile()
{
    // 4000 students make a report much larger than the register's small side files.
    Fixture fx(4000);
    const QString output = fx.file("all.pdf");
    // A first, unlimited export provides the earlier report and its size.
    QCOMPARE(command({"--export-pdf", "1", output}).code, 0);
    const QByteArray earlier = readAll(output);
    // Room for the register's own small files (its 32 KB log index), not for the report.
    const qint64 limit = earlier.size() / 2;
    QVERIFY2(limit > 64 * 1024, qPrintable(QString::number(earlier.size())));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVANE_APPDATA", fx.appData.path());
    process.setProcessEnvironment(environment);
    // "trap '' XFSZ" ignores the signal, so an oversized write fails with EFBIG instead of killing
    // the process; ulimit -f counts 512-byte blocks, so a limit of 200000 bytes gives 390; "sh"
    // fills $0, and exec makes the program's exit status the shell's.
    process.start("/bin/sh",
                  {"-c", "trap '' XFSZ; ulimit -f \"$1\"; exec \"$2\" --export-pdf 1 \"$3\"", "sh",
                   QString::number(limit / 512), env::programFolder() + "/corvane", output});
    QVERIFY(process.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    // A normal exit shows that the program was not stopped by the file-size signal.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(
        errors.startsWith("corvane: " + QDir::toNativeSeparators(output) + " cannot be written"),
        qPrintable(errors));
    QCOMPARE(readAll(output), earlier);
    // No part file of the failed export is left beside the earlier report.
    QCOMPARE(QDir(fx.out.path()).entryList(QDir::Files), QStringList{"all.pdf"});
}

// Given a mistake, the program itself says so and ends at once, with no
// window and no display needed.
void TestCommandLine::mistakeOfTheRealProgramOpensNoWindow()
{
    Fixture fx(-1);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVANE_APPDATA", fx.appData.path());
    // With neither variable set there is no display to reach, so a normal exit with status 2 shows
    // that the program ended before it needed one.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    process.setProcessEnvironment(environment);
    // --restore without its file is a mistake, which must end the program at once.
    process.start(env::programFolder() + "/corvane", {"--restore"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(errors.startsWith("corvane: Missing value after '--restore'"), qPrintable(errors));
    QVERIFY(errors.contains("usage: corvane"));
    // The mistake leaves the data folder as empty as it found it.
    QCOMPARE(QDir(fx.appData.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// A register nobody may write, for real: root drops to the unprivileged user
// (setpriv), for whom the file and its folder are read-only. An older register
// that would need the upgrade still exports, its search included, and the
// check still reads it; no byte of it changes and nothing is made beside it.
void TestCommandLine::writeProtectedRegisterStillExports()
{
    const QString program = env::programFolder() + "/corvane";
    QProcess probe;
    // A probe: the program's --version is run as user and group 65534 with no extra groups; if
    // that cannot be done here, the test is skipped.
    probe.start("setpriv",
                {"--reuid=65534", "--regid=65534", "--clear-groups", program, "--version"});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        QSKIP("the program cannot be run as an unprivileged user here (setpriv, or a folder "
              "on the way that user may not enter)");

    Fixture fx(10);
    {
        auto conn = Connection::open(fx.db());
        // Born in 2011, so the later search for "2011" in report 7 has a row to find.
        conn->exec("INSERT INTO Students ([First Name], [Last Name], [Date of Birth]) "
                   "VALUES ('Ann', 'Born', '2011-11-01')");
        // The view is replaced by a shorter definition, giving the register the older form that
        // would need the upgrade.
        conn->exec("DROP VIEW [Students Extended]");
        conn->exec("CREATE VIEW [Students Extended] AS SELECT [Last Name] || ', ' || [First Name] "
                   "AS [File As], [First Name] || ' ' || [Last Name] AS [Student Name], * FROM "
                   "Students");
    }
    // Byte snapshot taken before the permissions change, compared after both runs.
    const QByteArray before = readAll(fx.db());
    // A failing QVERIFY returns only from this lambda; the failure is recorded, but the test goes
    // on.
    const auto setMode = [](const QString& path, QFileDevice::Permissions mode) {
        QVERIFY(QFile::setPermissions(path, mode));
    };
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enterable =
        readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // The data folder, its "Brevant" subfolder and the register's folder can be entered and read
    // but not written.
    for (const QString& folder : {fx.appData.path(), fx.appData.path() + "/Brevant", fx.folder()})
        setMode(folder, enterable);
    setMode(fx.db(), readable);
    // The output folder stays writable for other users, so the unprivileged run can write the
    // report there.
    setMode(fx.out.path(), enterable | QFileDevice::WriteOther | QFileDevice::WriteOwner);

    const auto run = [&](const QStringList& args) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORVANE_APPDATA", fx.appData.path());
        // HOME points at the writable output folder rather than the caller's own home.
        environment.insert("HOME", fx.out.path());
        process.setProcessEnvironment(environment);
        process.start("setpriv",
                      QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} +
                          args);
        // Exit status and output are read whether or not the wait ended in time.
        process.waitForFinished(120000);
        return Run{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                   QString::fromLocal8Bit(process.readAllStandardError())};
    };
    const QString output = fx.file("born.pdf");
    // The search must be applied on the read-only register, with no upgrade written first.
    const Run exported = run({"--export-pdf", "7", output, "--search", "2011"});
    const Run checked = run({"--check"});
    // Write permission comes back before any check, so a failing QCOMPARE that returns early still
    // leaves folders the temporary directories can remove.
    setMode(fx.folder(), enterable | QFileDevice::WriteOwner);
    setMode(fx.db(), readable | QFileDevice::WriteOwner);

    QVERIFY2(exported.errors.isEmpty(), qPrintable(exported.errors));
    QCOMPARE(exported.code, 0);
    QCOMPARE(int(pdfPageSizes(output).size()), 1);
    QCOMPARE(checked.code, 0);
    QCOMPARE(checked.out, QDir::toNativeSeparators(fx.db()) + ": sound\n");
    QCOMPARE(readAll(fx.db()), before);
    // Only the register remains in its folder: neither run made a journal, lock or backup there.
    QCOMPARE(QDir(fx.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Database.mdb"});
}

// Expands to a main that creates the application object and runs the TestCommandLine slots.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"

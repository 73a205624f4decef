// The export from the command line: its exit codes and messages, that it
// never creates a database, and that the PDF it writes is the report the
// preview would show. Run in process through the program's command-line
// parser, and once as the real program without a display.
#include "pdfpages.h"

#include "apperror.h"
#include "commandline.h"
#include "connection.h"
#include "environment.h"
#include "moddatabase.h"
#include "outputcapture.h"
#include "reportcatalogue.h"
#include "searchfilter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::reports::test;
using corvane::test::OutputCapture;

namespace {

struct Run {
    int code = -1;
    QString errors;
};

// Runs the command-line parser in this process and reads everything written to file descriptor 2
// while the capture object is alive, so the messages can be checked without a separate program.
Run exportReport(const QStringList& args)
{
    // The capture is created before runCommand and read before it goes out of scope, so only what
    // this one call writes ends up in errors.
    OutputCapture capture(STDERR_FILENO);
    Run run;
    // The argument list starts at the option itself, with no program name in front, as every
    // caller here builds it.
    run.code = runCommand(args);
    run.errors = capture.text();
    return run;
}

// A data folder of its own, with (unless told otherwise) a register of 60
// students, enough for two pages of the student lists, three of whom match
// "smith"; and attendance on 60 days of 2024, two pages of the attendance report.
struct ExportFixture {
    // appData is a fresh folder for each fixture, and out holds the exported files, so a test can
    // check that nothing besides the expected file was written.
    QTemporaryDir appData;
    QTemporaryDir out;

    explicit ExportFixture(bool withDatabase = true)
    {
        // env::databasePath() is read only after this is set, and missingDatabaseIsNeverCreated
        // expects that path to lie inside appData.
        qputenv("CORVANE_APPDATA", appData.path().toUtf8());
        // Without a database the fixture stops here and leaves appData empty;
        // missingDatabaseIsNeverCreated and notADatabase rely on that.
        if (!withDatabase)
            return;
        // The database's folder is made first, because createDatabaseFile is given only the file
        // path.
        QDir().mkpath(QFileInfo(env::databasePath()).absolutePath());
        createDatabaseFile(env::databasePath());
        auto conn = Connection::open(env::databasePath());
        // The 120 inserts below run inside one transaction, committed at the end.
        conn->begin();
        for (int i = 0; i < 60; ++i) {
            // Only i = 0, 20 and 40 give Smith, so the "smith" search matches 3 of the 60
            // students.
            const QString last = i % 20 == 0 ? QStringLiteral("Smith") : QStringLiteral("Jones");
            // First names run Kid00 to Kid59, zero-padded to two digits.
            conn->exec("INSERT INTO Students ([First Name], [Last Name], Level, Room) "
                       "VALUES (?, ?, 'Grade 1', 'A')",
                       {QStringLiteral("Kid%1").arg(i, 2, 10, QLatin1Char('0')), last});
            // Each attendance row takes lastInsertRowId straight after its student's insert, so it
            // links to that student. Days run from 2024-01-01 (i = 0) to 2024-02-29 (i = 59),
            // since 2024 is a leap year.
            conn->exec(
                "INSERT INTO [Student Attendance] (Student, [Attendance Date], Status) "
                "VALUES (?, ?, 'Present')",
                {conn->lastInsertRowId(), QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate)});
        }
        conn->commit();
    }
    // Unsetting the variable keeps a later fixture from finding this one's folder, which the
    // temporary directory removes.
    ~ExportFixture() { qunsetenv("CORVANE_APPDATA"); }
    // Only builds a path inside out; it creates no file.
    QString file(const QString& name) const { return out.filePath(name); }
};

// The pages the preview would show for the same request.
int pageModelCount(int index, const QString& search, const std::optional<DateRange>& days)
{
    // The global connection is opened here because the report preparation below works through it.
    DbConnection = Connection::open(env::databasePath());
    QStringList failures;
    // Any failure that the report steps record makes the result -1, so a broken preview can never
    // match an expected page count.
    const ReportStep step = collectFailures(failures);
    const PreparedReport report =
        index == 6
            ? prepareAttendanceReport(days, step)
            : prepareMenuReport(index, search.isEmpty() ? QString() : composeSearchFilter(search),
                                search, step);
    const int count = int(report.layOut().size());
    // Cached rows are released and the connection reset, so the next export starts with
    // DbConnection null, as writesThePagesOfThePreview checks.
    releaseCachedRows();
    DbConnection.reset();
    return failures.isEmpty() ? count : -1;
}

} // namespace

// QtTest runs each private slot as a test, and each slot ending in _data supplies the rows for the
// slot of the same name.
class TestReportExport : public QObject {
    Q_OBJECT

private slots:
    void mistakesInTheArguments_data();
    void mistakesInTheArguments();
    void unwritableOutput_data();
    void unwritableOutput();
    void missingDatabaseIsNeverCreated();
    void notADatabase();
    void writesThePagesOfThePreview_data();
    void writesThePagesOfThePreview();
    void runsWithoutADisplay_data();
    void runsWithoutADisplay();
    void lockedDatabaseIsInUse();
};

void TestReportExport::mistakesInTheArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Index 0 and index 10 fall on either side of the indices that succeed in these tests, and
    // "phone" is not a number at all.
    QTest::newRow("index 0") << QStringList{"--export-pdf", "0", "r.pdf"}
                             << "unknown report index \"0\"";
    QTest::newRow("index 10") << QStringList{"--export-pdf", "10", "r.pdf"}
                              << "unknown report index \"10\"";
    QTest::newRow("not a number") << QStringList{"--export-pdf", "phone", "r.pdf"}
                                  << "unknown report index \"phone\"";
    QTest::newRow("no file") << QStringList{"--export-pdf", "1"}
                             << "--export-pdf needs a report index and a file";
    QTest::newRow("unknown option")
        << QStringList{"--export-pdf", "1", "r.pdf", "--landscape"} << "Unknown option 'landscape'";
    QTest::newRow("search without text") << QStringList{"--export-pdf", "1", "r.pdf", "--search"}
                                         << "Missing value after '--search'";
    // 2024-02-30 has the right shape but is no real day. 3/2/2024 is the wrong shape, so both
    // reach the same message by different checks.
    QTest::newRow("not a day") << QStringList{"--export-pdf", "6",    "r.pdf",     "--from",
                                              "2024-02-30",   "--to", "2024-03-01"}
                               << "\"2024-02-30\" is not a day written as YYYY-MM-DD";
    QTest::newRow("short date form")
        << QStringList{"--export-pdf", "6", "r.pdf", "--from", "2024-03-01", "--to", "3/2/2024"}
        << "\"3/2/2024\" is not a day written as YYYY-MM-DD";
    QTest::newRow("one end only") << QStringList{"--export-pdf", "6", "r.pdf", "--from",
                                                 "2024-03-01"}
                                  << "give both --from and --to";
    QTest::newRow("ends reversed")
        << QStringList{"--export-pdf", "6", "r.pdf", "--from", "2024-03-04", "--to", "2024-03-01"}
        << "--from 2024-03-04 is after --to 2024-03-01";
    QTest::newRow("days for another report")
        << QStringList{"--export-pdf", "1", "r.pdf", "--from", "2024-03-01", "--to", "2024-03-02"}
        << "--from and --to are for report 6 only";
    QTest::newRow("search for attendance")
        << QStringList{"--export-pdf", "6", "r.pdf", "--search", "smith"}
        << "report 6 has no search";
}

void TestReportExport::mistakesInTheArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    ExportFixture fx;
    // When a file is given, it is moved into out, so the last check can prove that a rejected
    // command wrote nothing there. The "no file" row has only two arguments and is left as it is.
    if (args.size() > 2)
        args[2] = fx.file(args[2]);
    const Run run = exportReport(args);
    // Argument mistakes exit with 2. The message comes first, prefixed with the program name, and
    // the usage text follows it.
    QCOMPARE(run.code, 2);
    QVERIFY2(run.errors.startsWith("corvane: " + message), qPrintable(run.errors));
    QVERIFY2(run.errors.contains("usage: corvane --export-pdf"), qPrintable(run.errors));
    QCOMPARE(QDir(fx.out.path()).entryList(QDir::Files), QStringList());
}

void TestReportExport::unwritableOutput_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "no/such/folder/r.pdf"
                                    << "does not exist";
    // "." resolves to the out folder itself, so the output path names an existing folder. Unlike
    // argument mistakes, both rows exit with 1.
    QTest::newRow("a folder") << "."
                              << "is a folder, not a file";
}

void TestReportExport::unwritableOutput()
{
    QFETCH(QString, relative);
    QFETCH(QString, message);
    ExportFixture fx;
    const QString path = fx.file(relative);
    const Run run = exportReport({"--export-pdf", "7", path});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.errors.startsWith("corvane: "), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(QDir(fx.out.path()).entryList(QDir::Files), QStringList());
}

void TestReportExport::missingDatabaseIsNeverCreated()
{
    ExportFixture fx(false);
    const Run run = exportReport({"--export-pdf", "1", fx.file("r.pdf")});
    QCOMPARE(run.code, 1);
    // The expected path uses native separators, as the message shows them.
    QVERIFY2(run.errors.startsWith("corvane: there is no database at " +
                                   QDir::toNativeSeparators(env::databasePath())),
             qPrintable(run.errors));
    QVERIFY(!QFile::exists(env::databasePath()));
    // Not even the database's folder may appear in appData, so the export must not create anything
    // on the way to failing.
    QCOMPARE(QDir(fx.appData.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFile::exists(fx.file("r.pdf")));
}

void TestReportExport::notADatabase()
{
    ExportFixture fx(false);
    QDir().mkpath(QFileInfo(env::databasePath()).absolutePath());
    QFile junk(env::databasePath());
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // The file is 4096 bytes of 'x' and lacks SQLite's file header, so it exists but is reported
    // as damaged rather than missing.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const Run run = exportReport({"--export-pdf", "1", fx.file("r.pdf")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.errors.startsWith("corvane: the database "), qPrintable(run.errors));
    QVERIFY2(run.errors.contains("is damaged: not a database"), qPrintable(run.errors));
    QVERIFY(!QFile::exists(fx.file("r.pdf")));
}

void TestReportExport::writesThePagesOfThePreview_data()
{
    // The columns are the report index, extra options, the expected number of pages, and whether
    // every page should be wider than tall.
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("landscape");
    // With 60 students the list fills 2 pages, and the 3 Smiths fit on 1.
    QTest::newRow("All Student") << 1 << QStringList() << 2 << false;
    QTest::newRow("All Student, searched") << 1 << QStringList{"--search", "smith"} << 1 << false;
    // An empty search is no search, as in the main list.
    QTest::newRow("empty search") << 1 << QStringList{"--search", ""} << 2 << false;
    QTest::newRow("Emergency, searched") << 3 << QStringList{"--search", "smith"} << 1 << false;
    QTest::newRow("Guardian Information") << 4 << QStringList() << 1 << false;
    QTest::newRow("Student Address Book") << 5 << QStringList() << 3 << true;
    QTest::newRow("Attendance, every day") << 6 << QStringList() << 2 << false;
    // 2024-01-10 to 2024-01-20 covers 11 of the 60 attendance days, which fit on 1 page.
    QTest::newRow("Attendance, some days")
        << 6 << QStringList{"--from", "2024-01-10", "--to", "2024-01-20"} << 1 << false;
    QTest::newRow("Student by Room, searched")
        << 9 << QStringList{"--search", "smith"} << 1 << false;
}

void TestReportExport::writesThePagesOfThePreview()
{
    QFETCH(int, index);
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    QFETCH(bool, landscape);
    ExportFixture fx;
    // An earlier file of the name is replaced.
    const QString path = fx.file("report.pdf");
    // A file with other content is written first. Since out later holds only report.pdf and it
    // parses as a PDF with the model's page count, the export must have replaced it.
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an older report");
    earlier.close();
    const Run run =
        exportReport(QStringList{"--export-pdf", QString::number(index), path} + options);
    // Errors are compared before the exit code, so a failure shows the program's message.
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.code, 0);
    QVERIFY(DbConnection == nullptr); // the command leaves no connection behind
    QCOMPARE(QDir(fx.out.path()).entryList(QDir::Files), QStringList{"report.pdf"});

    // indexOf gives -1 when there is no search. The rows put --from at 0 and --to at 2, so
    // options[1] and options[3] hold the days.
    const int search = int(options.indexOf("--search"));
    std::optional<DateRange> days;
    if (options.contains("--from"))
        days = DateRange{QDate::fromString(options[1], Qt::ISODate),
                         QDate::fromString(options[3], Qt::ISODate)};
    const int modelPages =
        pageModelCount(index, search >= 0 ? options[search + 1] : QString(), days);
    // The model's count is checked against the expected count first, then the PDF's count against
    // the model's. Together they tie the file to what the preview shows.
    QCOMPARE(modelPages, pages);

    const QVector<QSizeF> sizes = pdfPageSizes(path);
    QCOMPARE(int(sizes.size()), modelPages);
    for (const QSizeF& size : sizes)
        QCOMPARE(size.width() > size.height(), landscape);
}

void TestReportExport::runsWithoutADisplay_data()
{
    QTest::addColumn<QString>("display");
    // The first row removes DISPLAY, and the second points it at a display that has no server
    // behind it.
    QTest::newRow("no display") << QString();
    QTest::newRow("display with no server") << QString(":97");
}

// The program itself, with no display (or one that is gone) and no platform
// named, writes the file without a window and without chatter on its error output.
void TestReportExport::runsWithoutADisplay()
{
    QFETCH(QString, display);
    ExportFixture fx;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every variable that could name a platform or a display is removed, so the program must
    // manage with none.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    environment.insert("CORVANE_APPDATA", fx.appData.path());
    const QString program = env::programFolder() + "/corvane";
    // The test fails, naming the path, when the built program is not beside the tests.
    QVERIFY2(QFile::exists(program), qPrintable(program));

    const auto run = [&](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, args);
        // After 60000 ms the process is killed. A killed or crashed process does not exit
        // normally, so its code is recorded as -1.
        if (!process.waitForFinished(60000))
            process.kill();
        return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromLocal8Bit(process.readAllStandardError())};
    };
    const QString path = fx.file("phones.pdf");
    // Report 7 searched for "smith" must produce exactly one page, with nothing on standard error.
    Run result = run({"--export-pdf", "7", path, "--search", "smith"});
    QCOMPARE(result.errors, QString());
    QCOMPARE(result.code, 0);
    QCOMPARE(int(pdfPageSizes(path).size()), 1);

    // The real program also rejects an unknown index with exit code 2.
    result = run({"--export-pdf", "12", fx.file("none.pdf")});
    QCOMPARE(result.code, 2);
    QVERIFY2(result.errors.startsWith("corvane: unknown report index \"12\""),
             qPrintable(result.errors));
}

// Another program holds the register locked past the wait: the message says
// so, rather than calling the file foreign.
void TestReportExport::lockedDatabaseIsInUse()
{
    ExportFixture fx;
    // A second, raw SQLite handle stands in for another program, apart from the program's own
    // Connection.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(env::databasePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once and holds it until the rollback below, so the export
    // runs while the lock is held.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Run run = exportReport({"--export-pdf", "1", fx.file("r.pdf")});
    // The lock is released and the handle closed before any check, so a failing comparison, which
    // returns early, cannot leave them open.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.errors.startsWith("corvane: "), qPrintable(run.errors));
    QVERIFY2(run.errors.contains("in use by another program"), qPrintable(run.errors));
    // A lock must not be reported with the message meant for a foreign file.
    QVERIFY2(!run.errors.contains("not a Corvane database"), qPrintable(run.errors));
    QVERIFY(!QFile::exists(fx.file("r.pdf")));
}

// QTEST_MAIN generates main(). The moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestReportExport)
#include "test_reportexport.moc"

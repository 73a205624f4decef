// Spreadsheets from the command line: exports of the lists and of a
// report's rows, and imports that either take a whole file or none of it.
#include "commandrun.h"
#include "connection.h"
#include "environment.h"
#include "moddatabase.h"
#include "safekeeping.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;

namespace {

// Each test builds its own Fixture: the constructor points data and settings at a fresh temporary
// folder, creates the database file there and stores two students, S1 Dupont in Lyon born
// 2015-03-04 and S2 Roy in Paris with no birth date, which the tests rely on having IDs 1 and 2.
// Exports go to a second folder, out, so they never mix with the database folder.
struct Fixture {
    QTemporaryDir appData;
    QTemporaryDir out;
    Fixture()
    {
        qputenv("CORVANE_APPDATA", appData.path().toUtf8());
        qputenv("CORVANE_SETTINGS_FILE", (appData.path() + "/settings.ini").toUtf8());
        // The folder must exist before the database file can be created inside it.
        QDir().mkpath(folder());
        createDatabaseFile(db());
        auto conn = Connection::open(db());
        conn->exec(R"(INSERT INTO Students ([Student ID], [Last Name], [First Name], City,
                      [Date of Birth]) VALUES ('S1', 'Dupont', 'Émile', 'Lyon', '2015-03-04'),
                      ('S2', 'Roy', 'Ann', 'Paris', NULL))");
    }
    // Releases cached rows and the shared connection and unsets both variables, so the next test's
    // Fixture starts with nothing inherited.
    ~Fixture()
    {
        releaseCachedRows();
        DbConnection.reset();
        qunsetenv("CORVANE_APPDATA");
        qunsetenv("CORVANE_SETTINGS_FILE");
    }
    QString folder() const { return appData.path() + "/Brevant/Corvane"; }
    QString db() const { return folder() + "/Database.mdb"; }
    QString file(const QString& name) const { return out.filePath(name); }
    // Writes the bytes as given, with no encoding or line-ending change, and returns the full path
    // for the command line.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Opens its own connection on each call and returns "Student ID|Last Name" lines in ID order,
    // so a comparison checks both rows and order; S1|Dupont, S2|Roy means nothing changed.
    QStringList students() const
    {
        auto conn = Connection::open(db());
        Statement read(*conn, R"(SELECT [Student ID], [Last Name] FROM Students ORDER BY ID)");
        QStringList rows;
        while (read.step())
            rows << read.column(0).toString() + "|" + read.column(1).toString();
        return rows;
    }
    // Counts files in the Backups folder: a written import adds one, while a dry run or a refused
    // import adds none.
    int backups() const { return int(QDir(folder() + "/Backups").entryList(QDir::Files).size()); }
};

// Reads the whole file as raw bytes; the tests decode them as UTF-8 themselves.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestSheetCommands : public QObject {
    Q_OBJECT
private slots:
    void mistakes_data();
    void mistakes();
    void exportWritesTheListAsItStands_data();
    void exportWritesTheListAsItStands();
    void reportRowsGiveALinePerGuardian();
    void attendanceRowsOfTheDays_data();
    void attendanceRowsOfTheDays();
    void importAddsAndUpdates();
    void dryRunChangesNothing();
    void aRejectedLineImportsNothing();
    void importChecksEveryLine_data();
    void importChecksEveryLine();
    void emptyCellsClearOnlyWhenAsked_data();
    void emptyCellsClearOnlyWhenAsked();
    void importedAgainChangesNothing();
    void twoDigitYearsAreReadByTheirRule();
};

// Each row is a command line the program must refuse; message is the start of what it prints on
// error output, before the usage text.
void TestSheetCommands::mistakes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown list") << QStringList{"--export", "teachers", "a.csv"}
                                  << "corvane: --export takes students, guardians, arrears, "
                                     "invoices, payments or a report index 1-9, not "
                                     "\"teachers\"\n";
    // The report index runs 1-9, so 10 is refused with the same message as an unknown list name.
    QTest::newRow("report index out of range")
        << QStringList{"--export", "10", "a.csv"}
        << "corvane: --export takes students, guardians, arrears, invoices, payments or a report "
           "index 1-9, not \"10\"\n";
    QTest::newRow("no file") << QStringList{"--export", "students"}
                             << "corvane: --export needs a file\n";
    QTest::newRow("unknown ending") << QStringList{"--export", "students", "a.ods"}
                                    << "corvane: the file must end in .xlsx or .csv: a.ods\n";
    QTest::newRow("dry run without import")
        << QStringList{"--dry-run"} << "corvane: --dry-run goes with --import only\n";
    QTest::newRow("clearing empty cells without import")
        << QStringList{"--clear-empty"} << "corvane: --clear-empty goes with --import only\n";
    QTest::newRow("import of levels") << QStringList{"--import", "levels", "a.csv"}
                                      << "corvane: --import takes students or guardians, not "
                                         "\"levels\"\n";
    QTest::newRow("import of a missing file")
        << QStringList{"--import", "students", "/nonexistent/a.csv"}
        << "corvane: there is no file /nonexistent/a.csv\n";
    QTest::newRow("attendance days reversed")
        << QStringList{"--export", "6", "a.csv", "--from", "2024-03-04", "--to", "2024-03-01"}
        << "corvane: --from 2024-03-04 is after --to 2024-03-01\n";
    QTest::newRow("attendance from one day only")
        << QStringList{"--export", "6", "a.csv", "--from", "2024-03-01"}
        << "corvane: give both --from and --to\n";
    QTest::newRow("attendance to one day only")
        << QStringList{"--export", "6", "a.csv", "--to", "2024-03-01"}
        << "corvane: give both --from and --to\n";
    // 2024-02-30 has the right shape but is no calendar day, and is refused with the same message
    // as a wrongly shaped or empty day.
    QTest::newRow("attendance day that is none")
        << QStringList{"--export", "6", "a.csv", "--from", "2024-02-30", "--to", "2024-03-01"}
        << "corvane: \"2024-02-30\" is not a day written as YYYY-MM-DD\n";
    QTest::newRow("attendance day in the short form")
        << QStringList{"--export", "6", "a.csv", "--from", "2024-03-01", "--to", "3/4/2024"}
        << "corvane: \"3/4/2024\" is not a day written as YYYY-MM-DD\n";
    QTest::newRow("attendance day left empty")
        << QStringList{"--export", "6", "a.csv", "--from", "", "--to", "2024-03-01"}
        << "corvane: \"\" is not a day written as YYYY-MM-DD\n";
    QTest::newRow("days for another report")
        << QStringList{"--export", "7", "a.csv", "--from", "2024-03-01", "--to", "2024-03-02"}
        << "corvane: --from and --to are for report 6 only\n";
    QTest::newRow("days for the student list")
        << QStringList{"--export",   "students", "a.csv",     "--from",
                       "2024-03-01", "--to",     "2024-03-02"}
        << "corvane: --from and --to are for report 6 only\n";
    // --to belongs only to report 6 exports, while --from also serves --copy-to, which is why
    // their messages differ.
    QTest::newRow("a last day without a report")
        << QStringList{"--check", "--to", "2024-03-02"}
        << "corvane: --to goes with --export-pdf 6 or --export 6 only\n";
    QTest::newRow("a last day with --copy-to")
        << QStringList{"--copy-to", "postgresql://h/db", "--to", "2024-03-02"}
        << "corvane: --to goes with --export-pdf 6 or --export 6 only\n";
    QTest::newRow("a first day without a report")
        << QStringList{"--backup", "b.mdb", "--from", "2024-03-02"}
        << "corvane: --from goes with --export-pdf 6 or --export 6 (the first day), or with "
           "--copy-to (the file to copy)\n";
    // Two commands in one run are refused even though each alone would be complete.
    QTest::newRow("two commands")
        << QStringList{"--import", "students", "--check", "a.csv"}
        << "corvane: give only one of --export-pdf, --export, --import, "
           "--backup, --restore, --copy-to, --check, --send-queued and --export-person at a time\n";
}

// Usage mistakes end with code 2, the message followed by the usage text, and the fixture's two
// students are left as they were.
void TestSheetCommands::mistakes()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Fixture fx;
    const Run run = command(args);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.errors.startsWith(message), qPrintable(run.errors));
    QVERIFY(run.errors.contains("usage: corvane"));
    QCOMPARE(fx.students().size(), 2);
}

// Each row is an export command without its file; lines are texts the rows after the header must
// contain, in order.
void TestSheetCommands::exportWritesTheListAsItStands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines"); // after the header
    QTest::newRow("every student")
        << QStringList{"--export", "students"} << QStringList{"Dupont", "Roy"};
    // pari appears only in Roy's city and lyon only in Dupont's, so the search must reach that
    // column and ignore case.
    QTest::newRow("the search") << QStringList{"--export", "students", "--search", "pari"}
                                << QStringList{"Roy"};
    QTest::newRow("a report's rows, searched")
        << QStringList{"--export", "7", "--search", "lyon"} << QStringList{"Dupont"};
}

void TestSheetCommands::exportWritesTheListAsItStands()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    Fixture fx;
    const QString file = fx.file("list.csv");
    const Run run = command(args << file);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.code, 0);
    // After a successful export no .part file is left in the output folder.
    QCOMPARE(QDir(fx.out.path()).entryList({"*.part"}, QDir::Files), QStringList());
    // Lines end in CRLF; mid(1) drops the header, and each expected text must be in the row at its
    // own position.
    const QStringList written =
        QString::fromUtf8(readAll(file)).split("\r\n", Qt::SkipEmptyParts).mid(1);
    QCOMPARE(written.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(written[i].contains(lines[i]), qPrintable(written[i]));
}

// Report 3 gives one row per student and guardian pair: Dupont with two guardians gives two rows
// and Roy with none still one, so with the header there are four lines.
void TestSheetCommands::reportRowsGiveALinePerGuardian()
{
    Fixture fx;
    {
        auto conn = Connection::open(fx.db());
        conn->exec(R"(INSERT INTO Guardians ([Last Name], [First Name], [Home Phone])
                      VALUES ('Dupont', 'Paul', '555'), ('Dupont', 'Marie', '556'))");
        // Student 1 is Dupont, and guardians 1 and 2 are Paul and Marie from the insert above.
        conn->exec(
            R"(INSERT INTO [Students and Guardians] VALUES (1, 1, 'Father'), (1, 2, 'Mother'))");
    }
    const QString file = fx.file("contacts.csv");
    const Run run = command({"--export", "3", file});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.code, 0);
    const QStringList lines = QString::fromUtf8(readAll(file)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].contains("Student Name,") &&
                 lines[0].contains(",Guardian Name,Relationship,"),
             qPrintable(lines[0]));
    QVERIFY(lines[1].startsWith("Émile Dupont,") && lines[1].contains(",Paul Dupont,Father,"));
    QVERIFY(lines[2].startsWith("Émile Dupont,") && lines[2].contains(",Marie Dupont,Mother,"));
    QVERIFY(lines[3].startsWith("Ann Roy,") && !lines[3].contains("Dupont"));
}

void TestSheetCommands::attendanceRowsOfTheDays_data()
{
    QTest::addColumn<QStringList>("days");  // the options
    QTest::addColumn<QStringList>("dates"); // of the rows written, in their order
    // Five entries, one per day from 2024-03-01 to 2024-03-05; dates are the days of the rows
    // expected, newest first.
    QTest::newRow("every entry") << QStringList()
                                 << QStringList{"2024-03-05", "2024-03-04", "2024-03-03",
                                                "2024-03-02", "2024-03-01"};
    // Both ends are included: 03-02 to 03-04 gives three rows.
    QTest::newRow("both ends included") << QStringList{"--from", "2024-03-02", "--to", "2024-03-04"}
                                        << QStringList{"2024-03-04", "2024-03-03", "2024-03-02"};
    QTest::newRow("one day") << QStringList{"--from", "2024-03-03", "--to", "2024-03-03"}
                             << QStringList{"2024-03-03"};
    // 2024-02-29 is a real day, 2024 being a leap year, so this range is accepted and simply has
    // no entries.
    QTest::newRow("the days before the first")
        << QStringList{"--from", "2024-02-01", "--to", "2024-02-29"} << QStringList();
    // A --to past the last entry is allowed, and only 03-05 falls in range.
    QTest::newRow("over the last")
        << QStringList{"--from", "2024-03-05", "--to", "2024-12-31"} << QStringList{"2024-03-05"};
}

// Report 6 as a spreadsheet: the entries of the days asked, newest first.
void TestSheetCommands::attendanceRowsOfTheDays()
{
    QFETCH(QStringList, days);
    QFETCH(QStringList, dates);
    Fixture fx;
    {
        auto conn = Connection::open(fx.db());
        // day % 2 + 1 alternates the student: days 1, 3 and 5 go to student 2 and days 2 and 4 to
        // student 1, so both students have rows.
        for (int day = 1; day <= 5; ++day)
            conn->exec("INSERT INTO [Student Attendance] (Student, [Attendance Date], Status) "
                       "VALUES (?, ?, 'Present')",
                       {day % 2 + 1, QDate(2024, 3, day).toString(Qt::ISODate)});
    }
    const QString file = fx.file("attendance.csv");
    const Run run = command(QStringList{"--export", "6", file} + days);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.code, 0);
    const QStringList lines =
        QString::fromUtf8(readAll(file)).split("\r\n", Qt::SkipEmptyParts).mid(1);
    QStringList written;
    // Only the first ISO date in each row is kept, so rows are compared by their day alone.
    static const QRegularExpression isoDay("\\b\\d{4}-\\d{2}-\\d{2}\\b");
    for (const QString& line : lines)
        written << isoDay.match(line).captured();
    QCOMPARE(written, dates);
}

// The file uses semicolons and CRLF endings: S2 is found by Student ID and gets the new last name,
// S3 is new and added, and the write leaves exactly one backup.
void TestSheetCommands::importAddsAndUpdates()
{
    Fixture fx;
    const QString file = fx.write("in.csv", "Student ID;Last Name\r\nS2;Roy-Martin\r\nS3;Kim\r\n");
    const Run run = command({"--import", "students", file});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.out, QString("1 student added, 1 updated, 0 rejected.\n"));
    QCOMPARE(run.code, 0);
    QCOMPARE(fx.students(), (QStringList{"S1|Dupont", "S2|Roy-Martin", "S3|Kim"}));
    QCOMPARE(fx.backups(), 1);
}

// Comma separated with LF endings; the dry run reports the same counts in the would-be form but
// writes neither the students nor a backup.
void TestSheetCommands::dryRunChangesNothing()
{
    Fixture fx;
    const QString file = fx.write("in.csv", "Student ID,Last Name\nS2,Roy-Martin\nS3,Kim\n");
    const Run run = command({"--import", "students", file, "--dry-run"});
    QCOMPARE(run.out, QString("1 student would be added, 1 updated, 0 rejected.\n"));
    QCOMPARE(run.code, 0);
    QCOMPARE(fx.students(), (QStringList{"S1|Dupont", "S2|Roy"}));
    QCOMPARE(fx.backups(), 0);
}

void TestSheetCommands::aRejectedLineImportsNothing()
{
    Fixture fx;
    const QString file =
        fx.write("in.csv", "Student ID,Last Name,Date of Birth\nS3,Kim,\nS4,Lee,31/31/2015\n");
    const Run run = command({"--import", "students", file});
    QCOMPARE(run.out, QString("1 student would be added, 0 updated, 1 rejected.\n"
                              "line 3: \"31/31/2015\" is not a date (Date of Birth)\n"));
    QCOMPARE(run.errors, QString("corvane: nothing was imported: correct the rejected line and "
                                 "import the file again\n"));
    QCOMPARE(run.code, 1);
    QCOMPARE(fx.students(), (QStringList{"S1|Dupont", "S2|Roy"}));

    // Bytes that are not text are refused as a whole, with code 1 and their own message.
    const Run binary =
        command({"--import", "students", fx.write("b.csv", QByteArray("\0\1\2\3", 4))});
    QCOMPARE(binary.code, 1);
    QCOMPARE(binary.errors,
             QString("corvane: nothing was imported: the file is not a text file (CSV)\n"));
}

// A malformed or wrongly encoded line is rejected with its number and
// reason; a header of absurd width is refused before anything else is read.
void TestSheetCommands::importChecksEveryLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errors");
    // The message for one rejected line; several rejected lines take the plural form, as in the
    // third row.
    const QString nothing = "corvane: nothing was imported: correct the rejected line and "
                            "import the file again\n";
    QTest::newRow("text after a closing quote")
        << QByteArray("Student ID,Last Name\nS3,\"Kim\"berly\nS4,Lee\n")
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 2: text follows the closing quote in column \"Last Name\": berly\n"
        << nothing;
    QTest::newRow("a control character")
        << QByteArray("Student ID,Last Name\nS3,K\x1Cim\nS4," + QByteArray(100, 'o') + "\n")
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 2: column \"Last Name\" holds a control character (U+001C): the file is "
           "probably in another encoding than UTF-8\n"
        << nothing;
    QTest::newRow("two rejected lines")
        << QByteArray("Student ID,Last Name\nS3,\"Kim\"berly\nS3,Lee\nS4,Roy\nS4,Day\n")
        << "2 students would be added, 0 updated, 2 rejected.\n"
           "line 2: text follows the closing quote in column \"Last Name\": berly\n"
           "line 5: Student ID S4 is already on line 4\n"
        << "corvane: nothing was imported: correct the rejected lines and import the file "
           "again\n";
    // Which of two columns that name one field holds the values is for a
    // person to say: the file is refused before any line is read.
    QTest::newRow("two columns that name one field")
        << QByteArray("Student ID,Surname,Last Name\nS3,Kim,Kim\n") << QString()
        << "corvane: nothing was imported: columns \"Surname\" and \"Last Name\" both fill "
           "Last Name: rename or remove one of them\n";
    // Two named columns plus 1200 more make 1202, past the 1000 limit, so the file is refused with
    // no counts printed.
    QByteArray wide("Student ID,Last Name");
    for (int c = 0; c < 1200; ++c)
        wide += ",C" + QByteArray::number(c);
    QTest::newRow("a header too wide")
        << wide + "\nS3,Kim\n"
        << QString()
        << "corvane: nothing was imported: the first line has more than 1000 columns: it is no "
           "header\n";
}

// Every case is a refused import: code 1, no change to the students and no backup.
void TestSheetCommands::importChecksEveryLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, out);
    QFETCH(QString, errors);
    Fixture fx;
    const Run run = command({"--import", "students", fx.write("in.csv", file)});
    QCOMPARE(run.out, out);
    QCOMPARE(run.errors, errors);
    QCOMPARE(run.code, 1);
    QCOMPARE(fx.students(), (QStringList{"S1|Dupont", "S2|Roy"}));
    QCOMPARE(fx.backups(), 0);
}

void TestSheetCommands::emptyCellsClearOnlyWhenAsked_data()
{
    // Rows differ only in --clear-empty; city is S1's expected City afterwards, Lyon when kept and
    // empty when cleared.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("city");
    QTest::newRow("kept") << QStringList()
                          << "0 students added, 1 updated, 0 rejected.\n"
                             "Empty cells leave 1 stored value as they are.\n"
                          << "Lyon";
    QTest::newRow("--clear-empty") << QStringList{"--clear-empty"}
                                   << "0 students added, 1 updated, 0 rejected.\n"
                                      "Empty cells cleared 1 stored value.\n"
                                   << "";
}

void TestSheetCommands::emptyCellsClearOnlyWhenAsked()
{
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    QFETCH(QString, city);
    Fixture fx;
    // S1's last name changes, so it counts as updated either way, while its empty City cell is
    // either ignored or clears Lyon.
    const QString file = fx.write("in.csv", "Student ID,Last Name,City\nS1,Dupont-Roy,\n");
    const Run run = command(QStringList{"--import", "students", file} + options);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.code, 0);
    QCOMPARE(fx.students(), (QStringList{"S1|Dupont-Roy", "S2|Roy"}));
    auto conn = Connection::open(fx.db());
    QCOMPARE(conn->scalar("SELECT City FROM Students WHERE [Student ID] = 'S1'").toString(), city);
}

// The same file imported again: every student is matched and none changes,
// and nothing is written (no history, no change another process sees, no backup).
void TestSheetCommands::importedAgainChangesNothing()
{
    Fixture fx;
    // First import: S1 matches the stored Dupont in Lyon and is unchanged, S3 is new; importing it
    // again then finds both unchanged.
    const QString file = fx.write("in.csv", "Student ID,Last Name,City\nS1,Dupont,Lyon\nS3,Kim,\n");
    QCOMPARE(command({"--import", "students", file}).out,
             QString("1 student added, 0 updated, 1 unchanged, 0 rejected.\n"));
    const int backups = fx.backups();
    auto conn = Connection::open(fx.db());
    const QVariant history = conn->scalar("SELECT COUNT(*) FROM History");
    // SQLite's data_version, read on this held connection, changes when another connection commits
    // to the database, so an equal value shows the second import wrote nothing.
    const QVariant version = conn->scalar("PRAGMA data_version");
    const Run run = command({"--import", "students", file});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.out, QString("0 students added, 0 updated, 2 unchanged, 0 rejected.\n"));
    QCOMPARE(run.code, 0);
    QCOMPARE(conn->scalar("SELECT COUNT(*) FROM History"), history);
    QCOMPARE(conn->scalar("PRAGMA data_version"), version);
    QCOMPARE(fx.backups(), backups);

    // One change among them is written, and counted so.
    const Run changed = command({"--import", "students",
                                 fx.write("b.csv", "Student ID,Last Name,City\n"
                                                   "S1,Dupont,Nice\nS3,Kim,\n")});
    QCOMPARE(changed.out, QString("0 students added, 1 updated, 1 unchanged, 0 rejected.\n"));
    QVERIFY(conn->scalar("PRAGMA data_version") != version);
    QCOMPARE(conn->scalar("SELECT City FROM Students WHERE [Student ID] = 'S1'"), QVariant("Nice"));
}

// Dates with two-digit years (spreadsheet programs write MM/DD/YY by default
// in English): a birth date is never after today, and the summary says so
// with the file's first such date.
void TestSheetCommands::twoDigitYearsAreReadByTheirRule()
{
    Fixture fx;
    // Today is fixed at 2025-06-15 for this import and reset right after: 03/04/12 reads as
    // 2012-03-04, 12/25/30 would be 2030 and so becomes 1930, and 06/16/25 would be one day after
    // today and becomes 1925.
    env::setToday([] { return QDate(2025, 6, 15); });
    const QString file = fx.write("in.csv", "Student ID,Last Name,Date of Birth\n"
                                            "S3,Kim,03/04/12\nS4,Lee,12/25/30\nS5,Roy,06/16/25\n");
    const Run run = command({"--import", "students", file});
    env::setToday({});
    QCOMPARE(run.errors, QString());
    // The summary gives only the file's first two-digit date, 03/04/12, as its example.
    QCOMPARE(run.out, QString("3 students added, 0 updated, 0 rejected.\n"
                              "Two-digit years of birth dates are read in the latest century that "
                              "puts the date no later than today: 03/04/12 read as 2012-03-04.\n"));
    QCOMPARE(run.code, 0);
    auto conn = Connection::open(fx.db());
    // ID > 2 picks the three imported students, the fixture's two being IDs 1 and 2.
    Statement read(*conn, "SELECT [Date of Birth] FROM Students WHERE ID > 2 ORDER BY ID");
    QStringList dates;
    while (read.step())
        dates << read.column(0).toString();
    QCOMPARE(dates, (QStringList{"2012-03-04", "1930-12-25", "1925-06-16"}));
}

QTEST_MAIN(TestSheetCommands)
#include "tst_sheetcommands.moc"

// Reading students and guardians from CSV files as offices make them: the
// encoding, the delimiter, headers named loosely, dates in either order and
// with two-digit years, a dry run that finds every line that cannot be taken
// before anything is, and a file imported again that writes only what changed.
#include "apperror.h"
#include "connection.h"
#include "csvreader.h"
#include "environment.h"
#include "history.h"
#include "importfields.h"
#include "importplan.h"
#include "progress.h"
#include "testdb.h"

#include <QtTest>

using namespace corvane;
using corvane::test::TestDb;

namespace {

// The students of the register, one "Student ID|Last|First|Date of Birth|Notes" each, by ID.
QStringList studentRows(Connection& conn)
{
    QStringList rows;
    // The five columns are read in this order and joined with |, null giving an empty cell, so a
    // student with only an ID and a last name reads as S3|Kim|||.
    Statement read(conn, R"(SELECT "Student ID", "Last Name", "First Name", "Date of Birth",
                                   "Notes" FROM "Students" ORDER BY "ID")");
    while (read.step()) {
        QStringList cells;
        for (int i = 0; i < 5; ++i)
            cells << read.column(i).toString();
        rows << cells.join('|');
    }
    return rows;
}

QByteArray utf16le(const QString& text)
{
    // The FF FE byte order mark, then the string's UTF-16 code units copied as they lie in memory,
    // two bytes each.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

QByteArray utf16be(const QString& text)
{
    // The FE FF byte order mark, then each UTF-16 code unit with its high byte first.
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return bytes;
}

// Reads, plans and (when nothing is rejected) imports; the summary, or the
// reason the file cannot be read.
QString importFile(Connection& conn, const QByteArray& bytes, DateOrder answer,
                   bool* asked = nullptr, EmptyCells empty = EmptyCells::Keep)
{
    try {
        // Any AppError raised while reading, planning or applying is returned as its description,
        // which is what the rows that refuse a whole file expect, such as the file is empty.
        CsvReader reader(bytes);
        // Maps each header column to a field index, -1 for a column that names no field.
        const QVector<int> mapping = matchHeaders(ImportKind::Students, reader.header());
        // Records whether the dates leave the order open, which is the case where the user would
        // be asked.
        if (asked)
            *asked = datesAreAmbiguous(reader, ImportKind::Students, mapping);
        // A file whose dates settle the order uses that order, and only otherwise the caller's
        // answer. For example, 25/06/2016 can only be day first, so that row's month-first answer
        // is ignored.
        const DateOrder order =
            dateOrderOfFile(reader, ImportKind::Students, mapping).value_or(answer);
        // planImport only plans: it counts what would be added, updated, left unchanged or
        // rejected, without writing anything.
        const ImportPlan plan =
            planImport(conn, reader, ImportKind::Students, mapping, order, empty);
        // All or nothing: with one rejected line nothing is written, which is why every row with a
        // rejection expects no added students.
        if (plan.nothingRejected())
            applyImport(conn, plan, noProgress());
        return importSummary(plan, false);
    } catch (const AppError& e) {
        return e.description();
    }
}

// A header's columns past its first two: ",C3,C4,...".
QByteArray moreColumns(int count)
{
    QByteArray columns;
    // For a count of 998 this gives C3 to C1000, which with the two named columns makes a header
    // of exactly 1000 columns; 999 makes 1001.
    for (int c = 0; c < count; ++c)
        columns += ",C" + QByteArray::number(c + 3);
    return columns;
}

// Says yes to everything until it has been asked `allowed` times.
class CancellingProgress : public Progress {
public:
    explicit CancellingProgress(int allowed) : m_allowed(allowed) {}
    void begin(const QString&, qint64) override {}
    // Answers yes while the allowance lasts: with 1, the first step returns true and every later
    // one false, which cancels the import.
    bool step(qint64) override { return m_allowed-- > 0; }
    void end() override {}

private:
    int m_allowed;
};

// The day two-digit years are reckoned from in these tests.
const QDate kToday(2025, 6, 15);

} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Two-digit years are reckoned against this fixed day, so the expected centuries do not
        // move with the calendar; cleanupTestCase removes it again.
        env::setToday([] { return kToday; });
    }
    void cleanupTestCase() { env::setToday({}); }
    void awkwardFiles_data();
    void awkwardFiles();
    void headersMatchLoosely_data();
    void headersMatchLoosely();
    void renamedLabelsNameFields();
    void guardiansAreLinkedByStudentId();
    void cancelledImportLeavesNothing();
    void studentsWithoutIdMatchOnNameAndBirth_data();
    void studentsWithoutIdMatchOnNameAndBirth();
    void emptyCellsLeaveStoredValues_data();
    void emptyCellsLeaveStoredValues();
    void twoDigitYears_data();
    void twoDigitYears();
    void columnsThatNameOneField_data();
    void columnsThatNameOneField();
    void studentsImportedAgainWriteOnlyChanges_data();
    void studentsImportedAgainWriteOnlyChanges();
    void guardiansImportedAgainWriteOnlyChanges_data();
    void guardiansImportedAgainWriteOnlyChanges();
};

void TestCsvImport::awkwardFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("answer"); // the order the user gives when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("added"); // the rows after S1

    // DateOrder goes through the data table as an int and is cast back in awkwardFiles.
    const int dayFirst = int(DateOrder::DayFirst);
    const int monthFirst = int(DateOrder::MonthFirst);
    // Each row gives the file's bytes, the answer if the user is asked, whether asking was needed,
    // the summary, and the students listed after S1 in register order.
    QTest::newRow("plain UTF-8")
        << QByteArray(
               "Student ID,Last Name,First Name,Date of Birth\nS2,Dupont,\xC3\x89mile,2015-03-04\n")
        << dayFirst << false << "1 student would be added, 0 updated, 0 rejected."
        << QStringList{"S2|Dupont|Émile|2015-03-04|"};
    // S1 is updated with the new names; its date of birth and notes stay because the file has no
    // such columns.
    QTest::newRow("BOM, CRLF, and an update")
        << QByteArray("\xEF\xBB\xBFStudent ID,Last Name,First "
                      "Name\r\nS1,M\xC3\xBCller,J\xC3\xB6rg\r\nS2,Roy,Ann\r\n")
        << dayFirst << false << "1 student would be added, 1 updated, 0 rejected."
        << QStringList{"S1|Müller|Jörg|2010-01-02|Kept", "S2|Roy|Ann||"};
    // A semicolon delimiter lets a comma stand unquoted in a cell; in the next row tabs do the
    // same for a semicolon.
    QTest::newRow("semicolons") << QByteArray(
                                       "Student ID;Last Name;First Name\nS3;Smith, Jr.;Anna\n")
                                << dayFirst << false
                                << "1 student would be added, 0 updated, 0 rejected."
                                << QStringList{"S3|Smith, Jr.|Anna||"};
    QTest::newRow("tabs") << QByteArray("Student ID\tLast Name\tFirst Name\nS3\tSmith; Jr.\tAnna\n")
                          << dayFirst << false << "1 student would be added, 0 updated, 0 rejected."
                          << QStringList{"S3|Smith; Jr.|Anna||"};
    // A doubled quote inside a quoted cell reads as one quote, and a quoted CRLF reads back as a
    // single line feed.
    QTest::newRow("quoted line breaks and quotes")
        << QByteArray("Student ID,Last Name,Notes\r\nS4,\"O'Neil, "
                      "\"\"Jo\"\"\",\"two\r\nlines\"\r\nS5,Kim,x\r\n")
        << dayFirst << false << "2 students would be added, 0 updated, 0 rejected."
        << QStringList{"S4|O'Neil, \"Jo\"|||two\nlines", "S5|Kim|||x"};
    QTest::newRow("Windows-1252 accents, accented header")
        << QByteArray("Last Name;F\xCErst N\xE2me;Student ID\nBr\xFBl\xE9;Ren\xE9\x65 \x80;S6\n")
        << dayFirst << false << "1 student would be added, 0 updated, 0 rejected."
        << QStringList{"S6|Brûlé|Renée €||"};
    QTest::newRow("UTF-16 with BOM")
        << utf16le("Student ID,Last Name,First Name\r\nS7,Nguy\u1EC5n,Th\u1ECB\r\n") << dayFirst
        << false << "1 student would be added, 0 updated, 0 rejected."
        << QStringList{"S7|Nguyễn|Thị||"};
    // 03/04/2015 and 05.06.2016 read either way, so the user is asked and the row's answer
    // decides; dots and slashes are both accepted.
    QTest::newRow("ambiguous dates, day first")
        << QByteArray("Student ID,Last Name,Date of Birth\nS8,A,03/04/2015\nS9,B,05.06.2016\n")
        << dayFirst << true << "2 students would be added, 0 updated, 0 rejected."
        << QStringList{"S8|A||2015-04-03|", "S9|B||2016-06-05|"};
    QTest::newRow("ambiguous dates, month first")
        << QByteArray("Student ID,Last Name,Date of Birth\nS8,A,03/04/2015\nS9,B,05/06/2016\n")
        << monthFirst << true << "2 students would be added, 0 updated, 0 rejected."
        << QStringList{"S8|A||2015-03-04|", "S9|B||2016-05-06|"};
    // 25 cannot be a month, so the file is read day first without asking and 03/04/2015 becomes 3
    // April.
    QTest::newRow("one date decides the order for the file")
        << QByteArray("Student ID,Last Name,Date of Birth\nS8,A,03/04/2015\nS9,B,25/06/2016\n")
        << monthFirst << false << "2 students would be added, 0 updated, 0 rejected."
        << QStringList{"S8|A||2015-04-03|", "S9|B||2016-06-25|"};
    // Spreadsheet programs write MM/DD/YY by default in English.
    QTest::newRow("two-digit years, month first")
        << QByteArray("Student ID,Last Name,Date of Birth\nS8,A,03/04/12\nS9,B,12/25/30\n"
                      "S10,C,6/15/25\n")
        << dayFirst << false
        << "3 students would be added, 0 updated, 0 rejected.\n"
           "Two-digit years of birth dates are read in the latest century that puts the date no "
           "later than today: 03/04/12 read as 2012-03-04."
        << QStringList{"S8|A||2012-03-04|", "S9|B||1930-12-25|", "S10|C||2025-06-15|"};
    // 05.06.16 follows the day-first answer and reads as 5 June 2016. In the row above, 12/25/30
    // settles month first, and 2030 would be after today, so the birth date reads as 1930; the
    // summary's note quotes the file's first two-digit date.
    QTest::newRow("two-digit years that read either way")
        << QByteArray("Student ID,Last Name,Date of Birth\nS8,A,03/04/2015\nS9,B,05.06.16\n")
        << dayFirst << true
        << "2 students would be added, 0 updated, 0 rejected.\n"
           "Two-digit years of birth dates are read in the latest century that puts the date no "
           "later than today: 05.06.16 read as 2016-06-05."
        << QStringList{"S8|A||2015-04-03|", "S9|B||2016-06-05|"};
    // A DOB heading fills Date of Birth; 30 February and a word are each rejected with their line,
    // and with rejections nothing is added.
    QTest::newRow("unreadable date")
        << QByteArray("Student ID,Last Name,DOB\nS8,A,2015-02-30\nS9,B,soon\n") << dayFirst << false
        << "0 students would be added, 0 updated, 2 rejected.\n"
           "line 2: \"2015-02-30\" is not a date (Date of Birth)\n"
           "line 3: \"soon\" is not a date (Date of Birth)"
        << QStringList{};
    QTest::newRow("duplicate IDs, counted from the physical line")
        << QByteArray("Student ID,Last Name,Notes\nS4,Lee,\"two\nlines\"\nS5,Kim,\nS4,Lee again,\n")
        << dayFirst << false
        << "2 students would be added, 0 updated, 1 rejected.\n"
           "line 5: Student ID S4 is already on line 2"
        << QStringList{};
    // A last name of 256 characters is one over the limit, while a note of 5000 characters causes
    // no rejection.
    QTest::newRow("field longer than its column")
        << (QByteArray("Student ID,Last Name,Notes\nS4,") + QByteArray(256, 'x') + "," +
            QByteArray(5000, 'n') + "\n")
        << dayFirst << false
        << "0 students would be added, 0 updated, 1 rejected.\n"
           "line 2: Last Name is longer than 255 characters"
        << QStringList{};
    // A malformed line is rejected with its reason, and the lines after it
    // are read as they stand.
    QTest::newRow("quote never closed")
        << QByteArray("Student ID,Last Name\nS4,\"Lee\nS5,Kim\n") << dayFirst << false
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 2: the quote opened in column \"Last Name\" is never closed"
        << QStringList{};
    QTest::newRow("quote never closed, opened on the line's second line")
        << QByteArray("Student ID,Last Name,Notes,City\nS4,Lee,\"two\nlines\",\"Ly\nS5,Kim,,\n")
        << dayFirst << false
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 2: the quote opened in column \"City\" on line 3 is never closed"
        << QStringList{};
    QTest::newRow("UTF-16BE, a quote never closed")
        << utf16be("Student ID,Last Name\r\nS4,\"L\u00E9e\r\nS5,Kim\r\n") << dayFirst << false
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 2: the quote opened in column \"Last Name\" is never closed"
        << QStringList{};
    // Text right after a closing quote is rejected with that text quoted; the blank after "Kim" in
    // the next line is accepted.
    QTest::newRow("text after a closing quote")
        << QByteArray("Student ID,Last Name,First Name\nQ1,Ann,x\nQ2,\"Jo\"nes,x\nQ3,\"Kim\" ,y\n")
        << dayFirst << false
        << "2 students would be added, 0 updated, 1 rejected.\n"
           "line 3: text follows the closing quote in column \"Last Name\": nes"
        << QStringList{};
    QTest::newRow("a stray quote takes in the lines after it")
        << QByteArray("Student ID,Last Name,Notes\r\nQ1,Ann,fine\r\nQ2,Bob,\"stray\r\n"
                      "Q3,Cid,x\r\nQ4,Dan,\"quoted, note\"\r\nQ5,Eve,y\r\n")
        << dayFirst << false
        << "4 students would be added, 0 updated, 1 rejected.\n"
           "line 3: the quote opened in column \"Notes\" closes only on line 5, and text "
           "follows it: quoted"
        << QStringList{};
    // Smith, Jr. unquoted splits into four cells against a header of three and is rejected; the
    // next line's extra cells are empty and accepted.
    QTest::newRow("more cells than the header")
        << QByteArray("Student ID,Last Name,First Name\nS3,Smith, Jr.,Anna\nS4,Lee,Bo,,\n")
        << dayFirst << false
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 2: the line has 4 cells, the header 3"
        << QStringList{};
    // A tab and a CRLF inside a quoted cell are both kept, the CRLF as a single line feed.
    QTest::newRow("blank cells past the header, tabs and line breaks in a cell")
        << QByteArray("Student ID,Last Name,Notes\nS3,Kim,\"a\tb\r\nc\",,\n") << dayFirst << false
        << "1 student would be added, 0 updated, 0 rejected." << QStringList{"S3|Kim|||a\tb\nc"};
    // Text that decodes to control characters was written in another
    // encoding (a file with more than one in a hundred is no text at all).
    const QByteArray text(100, 'o');
    // The hundred-character note lengthens the file so that its single control character stays
    // within the share the comment above allows.
    QTest::newRow("a control character")
        << QByteArray("Student ID,Last Name,Notes\nS3,Kim,caf\x13 au lait\nS4,Lee," + text + "\n")
        << dayFirst << false
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 2: column \"Notes\" holds a control character (U+0013): the file is probably "
           "in another encoding than UTF-8"
        << QStringList{};
    // The message gives the code point the byte was read as and the encoding the file was taken to
    // be in.
    QTest::newRow("a byte Windows-1252 leaves unassigned")
        << QByteArray("Student ID;Last Name\nS3;Br\x81l\xE9\nS4;" + text + "\n") << dayFirst
        << false
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 2: column \"Last Name\" holds a control character (U+0081): the file is "
           "probably in another encoding than Windows-1252"
        << QStringList{};
    // The export puts a quote before a formula; the import takes it off.
    QTest::newRow("cells guarded against formulas")
        << QByteArray("Student ID,Last Name,Notes\nS3,Kim,'=1+1\nS4,Lee,\"''@x\"\n"
                      "S5,Roy,'hello\nS6,Day,-5\nS7,Eve,\"'\t=x\"\n")
        << dayFirst << false << "5 students would be added, 0 updated, 0 rejected."
        << QStringList{"S3|Kim|||=1+1", "S4|Lee|||'@x", "S5|Roy|||'hello", "S6|Day|||-5",
                       "S7|Eve|||\t=x"};
    // A header of absurd width or length is refused before anything else is read.
    QTest::newRow("a header of 1000 columns")
        << QByteArray("Student ID,Last Name" + moreColumns(998) + "\nS3,Kim\n") << dayFirst << false
        << "1 student would be added, 0 updated, 0 rejected." << QStringList{"S3|Kim|||"};
    // With moreColumns(999) the header has 1001 columns, and the whole file is refused with an
    // AppError rather than line by line.
    QTest::newRow("a header of more than 1000 columns")
        << QByteArray("Student ID,Last Name" + moreColumns(999) + "\nS3,Kim\n") << dayFirst << false
        << "the first line has more than 1000 columns: it is no header" << QStringList{};
    // A single column name of 1 MB makes the first line too long to be a header.
    QTest::newRow("a header line over 1 MB")
        << QByteArray("Student ID,Last Name," + QByteArray(1 << 20, 'x') + "\nS3,Kim\n") << dayFirst
        << false << "the first line is longer than 1 MB: it is no header" << QStringList{};
    // A 16 MB note makes its line too long; only that line is rejected, and S4 after it is
    // counted.
    QTest::newRow("a line over 16 MB") << QByteArray("Student ID,Last Name,Notes\nS3,Kim," +
                                                     QByteArray(16 << 20, 'n') + "\nS4,Lee,x\n")
                                       << dayFirst << false
                                       << "1 student would be added, 0 updated, 1 rejected.\n"
                                          "line 2: the line is longer than 16 MB"
                                       << QStringList{};
    QTest::newRow("a stray quote not closed within 16 MB")
        <<
        [] {
            QByteArray file("Student ID,Last Name,Notes\nS3,Kim,\"stray\n");
            for (int i = 4; i < 22; ++i)
                file += "S" + QByteArray::number(i) + ",Lee," + QByteArray(1 << 20, 'n') + "\n";
            return file;
        }()
        << dayFirst << false
        << "18 students would be added, 0 updated, 1 rejected.\n"
           "line 2: the quote opened in column \"Notes\" is never closed within 16 MB"
        << QStringList{};
    // A header with no lines after it is a valid, empty import, unlike a file with nothing in it.
    QTest::newRow("header only") << QByteArray("Student ID,Last Name\r\n") << dayFirst << false
                                 << "0 students would be added, 0 updated, 0 rejected."
                                 << QStringList{};
    QTest::newRow("empty file") << QByteArray() << dayFirst << false << "the file is empty"
                                << QStringList{};
    // Lines holding only line breaks and blanks count as an empty file.
    QTest::newRow("blank lines only")
        << QByteArray("\r\n\r\n  \n") << dayFirst << false << "the file is empty" << QStringList{};
    // Binary content is refused with one message for the whole file.
    QTest::newRow("a picture named .csv")
        << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 33)
        << dayFirst << false << "the file is not a text file (CSV)" << QStringList{};
    QTest::newRow("a workbook named .csv")
        << QByteArray("PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0b\xee\x9dh^\x01\0\0\x90\x04\0\0\x13\0",
                      30)
        << dayFirst << false << "the file is not a text file (CSV)" << QStringList{};
}

void TestCsvImport::awkwardFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, summary);
    QFETCH(QStringList, added);

    // Each row gets a fresh database holding S1, so an updating row can change S1 and the other
    // rows show it untouched.
    TestDb db;
    db.addStudent({{"Student ID", "S1"},
                   {"Last Name", "Old"},
                   {"First Name", "Name"},
                   {"Date of Birth", "2010-01-02"},
                   {"Notes", "Kept"}});
    bool wasAsked = false;
    QCOMPARE(importFile(*db.conn(), file, DateOrder(answer), &wasAsked), summary);
    QCOMPARE(wasAsked, asked);
    QStringList expected = added;
    // Rows that update S1 list it first themselves; for every other row the untouched S1 goes in
    // front, since it has the lowest ID.
    if (expected.isEmpty() || !expected.first().startsWith("S1|"))
        expected.prepend("S1|Old|Name|2010-01-02|Kept");
    QCOMPARE(studentRows(*db.conn()), expected);
}

void TestCsvImport::headersMatchLoosely_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("field");
    // Case, runs of blanks, accents and punctuation are ignored, so "  STUDENT   id " and
    // email_address find their fields.
    QTest::newRow("case and blanks") << "  STUDENT   id "
                                     << "Student ID";
    QTest::newRow("accents") << "Dáte of Bírth"
                             << "Date of Birth";
    QTest::newRow("punctuation") << "email_address"
                                 << "E-mail Address";
    QTest::newRow("the window's caption") << "Zip/Postal Code"
                                          << "ZIP/Postal Code";
    // Some headers match by the caption the window shows or by a common other name rather than by
    // the field's own name.
    QTest::newRow("the street box") << "Street"
                                    << "Address";
    QTest::newRow("a common other name") << "Surname"
                                         << "Last Name";
    QTest::newRow("unknown") << "Shoe size"
                             << "";
}

void TestCsvImport::headersMatchLoosely()
{
    QFETCH(QString, header);
    QFETCH(QString, field);
    const QVector<int> mapping = matchHeaders(ImportKind::Students, {header});
    QCOMPARE(mapping.size(), 1);
    // An index of -1 means the column names no field and is compared as an empty name.
    QCOMPARE(mapping[0] < 0 ? QString() : importFields(ImportKind::Students)[mapping[0]].name,
             field);
}

void TestCsvImport::renamedLabelsNameFields()
{
    // The user renamed "Room" (label 15) to "Classroom" and "Notes" (17) to "Remarques".
    const QString sep = "***---***";
    const QString end = "\\\\\\\\\\------/////";
    // Each entry is a label, the separator, the label's number and the end mark; the numbers tie
    // the captions to fields, 15 to Room and 17 to Notes.
    const QString stored = "First Name" + sep + "0" + end + "Classroom" + sep + "15" + end +
                           "Remarques" + sep + "17" + end;
    const QMap<QString, QString> labels = renamedLabels(ImportKind::Students, stored);
    QCOMPARE(labels.value("Room"), QString("Classroom"));
    const auto& fields = importFields(ImportKind::Students);
    // With the renamed labels passed in, the new captions match their fields whatever their case.
    const QVector<int> mapping =
        matchHeaders(ImportKind::Students, {"classroom", "REMARQUES"}, labels);
    QCOMPARE(mapping.size(), 2);
    QVERIFY(mapping[0] >= 0 && mapping[1] >= 0);
    QCOMPARE(fields[mapping[0]].name, QString("Room"));
    QCOMPARE(fields[mapping[1]].name, QString("Notes"));
    // The field's own name wins over the caption: the column named by the
    // caption is then left out.
    const QVector<int> both = matchHeaders(ImportKind::Students, {"Classroom", "Room"}, labels);
    // Classroom and Room both name Room; the column with the field's own name gets the field and
    // the caption's column gets -1.
    QCOMPARE(both[0], -1);
    QCOMPARE(both[1], importFieldIndex(ImportKind::Students, "Room"));
}

void TestCsvImport::guardiansAreLinkedByStudentId()
{
    TestDb db;
    history::identifyProgram(*db.conn());
    const qint64 ann = db.addStudent({{"Student ID", "S1"}, {"Last Name", "Roy"}});
    const qint64 ben = db.addStudent({{"Student ID", "S2"}, {"Last Name", "Roy"}});
    // A stored guardian that the file's roy,LISE line must match despite the different case.
    const qint64 kept = db.addGuardian(
        {{"Last Name", "Roy"}, {"First Name", "Lise"}, {"E-mail Address", "lise@roy.test"}});
    CsvReader reader(QByteArray("Last Name,First Name,Email,Mobile Phone,Student ID,Relationship\n"
                                "Roy,Paul,,555-1,S1,Father\n"
                                "Roy,Paul,,555-1,S2,Father\n"
                                "roy,LISE,lise@roy.test,555-2,S1,Mother\n"
                                "Roy,Zoé,,,S9,Aunt\n"
                                "Roy,Paul,,,S1,Uncle\n"));
    const QVector<int> mapping = matchHeaders(ImportKind::Guardians, reader.header());
    // Every column of the header must match a guardian field.
    QVERIFY(!mapping.contains(-1));
    ImportPlan plan =
        planImport(*db.conn(), reader, ImportKind::Guardians, mapping, DateOrder::DayFirst);
    QCOMPARE(importSummary(plan, false),
             QString("1 guardian would be added, 1 updated, 2 rejected.\n"
                     "line 5: no student has the Student ID S9\n"
                     "line 6: this guardian is already linked to Student ID S1 on line 2"));
    // applyImport refuses a plan with rejected lines by throwing AppError, and no link is written.
    QVERIFY_THROWS_EXCEPTION(AppError, applyImport(*db.conn(), plan, noProgress()));
    QCOMPARE(db.count("Students and Guardians"), 0);

    // Emptying the rejected list lets the same plan be applied, taking only the accepted lines.
    plan.rejected.clear();
    QVERIFY(applyImport(*db.conn(), plan, noProgress()));
    QCOMPARE(db.count("Guardians"), 2);
    QCOMPARE(db.scalar(R"(SELECT "Mobile Phone" FROM "Guardians" WHERE "ID" = ?)", {kept}),
             QVariant("555-2"));
    const QVariant paul = db.scalar(R"(SELECT "ID" FROM "Guardians" WHERE "First Name" = 'Paul')");
    QCOMPARE(
        db.count(
            "Students and Guardians",
            QString(R"("GuardianID" = %1 AND "Relationship" = 'Father')").arg(paul.toLongLong())),
        2);
    QCOMPARE(db.scalar(R"(SELECT "Relationship" FROM "Students and Guardians"
                          WHERE "StudentID" = ? AND "GuardianID" = ?)",
                       {ann, kept}),
             QVariant("Mother"));
    QCOMPARE(db.count("Students and Guardians", QString(R"("StudentID" = %1)").arg(ben)), 1);
    // The history says the import made the guardians and their links.
    QVERIFY(db.count("History", R"("Origin" = 'import' AND "Table" = 'Guardians')") > 0);
    QVERIFY(db.count("History", R"("Origin" = 'import' AND "Table" = 'Students and Guardians')") >
            0);
}

void TestCsvImport::cancelledImportLeavesNothing()
{
    TestDb db;
    db.addStudent({{"Student ID", "S1"}, {"Last Name", "Old"}});
    QByteArray file = "Student ID,Last Name\nS1,New\n";
    for (int i = 2; i < 400; ++i)
        file += "S" + QByteArray::number(i) + ",Name\n";
    CsvReader reader(file);
    const ImportPlan plan =
        planImport(*db.conn(), reader, ImportKind::Students,
                   matchHeaders(ImportKind::Students, reader.header()), DateOrder::DayFirst);
    // Allows one progress step and refuses the next.
    CancellingProgress cancelSoon(1);
    // applyImport reports the cancellation by returning false rather than by throwing.
    QVERIFY(!applyImport(*db.conn(), plan, cancelSoon));
    QCOMPARE(db.count("Students"), 1);
    // The change to S1 is undone as well, and no transaction is left open.
    QCOMPARE(db.scalar(R"(SELECT "Last Name" FROM "Students")"), QVariant("Old"));
    QVERIFY(!db.conn()->inTransaction());
}

// Students without a Student ID: matched on last name, first name and date
// of birth (the names alone for a line without a date), never added again.
void TestCsvImport::studentsWithoutIdMatchOnNameAndBirth_data()
{
    QTest::addColumn<QByteArray>("lines"); // after the header
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("after"); // every student, "Last|First|Date|City|ID", by ID

    // The register as the test function sets it up, in ID order, with empty cells where no date,
    // city or ID was given.
    const QStringList before{
        "Roy|Ann|2015-03-04|Lyon|", "Roy|Ann|2016-01-01||", "Kim|Bo|||",
        "Lee|Cy|2014-05-06||S1",    "Day|Eve|||",           "Day|Eve|2013-01-01||"};
    // Replaces the matched student's row, or appends a row when the index is past the end, that
    // is, for a new student.
    auto with = [&](int index, const QString& row) {
        QStringList after = before;
        if (index < after.size())
            after[index] = row;
        else
            after << row;
        return after;
    };
    // Blanks and case in the names do not stop the match, and the update stores the names as the
    // file spells them.
    QTest::newRow("names and date of birth")
        << QByteArray(", roy ,ANN,2015-03-04,Paris\n")
        << "0 students would be added, 1 updated, 0 rejected.\n"
           "1 line without a Student ID matches a student by "
           "last name, first name and date of birth."
        << with(0, "roy|ANN|2015-03-04|Paris|");
    // The line's empty Student ID cell is the one stored value that empty cells leave, so S1 keeps
    // its ID.
    QTest::newRow("a student who has a Student ID")
        << QByteArray(",Lee,Cy,2014-05-06,Nice\n")
        << "0 students would be added, 1 updated, 0 rejected.\n"
           "1 line without a Student ID matches a student by last name, first name and date of "
           "birth.\n"
           "Empty cells leave 1 stored value as they are."
        << with(3, "Lee|Cy|2014-05-06|Nice|S1");
    QTest::newRow("the names alone, for a line without a date")
        << QByteArray(",Kim,Bo,,Nice\n")
        << "0 students would be added, 1 updated, 0 rejected.\n"
           "1 line without a Student ID or date of birth matches a student by last name and "
           "first name alone."
        << with(2, "Kim|Bo||Nice|");
    // Of the two students with these names, the one without a date of birth is matched by a line
    // without a date.
    QTest::newRow("of several of those names, the one without a date either")
        << QByteArray(",Day,Eve,,Metz\n")
        << "0 students would be added, 1 updated, 0 rejected.\n"
           "1 line without a Student ID or date of birth matches a student by last name and "
           "first name alone."
        << with(4, "Day|Eve||Metz|");
    // A different date of birth matches no one, so the line adds a seventh student.
    QTest::newRow("another date of birth is another student")
        << QByteArray(",Roy,Ann,2017-01-01,Nice\n")
        << "1 student would be added, 0 updated, 0 rejected."
        << with(6, "Roy|Ann|2017-01-01|Nice|");
    // The names alone fit two students, so the line is rejected and the register stays as before.
    QTest::newRow("several students of those names")
        << QByteArray(",Roy,Ann,,Nice\n")
        << "0 students would be added, 0 updated, 1 rejected.\n"
           "line 2: 2 students have this last name and first name: only a Student ID or a date "
           "of birth tells which"
        << before;
    // The second line repeats the first one's names in another case and with the same date; it is
    // rejected, and with a rejection nothing is added.
    QTest::newRow("twice in the file")
        << QByteArray(",New,Kid,2015-01-01,a\n,new,KID,2015-01-01,b\n")
        << "1 student would be added, 0 updated, 1 rejected.\n"
           "line 3: the same last name, first name and date of birth as line 2, and no Student "
           "ID tells them apart"
        << before;
    QTest::newRow("the same student by Student ID and by name")
        << QByteArray("S1,Lee,Cy,2014-05-06,a\n,Lee,Cy,2014-05-06,b\n")
        << "0 students would be added, 1 updated, 1 rejected.\n"
           "line 3: it matches the same student as line 2"
        << before;
}

void TestCsvImport::studentsWithoutIdMatchOnNameAndBirth()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, summary);
    QFETCH(QStringList, after);

    TestDb db;
    // Added in this order so that their IDs follow the positions in the data function's before
    // list.
    db.addStudent({{"Last Name", "Roy"},
                   {"First Name", "Ann"},
                   {"Date of Birth", "2015-03-04"},
                   {"City", "Lyon"}});
    db.addStudent({{"Last Name", "Roy"}, {"First Name", "Ann"}, {"Date of Birth", "2016-01-01"}});
    db.addStudent({{"Last Name", "Kim"}, {"First Name", "Bo"}});
    db.addStudent({{"Student ID", "S1"},
                   {"Last Name", "Lee"},
                   {"First Name", "Cy"},
                   {"Date of Birth", "2014-05-06"}});
    db.addStudent({{"Last Name", "Day"}, {"First Name", "Eve"}});
    db.addStudent({{"Last Name", "Day"}, {"First Name", "Eve"}, {"Date of Birth", "2013-01-01"}});
    QCOMPARE(importFile(*db.conn(), "Student ID,Last Name,First Name,Date of Birth,City\n" + lines,
                        DateOrder::DayFirst),
             summary);
    QStringList rows;
    // Reads another set of columns than studentRows: City instead of Notes, and Student ID last.
    Statement read(*db.conn(), R"(SELECT "Last Name", "First Name", "Date of Birth", "City",
                                         "Student ID" FROM "Students" ORDER BY "ID")");
    while (read.step()) {
        QStringList cells;
        for (int i = 0; i < 5; ++i)
            cells << read.column(i).toString();
        rows << cells.join('|');
    }
    QCOMPARE(rows, after);
}

void TestCsvImport::emptyCellsLeaveStoredValues_data()
{
    QTest::addColumn<int>("empty");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("cleared");
    // Seven empty cells lie over seven stored values; Notes changes in both rows, so the student
    // is updated either way.
    QTest::newRow("kept") << int(EmptyCells::Keep)
                          << "0 students would be added, 1 updated, 0 rejected.\n"
                             "Empty cells leave 7 stored values as they are."
                          << false;
    QTest::newRow("cleared when asked") << int(EmptyCells::Clear)
                                        << "0 students would be added, 1 updated, 0 rejected.\n"
                                           "Empty cells would clear 7 stored values."
                                        << true;
}

void TestCsvImport::emptyCellsLeaveStoredValues()
{
    QFETCH(int, empty);
    QFETCH(QString, summary);
    QFETCH(bool, cleared);

    const QVariantMap stored{{"E-mail Address", "ann@roy.test"},
                             {"Address", "1 Rue Neuve"},
                             {"City", "Lyon"},
                             {"ZIP/Postal Code", "69001"},
                             {"Country/Region", "France"},
                             {"Insurance Number", "INS-1"},
                             {"ID Number", "ID-9"}};
    TestDb db;
    QVariantMap student = stored;
    student.insert("Student ID", "S1");
    student.insert("Last Name", "Roy");
    student.insert("Notes", "old");
    const qint64 id = db.addStudent(student);
    QCOMPARE(importFile(*db.conn(),
                        "Student ID,Last Name,E-mail Address,Address,City,ZIP/Postal Code,"
                        "Country/Region,Insurance Number,ID Number,Notes\n"
                        "S1,Roy,,,,,,,,new\n",
                        DateOrder::DayFirst, nullptr, EmptyCells(empty)),
             summary);
    // Each stored value is either still there or, when cleared, reads back as an empty string;
    // quoteIdentifier is needed because the column names hold blanks and slashes.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QCOMPARE(
            db.scalar(
                  QString("SELECT %1 FROM Students WHERE ID = ?").arg(quoteIdentifier(it.key())),
                  {id})
                .toString(),
            cleared ? QString() : it.value().toString());
    QCOMPARE(db.scalar("SELECT Notes FROM Students WHERE ID = ?", {id}), QVariant("new"));
}

// Two-digit years: a birth date is never in the future (the latest century
// that does not put it after today), any other date is the year nearest to
// today's (50 years back to 49 ahead).
void TestCsvImport::twoDigitYears_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("years");
    QTest::addColumn<QString>("read"); // empty: no date
    const int dayFirst = int(DateOrder::DayFirst);
    const int monthFirst = int(DateOrder::MonthFirst);
    // Birth dates use NotAfterToday and other dates Nearest, both reckoned from kToday,
    // 2025-06-15.
    const int birth = int(ShortYears::NotAfterToday);
    const int nearest = int(ShortYears::Nearest);
    QTest::newRow("this century") << "03/04/12" << monthFirst << birth << "2012-03-04";
    QTest::newRow("day first, dots") << "3.4.12" << dayFirst << birth << "2012-04-03";
    QTest::newRow("today itself") << "06/15/25" << monthFirst << birth << "2025-06-15";
    // 16 June 2025 is one day after kToday, so the birth date goes back a century to 1925.
    QTest::newRow("tomorrow is a century back")
        << "06/16/25" << monthFirst << birth << "1925-06-16";
    QTest::newRow("a birth in the thirties") << "01/01/30" << monthFirst << birth << "1930-01-01";
    // 2028 is after today, and 1928 is a leap year, so the date is 29 February 1928.
    QTest::newRow("a leap day of the last century")
        << "29/02/28" << dayFirst << birth << "1928-02-29";
    // Neither 2025 nor 1925 has a 29 February, so no date is returned.
    QTest::newRow("no leap day in either century") << "29/02/25" << dayFirst << birth << "";
    // With Nearest, 2030 is five years ahead, within the 49 allowed.
    QTest::newRow("another date: five years ahead")
        << "01/01/30" << monthFirst << nearest << "2030-01-01";
    // 2075 would be 50 years ahead, past the 49 allowed, while 1975 is 50 years back, the furthest
    // allowed.
    QTest::newRow("another date: 50 years back")
        << "01/01/75" << monthFirst << nearest << "1975-01-01";
    // 2074 is 49 years ahead and 1974 would be 51 years back, so 2074 is taken.
    QTest::newRow("another date: 49 years ahead rather than 51 back")
        << "01/01/74" << monthFirst << nearest << "2074-01-01";
    QTest::newRow("four digits are as written")
        << "03/04/1912" << monthFirst << birth << "1912-03-04";
    // Only two or four digits make a year.
    QTest::newRow("three digits are no year") << "03/04/012" << monthFirst << birth << "";
    // In month-first order 13 is no month, and the text is not read again day first, so there is
    // no date.
    QTest::newRow("no thirteenth month") << "13/04/12" << monthFirst << birth << "";
}

void TestCsvImport::twoDigitYears()
{
    QFETCH(QString, text);
    QFETCH(int, order);
    QFETCH(int, years);
    QFETCH(QString, read);
    // An invalid QDate turns into an empty string, which is how the rows without a date are
    // written.
    QCOMPARE(
        readImportDate(text, DateOrder(order), ShortYears(years), kToday).toString(Qt::ISODate),
        read);
}

// Two headers that name one field: the window shows both and the command
// line refuses the file, each naming both columns.
void TestCsvImport::columnsThatNameOneField_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("clash"); // the first, described; empty when none
    // Surname is a common other name for Last Name, so two columns fill that field.
    QTest::newRow("a common other name and the name")
        << QStringList{"Student ID", "Surname", "Last Name"}
        << "columns \"Surname\" and \"Last Name\" both fill Last Name";
    QTest::newRow("two other names") << QStringList{"DOB", "Last Name", "Birthday"}
                                     << "columns \"DOB\" and \"Birthday\" both fill Date of Birth";
    // The header with a trailing blank is named without it in the description.
    QTest::newRow("the name written twice")
        << QStringList{"City", "Street", "city "} << "columns \"City\" and \"city\" both fill City";
    // Surname, Street and Zip each map to a field that no other column fills.
    QTest::newRow("every field once")
        << QStringList{"Surname", "First Name", "Street", "Zip"} << "";
    // Empty, blank and unknown headers fill no field, so they never clash with each other.
    QTest::newRow("headers that name nothing")
        << QStringList{"Last Name", "", "  ", "Shoe size", ""} << "";
}

void TestCsvImport::columnsThatNameOneField()
{
    QFETCH(QStringList, header);
    QFETCH(QString, clash);
    // headerFields gives the field each column could fill, clashes included; describeClash words
    // the first clash with both column names.
    const QVector<ColumnClash> clashes = columnClashes(headerFields(ImportKind::Students, header));
    QCOMPARE(clashes.isEmpty() ? QString()
                               : describeClash(ImportKind::Students, header, clashes.first()),
             clash);
    // The automatic choice still gives each field one column.
    const QVector<int> matched = matchHeaders(ImportKind::Students, header);
    // matchHeaders itself gives each field at most one column, as renamedLabelsNameFields shows by
    // giving -1 to the losing column.
    QVERIFY(columnClashes(matched).isEmpty());
}

// A student matched in the register counts as updated only when a stored
// value changes, and an unchanged one writes nothing: no history, no change.
void TestCsvImport::studentsImportedAgainWriteOnlyChanges_data()
{
    QTest::addColumn<QByteArray>("lines"); // after the header
    QTest::addColumn<int>("empty");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("history"); // entries the import adds
    const int keep = int(EmptyCells::Keep);
    // Importing the register's own contents again leaves both students unchanged and adds no
    // history.
    QTest::newRow("the same file")
        << QByteArray("S1,Roy,Ann,2015-03-04,Lyon\nS2,Kim,Bo,,\n") << keep
        << "0 students would be added, 0 updated, 2 unchanged, 0 "
           "rejected."
        << 0;
    // Read day first, 04/03/2015 is the stored 2015-03-04, so it is no change.
    QTest::newRow("the same day written otherwise")
        << QByteArray("S1,Roy,Ann,04/03/2015,Lyon\n") << keep
        << "0 students would be added, 0 updated, 1 unchanged, 0 rejected." << 0;
    QTest::newRow("one value changes")
        << QByteArray("S1,Roy,Ann,2015-03-04,Paris\nS2,Kim,Bo,,\n") << keep
        << "0 students would be added, 1 updated, 1 unchanged, 0 rejected." << 1;
    // The comparison heeds case, so ROY against Roy is an update; the summary gives an unchanged
    // count only when there is one.
    QTest::newRow("a change of case is a change")
        << QByteArray("S1,ROY,Ann,2015-03-04,Lyon\n") << keep
        << "0 students would be added, 1 updated, 0 rejected." << 1;
    // With Keep, the empty City leaves Lyon in place, so S1 is unchanged.
    QTest::newRow("an empty cell kept") << QByteArray("S1,Roy,Ann,2015-03-04,\n") << keep
                                        << "0 students would be added, 0 updated, 1 unchanged, 0 "
                                           "rejected.\n"
                                           "Empty cells leave 1 stored value as they are."
                                        << 0;
    // With Clear, the empty City erases Lyon: one update and one history entry.
    QTest::newRow("an empty cell cleared")
        << QByteArray("S1,Roy,Ann,2015-03-04,\n") << int(EmptyCells::Clear)
        << "0 students would be added, 1 updated, 0 rejected.\n"
           "Empty cells would clear 1 stored value."
        << 1;
    // Clearing a value that is not stored changes nothing and is not counted as a value cleared.
    QTest::newRow("an empty cell over nothing stored, cleared")
        << QByteArray("S2,Kim,Bo,,\n") << int(EmptyCells::Clear)
        << "0 students would be added, 0 updated, 1 unchanged, 0 rejected." << 0;
    // The first line matches S1 by name and birth date and leaves its ID as it is; the one history
    // entry comes from adding the second line's student.
    QTest::newRow("matched without a Student ID")
        << QByteArray(",Roy,Ann,2015-03-04,Lyon\n,New,Kid,,\n") << keep
        << "1 student would be added, 0 updated, 1 unchanged, 0 rejected.\n"
           "1 line without a Student ID matches a student by last name, first name and date of "
           "birth.\n"
           "Empty cells leave 1 stored value as they are."
        << 1;
}

void TestCsvImport::studentsImportedAgainWriteOnlyChanges()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, empty);
    QFETCH(QString, summary);
    QFETCH(int, history);

    TestDb db;
    history::identifyProgram(*db.conn());
    db.addStudent({{"Student ID", "S1"},
                   {"Last Name", "Roy"},
                   {"First Name", "Ann"},
                   {"Date of Birth", "2015-03-04"},
                   {"City", "Lyon"}});
    db.addStudent({{"Student ID", "S2"}, {"Last Name", "Kim"}, {"First Name", "Bo"}});
    // The rows before the import, to show that an import with no changes wrote nothing.
    const QStringList before = studentRows(*db.conn());
    const int entries = db.count("History");
    // Compared again after the import: when no history is expected, the count must not move, so
    // not even a row rewritten with the same values is allowed.
    const qint64 changes = db.conn()->totalChanges();
    QCOMPARE(importFile(*db.conn(), "Student ID,Last Name,First Name,Date of Birth,City\n" + lines,
                        DateOrder::DayFirst, nullptr, EmptyCells(empty)),
             summary);
    QCOMPARE(db.count("History") - entries, history);
    // Checked only when no history is expected, since any real change also moves these counts.
    if (history == 0) {
        QCOMPARE(db.conn()->totalChanges(), changes);
        QCOMPARE(studentRows(*db.conn()), before);
    }
}

// A guardian matched in the register is updated when its own values, or a
// link to a student, change; one on several lines (a line per child) counts
// once.
void TestCsvImport::guardiansImportedAgainWriteOnlyChanges_data()
{
    QTest::addColumn<QByteArray>("lines"); // after the header
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("history"); // entries the import adds
    // The same lines the test function imports first; the first row imports them again.
    const QByteArray first = "Roy,Paul,,555-1,S1,Father\nRoy,Paul,,555-1,S2,Father\n"
                             "Roy,Lise,lise@roy.test,555-2,S1,Mother\n";
    QTest::newRow("the same file")
        << first << "0 guardians would be added, 0 updated, 2 unchanged, 0 rejected." << 0;
    // An empty Relationship cell keeps the stored Father and Mother, so the links are unchanged.
    QTest::newRow("no relationship keeps the stored one")
        << QByteArray("Roy,Paul,,555-1,S1,\nRoy,Lise,lise@roy.test,555-2,S1,\n")
        << "0 guardians would be added, 0 updated, 2 unchanged, 0 rejected." << 0;
    // The link to S2 changes from Father to Stepfather: one guardian updated, and the guardian
    // absent from this file is not counted.
    QTest::newRow("another relationship")
        << QByteArray("Roy,Paul,,555-1,S1,Father\nRoy,Paul,,555-1,S2,Stepfather\n")
        << "0 guardians would be added, 1 updated, 0 rejected." << 1;
    // The second line adds a link to S2, so that guardian counts once as updated, while the other,
    // with the same values, is unchanged.
    QTest::newRow("a link to another child, on the guardian's second line")
        << QByteArray("Roy,Lise,lise@roy.test,555-2,S1,Mother\n"
                      "Roy,Lise,lise@roy.test,555-2,S2,Mother\nRoy,Paul,,555-1,S1,Father\n")
        << "0 guardians would be added, 1 updated, 1 unchanged, 0 rejected." << 1;
    QTest::newRow("another phone") << QByteArray("Roy,Lise,lise@roy.test,555-3,S1,Mother\n")
                                   << "0 guardians would be added, 1 updated, 0 rejected." << 1;
}

void TestCsvImport::guardiansImportedAgainWriteOnlyChanges()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, summary);
    QFETCH(int, history);

    TestDb db;
    history::identifyProgram(*db.conn());
    db.addStudent({{"Student ID", "S1"}, {"Last Name", "Roy"}});
    db.addStudent({{"Student ID", "S2"}, {"Last Name", "Roy"}});
    const QByteArray header = "Last Name,First Name,Email,Mobile Phone,Student ID,Relationship\n";
    // Applies the file only when nothing is rejected, as importFile does for students.
    auto import = [&](const QByteArray& body) {
        CsvReader reader(header + body);
        const ImportPlan plan =
            planImport(*db.conn(), reader, ImportKind::Guardians,
                       matchHeaders(ImportKind::Guardians, reader.header()), DateOrder::DayFirst);
        if (!plan.nothingRejected())
            return importSummary(plan, false);
        applyImport(*db.conn(), plan, noProgress());
        return importSummary(plan, false);
    };
    // Fills the register: one guardian linked to two students and one linked to S1.
    QCOMPARE(import("Roy,Paul,,555-1,S1,Father\nRoy,Paul,,555-1,S2,Father\n"
                    "Roy,Lise,lise@roy.test,555-2,S1,Mother\n"),
             QString("2 guardians would be added, 0 updated, 0 rejected."));
    const int entries = db.count("History");
    const qint64 changes = db.conn()->totalChanges();
    QCOMPARE(import(lines), summary);
    QCOMPARE(db.count("History") - entries, history);
    if (history == 0)
        QCOMPARE(db.conn()->totalChanges(), changes);
    // No row adds a guardian: every line matches one of the two already stored.
    QCOMPARE(db.count("Guardians"), 2);
}

QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csvimport.moc"

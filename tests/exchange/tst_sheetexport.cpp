// Lists written to spreadsheets: CSV that any spreadsheet reads back as it
// was, Excel workbooks with real dates and numbers, and files that appear
// whole or not at all.
#include "apperror.h"
#include "commandoutput.h"
#include "connection.h"
#include "csvreader.h"
#include "csvwriter.h"
#include "formulaguard.h"
#include "importplan.h"
#include "listsheets.h"
#include "progress.h"
#include "sheetfile.h"
#include "testdb.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace corvane;
using corvane::test::TestDb;

namespace {

class CancellingProgress : public Progress {
public:
    void begin(const QString&, qint64) override {}
    bool step(qint64) override { return false; }
    void end() override {}
};

// Every exported column of every student, by Student ID; an empty text and
// a null read the same, as a spreadsheet cell holds no difference.
QList<QStringList> studentDump(Connection& conn)
{
    QStringList names;
    for (const QString& column : exportColumns(ImportKind::Students))
        names << quoteIdentifier(column);
    Statement read(conn,
                   "SELECT " + names.join(", ") + R"( FROM "Students" ORDER BY "Student ID")");
    QList<QStringList> rows;
    while (read.step()) {
        QStringList row;
        for (int i = 0; i < names.size(); ++i)
            row << read.column(i).toString();
        rows << row;
    }
    // Students without a Student ID come in no set order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Imports the file into the register; its students after, as studentDump.
QList<QStringList> importAgain(Connection& conn, const QString& file, QString* summary)
{
    auto in = std::make_unique<QFile>(file);
    if (!in->open(QIODevice::ReadOnly))
        return {};
    CsvReader reader(std::move(in));
    const QVector<int> mapping = matchHeaders(ImportKind::Students, reader.header());
    const ImportPlan plan =
        planImport(conn, reader, ImportKind::Students, mapping, shortDateOrder());
    *summary = importSummary(plan, false);
    if (plan.nothingRejected())
        applyImport(conn, plan, noProgress());
    return studentDump(conn);
}

QByteArray unzipped(const QString& archive, const QString& member)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", archive, member});
    if (!unzip.waitForFinished(30000))
        return {};
    return unzip.readAllStandardOutput();
}

Sheet smallSheet()
{
    Sheet sheet;
    sheet.columns = {{"Student ID", SheetColumn::Kind::Text},
                     {"Date of Birth", SheetColumn::Kind::Date},
                     {"Income", SheetColumn::Kind::Number}};
    sheet.rows = {{"007", QDate(2024, 3, 4), 12.5}, {"S2", QVariant(), 3}};
    return sheet;
}

} // namespace

class TestSheetExport : public QObject {
    Q_OBJECT
private slots:
    void csvQuoting_data();
    void csvQuoting();
    void formulasAreGuarded_data();
    void formulasAreGuarded();
    void roundTripIsEqualRowForRow();
    void searchNarrowsTheExport();
    void workbookHasDatesNumbersAndAFrozenFilteredHeader();
    void cancelLeavesTheEarlierFile_data();
    void cancelLeavesTheEarlierFile();
    void unknownEndingIsRefused();
    void failureIsToldInTheProgramsOwnWords_data();
    void failureIsToldInTheProgramsOwnWords();
};

void TestSheetExport::csvQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Smith"
                           << "Smith";
    QTest::newRow("comma") << "Smith, Jr."
                           << "\"Smith, Jr.\"";
    QTest::newRow("quotes") << "the \"best\""
                            << "\"the \"\"best\"\"\"";
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\r\nb"
                                     << "\"a\r\nb\"";
    QTest::newRow("semicolon, for readers that split on it") << "a;b"
                                                             << "\"a;b\"";
    QTest::newRow("blank at the end") << "007 "
                                      << "\"007 \"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSheetExport::csvQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(csvField(text), written);
    // And it reads back as it was.
    const CsvTable table = readCsv(("H,Other\r\n" + written + ",x\r\n").toUtf8());
    QCOMPARE(table.records.size(), 1);
    QCOMPARE(table.records[0].fields.value(0),
             text.contains('\r') ? QString(text).remove('\r') : text);
}

// A cell a spreadsheet program would run as a formula is written as text, in
// quotes after a single quote; reading it takes that quote off again.
void TestSheetExport::formulasAreGuarded_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("equals") << "=1+1"
                            << "\"'=1+1\"";
    QTest::newRow("a link") << "=HYPERLINK(\"http://x.test\",\"click\")"
                            << "\"'=HYPERLINK(\"\"http://x.test\"\",\"\"click\"\")\"";
    QTest::newRow("plus") << "+33 6 12 34 56 78"
                          << "\"'+33 6 12 34 56 78\"";
    QTest::newRow("minus") << "-2+3"
                           << "\"'-2+3\"";
    QTest::newRow("at") << "@SUM(A1:A2)"
                        << "\"'@SUM(A1:A2)\"";
    QTest::newRow("tab") << "\t=1"
                         << "\"'\t=1\"";
    QTest::newRow("carriage return") << "\r=1"
                                     << "\"'\r=1\"";
    QTest::newRow("a quote before a formula") << "'=1+1"
                                              << "\"''=1+1\"";
    QTest::newRow("two quotes before a formula") << "''@x"
                                                 << "\"'''@x\"";
    QTest::newRow("a negative number") << "-12.5"
                                       << "-12.5";
    QTest::newRow("a quote before text") << "'hello"
                                         << "'hello";
    QTest::newRow("equals inside") << "a=b"
                                   << "a=b";
}

void TestSheetExport::formulasAreGuarded()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    Sheet sheet;
    sheet.columns = {{"Notes", SheetColumn::Kind::Text}, {"Other", SheetColumn::Kind::Text}};
    sheet.rows = {{value, "x"}};
    QCOMPARE(csvRowLine(sheet.rows[0], sheet), written + ",x\r\n");
    // Read back, the cell is the value (a line break read as LF).
    const CsvTable table =
        readCsv((csvHeaderLine(sheet) + csvRowLine(sheet.rows[0], sheet)).toUtf8());
    QCOMPARE(table.records.size(), 1);
    QCOMPARE(unguardedCsvText(table.records[0].fields.value(0)),
             QString(value).replace('\r', '\n'));
}

void TestSheetExport::roundTripIsEqualRowForRow()
{
    TestDb from;
    from.addStudent({{"Student ID", "007"},
                     {"Last Name", "O'Neil, \"Jo\""},
                     {"First Name", "Émile"},
                     {"Date of Birth", "2015-03-04"},
                     {"Notes", "two\nlines; and, more"},
                     {"Address", " 12 Rue de la Paix "},
                     {"City", "Zürich"},
                     {"Level", "Grade 1"}});
    from.addStudent({{"Student ID", "S2"},
                     {"Last Name", "Kim"},
                     {"Allergies", "\"nuts\""},
                     {"Special Circumstances", "=1+1"}});
    // Without a Student ID: told apart by name and date of birth, or the
    // names alone when there is no date.
    from.addStudent({{"Last Name", "No number"}, {"Date of Birth", "1999-12-31"}});
    from.addStudent({{"Last Name", "Roy"}, {"First Name", "Ann"}, {"Date of Birth", "2015-03-04"}});
    from.addStudent({{"Last Name", "Roy"}, {"First Name", "Ann"}, {"Date of Birth", "2016-01-01"}});
    from.addStudent({{"Last Name", "Lee"}, {"First Name", "Bo"}, {"City", "Lyon"}});
    // Text a spreadsheet program would run as a formula.
    const QStringList hostile{"=HYPERLINK(\"http://x.test\",\"click\")",
                              "=1+1",
                              "+33 6 12 34 56 78",
                              "-",
                              "-5",
                              "@SUM(A1:A2)",
                              "\t=1",
                              "'=already quoted",
                              "''+two quotes",
                              "'a quote",
                              "a=b"};
    for (int i = 0; i < hostile.size(); ++i)
        from.addStudent({{"Student ID", QString("H%1").arg(i)},
                         {"Last Name", hostile[i]},
                         {"Notes", hostile[i]},
                         {"Home Phone", hostile[i]}});
    const int students = 6 + int(hostile.size());
    const QString file = from.folder() + "/students.csv";
    QVERIFY(writeSheetFile(studentListSheet(from.conn(), QString()), file, noProgress()));

    // No cell of the file starts a formula.
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const CsvTable raw = readCsv(written.readAll());
    QCOMPARE(raw.records.size(), students);
    for (const CsvRecord& record : raw.records)
        for (const QString& cell : record.fields) {
            bool number = false;
            cell.toDouble(&number);
            QVERIFY2(number || cell.isEmpty() || !QString("=+-@\t\r\n").contains(cell.front()),
                     qPrintable(cell));
        }

    TestDb to;
    QString summary;
    QCOMPARE(importAgain(*to.conn(), file, &summary), studentDump(*from.conn()));
    QCOMPARE(summary, QString("%1 students would be added, 0 updated, 0 rejected.").arg(students));

    // Imported again, and exported and imported once more, every student is
    // matched and nothing changes: none is added twice, none is updated.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(importAgain(*to.conn(), file, &summary), studentDump(*from.conn()));
        QCOMPARE(summary,
                 QString("0 students would be added, 0 updated, %1 unchanged, 0 rejected.\n"
                         "3 lines without a Student ID match students by last name, first name "
                         "and date of birth.\n"
                         "1 line without a Student ID or date of birth matches a student by last "
                         "name and first name alone.")
                     .arg(students));
        QVERIFY(writeSheetFile(studentListSheet(to.conn(), QString()), file, noProgress()));
    }
}

void TestSheetExport::searchNarrowsTheExport()
{
    TestDb db;
    db.addStudent({{"Student ID", "S1"}, {"Last Name", "Dupont"}, {"City", "Lyon"}});
    db.addStudent({{"Student ID", "S2"}, {"Last Name", "Roy"}, {"City", "Paris"}});
    const Sheet sheet = studentListSheet(db.conn(), "lyon");
    QCOMPARE(sheet.rows.size(), 1);
    const QStringList columns = exportColumns(ImportKind::Students);
    QCOMPARE(sheet.rows[0][columns.indexOf("Student ID")], QVariant("S1"));
    QCOMPARE(studentListSheet(db.conn(), QString()).rows.size(), 2);
}

void TestSheetExport::workbookHasDatesNumbersAndAFrozenFilteredHeader()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/list.xlsx";
    QVERIFY(writeSheetFile(smallSheet(), file, noProgress()));
    QCOMPARE(QDir(dir.path()).entryList({"*.part"}, QDir::Files), QStringList());
    const QString sheetXml = QString::fromUtf8(unzipped(file, "xl/worksheets/sheet1.xml"));
    QVERIFY2(!sheetXml.isEmpty(), "unzip could not read the workbook");
    QVERIFY(sheetXml.contains(QRegularExpression("<pane [^>]*ySplit=\"1\"[^>]*state=\"frozen\"")));
    QVERIFY(sheetXml.contains("<autoFilter ref=\"A1:C3\"/>"));
    // 2024-03-04 is day 45355 of Excel's calendar, with a date format.
    const auto date =
        QRegularExpression("<c r=\"B2\" s=\"(\\d+)\"><v>45355</v></c>").match(sheetXml);
    QVERIFY2(date.hasMatch(), qPrintable(sheetXml));
    const QString styles = QString::fromUtf8(unzipped(file, "xl/styles.xml"));
    const QStringList cellStyles =
        styles.section("<cellXfs", 1).section("</cellXfs>", 0, 0).split("<xf ").mid(1);
    QVERIFY(cellStyles.value(date.captured(1).toInt()).contains("numFmtId=\"14\""));
    // Numbers are numbers; the text "007" stays text with its zeros.
    QVERIFY(sheetXml.contains("<c r=\"C2\"><v>12.5</v></c>"));
    QVERIFY(sheetXml.contains("<c r=\"C3\"><v>3</v></c>"));
    QVERIFY(sheetXml.contains(QRegularExpression("<c r=\"A2\" t=\"s\"><v>\\d+</v></c>")));
    QVERIFY(QString::fromUtf8(unzipped(file, "xl/sharedStrings.xml")).contains("<t>007</t>"));
    // The header is bold and each column is widened to its title.
    QVERIFY(sheetXml.contains(QRegularExpression("<col min=\"2\" max=\"2\" width=\"1[5-9]")));
}

void TestSheetExport::cancelLeavesTheEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("csv") << "list.csv";
    QTest::newRow("xlsx") << "list.xlsx";
}

void TestSheetExport::cancelLeavesTheEarlierFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString file = dir.path() + "/" + name;
    {
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    CancellingProgress cancel;
    QVERIFY(!writeSheetFile(smallSheet(), file, cancel));
    QCOMPARE(QDir(dir.path()).entryList({"*.part"}, QDir::Files), QStringList());
    QFile earlier(file);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

void TestSheetExport::unknownEndingIsRefused()
{
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(AppError,
                             writeSheetFile(smallSheet(), dir.path() + "/list.ods", noProgress()));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestSheetExport::failureIsToldInTheProgramsOwnWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folderIsAFile"); // else a folder stands where the file would go
    QTest::newRow("xlsx in a folder that is a file") << "list.xlsx" << true;
    QTest::newRow("csv in a folder that is a file") << "list.csv" << true;
    QTest::newRow("xlsx where a folder stands") << "list.xlsx" << false;
}

// A write that cannot happen, in a process of its own: everything it says on
// standard error is the program's ("corvane: …"), naming the file asked for
// and why; nothing of the spreadsheet library's own complaints shows.
void TestSheetExport::failureIsToldInTheProgramsOwnWords()
{
    QFETCH(QString, name);
    QFETCH(bool, folderIsAFile);
    QTemporaryDir dir;
    QString target;
    if (folderIsAFile) {
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        target = dir.filePath("plain/" + name);
    } else {
        target = dir.filePath(name);
        QVERIFY(QDir().mkdir(target));
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--write-sheet", target});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(child.readAllStandardError());
    const QStringList lines = said.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), "the failure was not told");
    for (const QString& line : lines)
        QVERIFY2(line.startsWith("corvane: "), qPrintable(said));
    // The file asked for (not the name it was written under), and why.
    const QRegularExpression told("^corvane: " + QRegularExpression::escape(shownPath(target)) +
                                  " cannot be (written|replaced): \\S.*$");
    QVERIFY2(told.match(lines.last()).hasMatch(), qPrintable(said));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Run by the test above as a process of its own: writes a sheet to the file
// named, a failure told the way the program's commands tell it.
static int writeSheetAsAChild(const QString& path)
{
    try {
        writeSheetFile(smallSheet(), path, noProgress());
    } catch (const AppError& e) {
        printCommandError(e.description());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--write-sheet") == 0)
        return writeSheetAsAChild(QString::fromLocal8Bit(argv[2]));
    TestSheetExport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sheetexport.moc"

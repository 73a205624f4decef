// Lists written to spreadsheets: CSV that any spreadsheet reads back as it
// was, Excel workbooks with real dates and numbers, and files that appear
// whole or not at all.
#include "apperror.h"
#include "connection.h"
#include "csvreader.h"
#include "csvwriter.h"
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
    return rows;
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
    void roundTripIsEqualRowForRow();
    void searchNarrowsTheExport();
    void workbookHasDatesNumbersAndAFrozenFilteredHeader();
    void cancelLeavesTheEarlierFile_data();
    void cancelLeavesTheEarlierFile();
    void unknownEndingIsRefused();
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
    from.addStudent({{"Last Name", "No number"}, {"Date of Birth", "1999-12-31"}});
    const QString file = from.folder() + "/students.csv";
    QVERIFY(writeSheetFile(studentListSheet(from.conn(), QString()), file, noProgress()));

    TestDb to;
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const CsvTable table = readCsv(in.readAll());
    const QVector<int> mapping = matchHeaders(ImportKind::Students, table.header);
    QVERIFY(!mapping.contains(-1));
    const ImportPlan plan =
        planImport(*to.conn(), table, ImportKind::Students, mapping, shortDateOrder());
    QCOMPARE(importSummary(plan, false),
             QString("3 students would be added, 0 updated, 0 rejected."));
    QVERIFY(applyImport(*to.conn(), plan, noProgress()));
    QCOMPARE(studentDump(*to.conn()), studentDump(*from.conn()));

    // Imported again, every student is matched and nothing changes.
    const ImportPlan again =
        planImport(*to.conn(), table, ImportKind::Students, mapping, shortDateOrder());
    QCOMPARE(again.added, 1); // the one without a Student ID cannot be matched
    QCOMPARE(again.updated, 2);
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

QTEST_GUILESS_MAIN(TestSheetExport)
#include "tst_sheetexport.moc"

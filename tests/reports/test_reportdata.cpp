// Record sets bound to reports: the rows they show, in order, through their
// filter, and parents with their children grouped by key.
#include "fakemetrics.h"

#include "recordset.h"
#include "reportdata.h"

#include <QtTest>

using namespace corvane;
using namespace corvane::reports;
using namespace corvane::reports::test;

namespace {

// Every column is marked Text even where the values are integers, such as the IDs. The rows are
// appended in the order given. The recordset is opened with adOpenStatic and adLockReadOnly, so
// tests can filter it and read it.
RecordsetPtr memoryRecordset(const QStringList& columns, const QVector<QVector<QVariant>>& values)
{
    auto rows = std::make_shared<RecordsetRows>();
    rows->columns = columns;
    rows->kinds = QVector<ColumnKind>(columns.size(), ColumnKind::Text);
    for (const auto& row : values)
        rows->appendRow(row);
    return std::make_shared<Recordset>(rows, adOpenStatic, adLockReadOnly);
}

// There are four students, with IDs 11 to 14. Only Adams has an allergy. Adams and Clark share the
// physician "Dr Lee", so the lowercase '*lee*' filter used below expects Like to ignore case.
RecordsetPtr students()
{
    return memoryRecordset({QStringLiteral("ID"), QStringLiteral("Student Name"),
                            QStringLiteral("Physician Name"),
                            QStringLiteral("Physician Phone Number"), QStringLiteral("Allergies"),
                            QStringLiteral("Medications")},
                           {
                               {qint64(11), QStringLiteral("Adams, Ann"), QStringLiteral("Dr Lee"),
                                QVariant(), QStringLiteral("Nuts"), QVariant()},
                               {qint64(12), QStringLiteral("Baker, Bo"), QVariant(), QVariant(),
                                QVariant(), QVariant()},
                               {qint64(13), QStringLiteral("Clark, Cy"), QStringLiteral("Dr Lee"),
                                QVariant(), QVariant(), QVariant()},
                               {qint64(14), QStringLiteral("Dunn, Di"), QVariant(), QVariant(),
                                QVariant(), QVariant()},
                           });
}

// Guardian links in no particular order, as their own query returns them.
RecordsetPtr guardianLinks()
{
    // Each link is a guardian name, the relationship "Parent", three empty phone columns and the
    // student's ID last. The Adams and Clark links are interleaved, and Ned Nobody points at 99,
    // which no student has. Grouping must therefore collect children by key, keep their relative
    // order and drop orphans.
    const auto link = [](const char* name, qint64 student) {
        return QVector<QVariant>{QString::fromUtf8(name),
                                 QStringLiteral("Parent"),
                                 QVariant(),
                                 QVariant(),
                                 QVariant(),
                                 student};
    };
    return memoryRecordset({QStringLiteral("Guardian Name"), QStringLiteral("Relationship"),
                            QStringLiteral("Business Phone"), QStringLiteral("Home Phone"),
                            QStringLiteral("Mobile Phone"), QStringLiteral("StudentID")},
                           {link("Carl Clark", 13), link("Alma Adams", 11), link("Ned Nobody", 99),
                            link("Abe Adams", 11), link("Cora Clark", 13), link("Al Adams", 11)});
}

// The orientation is copied from the layout and the print date is fixed, so page breaks and
// printed text do not depend on the clock or a default page setup.
std::vector<Page> run(const QString& layoutName, const BoundData& data)
{
    const Layout& layout = *layoutByName(layoutName);
    const FakeMeasurer measurer;
    PageSetup setup;
    setup.orientation = layout.orientation;
    return layoutReport(layout, data, setup, QDate(2024, 1, 2), measurer);
}

// This gathers the text of each item that column() returns for the band and left position, page
// after page, so the result lists rows in printed order across page breaks.
QStringList printed(const std::vector<Page>& pages, BandKind band, Twips left)
{
    QStringList out;
    for (const Page& page : pages)
        for (const PageItem* item : column(page, band, left))
            out << item->text;
    return out;
}

} // namespace

class TestReportData : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheFilter_data();
    void rowsFollowTheFilter();
    void studentsWithTheirGuardians_data();
    void studentsWithTheirGuardians();
    void noRecordsetPrintsHeadingsOnly();
};

// The expected names are listed in recordset order. The "none" case expects an empty list, so the
// filtered row count must be zero.
void TestReportData::rowsFollowTheFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no filter") << QString()
                               << QStringList{"Adams, Ann", "Baker, Bo", "Clark, Cy", "Dunn, Di"};
    QTest::newRow("some") << QStringLiteral("[Physician Name] Like '*lee*' ")
                          << QStringList{"Adams, Ann", "Clark, Cy"};
    QTest::newRow("none") << QStringLiteral("[Student Name] Like '*zz*' ") << QStringList{};
}

void TestReportData::rowsFollowTheFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    auto recordset = students();
    // The filter is set before recordsetRows is taken, and the row count compared next shows that
    // the rows reflect it.
    recordset->setFilter(filter);
    auto rows = recordsetRows(recordset);
    QCOMPARE(rows->rowCount(), int(names.size()));
    // The lowercase field name still resolves to column 1, so field lookup ignores case.
    QCOMPARE(rows->fieldIndex(QStringLiteral("student name")), 1);

    // Through a report: the phone list prints the names the filter lets through.
    auto phoneSet = memoryRecordset(
        {QStringLiteral("Student Name"), QStringLiteral("Physician Name"),
         QStringLiteral("HOME PHONE"), QStringLiteral("Mobile Phone")},
        {{QStringLiteral("Adams, Ann"), QStringLiteral("Dr Lee"), QStringLiteral("1"), QVariant()},
         {QStringLiteral("Baker, Bo"), QVariant(), QStringLiteral("2"), QVariant()},
         {QStringLiteral("Clark, Cy"), QStringLiteral("Dr Lee"), QStringLiteral("3"), QVariant()},
         {QStringLiteral("Dunn, Di"), QVariant(), QStringLiteral("4"), QVariant()}});
    // This second recordset gets the same filter. Its Physician Name values match the first set,
    // so each case expects the same names.
    phoneSet->setFilter(filter);
    const auto pages = run(QStringLiteral("rptStudentPhoneList"), bindRecordset(phoneSet));
    QCOMPARE(printed(pages, BandKind::Detail, 0), names);
    // The home phone column is found whatever the letter case of its name.
    Twips homeLeft = -1;
    // The left edge of the detail control titled "Home Phone" is looked up in the layout, because
    // the recordset spells that column "HOME PHONE".
    for (const Control& c :
         layoutByName(QStringLiteral("rptStudentPhoneList"))->band(BandKind::Detail)->controls)
        if (c.text == QLatin1String("Home Phone"))
            homeLeft = c.left;
    // Only the count is compared, since each home phone value differs from the names.
    QCOMPARE(printed(pages, BandKind::Detail, homeLeft).size(), names.size());
}

void TestReportData::studentsWithTheirGuardians_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("students");
    // "Dunn, Di" has no letter a, so the "filtered" case drops only that student. The nut filter
    // keeps just Adams, whose allergy is "Nuts".
    QTest::newRow("every student")
        << QString() << QStringList{"Adams, Ann", "Baker, Bo", "Clark, Cy", "Dunn, Di"};
    QTest::newRow("filtered") << QStringLiteral("[Student Name] Like '*a*' ")
                              << QStringList{"Adams, Ann", "Baker, Bo", "Clark, Cy"};
    QTest::newRow("one left") << QStringLiteral("[Allergies] Like '*nut*' ")
                              << QStringList{"Adams, Ann"};
}

// Each student prints once with exactly its own guardians in their order;
// guardians of students filtered out, or of no student, print nowhere.
void TestReportData::studentsWithTheirGuardians()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, students);
    // The function has to be called with its qualified name, because the local QFETCH variable
    // named students shadows it.
    auto parents = ::students();
    parents->setFilter(filter);
    const BoundData data = bindStudentsWithGuardians(parents, guardianLinks());
    QCOMPARE(data.childName, QStringLiteral("Students and Guardians Extended"));

    // Guardians are listed in the order the link query returns them. Baker and Dunn have none, and
    // Ned Nobody belongs to no one.
    const QMap<QString, QStringList> guardiansOf{
        {QStringLiteral("Adams, Ann"), {"Alma Adams", "Abe Adams", "Al Adams"}},
        {QStringLiteral("Clark, Cy"), {"Carl Clark", "Cora Clark"}},
    };
    const auto pages = run(QStringLiteral("rptEmergencyContactInfo"), data);
    QMap<QString, QStringList> printedUnder;
    QStringList printedStudents;
    // The walk remembers the last student heading seen at the left margin. Each later detail item
    // at the margin is filed under that student, so a guardian printed before any heading would
    // land under an empty key and fail the comparison.
    QString current;
    for (const Page& page : pages)
        for (const PageItem& item : page.items) {
            if (item.band == BandKind::GroupHeader && students.contains(item.text) &&
                item.rect.left() == page.margins.left) {
                current = item.text;
                printedStudents << current;
            }
            if (item.band == BandKind::Detail && item.rect.left() == page.margins.left)
                printedUnder[current] << item.text;
        }
    // The comparison is exact, so a student printed twice, out of order, or despite the filter
    // fails here.
    QCOMPARE(printedStudents, students);
    QMap<QString, QStringList> expected;
    // Only students that passed the filter and have guardians get a key. For "one left" that is
    // Adams with three guardians.
    for (const QString& s : students)
        if (guardiansOf.contains(s))
            expected[s] = guardiansOf[s];
    QCOMPARE(printedUnder, expected);
}

void TestReportData::noRecordsetPrintsHeadingsOnly()
{
    auto closed = students();
    // Closing the recordset before binding checks that a closed recordset is treated like no
    // recordset at all.
    closed->close();
    // Each binding is run through both the flat and the grouped layout. Each run must give exactly
    // one page made only of page-header items, with its footer-style count "Page 1 of 1".
    for (const BoundData& data : {bindRecordset(nullptr), bindRecordset(closed),
                                  bindStudentsWithGuardians(nullptr, nullptr)}) {
        for (const QString& name :
             {QStringLiteral("rptAllStudent"), QStringLiteral("rptEmergencyContactInfo")}) {
            const auto pages = run(name, data);
            QCOMPARE(int(pages.size()), 1);
            for (const PageItem& item : pages.front().items)
                QVERIFY(item.band == BandKind::PageHeader);
            QVERIFY(textsOf(pages.front()).contains(QStringLiteral("Page 1 of 1")));
        }
    }
    // Students whose guardian rows could not be read still print, alone.
    const auto pages = run(QStringLiteral("rptEmergencyContactInfo"),
                           bindStudentsWithGuardians(students(), nullptr));
    // Four occurrences of "Student Name" in the group-header column at left 0 show that each of
    // the four unfiltered students got its heading, even with no guardian recordset.
    QCOMPARE(printed(pages, BandKind::GroupHeader, 0).count(QStringLiteral("Student Name")), 4);
    // No detail rows are printed, because there are no guardian rows to put under the students.
    QVERIFY(printed(pages, BandKind::Detail, 0).isEmpty());
}

QTEST_MAIN(TestReportData)
#include "test_reportdata.moc"

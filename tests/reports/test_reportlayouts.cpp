// The nine layouts as data: lookups, and the rules every layout keeps.
#include "layouts.h"
#include "pagemodel.h"

#include <QSet>
#include <QtTest>

using namespace corvane::reports;

// Checks the layout table as data, with nothing drawn: lookups by menu index and by name, the
// geometry and font rules of each layout, orientation against paper width, and which controls may
// name a child command.
class TestReportLayouts : public QObject {
    Q_OBJECT

private slots:
    void lookups();
    void everyLayout_data();
    void everyLayout();
    void onlyTheAddressBookNeedsLandscape();
    void shapedDetailNamesOneChildSet();
};

// Menu indexes run 1 to 9 and address the table by position, and name lookup ignores case. Indexes
// 0 and 10, an unknown name and an empty name each give nullptr.
void TestReportLayouts::lookups()
{
    QCOMPARE(int(allLayouts().size()), 9);
    QSet<QString> names;
    for (int index = 1; index <= 9; ++index) {
        const Layout* byIndex = layoutByMenuIndex(index);
        QVERIFY(byIndex);
        QCOMPARE(byIndex->menuIndex, index);
        QCOMPARE(&allLayouts()[size_t(index - 1)], byIndex); // kept in menu order
        QCOMPARE(layoutByName(byIndex->name), byIndex);
        QCOMPARE(layoutByName(byIndex->name.toUpper()), byIndex);
        names.insert(byIndex->name);
    }
    // Nine inserts that leave nine entries prove that no two layouts share a name.
    QCOMPARE(names.size(), 9);
    QCOMPARE(layoutByMenuIndex(0), nullptr);
    QCOMPARE(layoutByMenuIndex(10), nullptr);
    QCOMPARE(layoutByName(QStringLiteral("rptNothing")), nullptr);
    QCOMPARE(layoutByName(QString()), nullptr);
}

void TestReportLayouts::everyLayout_data()
{
    QTest::addColumn<int>("index");
    // Each row is named after its layout and carries only the menu index. everyLayout dereferences
    // the lookup without a null check, which lookups already proves for 1 to 9.
    for (const Layout& layout : allLayouts())
        QTest::newRow(qPrintable(layout.name)) << layout.menuIndex;
}

// Bands in printing order, each once; every control inside its band and the
// report width; one-inch margins; fonts all Arial.
void TestReportLayouts::everyLayout()
{
    QFETCH(int, index);
    const Layout& layout = *layoutByMenuIndex(index);

    // 1440 twips make one inch, so each margin is one inch.
    QCOMPARE(layout.margins.left, 1440);
    QCOMPARE(layout.margins.top, 1440);
    QCOMPARE(layout.margins.right, 1440);
    QCOMPARE(layout.margins.bottom, 1440);
    QCOMPARE(layout.defaultFont.family, QStringLiteral("Arial"));
    QVERIFY(layout.defaultFont.pointSize > 0);

    // Because the check starts below every kind and each kind must rise strictly, a band out of
    // order fails, and so does a kind that appears twice.
    int previous = -1;
    for (const Band& band : layout.bands) {
        QVERIFY2(int(band.kind) > previous, "bands out of printing order or repeated");
        previous = int(band.kind);
        QVERIFY(band.height >= 0);
        for (const Control& c : band.controls) {
            const QString where = layout.name + QLatin1Char(' ') + c.text;
            QVERIFY2(c.left >= 0 && c.top >= 0, qPrintable(where));
            // Horizontally a control must end within the report width. Vertically it must end
            // within its own band's height.
            QVERIFY2(c.left + c.width <= layout.reportWidth, qPrintable(where));
            QVERIFY2(c.top + c.height <= band.height, qPrintable(where));
            QCOMPARE(layout.fontOf(c).family, QStringLiteral("Arial"));
            // Only field boxes may grow, and lines have zero height. Every other control needs
            // text, which also makes the failure message name it.
            QVERIFY2(!c.canGrow || c.kind == ControlKind::FieldBox, qPrintable(where));
            QVERIFY2(c.kind != ControlKind::Line || c.height == 0, qPrintable(where));
            QVERIFY2(c.kind == ControlKind::Line || !c.text.isEmpty(), qPrintable(where));
        }
    }
    for (BandKind kind : {BandKind::ReportHeader, BandKind::PageHeader, BandKind::Detail,
                          BandKind::PageFooter, BandKind::ReportFooter})
        QVERIFY(layout.band(kind));
    // These three bands must exist but stay empty; the page header carries the captions checked
    // below.
    QVERIFY(layout.band(BandKind::ReportHeader)->controls.empty());
    QVERIFY(layout.band(BandKind::PageFooter)->controls.empty());
    QVERIFY(layout.band(BandKind::ReportFooter)->controls.empty());

    // The page header carries the date and the page count.
    QStringList captions;
    for (const Control& c : layout.band(BandKind::PageHeader)->controls)
        captions << c.text;
    // Captions are matched whole, so a caption holding "%d" among other text would not count.
    QVERIFY(captions.contains(QStringLiteral("%d")));
    QVERIFY(captions.contains(QStringLiteral("Page %p of %P")));
}

void TestReportLayouts::onlyTheAddressBookNeedsLandscape()
{
    // For each layout, the report width must fit the printable width of its own orientation.
    // Landscape must be chosen exactly when the portrait printable width is too narrow, so a
    // layout that fits portrait but is marked landscape fails the QCOMPARE.
    for (const Layout& layout : allLayouts()) {
        PageSetup setup;
        setup.orientation = layout.orientation;
        const int printable =
            setup.paperSize().width() - layout.margins.left - layout.margins.right;
        QVERIFY2(layout.reportWidth <= printable, qPrintable(layout.name));

        PageSetup portrait;
        const int portraitWidth =
            portrait.paperSize().width() - layout.margins.left - layout.margins.right;
        const bool fitsPortrait = layout.reportWidth <= portraitWidth;
        QCOMPARE(layout.orientation == Orientation::Landscape, !fitsPortrait);
    }
    // Naming the address book makes sure the rule above has at least one landscape case.
    QCOMPARE(layoutByName(QStringLiteral("rptStudentAddressBook"))->orientation,
             Orientation::Landscape);
}

void TestReportLayouts::shapedDetailNamesOneChildSet()
{
    for (const Layout& layout : allLayouts()) {
        // Group header and group footer come as a pair. In a grouped layout every detail control
        // names the same child command, and every other control names none.
        const bool grouped = layout.band(BandKind::GroupHeader) != nullptr;
        QCOMPARE(layout.band(BandKind::GroupFooter) != nullptr, grouped);
        for (const Band& band : layout.bands)
            for (const Control& c : band.controls) {
                const bool inShapedDetail = grouped && band.kind == BandKind::Detail;
                QCOMPARE(c.childCommand.isEmpty(), !inShapedDetail);
                if (inShapedDetail)
                    QCOMPARE(c.childCommand, QStringLiteral("Students and Guardians Extended"));
            }
    }
}

QTEST_MAIN(TestReportLayouts)
#include "test_reportlayouts.moc"

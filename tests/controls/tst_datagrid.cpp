// How the list control draws its column headers: a caption wider than its
// column shows its start and an ellipsis, never a middle cut at both ends.
#include "datagrid.h"
#include "moddatabase.h"
#include "recordsetmodel.h"
#include "testdb.h"
#include "twips.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QTableView>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Notes every text the header draws, with the box it is drawn in.
class RecordingStyle : public QProxyStyle {
public:
    // One call to drawItemText: the box and the text as the header passed them.
    struct Drawn {
        QRect rect;
        QString text;
    };
    // Mutable because drawItemText is a const override.
    mutable QList<Drawn> drawn;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override
    {
        // Recorded before being passed on, so the header is drawn exactly as it would be without
        // the recorder.
        drawn << Drawn{rect, text};
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    }
};

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT

private slots:
    void headerCaptions_data();
    void headerCaptions();
    void extraColumnStaysBesideItsNeighbour();
};

void TestDataGrid::headerCaptions_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("widthTwips");
    // Widths are in twips and are set through setColumnWidthTwips; the first two rows are meant to
    // be too narrow for their caption, the last wide enough.
    QTest::newRow("caption wider than its column") << "Physician Phone Number" << 900;
    QTest::newRow("caption much wider") << "Insurance Carrier" << 600;
    QTest::newRow("caption that fits") << "City" << 1500;
}

void TestDataGrid::headerCaptions()
{
    QFETCH(QString, column);
    QFETCH(int, widthTwips);
    TestDb db;
    db.addStudent({{"First Name", "Ann"}});
    DataGrid grid;
    twips::place(&grid, 0, 0, 9000, 3000);
    grid.setRecordset(SelectRecords("Students", DbConnection, QString(), "*", adUseClient,
                                    adOpenStatic, adLockReadOnly));
    QHeaderView* header = grid.view()->horizontalHeader();
    const int c = grid.recordset()->fieldIndex(column);
    QVERIFY(c >= 0);
    // Hiding every column before the tested one brings it to the left edge, inside the 9000-twip
    // grid.
    for (int other = 0; other < c; ++other)
        grid.view()->setColumnHidden(other, true);
    grid.setColumnWidthTwips(column, widthTwips);
    RecordingStyle style;
    // Installed only for the synchronous grab, then removed so the header does not keep using a
    // style that is local to this test.
    header->setStyle(&style);
    grid.show();
    header->grab();
    header->setStyle(nullptr);

    const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                        header->height());
    QString shown;
    QRect box;
    // When several texts fall in the section, the last one drawn is kept.
    for (const RecordingStyle::Drawn& d : style.drawn)
        if (section.contains(d.rect.center())) {
            shown = d.text;
            box = d.rect;
        }
    QVERIFY2(!box.isEmpty(), "the caption was not drawn");
    const QFontMetrics metrics(header->font());
    QVERIFY2(metrics.horizontalAdvance(shown) <= box.width(), qPrintable(shown));
    // A caption that fits must be drawn unchanged; otherwise it must be a leading part of the
    // caption followed by an ellipsis (U+2026), with at least one character before it.
    if (metrics.horizontalAdvance(column) <= box.width()) {
        QCOMPARE(shown, column);
    } else {
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(shown.size() > 1, qPrintable(shown));
        QVERIFY2(column.startsWith(shown.chopped(1)), qPrintable(shown));
    }
}

// A column of the list's own (what a search found) sits right after the
// column it belongs beside, through a change of the rows, and goes with the
// record set it was made for.
void TestDataGrid::extraColumnStaysBesideItsNeighbour()
{
    TestDb db;
    db.addStudent({{"First Name", "Ann"}, {"Last Name", "Lee"}});
    db.addStudent({{"First Name", "Bo"}, {"Last Name", "Li"}});
    DataGrid grid;
    twips::place(&grid, 0, 0, 9000, 3000);
    RecordsetPtr rs = SelectRecords("Students", DbConnection, QString(), "*", adUseClient,
                                    adOpenStatic, adLockReadOnly);
    grid.setRecordset(rs);
    // ID is hidden, so the first visible columns are Last Name, First Name and the extra column
    // placed after First Name.
    grid.hideColumn("ID");
    grid.setExtraColumn(
        "Found", [&](int position) { return QString("row %1").arg(position); }, "First Name", 2000);
    grid.show();
    const auto expectBeside = [&] {
        const QStringList shown = grid.visibleColumns();
        QCOMPARE(shown.mid(0, 3), QStringList({"Last Name", "First Name", "Found"}));
    };
    expectBeside();
    // The extra column comes after all the record set's fields in the model, so its index is
    // fieldCount().
    const int found = rs->fieldCount();
    // The callback receives the row's position: row 1 shows "row 1".
    QCOMPARE(grid.model()->index(1, found).data().toString(), QString("row 1"));
    QCOMPARE(grid.view()->columnWidth(found), twips::toPixels(2000));
    // After the filter only Bo's row is left, at position 0, so the extra column must follow the
    // new row positions.
    rs->setFilter("[First Name] = 'Bo'");
    expectBeside();
    QCOMPARE(grid.model()->index(0, found).data().toString(), QString("row 0"));
    QVERIFY(grid.isColumnHidden("ID"));
    grid.setRecordset(SelectRecords("Students", DbConnection, QString(), "*", adUseClient,
                                    adOpenStatic, adLockReadOnly));
    // A new record set removes the extra column: the model has just the record set's fields again.
    QCOMPARE(grid.model()->columnCount(), found);
    QVERIFY(!grid.visibleColumns().contains("Found"));
}

// Creates the application object and runs every private slot of TestDataGrid as a test.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"

// The layout engine on the page model, with exact test metrics.
#include "fakemetrics.h"

#include "apperror.h"
#include "environment.h"
#include "shortdate.h"

#include <QMap>
#include <QtTest>

using namespace corvane;
using namespace corvane::reports;
using namespace corvane::reports::test;

namespace {

// Fixed date passed as today to every run that does not give its own, so the printed date label
// can be compared with formatShortDate(kToday) whatever the clock says.
const QDate kToday(2024, 2, 29);

// Looks up a built-in layout by name and stops the whole test run with qFatal when there is none,
// so callers can keep the returned reference without a null check.
const Layout& layoutNamed(const QString& name)
{
    const Layout* layout = layoutByName(name);
    if (!layout)
        qFatal("no layout %s", qPrintable(name));
    return *layout;
}

// Returns the first control in the band whose text equals text, of any kind, so labels and field
// boxes both match. layout.band(band) is dereferenced directly, so the band must exist in the
// layout. No match ends the run through qFatal.
const Control& controlOf(const Layout& layout, BandKind band, const QString& text)
{
    for (const Control& c : layout.band(band)->controls)
        if (c.text == text)
            return c;
    qFatal("no control %s", qPrintable(text));
}

// Like controlOf, but only field boxes match. This matters in bands where a label and a field box
// can carry the same text.
const Control& fieldOf(const Layout& layout, BandKind band, const QString& name)
{
    for (const Control& c : layout.band(band)->controls)
        if (c.kind == ControlKind::FieldBox && c.text == name)
            return c;
    qFatal("no field box %s", qPrintable(name));
}

// Field box texts of the Detail band, in control order. Tests use them as the column names of
// generated rows, so every field the detail band binds is present in the data.
QStringList detailFields(const Layout& layout)
{
    QStringList out;
    for (const Control& c : layout.band(BandKind::Detail)->controls)
        if (c.kind == ControlKind::FieldBox)
            out << c.text;
    return out;
}

// Cell text for a field at a row, with the row zero-padded to four digits: cell("City", 7) gives
// "City 0007".
QString cell(const QString& field, int row)
{
    return QStringLiteral("%1 %2").arg(field).arg(row, 4, 10, QLatin1Char('0'));
}

// Row i prints "<field> <i>" in every field.
std::shared_ptr<TableRows> numberedRows(const QStringList& fields, int count)
{
    auto rows = std::make_shared<TableRows>(fields);
    // A count of zero gives a table with its columns but no rows, which the "no rows" pagination
    // case relies on.
    for (int i = 0; i < count; ++i) {
        QVector<QVariant> values;
        for (const QString& f : fields)
            values << cell(f, i);
        rows->addRow(values);
    }
    return rows;
}

// Lays out with FakeMeasurer, so text widths and line heights come from its exact metrics and not
// from real fonts. It uses a default PageSetup turned to the layout's own orientation.
std::vector<Page> run(const Layout& layout, const BoundData& data, const QDate& today = kToday)
{
    const FakeMeasurer measurer;
    PageSetup setup;
    setup.orientation = layout.orientation;
    return layoutReport(layout, data, setup, today, measurer);
}

// How many detail bands of fixed height fill the room between page header and footer.
int rowsPerPage(const Layout& layout)
{
    // The same page setup that run builds, so the paper height here is the one layoutReport lays
    // out on.
    PageSetup setup;
    setup.orientation = layout.orientation;
    const Band* footer = layout.band(BandKind::PageFooter);
    // room is the paper height less both margins, the page header and the page footer if there is
    // one. The integer division drops any partial row: with room 12000 and a detail height of 360
    // the result is 33, with 120 left over.
    const Twips room = setup.paperSize().height() - layout.margins.top - layout.margins.bottom -
                       layout.band(BandKind::PageHeader)->height - (footer ? footer->height : 0);
    return room / layout.band(BandKind::Detail)->height;
}

// Empty when every band item lies inside the margins and above the page footer.
QString itemOutsideBody(const std::vector<Page>& pages, const Layout& layout)
{
    // Page footer items are skipped because they print below bodyBottom. Every other item must
    // start at or past the top and left margins, end by bodyBottom, and end by the right margin.
    for (size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        for (const PageItem& item : page.items) {
            if (item.band == BandKind::PageFooter)
                continue;
            // The check uses item.rect, not drawnBox, so only the box itself is held to the body.
            const QRect& r = item.rect;
            const bool inside = r.top() >= page.margins.top && r.left() >= page.margins.left &&
                                r.top() + r.height() <= bodyBottom(page, layout) &&
                                r.left() + r.width() <= page.paperSize.width() - page.margins.right;
            // Only the first offending item is reported, with a one-based page number and its rect
            // as left,top widthxheight.
            if (!inside)
                return QStringLiteral("page %1: \"%2\" at %3,%4 %5x%6")
                    .arg(p + 1)
                    .arg(item.text)
                    .arg(r.left())
                    .arg(r.top())
                    .arg(r.width())
                    .arg(r.height());
        }
    }
    return QString();
}

// The values one column printed, over all pages in order.
QStringList columnTexts(const std::vector<Page>& pages, BandKind band, Twips left)
{
    QStringList out;
    for (const Page& page : pages)
        for (const PageItem* item : column(page, band, left))
            out << item->text;
    return out;
}

// Where an item leaves ink: its box, or as far down as its lines reach.
QRect drawnBox(const PageItem& item)
{
    // Only wrapped text can reach below its rect, and a text with n breaks needs n+1 lines. With
    // two breaks and a line height of 240 it needs 720, so a 300-high box counts as 720 high.
    // Other items keep their rect.
    QRect r = item.rect;
    if (item.kind == PageItem::Kind::Text && item.wrap)
        r.setHeight(
            std::max(r.height(), Twips(item.text.count(QLatin1Char('\n')) + 1) * item.lineHeight));
    return r;
}

// Empty when nothing on any page is drawn over anything else: no two drawn
// boxes share an area, and no rule runs through a box.
QString overlappingItems(const std::vector<Page>& pages)
{
    // The message shows only the text's first line, so multi-line items keep the failure on one
    // line. It gives the drawn box, not the raw rect.
    const auto describe = [](const PageItem& item) {
        const QRect r = drawnBox(item);
        return QStringLiteral("\"%1\" at %2,%3 %4x%5")
            .arg(item.text.section(QLatin1Char('\n'), 0, 0))
            .arg(r.left())
            .arg(r.top())
            .arg(r.width())
            .arg(r.height());
    };
    // Each pair on a page is tested once because j starts after i, so n items give n(n-1)/2 tests.
    // Items on different pages are never compared.
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto& items = pages[p].items;
        for (size_t i = 0; i < items.size(); ++i) {
            const QRect a = drawnBox(items[i]);
            for (size_t j = i + 1; j < items.size(); ++j) {
                const QRect b = drawnBox(items[j]);
                // The intervals are half-open: a box ending at 1000 and one starting at 1000 only
                // touch and do not count. Boxes overlap only when they meet both across and down.
                const bool across =
                    a.left() < b.left() + b.width() && b.left() < a.left() + a.width();
                const bool down = a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
                if (across && down)
                    return QStringLiteral("page %1: %2 and %3")
                        .arg(p + 1)
                        .arg(describe(items[i]), describe(items[j]));
            }
        }
    }
    return QString();
}

// `count` lines of text, one per paragraph, each a few letters long.
QString numberedLines(const QString& word, int count)
{
    // Each line is numbered with three zero-padded digits, as in "Nuts 007", and the lines are
    // joined with CRLF. A count of zero gives an empty string.
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 %2").arg(word).arg(i, 3, 10, QLatin1Char('0'));
    return lines.join(QStringLiteral("\r\n"));
}

// The allergies report with a page header made so that the room between
// header and footer holds exactly `lines` lines of its boxes.
Layout allergiesWithWholeLines(int lines)
{
    // A copy, since the page header height is rewritten below. The pointer is dereferenced
    // unchecked, so this layout must exist.
    Layout l = *layoutByName(QStringLiteral("rptAllergiesAndMedication"));
    // The line height is taken from the font of the Detail band's last control.
    const Twips lineHeight =
        FakeMeasurer::lineHeightOf(l.fontOf(l.band(BandKind::Detail)->controls.back()));
    // Sets the header so that paper height minus margins, footer and header equals lines ×
    // lineHeight exactly. With 50 lines of 240 the body is 12000 tall. The default PageSetup()
    // here is not turned to the layout's orientation, unlike the one in rowsPerPage.
    for (Band& band : l.bands)
        if (band.kind == BandKind::PageHeader)
            band.height = PageSetup().paperSize().height() - l.margins.top - l.margins.bottom -
                          l.band(BandKind::PageFooter)->height - lines * lineHeight;
    return l;
}

// Layouts run with plain bound data in the pagination test. Each must have a "Page %p of %P" label
// and a "%d" label in its page header, or controlOf ends the run.
const QStringList kPlainLayouts{
    QStringLiteral("rptAllStudent"),          QStringLiteral("rptAllergiesAndMedication"),
    QStringLiteral("rptGuardianInformation"), QStringLiteral("rptStudentAddressBook"),
    QStringLiteral("rptAttendanceByDate"),    QStringLiteral("rptStudentPhoneList"),
    QStringLiteral("rptStudentByLevel"),      QStringLiteral("rptStudentByRoom"),
};

} // namespace

// Qt Test class. Each slot with a _data twin runs once per row that twin adds and reads the row's
// columns through QFETCH.
class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    void pagination_data();
    void pagination();
    void dateLabelIsToday_data();
    void dateLabelIsToday();
    void canGrowPushesLaterRowsDown_data();
    void canGrowPushesLaterRowsDown();
    void grownAllergiesPushGuardianLinesDown_data();
    void grownAllergiesPushGuardianLinesDown();
    void dateOfBirthColumn_data();
    void dateOfBirthColumn();
    void fieldText_data();
    void fieldText();
    void fixedBoxShowsFirstLine();
    void fieldNamesIgnoreCase();
    void unknownFieldIsAnError();
    void guardiansUnderTheirStudent_data();
    void guardiansUnderTheirStudent();
    void shapedLayoutNeedsChildRows();
    void groupHeaderStaysWithFirstGuardian();
    void textLongerThanAPageContinues();
    void bandTallerThanAPageStillEnds();
    void carriedOverTextTakesItsOwnHeight_data();
    void carriedOverTextTakesItsOwnHeight();
    void addressBookIsLandscape();
    void wrapText_data();
    void wrapText();
};

// Each plain layout gets two full pages plus one row, so three pages are expected. The extra rows
// cover an exact fit with no spare page, a single row, and no rows at all.
void TestReportEngine::pagination_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("fullPages");
    QTest::addColumn<int>("extraRows");
    for (const QString& name : kPlainLayouts)
        QTest::newRow(qPrintable(name + " three pages")) << name << 2 << 1;
    QTest::newRow("exactly two full pages") << QStringLiteral("rptStudentPhoneList") << 2 << 0;
    QTest::newRow("one row") << QStringLiteral("rptAllStudent") << 0 << 1;
    QTest::newRow("no rows") << QStringLiteral("rptStudentByRoom") << 0 << 0;
}

// Page codes, headings repeated on every page, every row once and in order,
// full pages before a break, nothing below the page footer.
void TestReportEngine::pagination()
{
    QFETCH(QString, layout);
    QFETCH(int, fullPages);
    QFETCH(int, extraRows);
    const Layout& l = layoutNamed(layout);
    const int perPage = rowsPerPage(l);
    // The row count is sized from rowsPerPage: with 33 per page, 2 full pages and 1 extra row
    // there are 67 rows.
    const int rowCount = fullPages * perPage + extraRows;
    const QStringList fields = detailFields(l);
    const auto pages = run(l, BoundData::plain(numberedRows(fields, rowCount)));

    // An empty report still gives one page. Two full pages and no extra row give 2 pages, not 3.
    const int expectedPages = std::max(1, fullPages + (extraRows > 0 ? 1 : 0));
    QCOMPARE(int(pages.size()), expectedPages);

    // Both labels are found in the layout by their format text. The printed items are then picked
    // out by the label's left offset.
    const Control& pageLabel = controlOf(l, BandKind::PageHeader, QStringLiteral("Page %p of %P"));
    const Control& dateLabel = controlOf(l, BandKind::PageHeader, QStringLiteral("%d"));
    std::vector<PageItem> firstHeadings;
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto label = column(pages[p], BandKind::PageHeader, pageLabel.left);
        QCOMPARE(int(label.size()), 1);
        // %p and %P must become this page's number and the total page count, for example "Page 2
        // of 3" on the second of three pages.
        QCOMPARE(label.front()->text,
                 QStringLiteral("Page %1 of %2").arg(p + 1).arg(expectedPages));
        QCOMPARE(label.front()->align, Align::Right);
        const auto date = column(pages[p], BandKind::PageHeader, dateLabel.left);
        QVERIFY(!date.empty());
        QCOMPARE(date.front()->text, formatShortDate(kToday));

        // Every other heading is the same on every page, in the same place.
        std::vector<PageItem> headings;
        // Headings are the page header items other than the page label, whose text changes per
        // page. They are compared by index, so the engine must emit them in the same order on each
        // page.
        for (const PageItem& item : pages[p].items)
            if (item.band == BandKind::PageHeader &&
                item.rect.left() != pageLabel.left + l.margins.left)
                headings.push_back(item);
        // The first page's headings are the reference for every later page.
        if (p == 0) {
            firstHeadings = headings;
            continue;
        }
        QCOMPARE(headings.size(), firstHeadings.size());
        for (size_t i = 0; i < headings.size(); ++i) {
            QCOMPARE(headings[i].text, firstHeadings[i].text);
            QCOMPARE(headings[i].rect, firstHeadings[i].rect);
        }
    }
    // The column headings are among them.
    const QStringList firstTexts = textsOf(pages.front());
    // Only labels without % are checked, since %-codes print replaced text.
    for (const Control& c : l.band(BandKind::PageHeader)->controls)
        if (c.kind == ControlKind::Label && !c.text.contains(QLatin1Char('%')))
            QVERIFY2(firstTexts.contains(c.text), qPrintable(c.text));

    // Every row once, in order, and every page but the last one full.
    const Control& first = l.band(BandKind::Detail)->controls.front();
    QStringList expected;
    for (int i = 0; i < rowCount; ++i)
        expected << cell(first.text, i);
    QCOMPARE(columnTexts(pages, BandKind::Detail, first.left), expected);
    // Every page but the last must hold perPage rows. The last holds the rest, which is also
    // perPage when extraRows is 0.
    for (size_t p = 0; p + 1 < pages.size(); ++p)
        QCOMPARE(int(column(pages[p], BandKind::Detail, first.left).size()), perPage);

    // The body and overlap checks run for every case, the empty report included.
    const QString outside = itemOutsideBody(pages, l);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    const QString overlap = overlappingItems(pages);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
}

void TestReportEngine::dateLabelIsToday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::newRow("leap day") << QDate(2024, 2, 29);
    // Two dates: a leap day and the last day of a year.
    QTest::newRow("new year's eve") << QDate(1999, 12, 31);
}

void TestReportEngine::dateLabelIsToday()
{
    QFETCH(QDate, today);
    const Layout& l = layoutNamed(QStringLiteral("rptStudentPhoneList"));
    const Control& dateLabel = controlOf(l, BandKind::PageHeader, QStringLiteral("%d"));
    const auto data = BoundData::plain(numberedRows(detailFields(l), 3));

    // First pass: today is passed explicitly through run.
    const auto pages = run(l, data, today);
    QCOMPARE(column(pages.front(), BandKind::PageHeader, dateLabel.left).front()->text,
             formatShortDate(today));

    // The program's own today, through the overload the windows use.
    env::setToday([today] { return today; });
    const auto real = layoutReport(l, data, Orientation::Portrait);
    env::setToday({});
    QCOMPARE(column(real.front(), BandKind::PageHeader, dateLabel.left).front()->text,
             formatShortDate(today));
}

void TestReportEngine::canGrowPushesLaterRowsDown_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("lines");
    QTest::newRow("allergies, four lines") << QStringLiteral("Allergies") << 4;
    QTest::newRow("medications, two lines") << QStringLiteral("Medications") << 2;
    // The one-line row is the case where the box does not need to grow, so growth is 0.
    QTest::newRow("allergies, one line") << QStringLiteral("Allergies") << 1;
}

void TestReportEngine::canGrowPushesLaterRowsDown()
{
    QFETCH(QString, field);
    QFETCH(int, lines);
    const Layout& l = layoutNamed(QStringLiteral("rptAllergiesAndMedication"));
    const Control& box = controlOf(l, BandKind::Detail, field);
    const Control& name = controlOf(l, BandKind::Detail, QStringLiteral("Student Name"));
    const ReportFont font = l.fontOf(box);

    // Ten-letter words; as many as fill exactly `lines` lines of the box.
    const QString word = QStringLiteral("Penicillin");
    // The fake metrics give every character the same width for a font, so the number of characters
    // per line is the box width divided by that width.
    const int charsPerLine = box.width / FakeMeasurer::charWidth(font);
    // A line of n ten-letter words needs 11n − 1 characters, so (charsPerLine + 1) / 11 words fit.
    // With 40 characters that is 3 words (32 characters); a fourth would need 43.
    const int wordsPerLine = (charsPerLine + 1) / (int(word.size()) + 1);
    QStringList words;
    for (int i = 0; i < lines * wordsPerLine; ++i)
        words << word;
    // lines × wordsPerLine words joined by single spaces wrap into exactly `lines` full lines.
    const QString longText = words.join(QLatin1Char(' '));

    // Three students, and only Baker gets the long text. Adams to Baker is then one detail height,
    // and Baker to Clark is one detail height plus the growth.
    auto rows = std::make_shared<TableRows>(QStringList{QStringLiteral("Student Name"),
                                                        QStringLiteral("Allergies"),
                                                        QStringLiteral("Medications")});
    rows->addRow({QStringLiteral("Adams"), QStringLiteral("None"), QStringLiteral("None")});
    QVector<QVariant> baker{QStringLiteral("Baker"), QStringLiteral("Dust"),
                            QStringLiteral("Aspirin")};
    // fieldIndex finds the column under test, so one row shape serves both the Allergies and the
    // Medications case.
    baker[rows->fieldIndex(field)] = longText;
    rows->addRow(baker);
    rows->addRow({QStringLiteral("Clark"), QStringLiteral("Pollen"), QStringLiteral("None")});

    const auto pages = run(l, BoundData::plain(rows));
    QCOMPARE(int(pages.size()), 1);
    const auto names = column(pages.front(), BandKind::Detail, name.left);
    QCOMPARE(int(names.size()), 3);

    // growth is how far the lines overshoot the box height. max(0, …) makes it zero when the text
    // fits.
    const Twips grown = lines * FakeMeasurer::lineHeightOf(font);
    const Twips growth = std::max(0, grown - box.height);
    const Twips detail = l.band(BandKind::Detail)->height;
    QCOMPARE(names[1]->rect.top() - names[0]->rect.top(), detail);
    QCOMPARE(names[2]->rect.top() - names[1]->rect.top(), detail + growth);

    const PageItem* grownItem = nullptr;
    // The grown item is the one in the box's column that starts at Baker's row top.
    for (const PageItem* item : column(pages.front(), BandKind::Detail, box.left))
        if (item->rect.top() == names[1]->rect.top())
            grownItem = item;
    QVERIFY(grownItem);
    QVERIFY(grownItem->wrap);
    // The rect is as tall as the text's lines, or as the box when the text is shorter.
    QCOMPARE(grownItem->rect.height(), std::max(grown, box.height));
    // Wrapped lines are separated by '\n'. Joined back with spaces they must equal the original,
    // so no word is lost or split.
    QCOMPARE(int(grownItem->text.split(QLatin1Char('\n')).size()), lines);
    QCOMPARE(grownItem->text.split(QLatin1Char('\n')).join(QLatin1Char(' ')), longText);
}

void TestReportEngine::grownAllergiesPushGuardianLinesDown_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << 1;
    QTest::newRow("two lines") << 2;
    // Ten lines make the group header grow well past the allergy box.
    QTest::newRow("ten lines") << 10;
}

void TestReportEngine::grownAllergiesPushGuardianLinesDown()
{
    QFETCH(int, lines);
    const Layout& l = layoutNamed(QStringLiteral("rptEmergencyContactInfo"));
    // In this layout the student's allergies print in the group header, so it is the group header
    // that grows.
    const Control& allergies = fieldOf(l, BandKind::GroupHeader, QStringLiteral("Allergies"));
    const ReportFont font = l.fontOf(allergies);

    QStringList allergyLines;
    for (int i = 0; i < lines; ++i)
        allergyLines << QStringLiteral("Peanuts %1").arg(i);

    auto parents = std::make_shared<TableRows>(
        QStringList{QStringLiteral("Student Name"), QStringLiteral("Physician Name"),
                    QStringLiteral("Physician Phone Number"), QStringLiteral("Allergies"),
                    QStringLiteral("Medications"), QStringLiteral("ID")});
    // ID 7 on the parent and StudentID 7 on the child tie the one guardian to Baker through
    // groupChildren.
    parents->addRow({QStringLiteral("Baker"), QStringLiteral("Dr Who"), QStringLiteral("555"),
                     allergyLines.join(QStringLiteral("\r\n")), QStringLiteral("None"), 7});
    auto children = std::make_shared<TableRows>(
        QStringList{QStringLiteral("Guardian Name"), QStringLiteral("Relationship"),
                    QStringLiteral("Business Phone"), QStringLiteral("Home Phone"),
                    QStringLiteral("Mobile Phone"), QStringLiteral("StudentID")});
    children->addRow({QStringLiteral("Mum"), QStringLiteral("Mother"), QStringLiteral("1"),
                      QStringLiteral("2"), QStringLiteral("3"), 7});
    const auto data = BoundData::shaped(
        parents, QStringLiteral("Students and Guardians Extended"), children,
        groupChildren(*parents, QStringLiteral("ID"), *children, QStringLiteral("StudentID")));

    const auto pages = run(l, data);
    const Page& page = pages.front();
    const Control& nameField = fieldOf(l, BandKind::GroupHeader, QStringLiteral("Student Name"));
    const PageItem* student = nullptr;
    for (const PageItem* item : column(page, BandKind::GroupHeader, nameField.left))
        if (item->text == QLatin1String("Baker"))
            student = item;
    QVERIFY(student);
    // headerTop is the band's top, taken as the printed field's top minus the field's offset in
    // the band.
    const Twips headerTop = student->rect.top() - nameField.top;

    // The growth is zero whenever lines × line height fits the allergy box's own height.
    const Twips growth = std::max(0, lines * FakeMeasurer::lineHeightOf(font) - allergies.height);
    const Control& guardianName = controlOf(l, BandKind::Detail, QStringLiteral("Guardian Name"));
    const auto guardians = column(page, BandKind::Detail, guardianName.left);
    QCOMPARE(int(guardians.size()), 1);
    // The guardian's top must be header top + header height + growth + the control's offset in
    // Detail. So the group header grows by exactly the allergy box's growth.
    QCOMPARE(guardians.front()->rect.top(),
             headerTop + l.band(BandKind::GroupHeader)->height + growth + guardianName.top);
}

void TestReportEngine::dateOfBirthColumn_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("printed");
    // A null QVariant, a null QDate-typed QVariant and an empty string must all print nothing.
    // Only a valid date prints, in formatShortDate form.
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("typed null") << QVariant(QMetaType::fromType<QDate>()) << QString();
    QTest::newRow("empty text") << QVariant(QString()) << QString();
    QTest::newRow("date") << QVariant(QDate(2012, 3, 4)) << formatShortDate(QDate(2012, 3, 4));
}

void TestReportEngine::dateOfBirthColumn()
{
    QFETCH(QVariant, value);
    QFETCH(QString, printed);
    const Layout& l = layoutNamed(QStringLiteral("rptAllStudent"));
    const Control& dob = controlOf(l, BandKind::Detail, QStringLiteral("Date of Birth"));
    const QStringList fields = detailFields(l);

    auto rows = std::make_shared<TableRows>(fields);
    QVector<QVariant> values;
    for (const QString& f : fields)
        values << QVariant(f + QStringLiteral(" value"));
    values[fields.indexOf(dob.text)] = value;
    rows->addRow(values);

    const Page page = run(l, BoundData::plain(rows)).front();
    const auto printedItems = column(page, BandKind::Detail, dob.left);
    // The rest of the row prints either way.
    QCOMPARE(int(column(page, BandKind::Detail, 0).size()), 1);
    // When nothing should print, no item is produced at all, not an item with empty text.
    if (printed.isEmpty()) {
        QVERIFY(printedItems.empty());
        return;
    }
    QCOMPARE(int(printedItems.size()), 1);
    const PageItem& item = *printedItems.front();
    QCOMPARE(item.text, printed);
    QCOMPARE(item.align, Align::Right);
    const Twips rowTop = column(page, BandKind::Detail, 0).front()->rect.top();
    // Expected rect: the control's own rect shifted by the left margin and the row top. The row
    // top comes from the left-0 item's top.
    QCOMPARE(item.rect, QRect(l.margins.left + dob.left, rowTop + dob.top, dob.width, dob.height));
}

void TestReportEngine::fieldText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("printed");
    // The decimal point comes from the default QLocale, so the expected fractions follow the
    // locale the test runs under.
    const QString point = QLocale().decimalPoint();
    QTest::newRow("text as stored") << QVariant(QStringLiteral("  Room 4 ")) << "  Room 4 ";
    QTest::newRow("integer") << QVariant(1234567) << "1234567";
    QTest::newRow("big integer") << QVariant(qint64(9876543210)) << "9876543210";
    QTest::newRow("negative") << QVariant(-12) << "-12";
    // A whole real prints with no decimal part and no exponent.
    QTest::newRow("whole real") << QVariant(2500000.0) << "2500000";
    QTest::newRow("fraction") << QVariant(12.5) << QStringLiteral("12") + point + "5";
    // 0.1 + 0.2 is not exactly 0.3 in binary floating point. This row expects fieldText to round
    // the value, not print every digit.
    QTest::newRow("cents") << QVariant(0.1 + 0.2) << QStringLiteral("0") + point + "3";
    QTest::newRow("date") << QVariant(QDate(2001, 2, 3)) << formatShortDate(QDate(2001, 2, 3));
    // A date-time prints only its date part.
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2001, 2, 3), QTime(13, 5)))
                                   << formatShortDate(QDate(2001, 2, 3));
    QTest::newRow("invalid date") << QVariant(QDate()) << QString();
    QTest::newRow("true") << QVariant(true) << "True";
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("picture") << QVariant(QByteArray("\x89PNG", 4)) << QString();
}

void TestReportEngine::fieldText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, printed);
    // Calls fieldText directly, without any layout.
    QCOMPARE(reports::fieldText(value), printed);
}

// A field box that does not wrap shows only the first line of a CRLF-separated value, and its item
// is not marked wrap.
void TestReportEngine::fixedBoxShowsFirstLine()
{
    const Layout& l = layoutNamed(QStringLiteral("rptStudentAddressBook"));
    const Control& address = controlOf(l, BandKind::Detail, QStringLiteral("Address"));
    auto rows = std::make_shared<TableRows>(detailFields(l));
    // Values start as null QVariants, so every field but the address is empty.
    QVector<QVariant> values(rows->fieldCount());
    values[rows->fieldIndex(address.text)] = QStringLiteral("12 High Street\r\nFlat 3");
    rows->addRow(values);
    const auto printed =
        column(run(l, BoundData::plain(rows)).front(), BandKind::Detail, address.left);
    QCOMPARE(int(printed.size()), 1);
    QCOMPARE(printed.front()->text, QStringLiteral("12 High Street"));
    QVERIFY(!printed.front()->wrap);
}

void TestReportEngine::fieldNamesIgnoreCase()
{
    // The address query spells one field differently from the layout.
    const Layout& l = layoutNamed(QStringLiteral("rptStudentAddressBook"));
    // "STUDENT NAME" and "ZIP/Postal Code" differ only in case from the layout's "Student Name"
    // and "Zip/Postal Code". The expected cells use the query's spelling, because numberedRows
    // builds each value from the query field name.
    const QStringList queryFields{
        QStringLiteral("File As"),        QStringLiteral("STUDENT NAME"),
        QStringLiteral("Address"),        QStringLiteral("City"),
        QStringLiteral("State/Province"), QStringLiteral("ZIP/Postal Code"),
        QStringLiteral("Country/Region")};
    const auto rows = numberedRows(queryFields, 2);
    const auto pages = run(l, BoundData::plain(rows));

    const Control& zip = controlOf(l, BandKind::Detail, QStringLiteral("Zip/Postal Code"));
    QCOMPARE(columnTexts(pages, BandKind::Detail, zip.left),
             (QStringList{cell(queryFields[5], 0), cell(queryFields[5], 1)}));
    const Control& name = controlOf(l, BandKind::Detail, QStringLiteral("Student Name"));
    QCOMPARE(columnTexts(pages, BandKind::Detail, name.left),
             (QStringList{cell(queryFields[1], 0), cell(queryFields[1], 1)}));
}

void TestReportEngine::unknownFieldIsAnError()
{
    const Layout& l = layoutNamed(QStringLiteral("rptStudentPhoneList"));
    QStringList fields = detailFields(l);
    // The last detail field is left out of the data. layoutReport must then throw AppError with
    // that field's name in its description.
    const QString missing = fields.takeLast();
    try {
        run(l, BoundData::plain(numberedRows(fields, 1)));
        // QFAIL returns from the slot, so this line only fails the test when run returns normally.
        QFAIL("no error for a missing field");
    } catch (const AppError& e) {
        QVERIFY2(e.description().contains(missing), qPrintable(e.description()));
    }
}

void TestReportEngine::guardiansUnderTheirStudent_data()
{
    // guardianCounts[s] is the number of guardians for student s. Counts above 3 would be cut
    // short by the g < 3 loop below.
    QTest::addColumn<QList<int>>("guardianCounts");
    QTest::newRow("three, none, one") << QList<int>{3, 0, 1};
    QTest::newRow("only a student without guardians") << QList<int>{0};
    QTest::newRow("two without") << QList<int>{0, 0};
    QTest::newRow("two and two") << QList<int>{2, 2};
}

// One group header per student, then one two-line block per guardian under
// it, then the group footer's space.
void TestReportEngine::guardiansUnderTheirStudent()
{
    QFETCH(QList<int>, guardianCounts);
    const Layout& l = layoutNamed(QStringLiteral("rptEmergencyContactInfo"));

    auto parents = std::make_shared<TableRows>(
        QStringList{QStringLiteral("Student Name"), QStringLiteral("Physician Name"),
                    QStringLiteral("Physician Phone Number"), QStringLiteral("Allergies"),
                    QStringLiteral("Medications"), QStringLiteral("ID")});
    auto children = std::make_shared<TableRows>(
        QStringList{QStringLiteral("Guardian Name"), QStringLiteral("Relationship"),
                    QStringLiteral("Business Phone"), QStringLiteral("Home Phone"),
                    QStringLiteral("Mobile Phone"), QStringLiteral("StudentID")});
    QMap<QString, QStringList> expected;
    QStringList students;
    for (int s = 0; s < guardianCounts.size(); ++s) {
        const QString student = QStringLiteral("Student %1").arg(s);
        students << student;
        // Using operator[] creates an empty list, so a student without guardians is still a key,
        // and the QMap comparison requires that student to be printed too.
        expected[student];
        // Parent IDs are the integers 100 + s, while each child's StudentID is given as text.
        // groupChildren has to match 100 with "100".
        parents->addRow(
            {student, QStringLiteral("Dr %1").arg(s), QString(), QString(), QString(), 100 + s});
    }
    // Child rows come from their own query in no particular order: give them
    // interleaved, the last student's first.
    for (int g = 0; g < 3; ++g)
        for (int s = int(guardianCounts.size()) - 1; s >= 0; --s)
            if (g < guardianCounts[s]) {
                // The loops run g outer and s descending. With counts {3, 0, 1} the child rows
                // arrive as 2-0, 0-0, 0-1, 0-2.
                const QString guardian = QStringLiteral("Guardian %1-%2").arg(s).arg(g);
                // Each student's expected list stays in rising g order, because every pass adds
                // that student's next guardian.
                expected[students[s]] << guardian;
                children->addRow({guardian, QStringLiteral("Parent"), QStringLiteral("B%1").arg(g),
                                  QStringLiteral("H%1").arg(g), QStringLiteral("M%1").arg(g),
                                  QString::number(100 + s)});
            }
    const auto data = BoundData::shaped(
        parents, QStringLiteral("Students and Guardians Extended"), children,
        groupChildren(*parents, QStringLiteral("ID"), *children, QStringLiteral("StudentID")));

    // Every case fits on a single page.
    const auto pages = run(l, data);
    QCOMPARE(int(pages.size()), 1);
    const Page& page = pages.front();

    const Band& header = *l.band(BandKind::GroupHeader);
    const Control& nameField = fieldOf(l, BandKind::GroupHeader, QStringLiteral("Student Name"));
    const Control& guardianName = controlOf(l, BandKind::Detail, QStringLiteral("Guardian Name"));
    const Control& businessPhone = controlOf(l, BandKind::Detail, QStringLiteral("Business Phone"));

    QMap<QString, QStringList> printed;
    QStringList order;
    QString current;
    QList<Twips> headerTops;
    int headingLabels = 0;
    // Items are walked in page order. A Student Name field in the group header sets current, and
    // each guardian name after it is credited to that student. Counting the Physician Name labels
    // checks that the group header's labels repeat once per student.
    for (const PageItem& item : page.items) {
        const Twips left = item.rect.left() - page.margins.left;
        if (item.band == BandKind::GroupHeader && item.text == QLatin1String("Physician Name"))
            ++headingLabels;
        if (item.band == BandKind::GroupHeader && left == nameField.left &&
            students.contains(item.text)) {
            current = item.text;
            order << current;
            printed[current];
            // The band top is the field's top minus its offset in the band.
            headerTops << item.rect.top() - nameField.top;
        }
        if (item.band == BandKind::Detail && left == guardianName.left)
            printed[current] << item.text;
    }
    QCOMPARE(order, students);
    QCOMPARE(headingLabels, int(students.size()));
    // Per-student guardian lists must match exactly, including the empty lists of students without
    // guardians.
    QCOMPARE(printed, expected);

    // Each guardian block has its name line and, below it, its phone line.
    const auto names = column(page, BandKind::Detail, guardianName.left);
    const auto phones = column(page, BandKind::Detail, businessPhone.left);
    QCOMPARE(phones.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        QCOMPARE(phones[i]->rect.top() - names[i]->rect.top(),
                 businessPhone.top - guardianName.top);

    // A student takes the group header, its blocks and the group footer.
    const Twips detail = l.band(BandKind::Detail)->height;
    const Twips footer = l.band(BandKind::GroupFooter)->height;
    // Consecutive headers must be header + guardians × detail + footer apart. With counts {2, 2},
    // a header of 1000, a detail of 600 and a footer of 200, the second header is 2400 below the
    // first. The texts here are short, so no band grows.
    for (int s = 0; s + 1 < guardianCounts.size(); ++s)
        QCOMPARE(headerTops[s + 1] - headerTops[s],
                 header.height + guardianCounts[s] * detail + footer);
}

void TestReportEngine::shapedLayoutNeedsChildRows()
{
    const Layout& l = layoutNamed(QStringLiteral("rptEmergencyContactInfo"));
    auto rows = numberedRows({QStringLiteral("Student Name")}, 1);
    // Plain data is rejected by this layout. So is shaped data whose relation name is not the one
    // the layout expects, even with the same table on both sides.
    QVERIFY_THROWS_EXCEPTION(AppError, run(l, BoundData::plain(rows)));
    const auto wrongName = BoundData::shaped(rows, QStringLiteral("Guardians"), rows, {{0}});
    QVERIFY_THROWS_EXCEPTION(AppError, run(l, wrongName));
}

// Over many pages: no group header is left alone at a page's foot, every
// student and guardian prints once and in order, and nothing crosses the footer.
void TestReportEngine::groupHeaderStaysWithFirstGuardian()
{
    const Layout& l = layoutNamed(QStringLiteral("rptEmergencyContactInfo"));
    auto parents = std::make_shared<TableRows>(
        QStringList{QStringLiteral("Student Name"), QStringLiteral("Physician Name"),
                    QStringLiteral("Physician Phone Number"), QStringLiteral("Allergies"),
                    QStringLiteral("Medications"), QStringLiteral("ID")});
    auto children = std::make_shared<TableRows>(
        QStringList{QStringLiteral("Guardian Name"), QStringLiteral("Relationship"),
                    QStringLiteral("Business Phone"), QStringLiteral("Home Phone"),
                    QStringLiteral("Mobile Phone"), QStringLiteral("StudentID")});
    QStringList students, guardians;
    QMap<QString, int> guardianCount;
    // 40 students. Every fifth has three allergy lines, so its group header can grow. Student s
    // has s % 4 guardians, from 0 to 3.
    for (int s = 0; s < 40; ++s) {
        const QString student = QStringLiteral("Student %1").arg(s, 2, 10, QLatin1Char('0'));
        students << student;
        const QString allergies = s % 5 == 0 ? QStringLiteral("Nuts\nEggs\nMilk") : QString();
        parents->addRow({student, QString(), QString(), allergies, QString(), s});
        guardianCount[student] = s % 4;
        for (int g = 0; g < s % 4; ++g) {
            guardians << QStringLiteral("Guardian %1-%2").arg(s).arg(g);
            children->addRow({guardians.last(), QString(), QString(), QString(), QString(), s});
        }
    }
    const auto data = BoundData::shaped(
        parents, QStringLiteral("Students and Guardians Extended"), children,
        groupChildren(*parents, QStringLiteral("ID"), *children, QStringLiteral("StudentID")));
    const auto pages = run(l, data);
    // At least three pages, so there are several page breaks between groups.
    QVERIFY(pages.size() >= 3);

    const Control& nameField = fieldOf(l, BandKind::GroupHeader, QStringLiteral("Student Name"));
    const Control& guardianName = controlOf(l, BandKind::Detail, QStringLiteral("Guardian Name"));
    QStringList printedStudents;
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto names = column(pages[p], BandKind::GroupHeader, nameField.left);
        for (const PageItem* item : names)
            if (students.contains(item->text))
                printedStudents << item->text;
        // The last student that starts on this page shows its first guardian here too.
        if (!names.empty() && guardianCount[names.back()->text] > 0) {
            const auto details = column(pages[p], BandKind::Detail, guardianName.left);
            QVERIFY2(!details.empty() && details.back()->rect.top() > names.back()->rect.top(),
                     qPrintable(QStringLiteral("page %1").arg(p + 1)));
        }
        // Each page label appears once, numbered against the final page count.
        QCOMPARE(
            textsOf(pages[p]).count(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())),
            1);
    }
    QCOMPARE(printedStudents, students);
    QCOMPARE(columnTexts(pages, BandKind::Detail, guardianName.left), guardians);
    const QString outside = itemOutsideBody(pages, l);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    const QString overlap = overlappingItems(pages);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
}

// Allergies longer than a page go on over the next pages, under their page
// headers, without losing a word.
void TestReportEngine::textLongerThanAPageContinues()
{
    const Layout& l = layoutNamed(QStringLiteral("rptAllergiesAndMedication"));
    const Control& allergies = controlOf(l, BandKind::Detail, QStringLiteral("Allergies"));
    // 1500 short words, "w0" to "w1499", enough to run the Allergies box over more than one page.
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words << QStringLiteral("w%1").arg(i);
    auto rows = std::make_shared<TableRows>(QStringList{QStringLiteral("Student Name"),
                                                        QStringLiteral("Allergies"),
                                                        QStringLiteral("Medications")});
    rows->addRow({QStringLiteral("Adams"), QStringLiteral("Dust"), QString()});
    rows->addRow({QStringLiteral("Baker"), words.join(QLatin1Char(' ')), QStringLiteral("Lots")});
    rows->addRow({QStringLiteral("Clark"), QStringLiteral("Cats"), QString()});

    const auto pages = run(l, BoundData::plain(rows));
    QVERIFY(pages.size() >= 3);
    QStringList printed;
    // Each piece is split on line breaks and spaces. Rejoined across pages, the pieces must give
    // Dust, every word in order, then Cats: nothing lost, repeated or reordered at the breaks.
    for (const QString& text : columnTexts(pages, BandKind::Detail, allergies.left))
        printed << text.split(QRegularExpression(QStringLiteral("[\n ]")));
    QCOMPARE(printed,
             QStringList{QStringLiteral("Dust")} + words + QStringList{QStringLiteral("Cats")});
    // Each student name prints once, so the continuation pages do not print Baker's name again.
    QCOMPARE(
        columnTexts(pages, BandKind::Detail, 0),
        (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Clark")}));
    // The report heading is on every page, including the pages that only carry Baker's text.
    for (const Page& page : pages)
        QVERIFY(textsOf(page).contains(QStringLiteral("Allergies and Medications")));
    const QString outside = itemOutsideBody(pages, l);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    const QString overlap = overlappingItems(pages);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
}

// A band whose fixed box is taller than a page cannot be divided; each row
// still prints once and the report ends.
void TestReportEngine::bandTallerThanAPageStillEnds()
{
    // A hand-built layout with 1440-twip margins and a 20000-twip detail band, taller than the
    // body between header and footer. The name box does not wrap, so a row can neither fit nor be
    // split.
    const ReportFont font{QStringLiteral("Arial"), 9, false};
    Layout tall;
    tall.name = QStringLiteral("tall");
    tall.reportWidth = 9000;
    tall.defaultFont = font;
    tall.margins = {1440, 1440, 1440, 1440};
    Control pageLabel;
    pageLabel.text = QStringLiteral("Page %p of %P");
    pageLabel.width = 3000;
    pageLabel.height = 300;
    Control nameBox;
    nameBox.kind = ControlKind::FieldBox;
    nameBox.text = QStringLiteral("Name");
    nameBox.width = 3000;
    nameBox.height = 20000;
    tall.bands = {
        Band{.kind = BandKind::PageHeader, .height = 300, .controls = {pageLabel}},
        Band{.kind = BandKind::Detail, .height = 20000, .controls = {nameBox}},
        Band{.kind = BandKind::PageFooter, .height = 360, .controls = {}},
    };
    // Three rows must give three pages, one row each, with "Page 3 of 3" first on the last page.
    // So the engine moves on instead of retrying a row that never fits.
    const auto pages = run(tall, BoundData::plain(numberedRows({QStringLiteral("Name")}, 3)));
    QCOMPARE(columnTexts(pages, BandKind::Detail, 0),
             (QStringList{cell(QStringLiteral("Name"), 0), cell(QStringLiteral("Name"), 1),
                          cell(QStringLiteral("Name"), 2)}));
    QCOMPARE(int(pages.size()), 3);
    QCOMPARE(textsOf(pages.back()).front(), QStringLiteral("Page 3 of 3"));
}

void TestReportEngine::carriedOverTextTakesItsOwnHeight_data()
{
    QTest::addColumn<QString>("layout"); // "whole lines": a page holds exactly 50 lines
    // Line counts of Baker's allergies and medications, Baker's guardian count, and the expected
    // page count.
    QTest::addColumn<int>("allergyLines");
    QTest::addColumn<int>("medicationLines");
    QTest::addColumn<int>("guardians");
    QTest::addColumn<int>("pages");
    const QString allergies = QStringLiteral("rptAllergiesAndMedication");
    const QString emergency = QStringLiteral("rptEmergencyContactInfo");
    const QString whole = QStringLiteral("whole lines");
    // The "whole lines" rows use allergiesWithWholeLines(50), so a body holds exactly 50 lines.
    // Text can then end right at the foot or be cut between two lines.
    QTest::newRow("a page of text ends exactly at the page foot") << whole << 50 << 2 << 0 << 3;
    QTest::newRow("two pages of text, each ending at the foot") << whole << 100 << 2 << 0 << 4;
    QTest::newRow("cut between lines, continued on half a page") << whole << 75 << 2 << 0 << 3;
    QTest::newRow("allergies over two pages") << allergies << 70 << 3 << 0 << 3;
    QTest::newRow("allergies over three pages") << allergies << 120 << 3 << 0 << 4;
    QTest::newRow("medications longer than the allergies beside them")
        << allergies << 60 << 110 << 0 << 4;
    // The emergency rows put the texts in the group header and give Baker the row's guardians.
    // Adams and Clark always have one guardian each.
    QTest::newRow("group over two pages, guardians after it") << emergency << 60 << 55 << 3 << 3;
    QTest::newRow("group over three pages, guardians after it") << emergency << 120 << 20 << 3 << 4;
    QTest::newRow("group over two pages, no guardians") << emergency << 20 << 70 << 0 << 3;
}

// A text that goes on over the next pages takes, on each of them, the height
// of the lines it prints there: what follows it starts below its last line,
// and nothing is drawn over anything else.
void TestReportEngine::carriedOverTextTakesItsOwnHeight()
{
    QFETCH(QString, layout);
    QFETCH(int, allergyLines);
    QFETCH(int, medicationLines);
    QFETCH(int, guardians);
    QFETCH(int, pages);
    // l is a copy, because allergiesWithWholeLines returns a temporary.
    const Layout l =
        layout == QLatin1String("whole lines") ? allergiesWithWholeLines(50) : layoutNamed(layout);
    // A layout with a group header counts as shaped: the student texts are in the group header and
    // the guardians in Detail. Otherwise the texts are in Detail and the data is plain.
    const bool shaped = l.band(BandKind::GroupHeader) != nullptr;
    const BandKind textBand = shaped ? BandKind::GroupHeader : BandKind::Detail;
    const Control& allergies = fieldOf(l, textBand, QStringLiteral("Allergies"));
    const Control& medications = fieldOf(l, textBand, QStringLiteral("Medications"));
    const Control& name = fieldOf(l, textBand, QStringLiteral("Student Name"));
    const QString allergyText = numberedLines(QStringLiteral("Nuts"), allergyLines);
    const QString medicationText = numberedLines(QStringLiteral("Pills"), medicationLines);

    // Baker's long texts between two students with short ones.
    const QStringList students{QStringLiteral("Adams"), QStringLiteral("Baker"),
                               QStringLiteral("Clark")};
    const QStringList studentFields{QStringLiteral("Student Name"), QStringLiteral("Allergies"),
                                    QStringLiteral("Medications"), QStringLiteral("ID")};
    // Shaped parents also get the two physician fields that the group header binds.
    auto parents = std::make_shared<TableRows>(
        shaped ? studentFields + QStringList{QStringLiteral("Physician Name"),
                                             QStringLiteral("Physician Phone Number")}
               : studentFields);
    // IDs 1 to 3 match the children's StudentID of s + 1.
    parents->addRow({students[0], QStringLiteral("Dust"), QStringLiteral("None"), 1});
    parents->addRow({students[1], allergyText, medicationText, 2});
    parents->addRow({students[2], QStringLiteral("Cats"), QStringLiteral("None"), 3});
    auto children = std::make_shared<TableRows>(
        QStringList{QStringLiteral("Guardian Name"), QStringLiteral("Relationship"),
                    QStringLiteral("Business Phone"), QStringLiteral("Home Phone"),
                    QStringLiteral("Mobile Phone"), QStringLiteral("StudentID")});
    QStringList guardianNames;
    // The children table is built in every case but is only bound for the shaped layout.
    const QList<int> guardianCounts{1, guardians, 1};
    for (int s = 0; s < students.size(); ++s)
        for (int g = 0; g < guardianCounts[s]; ++g) {
            guardianNames << QStringLiteral("Guardian %1-%2").arg(s).arg(g);
            children->addRow({guardianNames.last(), QStringLiteral("Parent"), QStringLiteral("B"),
                              QStringLiteral("H"), QStringLiteral("M"), s + 1});
        }
    const BoundData data =
        shaped ? BoundData::shaped(parents, QStringLiteral("Students and Guardians Extended"),
                                   children,
                                   groupChildren(*parents, QStringLiteral("ID"), *children,
                                                 QStringLiteral("StudentID")))
               : BoundData::plain(parents);

    const auto printed = run(l, data);
    QCOMPARE(int(printed.size()), pages);
    const QString overlap = overlappingItems(printed);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
    const QString outside = itemOutsideBody(printed, l);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));

    // Each text prints once, whole and in order, and every piece of it has
    // the room of its own lines.
    QStringList allergyPieces;
    // Only pieces starting with "Nuts" are kept, which drops "Dust" and "Cats". Rejoined with '\n'
    // and split, they must equal Baker's allergy lines in order.
    for (const QString& piece : columnTexts(printed, textBand, allergies.left))
        if (piece.startsWith(QLatin1String("Nuts")))
            allergyPieces << piece;
    QCOMPARE(allergyPieces.join(QLatin1Char('\n')).split(QLatin1Char('\n')),
             allergyText.split(QStringLiteral("\r\n")));
    QCOMPARE(columnTexts(printed, textBand, medications.left)
                 .filter(QRegularExpression(QStringLiteral("^Pills")))
                 .join(QLatin1Char('\n'))
                 .split(QLatin1Char('\n')),
             medicationText.split(QStringLiteral("\r\n")));
    // Every wrapped item's rect must have room for all its lines, so no carried-over piece draws
    // past its own box.
    for (const Page& page : printed)
        for (const PageItem& item : page.items)
            if (item.wrap)
                QVERIFY2(item.rect.height() >=
                             Twips(item.text.count(QLatin1Char('\n')) + 1) * item.lineHeight,
                         qPrintable(item.text.section(QLatin1Char('\n'), 0, 0)));
    // Names are filtered to the three students. A repeated Baker on a continuation page would make
    // the list differ.
    QCOMPARE(columnTexts(printed, textBand, name.left)
                 .filter(QRegularExpression(QStringLiteral("^(Adams|Baker|Clark)$"))),
             students);
    if (shaped) {
        const Control& guardianName = fieldOf(l, BandKind::Detail, QStringLiteral("Guardian Name"));
        QCOMPARE(columnTexts(printed, BandKind::Detail, guardianName.left), guardianNames);
    }

    // What follows Baker's texts (a guardian block, the group footer's space
    // and the next student) starts right under their last lines, or at the top
    // of the next page when it does not fit there.
    size_t lastPage = 0;
    // bakerBottom ends as the lowest drawn bottom among Baker's text pieces on the last page that
    // has any.
    Twips bakerBottom = 0;
    for (size_t p = 0; p < printed.size(); ++p)
        for (const PageItem& item : printed[p].items)
            if (item.band == textBand && (item.text.startsWith(QLatin1String("Nuts")) ||
                                          item.text.startsWith(QLatin1String("Pills")))) {
                // A later page starts the maximum over, so only the final page's pieces count.
                if (p > lastPage)
                    bakerBottom = 0;
                lastPage = p;
                bakerBottom = std::max(bakerBottom, drawnBox(item).top() + drawnBox(item).height());
            }
    // Room that the rest of Baker's group takes after the texts: guardians × detail height + group
    // footer. With 3 guardians of 600 and a footer of 200 this is 2000. It stays 0 for the plain
    // layout.
    Twips following = 0;
    if (shaped) {
        following =
            guardians * l.band(BandKind::Detail)->height + l.band(BandKind::GroupFooter)->height;
    }
    // The fixed height of Clark's own band. Clark starts on Baker's last page only if this fits
    // too.
    const Twips nextBand = l.band(textBand)->height;
    const Page& page = printed[lastPage];
    // The test only expects Clark on Baker's last page when guardians, footer and Clark's band all
    // fit above bodyBottom.
    const bool fitsBelow = bakerBottom + following + nextBand <= bodyBottom(page, l);
    const size_t clarkPage = fitsBelow ? lastPage : lastPage + 1;
    // Otherwise Clark's band must start at the top of the next body: the top margin plus the page
    // header height.
    const Twips bodyTop = page.margins.top + l.band(BandKind::PageHeader)->height;
    const auto clark = column(printed[clarkPage], textBand, name.left);
    QVERIFY(!clark.empty());
    QCOMPARE(clark.back()->text, students[2]);
    // Clark's band top is the field's top minus its offset in the band.
    QCOMPARE(clark.back()->rect.top() - name.top, fitsBelow ? bakerBottom + following : bodyTop);
}

void TestReportEngine::addressBookIsLandscape()
{
    const Layout& l = layoutNamed(QStringLiteral("rptStudentAddressBook"));
    QCOMPARE(l.orientation, Orientation::Landscape);
    const auto pages = run(l, BoundData::plain(numberedRows(detailFields(l), 1)));
    const Page& page = pages.front();
    // Both the layout and the laid-out page report landscape, and the paper is wider than it is
    // tall.
    QCOMPARE(page.orientation(), Orientation::Landscape);
    QVERIFY(page.paperSize.width() > page.paperSize.height());

    // The page label is picked out by its left offset in this layout.
    const auto label = column(page, BandKind::PageHeader, 9144);
    QCOMPARE(int(label.size()), 1);
    QCOMPARE(label.front()->text, QStringLiteral("Page 1 of 1"));
    QCOMPARE(label.front()->align, Align::Right);
    // Its right edge is the report's right edge, which a portrait page could not hold.
    const Twips right = label.front()->rect.left() + label.front()->rect.width();
    QVERIFY(right <= page.paperSize.width() - page.margins.right);
    // The right edge lies past the width a portrait page leaves inside its margins, which is the
    // landscape paper height minus the left and right margins.
    QVERIFY(right > page.paperSize.height() - page.margins.left - page.margins.right);
}

void TestReportEngine::wrapText_data()
{
    QTest::addColumn<QString>("text");
    // Each character of the fake font takes one charWidth, so a box of n chars fits n characters.
    QTest::addColumn<int>("chars"); // the box width, in characters of the test font
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "Peanuts" << 10 << QStringList{"Peanuts"};
    // 9 characters exactly fill a 9-character box and stay on one line.
    QTest::newRow("exactly fills") << "Nuts Eggs" << 9 << QStringList{"Nuts Eggs"};
    QTest::newRow("breaks between words")
        << "Nuts Eggs Milk" << 10 << QStringList{"Nuts Eggs", "Milk"};
    QTest::newRow("line breaks kept")
        << "Nuts\r\nEggs\nMilk\rFish" << 40 << QStringList{"Nuts", "Eggs", "Milk", "Fish"};
    QTest::newRow("blank line kept") << "Nuts\n\nEggs" << 40 << QStringList{"Nuts", "", "Eggs"};
    // Breaks at the end are dropped, while a blank line between two texts is kept.
    QTest::newRow("trailing breaks dropped") << "Nuts\r\n\r\n" << 40 << QStringList{"Nuts"};
    QTest::newRow("long word cut")
        << "Antihistamines x" << 5 << QStringList{"Antih", "istam", "ines", "x"};
    QTest::newRow("runs of blanks") << "Nuts    Eggs" << 40 << QStringList{"Nuts Eggs"};
    QTest::newRow("empty") << "" << 10 << QStringList{};
    // A zero width still puts one character per line, so wrapping always ends.
    QTest::newRow("box narrower than a letter") << "ab" << 0 << QStringList{"a", "b"};
}

void TestReportEngine::wrapText()
{
    QFETCH(QString, text);
    QFETCH(int, chars);
    QFETCH(QStringList, lines);
    const FakeMeasurer m;
    const ReportFont font{QStringLiteral("Arial"), 9, false};
    // The width is chars × charWidth for the same font, so the chars column maps straight to
    // twips.
    QCOMPARE(reports::wrapText(m, font, text, chars * FakeMeasurer::charWidth(font)), lines);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestReportEngine)
#include "test_reportengine.moc"

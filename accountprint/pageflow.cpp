/*
 * Lays a document out top to bottom onto report pages. Each drawing call places items at m_y on
 * the last page, then moves m_y down. ensure() starts a new page when the next piece would reach
 * the footer area. startSet() groups pages into sets, and closeSet() stamps every page of a
 * finished set with its footer and "Page n of m" once the count is known. finish() closes the last
 * set and hands over the pages.
 */
#include "pageflow.h"

#include <QCoreApplication>
#include <QImage>
#include <algorithm>

namespace corvane::accountprint {

namespace {

using reports::PageItem;
using reports::ReportFont;

// The reports' face, in the sizes of a business letter.
const ReportFont kBody{QStringLiteral("Arial"), 10, false};
const ReportFont kBold{QStringLiteral("Arial"), 10, true};
const ReportFont kHeading{QStringLiteral("Arial"), 12, true};
const ReportFont kTitle{QStringLiteral("Arial"), 18, true};
const ReportFont kBanner{QStringLiteral("Arial"), 40, true};
const ReportFont kFooter{QStringLiteral("Arial"), 8, false};

constexpr Twips kMargin = 1080;     // three quarters of an inch all round
constexpr Twips kLabelWidth = 2400; // the labels' column of fields
constexpr Twips kCellGap = 120;     // between a table's columns
constexpr Twips kRowGap = 40;       // between a table's rows

} // namespace

// All four margins are equal; the paper size comes from a default PageSetup.
PageFlow::PageFlow(const reports::TextMeasurer& measurer) : m_measurer(measurer)
{
    m_margins = {kMargin, kMargin, kMargin, kMargin};
}

// The width between the margins, which every full-width item and table share.
Twips PageFlow::width() const
{
    return m_setup.paperSize().width() - m_margins.left - m_margins.right;
}

void PageFlow::startSet(const QString& footer)
{
    // The previous set is closed first, so its footers count only its own pages; m_setStart then
    // marks where the new set begins.
    closeSet();
    m_setStart = m_pages.size();
    m_footer = footer;
    newPage();
}

void PageFlow::newPage()
{
    reports::Page page;
    page.paperSize = m_setup.paperSize();
    page.margins = m_margins;
    m_pages.push_back(std::move(page));
    m_y = m_margins.top;
}

// Returns true only when it started a new page, which table() uses to print its header again. With
// no page yet, it first opens a set with no footer.
bool PageFlow::ensure(Twips height)
{
    if (m_pages.empty())
        startSet(QString());
    // The foot of the page holds the footer line.
    const Twips bottom =
        m_setup.paperSize().height() - m_margins.bottom - 2 * m_measurer.lineHeight(kFooter);
    // Two footer lines are kept free at the bottom. A page still at its top margin is never left,
    // so a piece taller than a page goes there instead of breaking again and again.
    if (m_y + height <= bottom || m_y == m_margins.top)
        return false;
    newPage();
    return true;
}

// Places an item one line of `font` high at m_y on the last page without moving m_y; callers
// advance it themselves.
void PageFlow::text(const QString& text, const ReportFont& font, Twips left, Twips width,
                    Align align)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = QRect(m_margins.left + left, m_y, width, m_measurer.lineHeight(font));
    item.text = text;
    item.font = font;
    item.align = align;
    m_pages.back().items.push_back(std::move(item));
}

void PageFlow::line(Twips left, Twips width)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    // A rule is a Line item with zero height at the current m_y.
    item.rect = QRect(m_margins.left + left, m_y, width, 0);
    m_pages.back().items.push_back(std::move(item));
}

void PageFlow::title(const QString& t)
{
    const Twips h = m_measurer.lineHeight(kTitle);
    ensure(h);
    text(t, kTitle, 0, width());
    // A third of the title's line height is left free below it.
    m_y += h + h / 3;
}

void PageFlow::banner(const QString& t)
{
    const Twips h = m_measurer.lineHeight(kBanner);
    ensure(h);
    text(t, kBanner, 0, width(), Align::Centre);
    m_y += h;
}

void PageFlow::heading(const QString& t)
{
    const Twips h = m_measurer.lineHeight(kHeading);
    // It asks for two lines though it uses one and three quarters, so a heading never ends a page
    // with nothing under it.
    ensure(2 * h);
    m_y += h / 2;
    text(t, kHeading, 0, width());
    m_y += h + h / 4;
}

void PageFlow::paragraph(const QString& t)
{
    const Twips h = m_measurer.lineHeight(kBody);
    for (const QString& l : reports::wrapText(m_measurer, kBody, t, width())) {
        ensure(h);
        // Empty wrapped lines still advance one line, so blank lines in the text stay as gaps.
        if (!l.isEmpty())
            text(l, kBody, 0, width());
        m_y += h;
    }
}

void PageFlow::fields(const QVector<QPair<QString, QString>>& pairs)
{
    // The labels' column is as wide as its longest label, and at least as
    // wide as usual, so that the values of one block line up.
    Twips labels = kLabelWidth;
    for (const auto& pair : pairs)
        labels = std::max(labels, m_measurer.textWidth(kBold, pair.first) + kCellGap);
    // The label column is capped at half the width. On a width of 9000, a long label gets at most
    // 4500, and the values start there.
    labels = std::min(labels, width() / 2);
    const Twips h = m_measurer.lineHeight(kBody);
    for (const auto& [label, value] : pairs) {
        ensure(h);
        text(label, kBold, 0, labels);
        // A label with an empty value still takes its line, alone.
        if (!value.isEmpty())
            text(value, kBody, labels, width() - labels);
        m_y += h;
    }
}

bool PageFlow::picture(const QByteArray& bytes, Twips maxWidth, Twips maxHeight)
{
    // The bytes are decoded only to learn the size; the item keeps the encoded bytes as given.
    const QSize size = QImage::fromData(bytes).size();
    if (size.isEmpty())
        return false;
    // The picture is scaled to fit the box with its shape kept. A 400 by 200 image in a 3000 by
    // 1000 box becomes 2000 by 1000.
    const QSize fitted =
        size.scaled(QSize(std::min(maxWidth, width()), maxHeight), Qt::KeepAspectRatio);
    ensure(fitted.height());
    reports::PageItem item;
    item.kind = reports::PageItem::Kind::Picture;
    item.rect = QRect(QPoint(m_margins.left, m_y), fitted);
    item.picture = bytes;
    m_pages.back().items.push_back(std::move(item));
    m_y += fitted.height();
    return true;
}

void PageFlow::space(Twips height)
{
    // Space does not check the page's foot, so it may go past it; the next call's ensure() then
    // starts a new page.
    m_y += height;
}

QVector<QStringList> PageFlow::cellLines(const QVector<Twips>& widths, const QStringList& cells,
                                         const ReportFont& font) const
{
    QVector<QStringList> lines;
    // A missing cell yields an empty list, and cells beyond the widths are ignored.
    for (qsizetype c = 0; c < widths.size(); ++c)
        lines << (c < cells.size() ? reports::wrapText(m_measurer, font, cells.at(c), widths.at(c))
                                   : QStringList());
    return lines;
}

// Each column starts again at the row's top, and its line i goes at top plus i line heights. m_y
// is restored afterwards, so the caller moves down by the returned count, which is at least 1 even
// for an empty row.
int PageFlow::tableRow(const QVector<Column>& columns, const QVector<Twips>& widths,
                       const QVector<QStringList>& lines, const ReportFont& font)
{
    // A long cell wraps inside its column, and the row grows to hold it.
    const Twips h = m_measurer.lineHeight(font);
    const Twips top = m_y;
    int height = 1;
    Twips left = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QStringList& cell = lines.at(c);
        for (qsizetype i = 0; i < cell.size(); ++i) {
            m_y = top + Twips(i) * h;
            if (!cell.at(i).isEmpty())
                text(cell.at(i), font, left, widths.at(c), columns.at(c).align);
        }
        height = std::max(height, int(cell.size()));
        left += widths.at(c) + kCellGap;
    }
    m_y = top;
    return height;
}

void PageFlow::table(const QVector<Column>& columns, const QVector<TableRow>& rows)
{
    // The columns without a width share what the others leave.
    QVector<Twips> widths;
    Twips fixed = 0;
    int open = 0;
    for (const Column& c : columns) {
        fixed += c.width;
        open += c.width == 0 ? 1 : 0;
    }
    const Twips gaps = kCellGap * Twips(std::max<qsizetype>(columns.size() - 1, 0));
    // With a width of 9000 and columns 0, 1700, 1700, 1700 and 1700, fixed is 6800 and the gaps
    // are 480, so the open column gets 1720. The share is floored at 0.
    const Twips share = open > 0 ? std::max<Twips>(0, (width() - fixed - gaps) / open) : 0;
    for (const Column& c : columns)
        widths << (c.width == 0 ? share : c.width);

    const bool hasHeader = std::any_of(columns.begin(), columns.end(),
                                       [](const Column& c) { return !c.title.isEmpty(); });
    const Twips h = m_measurer.lineHeight(kBody);
    QStringList titles;
    for (const Column& c : columns)
        titles << c.title;
    // The titles are wrapped once in bold, and the same lines are reused wherever the header
    // repeats.
    const QVector<QStringList> titleLines = cellLines(widths, titles, kBold);
    auto header = [&] {
        const int n = tableRow(columns, widths, titleLines, kBold);
        m_y += Twips(n) * h + kRowGap;
        line(0, width());
        m_y += kRowGap;
    };
    if (hasHeader) {
        // Three lines are asked for, so the header is not left at a page's foot without at least
        // one row under it.
        ensure(3 * h);
        header();
    }
    for (const TableRow& row : rows) {
        const ReportFont& font = row.bold ? kBold : kBody;
        const QVector<QStringList> lines = cellLines(widths, row.cells, font);
        int n = 1;
        for (const QStringList& cell : lines)
            n = std::max(n, int(cell.size()));
        // The row's height comes from its tallest wrapped cell. When that forces a new page, the
        // header is drawn there before the row.
        if (ensure(Twips(n) * h + kRowGap) && hasHeader)
            header();
        // The total's rule is drawn after any page break, but its gap is not counted in the height
        // ensure() checked.
        if (row.ruleAbove) {
            line(0, width());
            m_y += kRowGap;
        }
        tableRow(columns, widths, lines, font);
        m_y += Twips(n) * h + kRowGap;
    }
}

void PageFlow::closeSet()
{
    // The footer goes on last, when the set knows how many pages it has.
    const int count = int(m_pages.size() - m_setStart);
    for (int i = 0; i < count; ++i) {
        reports::Page& page = m_pages[m_setStart + size_t(i)];
        const Twips h = m_measurer.lineHeight(kFooter);
        const Twips top = page.paperSize.height() - m_margins.bottom - h;
        const QString pageText =
            QCoreApplication::translate("AccountDocuments", "Page %1 of %2").arg(i + 1).arg(count);
        PageItem left;
        left.rect = QRect(m_margins.left, top, width() * 2 / 3, h);
        left.text = m_footer;
        left.font = kFooter;
        PageItem right = left;
        right.rect = QRect(m_margins.left + width() * 2 / 3, top, width() / 3, h);
        right.text = pageText;
        right.align = Align::Right;
        // An empty footer leaves out the left item, but the page number is always added.
        if (!m_footer.isEmpty())
            page.items.push_back(std::move(left));
        page.items.push_back(std::move(right));
    }
    // Moving m_setStart to the end means a second closeSet with no new pages stamps nothing twice.
    m_setStart = m_pages.size();
}

std::vector<reports::Page> PageFlow::finish()
{
    // A flow given nothing still yields one page, with its page number and no footer text.
    if (m_pages.empty())
        startSet(QString());
    closeSet();
    return std::move(m_pages);
}

} // namespace corvane::accountprint

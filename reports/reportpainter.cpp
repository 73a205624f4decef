#include "reportpainter.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringTokenizer>
#include <algorithm>

namespace corvane::reports {

namespace {
// Lines print a little under a point wide, as thin rules do on paper.
constexpr Twips kRuleWidth = 15;
// Room kept free between a cut text's ellipsis and the right edge of its box.
constexpr Twips kCutGap = 60;
} // namespace

ReportPainter::ReportPainter() = default;
ReportPainter::~ReportPainter() = default;

bool ReportPainter::Less::operator()(const ReportFont& a, const ReportFont& b) const
{
    if (a.family != b.family)
        return a.family < b.family;
    if (a.pointSize != b.pointSize)
        return a.pointSize < b.pointSize;
    return a.bold < b.bold;
}

const ReportPainter::Font& ReportPainter::font(const ReportFont& wanted)
{
    auto it = m_fonts.find(wanted);
    if (it == m_fonts.end()) {
        QFont qfont = toQFont(wanted);
        auto entry = std::make_unique<Font>(Font{qfont, QFontMetricsF(qfont), {}});
        entry->advances.fill(-1);
        it = m_fonts.emplace(wanted, std::move(entry)).first;
    }
    return *it->second;
}

// Whether left-aligned text surely fits its box, from the sum of its
// characters' advances: drawing shapes the text anyway, and shaping it a
// second time only to learn its width would cost a third of the drawing.
// The slack covers kerning; other scripts and texts near the edge are
// measured exactly.
bool ReportPainter::surelyFits(const Font& font, const QString& text, int width)
{
    const double slack = 0.05 * font.font.pixelSize();
    double sum = 0;
    auto& advances = font.advances;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= advances.size())
            return false;
        float& advance = advances[u];
        if (advance < 0)
            advance = float(font.metrics.horizontalAdvance(c));
        sum += advance + slack;
        if (sum > width)
            return false;
    }
    return true;
}

void ReportPainter::drawLine(QPainter& painter, const Font& font, const QString& text,
                             const QRect& box, int top, Align align)
{
    const QPointF baseline(0, top + font.metrics.ascent());
    if (align == Align::Left && surelyFits(font, text, box.width())) {
        painter.drawText(QPointF(box.left(), baseline.y()), text);
        return;
    }
    const double width = font.metrics.horizontalAdvance(text);
    if (width <= box.width()) {
        double x = box.left();
        if (align == Align::Right)
            x = box.left() + box.width() - width;
        else if (align == Align::Centre)
            x = box.left() + (box.width() - width) / 2;
        painter.drawText(QPointF(x, baseline.y()), text);
        return;
    }
    // Text wider than its box shows its beginning and an ellipsis, ending a
    // little short of the box's edge so that it never runs into the next
    // column. Only what is drawn goes into a PDF's text layer, so the cut
    // text is drawn, not the whole text clipped.
    const QString shown =
        font.metrics.elidedText(text, Qt::ElideRight, std::max(0, box.width() - kCutGap));
    painter.drawText(QPointF(box.left(), baseline.y()), shown);
}

void ReportPainter::paint(QPainter& painter, const Page& page, double dotsPerInchX,
                          double dotsPerInchY)
{
    painter.save();
    // The one place where twips become device units.
    painter.scale(deviceUnitsPerTwip(dotsPerInchX), deviceUnitsPerTwip(dotsPerInchY));
    painter.setPen(QPen(Qt::black, kRuleWidth));
    painter.setBrush(Qt::NoBrush);

    // Neighbouring items mostly share a font: it is looked up only when it changes.
    const ReportFont* current = nullptr;
    const Font* f = nullptr;
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Line) {
            const QRect& r = item.rect;
            painter.drawLine(QPointF(r.left(), r.top()),
                             QPointF(r.left() + r.width(), r.top() + r.height()));
            continue;
        }
        if (item.kind == PageItem::Kind::Picture) {
            QImage image;
            if (image.loadFromData(item.picture))
                painter.drawImage(QRectF(item.rect), image);
            continue;
        }
        if (!current || !(*current == item.font)) {
            f = &font(item.font);
            painter.setFont(f->font);
            current = &item.font;
        }
        if (!item.wrap) {
            drawLine(painter, *f, item.text, item.rect, item.rect.top(), item.align);
            continue;
        }
        int top = item.rect.top();
        for (const QStringView line : QStringTokenizer(item.text, QLatin1Char('\n'))) {
            drawLine(painter, *f, line.toString(), item.rect, top, item.align);
            top += item.lineHeight;
        }
    }
    painter.restore();
}

bool ReportPainter::paintPages(QPagedPaintDevice& device, const std::vector<Page>& pages, int first,
                               int last, Progress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int count = int(pages.size());
    first = std::clamp(first, 1, std::max(count, 1));
    last = last <= 0 ? count : std::clamp(last, first, count);
    for (int number = first; number <= last; ++number) {
        if (number > first)
            device.newPage();
        paint(painter, pages[size_t(number - 1)], device.logicalDpiX(), device.logicalDpiY());
        if (!progress.step(number - first + 1)) {
            painter.end();
            throw Cancelled{};
        }
    }
    return painter.end();
}

QPageLayout pageLayoutFor(const std::vector<Page>& pages, Orientation orientation)
{
    QSize paper = pages.empty() ? PageSetup().portraitPaper : pages.front().paperSize;
    if (paper.width() > paper.height())
        paper.transpose();
    const QPageSize size(
        QSizeF(double(paper.width()) / kTwipsPerInch, double(paper.height()) / kTwipsPerInch),
        QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size,
                       orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace corvane::reports

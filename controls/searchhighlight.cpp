/*
 * Paints list cells with the matching parts of their text marked, and describes in words where a
 * record holds what was sought. `paint` gathers the match ranges of every sought text from
 * `searchMatches`, which gives (start, length) pairs. With no match it leaves the cell to the base
 * delegate. Otherwise it draws the cell without its text and lays the text out again with those
 * ranges as marked formats. `describeMatches` runs the same matching over a record's column values
 * and builds a short excerpt for each column that holds a match.
 */
#include "searchhighlight.h"

#include "filterexpression.h"
#include "recordset.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace corvane {

void SearchHighlight::setSearchText(const QString& text)
{
    // An empty text leaves nothing sought, so `paint` falls back to ordinary painting instead of
    // searching for the empty string.
    m_texts = text.isEmpty() ? QStringList() : QStringList{text};
}

void SearchHighlight::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QVector<QPair<qsizetype, qsizetype>> matches;
    for (const QString& sought : m_texts)
        matches += searchMatches(opt.text, sought);
    // A cell without any match is painted entirely by the style, so it looks the same as in an
    // unsearched list.
    if (matches.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString text = opt.text;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The cell without its text (background, selection, focus), then the text
    // over the marks.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The text is inset by the style's focus-frame margin plus one pixel.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;

    QTextLayout layout(text, opt.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // There is no wrapping and the line width is very large, so a long text stays on one line. The
    // clip rectangle set below cuts off whatever does not fit the column.
    line.setLineWidth(1e6);
    layout.endLayout();

    QList<QTextLayout::FormatRange> marks;
    for (const auto& m : matches) {
        QTextLayout::FormatRange r;
        r.start = int(m.first);
        r.length = int(m.second);
        r.format.setBackground(markColour());
        // Marked text is black on the mark colour even in a selected row. The unmarked text keeps
        // the pen chosen from the palette below.
        r.format.setForeground(QColor(Qt::black));
        marks << r;
    }
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(textRect);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2.0;
    layout.draw(painter, QPointF(textRect.left() + margin, top), marks);
    painter->restore();
}

namespace {

// Long texts (notes) show the part around what was found: enough to read it
// in a column of the list.
constexpr qsizetype shownAround = 24;

// Line breaks become spaces. A text no longer than 48 plus the match length is shown whole.
// Otherwise up to 24 characters are kept on each side of the match, with an ellipsis wherever text
// was cut. For example, in 200 characters a match at 100 of length 5 shows 76 to 129, with
// ellipses on both sides.
QString excerpt(const QString& text, qsizetype at, qsizetype length)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    if (shown.size() <= 2 * shownAround + length)
        return shown;
    const qsizetype from = std::max<qsizetype>(0, at - shownAround);
    const qsizetype to = std::min(shown.size(), at + length + shownAround);
    return (from > 0 ? QStringLiteral("\u2026") : QString()) + shown.mid(from, to - from) +
           (to < shown.size() ? QStringLiteral("\u2026") : QString());
}

} // namespace

// Columns missing from the recordset and null or invalid values are skipped. The first sought text
// found in a column gives that column's entry, cut around its first match.
QString describeMatches(const Recordset& rs, int position, const QList<NamedColumn>& columns,
                        const QStringList& sought)
{
    QStringList found;
    for (const NamedColumn& column : columns) {
        const int field = rs.fieldIndex(column.first);
        if (field < 0)
            continue;
        const QVariant value = rs.valueAt(position, field);
        if (!value.isValid() || value.isNull())
            continue;
        const QString text = value.toString();
        for (const QString& s : sought) {
            const auto places = searchMatches(text, s);
            if (!places.isEmpty()) {
                found << column.second + QStringLiteral(": ") +
                             excerpt(text, places.first().first, places.first().second);
                // A column contributes at most one entry, even when several sought texts match it.
                break;
            }
        }
    }
    return found.join(QStringLiteral("; "));
}

} // namespace corvane

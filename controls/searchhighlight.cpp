#include "searchhighlight.h"

#include "filterexpression.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace corvane {

void SearchHighlight::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const auto matches = searchMatches(opt.text, m_text);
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
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;

    QTextLayout layout(text, opt.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();

    QList<QTextLayout::FormatRange> marks;
    for (const auto& m : matches) {
        QTextLayout::FormatRange r;
        r.start = int(m.first);
        r.length = int(m.second);
        r.format.setBackground(markColour());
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

} // namespace corvane

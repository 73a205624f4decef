#pragma once

#include <QStyledItemDelegate>

namespace corvane {

// Paints a list's cells as usual, with the text that matches the search
// marked the way a text editor marks what it found.
class SearchHighlight : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setSearchText(const QString& text) { m_text = text; }
    const QString& searchText() const { return m_text; }

    // The colour behind a match.
    static QColor markColour() { return QColor(255, 226, 77); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QString m_text;
};

} // namespace corvane

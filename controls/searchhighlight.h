#pragma once

#include <QPair>
#include <QStringList>
#include <QStyledItemDelegate>

namespace corvane {

class Recordset;

// Paints a list's cells as usual, with the text that matches the search
// marked the way a text editor marks what it found.
class SearchHighlight : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // One text sought (none when empty), or several (the words of a search).
    void setSearchText(const QString& text);
    void setSearchTexts(const QStringList& texts) { m_texts = texts; }
    const QStringList& searchTexts() const { return m_texts; }

    // The colour behind a match.
    static QColor markColour() { return QColor(255, 226, 77); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QStringList m_texts;
};

// A column of the list and how a person calls it.
using NamedColumn = QPair<QString, QString>;

// Where a row of `rs` (at `position`) holds the texts sought, among `columns`:
// "Physician Name: Dr. Müller", several joined by "; ", a long text cut to
// the part around what was found. Empty when no column holds any of them.
QString describeMatches(const Recordset& rs, int position, const QList<NamedColumn>& columns,
                        const QStringList& sought);

} // namespace corvane

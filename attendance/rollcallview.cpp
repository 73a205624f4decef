/*
 * Shows a RollCallModel as a table whose status cells are drawn as option buttons and chosen by a
 * click or a key. OptionDelegate recognises status columns through RollCallModel::statusOfColumn
 * and passes every other column to the standard delegate. A release of the left button inside a
 * status cell sends setData with Qt::Checked, which the model turns into a choice. RollCallView
 * adds keys that choose a status for the current row and step down one row. It also adds a way to
 * commit an open note editor and a centred message painted over an empty model.
 */
#include "rollcallview.h"

#include "rollcallmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace corvane {

namespace {

// Draws a status cell as an option button, on or off, and chooses it on a
// click anywhere in the cell.
class OptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // Non-status cells, including the note, are painted normally.
        if (!RollCallModel::statusOfColumn(index.column())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The standard item background and selection are drawn, but with the check indicator and
        // any text removed, so only the radio indicator drawn below shows in the cell.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        QStyleOptionButton button;
        button.initFrom(widget);
        const int w = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &button, widget);
        const int h = style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &button, widget);
        button.rect = QRect(0, 0, w, h);
        // The indicator takes the style's radio button size and is centred in the cell, whatever
        // the column width.
        button.rect.moveCenter(option.rect.center());
        button.state = QStyle::State_Enabled;
        // On or off comes from the model's check state, so the drawing always follows row.choice.
        button.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                              : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &button, painter, widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // Other columns keep the standard editor event handling that note editing relies on.
        if (!RollCallModel::statusOfColumn(index.column()))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // Only the release acts; presses and other events return false, so the view still moves
        // the current cell and selection.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Another button, or a release outside the cell such as after dragging off it, chooses
        // nothing.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        // The model's answer is returned, so a refused choice leaves the event unconsumed.
        return model->setData(index, Qt::Checked, Qt::CheckStateRole);
    }
};

} // namespace

RollCallView::RollCallView(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new OptionDelegate(this));
    // A whole student row is selected at a time, and only one.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the note can be edited; the model says which of them.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab leaves the table instead of stepping through its cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    // The last column, the note, takes the spare width.
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
}

std::optional<RollStatus> RollCallView::statusOfKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift and keypad modifiers are ignored, so P and Shift+P both choose Present. Any other
    // modifier, such as Ctrl, makes it no status key and leaves it to the table.
    if ((modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_P:
        return RollStatus::Present;
    case Qt::Key_E:
        return RollStatus::Excused;
    case Qt::Key_U:
        return RollStatus::Unexcused;
    case Qt::Key_N:
        return RollStatus::None;
    default:
        return std::nullopt;
    }
}

void RollCallView::keyPressEvent(QKeyEvent* event)
{
    auto* roll = qobject_cast<RollCallModel*>(model());
    const std::optional<RollStatus> status = statusOfKey(event->key(), event->modifiers());
    const QModelIndex current = currentIndex();
    const bool inNote =
        roll && current.column() == RollCallModel::NoteColumn && roll->takesNote(current.row());
    // Keys go to the table unchanged when the model is no RollCallModel or the key chooses no
    // status. They also go through when the current cell is a note that can be typed in, so a "p"
    // typed there is text.
    if (!roll || !status || inNote) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The key is consumed even without a current cell, so it never reaches the table's edit
    // triggers or keyboard search.
    event->accept();
    if (!current.isValid())
        return;
    roll->setChoice(current.row(), *status);
    // On to the next student, as a register is called from top to bottom.
    const int next = qMin(current.row() + 1, roll->rowCount() - 1);
    // The column is kept; e.g. with 10 rows, a key on row 9 gives qMin(10, 9) = 9, so the last
    // student stays current.
    setCurrentIndex(roll->index(next, current.column()));
}

void RollCallView::setEmptyText(const QString& text)
{
    // The viewport is repainted only on a real change, which redraws the message.
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    viewport()->update();
}

void RollCallView::finishEditing()
{
    // Outside the editing state there is no open editor to commit.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Committing before closing writes the typed note through setData; NoHint keeps the
        // current cell where it is.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void RollCallView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The message is drawn after the table and only over an empty model; an empty text draws
    // nothing.
    if (m_emptyText.isEmpty() || !model() || model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // A margin of one line height on every side keeps wrapped text off the edges.
    const int margin = fontMetrics().height();
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}

} // namespace corvane

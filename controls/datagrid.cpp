/*
 * Binds a RecordsetModel to a QTableView under a caption label and keeps the view's current row
 * and the record set's position in step. The record set's currentChanged drives followRecordset,
 * the view's currentRowChanged drives followView, and m_syncing stops each from setting off the
 * other. A private delegate draws "..." buttons in button columns and sends presses to
 * clickCellButton; a header subclass elides long captions. Write failures from the model, from
 * moving and from deleting all end in reportWriteFailure.
 */
#include "datagrid.h"

#include "apperror.h"
#include "recordsetmodel.h"
#include "twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Paints a small button at the right end of cells of button columns and
// reports presses on it.
class CellButtonDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, which owns it; m_grid answers which columns carry buttons.
    CellButtonDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    static QRect buttonRect(const QRect& cell)
    {
        // As wide as the cell is high, capped at 22 pixels, and as tall as the cell: a
        // 30-pixel-high cell gets a 22 by 30 button flush with its right edge.
        const int w = qMin(cell.height(), 22);
        return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The cell is painted first and the button drawn over its right end, so text reaching
        // there is covered.
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_grid->hasColumnButton(index.column()))
            return;
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // A release over the button is consumed and calls clickCellButton; any other event, or a
        // release elsewhere in the cell, gets the default handling.
        if (m_grid->hasColumnButton(index.column()) &&
            event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (buttonRect(option.rect).contains(mouse->position().toPoint())) {
                m_grid->clickCellButton(index.row(), index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    DataGrid* m_grid;
};

// Column headers whose caption is wider than its column show the caption's
// start and an ellipsis; centred and clipped, it would lose letters at both
// ends. (The styles of this Qt do not elide header captions themselves.)
class CaptionHeader : public QHeaderView {
public:
    explicit CaptionHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As the table view's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
        setTextElideMode(Qt::ElideRight);
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        QStyleOptionHeader section(*option);
        // The label area is measured for a section starting at the origin with the section's
        // current size, so the elision width follows the column as it is resized.
        section.rect = QRect(0, 0, sectionSize(logicalIndex), height());
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this);
        // ElideRight keeps the caption's start and ends it in an ellipsis within the label's
        // width.
        option->text = option->fontMetrics.elidedText(option->text, textElideMode(), label.width());
    }
};

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_caption(new QLabel(this)), m_view(new QTableView(this)),
      m_model(new RecordsetModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Mid);
    m_caption->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_caption);
    layout->addWidget(m_view);

    m_view->setHorizontalHeader(new CaptionHeader(m_view));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CellButtonDelegate(this));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a cell starts editing it; Delete is taken earlier by eventFilter.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setWordWrap(false);
    // Fixed row heights keep large lists fast: no row is measured.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are 285 twips and new columns 1500 twips, turned into pixels by twips::toPixels.
    m_view->verticalHeader()->setDefaultSectionSize(twips::toPixels(285));
    m_view->verticalHeader()->setFixedWidth(18);
    m_view->horizontalHeader()->setDefaultSectionSize(twips::toPixels(1500));
    // Lets eventFilter catch Delete on the view.
    m_view->installEventFilter(this);

    connect(m_model, &RecordsetModel::writeFailed, this, &DataGrid::reportWriteFailure);
    // A reset can move the extra column and drop the view's current row, so both are restored from
    // the record set.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        placeExtraColumn();
        if (m_rs)
            followRecordset(m_rs->position());
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { followView(); });
    // Only a read-only cell that is not the new-row line emits rowDoubleClicked; an editable cell
    // opens its editor instead, DoubleClicked being an edit trigger.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && !(m_model->flags(index) & Qt::ItemIsEditable) &&
            !m_model->isNewRowLine(index.row()))
            emit rowDoubleClicked(index.row());
    });
}

void DataGrid::setCaption(const QString& caption)
{
    m_caption->setText(caption);
    // A screen reader names the list by the caption above it.
    m_view->setAccessibleName(caption);
}
QString DataGrid::caption() const
{
    return m_caption->text();
}

void DataGrid::setRecordset(RecordsetPtr rs)
{
    // The old record set's signals are cut first so it no longer drives this grid. Button and
    // read-only sets and the extra column are cleared because their column positions belonged to
    // the old record set.
    if (m_rs)
        disconnect(m_rs.get(), nullptr, this, nullptr);
    m_rs = std::move(rs);
    m_buttonColumns.clear();
    m_readOnly.clear();
    m_model->setExtraColumn(QString(), nullptr);
    m_model->setRecordset(m_rs);
    // Columns hidden for the old record set are shown again.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_view->setColumnHidden(c, false);
    if (m_rs) {
        connect(m_rs.get(), &Recordset::currentChanged, this, &DataGrid::followRecordset);
        followRecordset(m_rs->position());
    }
}

void DataGrid::setAllowAddNew(bool on)
{
    m_model->setAllowAddNew(on);
}
void DataGrid::setAllowUpdate(bool on)
{
    m_model->setAllowUpdate(on);
}
bool DataGrid::allowAddNew() const
{
    return m_model->allowAddNew();
}
bool DataGrid::allowUpdate() const
{
    return m_model->allowUpdate();
}

void DataGrid::hideColumn(const QString& name)
{
    // With no record set or an unknown name this throws AppError instead of doing nothing;
    // setColumnWidthTwips does the same.
    const int c = m_rs ? m_rs->fieldIndex(name) : -1;
    if (c < 0)
        throw AppError(QStringLiteral("The list has no column '%1'.").arg(name));
    m_view->setColumnHidden(c, true);
}

bool DataGrid::isColumnHidden(const QString& name) const
{
    const int c = m_rs ? m_rs->fieldIndex(name) : -1;
    // Unlike hideColumn, an unknown name or a missing record set answers false rather than
    // throwing.
    return c >= 0 && m_view->isColumnHidden(c);
}

void DataGrid::setColumnReadOnly(int column, bool readOnly)
{
    if (readOnly)
        m_readOnly.insert(column);
    else
        m_readOnly.remove(column);
    // m_readOnly lets isColumnReadOnly answer; the model gets the same setting.
    m_model->setColumnReadOnly(column, readOnly);
}

bool DataGrid::isColumnReadOnly(int column) const
{
    return m_readOnly.contains(column);
}

void DataGrid::setColumnButton(int column, bool on)
{
    if (on)
        m_buttonColumns.insert(column);
    else
        m_buttonColumns.remove(column);
    // Buttons are painted by the delegate, not by widgets, so the viewport is repainted to show or
    // drop them.
    m_view->viewport()->update();
}

void DataGrid::setColumnWidthTwips(const QString& name, int twips)
{
    const int c = m_rs ? m_rs->fieldIndex(name) : -1;
    if (c < 0)
        throw AppError(QStringLiteral("The list has no column '%1'.").arg(name));
    m_view->setColumnWidth(c, twips::toPixels(twips));
}

QStringList DataGrid::visibleColumns() const
{
    QStringList out;
    const QHeaderView* header = m_view->horizontalHeader();
    // Walks visual positions and maps each to its logical column, so columns the user moved come
    // out in their shown order.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!m_view->isColumnHidden(c))
            out << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return out;
}

void DataGrid::setExtraColumn(const QString& caption, std::function<QString(int)> text,
                              const QString& after, int widthTwips)
{
    m_extraAfter = after;
    m_extraWidth = widthTwips;
    // The neighbour and width are applied later by placeExtraColumn, when the model resets.
    m_model->setExtraColumn(caption, std::move(text));
}

// The extra column sits after its neighbour whatever the header did on a
// reset of the rows.
void DataGrid::placeExtraColumn()
{
    const int extra = m_model->extraColumn();
    if (extra < 0)
        return;
    QHeaderView* header = m_view->horizontalHeader();
    const int after = m_rs ? m_rs->fieldIndex(m_extraAfter) : -1;
    // The target slot is right after the neighbour, or first when the neighbour is not found.
    const int wanted = after >= 0 ? header->visualIndex(after) + 1 : 0;
    const int at = header->visualIndex(extra);
    if (at != wanted)
        header->moveSection(at, wanted > at ? wanted - 1 : wanted);
    m_view->setColumnWidth(extra, twips::toPixels(m_extraWidth));
}

void DataGrid::followRecordset(int position)
{
    // setCurrentIndex fires currentRowChanged, which would reach followView and move the record
    // set back here; the flag breaks that loop.
    if (m_syncing)
        return;
    m_syncing = true;
    // A position outside the records, such as -1, clears the selection instead.
    if (m_rs && position >= 0 && position < m_rs->recordCount()) {
        const QModelIndex current = m_view->currentIndex();
        // The cursor keeps its column as the record changes, starting at column 0.
        const int column = current.isValid() ? current.column() : 0;
        m_view->setCurrentIndex(m_model->index(position, column));
        m_view->selectRow(position);
        m_view->scrollTo(m_model->index(position, column));
    } else {
        m_view->clearSelection();
    }
    m_syncing = false;
}

void DataGrid::followView()
{
    if (m_syncing || !m_rs)
        return;
    const int row = m_view->currentIndex().row();
    if (row < 0 || row >= m_rs->recordCount())
        return;
    m_syncing = true;
    try {
        // Moves only when the row differs. If moving throws, the pending edit is cancelled and the
        // error reported, not thrown out of the signal, and the flag is cleared on that path too.
        if (m_rs->position() != row)
            m_rs->moveTo(row);
    } catch (const std::exception& e) {
        m_rs->cancelUpdate();
        m_syncing = false;
        reportWriteFailure(describe(e));
        return;
    }
    m_syncing = false;
}

void DataGrid::selectRow(int row)
{
    m_view->setCurrentIndex(m_model->index(row, 0));
    m_view->selectRow(row);
}

void DataGrid::clickCellButton(int row, int column)
{
    if (!m_rs)
        return;
    // Adding starts only when the record set is updatable and the list allows adding; otherwise
    // the handler runs with the position unchanged.
    if (m_model->isNewRowLine(row)) {
        // The new-row line becomes a pending new row that the handler fills and writes.
        if (m_rs->isUpdatable() && allowAddNew())
            m_rs->addNew();
    } else if (row >= 0 && row < m_rs->recordCount() && m_rs->position() != row) {
        m_rs->moveTo(row);
    }
    // The signal carries the grid's index and the column, not the row; a handler reads the record
    // set's current record.
    emit buttonClicked(m_index, column);
    // A handler that wrote nothing leaves no half-made row behind.
    if (m_rs && m_rs->editMode() == Recordset::EditMode::Adding)
        m_rs->cancelUpdate();
}

void DataGrid::deleteSelectedRow()
{
    // Does nothing unless deleting is allowed and a record set is bound; Delete is still consumed
    // by eventFilter.
    if (!m_allowDelete || !m_rs)
        return;
    const int row = m_view->currentIndex().row();
    if (row < 0 || row >= m_rs->recordCount())
        return;
    try {
        // Moves first so the record deleted is the one selected in the view, whatever the record
        // set's position was.
        m_rs->moveTo(row);
        m_rs->deleteCurrent();
    } catch (const std::exception& e) {
        reportWriteFailure(describe(e));
    }
}

bool DataGrid::editCell(int row, int column, const QString& text)
{
    // Goes through setData, so a test edit meets the same model checks as one typed in a cell.
    return m_model->setData(m_model->index(row, column), text, Qt::EditRole);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While a cell is being edited its editor takes the keys, so this is a row delete.
        if (key->key() == Qt::Key_Delete) {
            deleteSelectedRow();
            // Returning true consumes Delete even when deleting is off, so the view never handles
            // it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::reportWriteFailure(const QString& description)
{
    // Without an owner name the source is reported as "DataGrid"; the other two values pass to
    // reportError unchanged.
    reportError(description, m_ownerName.isEmpty() ? QStringLiteral("DataGrid") : m_ownerName,
                QStringLiteral("DataGrid1_Error"), 100);
}

} // namespace corvane

/*
 * Shows a Recordset as a table. Rows are the record positions, followed by an empty new-row line
 * while adding is allowed; columns are the fields plus an optional computed column at index
 * fieldCount(). Any structural signal resets the whole model, while a changed row only redraws
 * that row. Writing a cell either adds a record or moves to its row, then sets the field as text
 * and updates. On an error it cancels the update, resets the model and emits writeFailed.
 */
#include "recordsetmodel.h"

#include "apperror.h"
#include "shortdate.h"

#include <QLocale>

namespace corvane {

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(RecordsetPtr rs)
{
    beginResetModel();
    // Cuts the old record set's signals so that its later changes no longer reset this model.
    if (m_rs)
        disconnect(m_rs.get(), nullptr, this, nullptr);
    m_rs = std::move(rs);
    m_readOnly.clear();
    if (m_rs) {
        // Structural changes are few and the view is lazy, so a reset is cheap and safe.
        connect(m_rs.get(), &Recordset::reset, this, &RecordsetModel::resetAll);
        connect(m_rs.get(), &Recordset::rowInserted, this, &RecordsetModel::resetAll);
        connect(m_rs.get(), &Recordset::rowRemoved, this, &RecordsetModel::resetAll);
        connect(m_rs.get(), &Recordset::rowChanged, this, [this](int pos) {
            if (pos >= 0 && pos < rowCount())
                emit dataChanged(index(pos, 0), index(pos, columnCount() - 1));
        });
    }
    endResetModel();
}

void RecordsetModel::resetAll()
{
    beginResetModel();
    endResetModel();
}

void RecordsetModel::setAllowAddNew(bool on)
{
    if (on == m_allowAddNew)
        return;
    // A reset, because the row count changes by the new-row line.
    beginResetModel();
    m_allowAddNew = on;
    endResetModel();
}

void RecordsetModel::setAllowUpdate(bool on)
{
    // Read only by flags(), so no reset is needed.
    m_allowUpdate = on;
}

void RecordsetModel::setColumnReadOnly(int column, bool readOnly)
{
    if (readOnly)
        m_readOnly.insert(column);
    else
        m_readOnly.remove(column);
}

void RecordsetModel::setExtraColumn(const QString& caption, std::function<QString(int)> text)
{
    beginResetModel();
    m_extraCaption = caption;
    m_extraText = caption.isEmpty() ? nullptr : std::move(text);
    endResetModel();
}

int RecordsetModel::extraColumn() const
{
    // With 5 fields and a text function, the extra column is index 5; otherwise -1, which matches
    // no column.
    return m_rs && m_extraText ? m_rs->fieldCount() : -1;
}

bool RecordsetModel::isNewRowLine(int row) const
{
    // The new-row line sits at index recordCount(): with 10 records it is row 10.
    return m_allowAddNew && m_rs && row == m_rs->recordCount();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    // A closed record set shows no rows but keeps its columns.
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->recordCount() + (m_allowAddNew ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rs)
        return 0;
    return m_rs->fieldCount() + (m_extraText ? 1 : 0);
}

QString RecordsetModel::displayText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatShortDate(value.toDate());
    case QMetaType::Double:
        // Up to 15 significant digits in the user's locale, with group separators removed, so
        // 1234.5 never shows as 1,234.5.
        return QLocale().toString(value.toDouble(), 'g', 15).remove(QLocale().groupSeparator());
    case QMetaType::QByteArray:
        return value.toByteArray().isEmpty() ? QString() : QStringLiteral("(picture)");
    default:
        return value.toString();
    }
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!m_rs || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    if (isNewRowLine(index.row()))
        return QVariant();
    if (index.column() == extraColumn())
        return role == Qt::DisplayRole ? m_extraText(index.row()) : QVariant();
    const QString text = displayText(m_rs->valueAt(index.row(), index.column()));
    if (role == Qt::DisplayRole && !m_shownText.isEmpty()) {
        const auto shown = m_shownText.constFind(m_rs->fieldName(index.column()));
        if (shown != m_shownText.cend())
            return (*shown)(text);
    }
    return text;
}

void RecordsetModel::setShownText(const QString& name, std::function<QString(const QString&)> shown)
{
    m_shownText.insert(name, std::move(shown));
}

void RecordsetModel::setColumnCaptions(std::function<QString(const QString&)> caption)
{
    m_columnCaption = std::move(caption);
    if (m_rs && columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_rs)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        if (section == extraColumn())
            return m_extraCaption;
        const QString name = m_rs->fieldName(section);
        return m_columnCaption ? m_columnCaption(name) : name;
    }
    // Rows have no header except the star that marks the new-row line.
    return isNewRowLine(section) ? QStringLiteral("*") : QVariant();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_rs || index.column() == extraColumn())
        return f;
    const bool writable = m_rs->isUpdatable() && !m_readOnly.contains(index.column()) &&
                          (isNewRowLine(index.row()) ? m_allowAddNew : m_allowUpdate);
    if (writable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_rs || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        if (isNewRowLine(index.row())) {
            // Nothing typed on the new-row line adds nothing.
            if (value.toString().isEmpty())
                return false;
            m_rs->addNew();
        } else {
            // Compared with the displayed text, so an edit that changes nothing writes nothing and
            // leaves the current record where it is.
            const QString before = displayText(m_rs->valueAt(index.row(), index.column()));
            if (before == value.toString())
                return false;
            m_rs->moveTo(index.row());
        }
        m_rs->setValue(index.column(), value.toString());
        m_rs->update();
        return true;
    } catch (const std::exception& e) {
        // Drops the pending edit; the reset then redraws every row from the record set as it
        // stands.
        m_rs->cancelUpdate();
        resetAll();
        emit writeFailed(describe(e));
        return false;
    }
}

} // namespace corvane

/*
 * Presents a RollCall as a Qt table model with fixed columns: four of student details, four status
 * columns shown as check states, and a note. Every change goes through setRoll, setChoice,
 * setNote, allPresent or save. Each of these updates the held RollCall and then announces the
 * change. Row edits emit dataChanged over all columns of the touched rows, followed by
 * choicesChanged, while a new roll resets the whole model. The note column shows a text composed
 * from the typed note and remarks about the row, but edits write only the typed note, and only
 * where takesNote allows.
 */
#include "rollcallmodel.h"

#include <QBrush>
#include <QColor>
#include <QStringList>

namespace corvane {

namespace {

// Gives the stored status as text, or "no status" when the entry's status is an invalid QVariant.
QString storedText(const QVariant& status)
{
    return status.isValid() ? status.toString() : QStringLiteral("no status");
}

} // namespace

RollCallModel::RollCallModel(QObject* parent) : QAbstractTableModel(parent) {}

// With the Column enum's order, only columns 4 to 7 give a status; every other column, including
// Name and Note, gives nullopt, which callers use to tell status cells from the rest.
std::optional<RollStatus> RollCallModel::statusOfColumn(int column)
{
    switch (column) {
    case PresentColumn:
        return RollStatus::Present;
    case ExcusedColumn:
        return RollStatus::Excused;
    case UnexcusedColumn:
        return RollStatus::Unexcused;
    case NoneColumn:
        return RollStatus::None;
    default:
        return std::nullopt;
    }
}

int RollCallModel::columnOfStatus(RollStatus status)
{
    switch (status) {
    case RollStatus::Present:
        return PresentColumn;
    case RollStatus::Excused:
        return ExcusedColumn;
    case RollStatus::Unexcused:
        return UnexcusedColumn;
    // None leaves the switch for the shared return below, so any value not listed also maps to
    // NoneColumn.
    case RollStatus::None:
        break;
    }
    return NoneColumn;
}

void RollCallModel::setRoll(RollCall roll)
{
    // A reset is used rather than dataChanged because the row count may differ between rolls;
    // choicesChanged follows once the new roll is in place.
    beginResetModel();
    m_roll = std::move(roll);
    endResetModel();
    emit choicesChanged();
}

void RollCallModel::setChoice(int row, RollStatus status)
{
    // Out-of-range rows are ignored without any signal.
    if (row < 0 || row >= m_roll.rowCount())
        return;
    m_roll.setChoice(row, status);
    rowsChanged(row, row);
}

int RollCallModel::allPresent()
{
    const int changed = m_roll.allPresent();
    // Signals go out only when the roll reports at least one changed row; the count is handed back
    // to the caller either way.
    if (changed > 0)
        rowsChanged(0, m_roll.rowCount() - 1);
    return changed;
}

void RollCallModel::save(const std::shared_ptr<Connection>& conn)
{
    m_roll.save(conn);
    // The guard keeps rowsChanged from getting (0, -1) on an empty roll. Every row is refreshed so
    // that roles read from the saved state, such as the background from row.changed(), are read
    // again.
    if (m_roll.rowCount() > 0)
        rowsChanged(0, m_roll.rowCount() - 1);
}

void RollCallModel::rowsChanged(int first, int last)
{
    // The range covers every column because one change can alter all four check states, the note
    // text and the background; e.g. rowsChanged(2, 2) spans index(2, 0) to index(2, 8).
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
    emit choicesChanged();
}

int RollCallModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: a valid parent has no children.
    return parent.isValid() ? 0 : m_roll.rowCount();
}

int RollCallModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void RollCallModel::setNote(int row, const QString& note)
{
    if (row < 0 || row >= m_roll.rowCount())
        return;
    m_roll.setNote(row, note);
    rowsChanged(row, row);
}

bool RollCallModel::takesNote(int row) const
{
    // The range test comes first so rows() is never indexed outside the roll; the roll must keep
    // notes and the row itself must take one.
    return row >= 0 && row < m_roll.rowCount() && m_roll.keepsNotes() &&
           m_roll.rows()[size_t(row)].takesNote();
}

QString RollCallModel::note(const RollRow& row) const
{
    // What was typed comes first; what the list itself has to say follows. A
    // row chosen to have no entry keeps no note.
    QStringList notes;
    if (!row.note.isEmpty() && row.choice != RollStatus::None)
        notes << row.note;
    // For a row that has left its group, the group's kind decides whether the level or the room is
    // named; e.g. a level group and an empty level give "Now in no level", while room "B2" in a
    // room group gives "Now in B2".
    if (row.leftGroup) {
        const bool level = m_roll.group().kind == RollGroup::Kind::Level;
        const QString now = level ? row.level : row.room;
        notes << (now.isEmpty() ? (level ? QStringLiteral("Now in no level")
                                         : QStringLiteral("Now in no room"))
                                : QStringLiteral("Now in %1").arg(now));
    }
    // With several entries, each stored status is listed; e.g. two entries holding "X" and an
    // invalid status give "2 entries: X, no status; one stays" when row.choice is set, and "choose
    // one" otherwise.
    if (row.entries.size() > 1) {
        QStringList statuses;
        for (const RollEntry& e : row.entries)
            statuses << storedText(e.status);
        notes << QStringLiteral("%1 entries: %2; %3")
                     .arg(row.entries.size())
                     .arg(statuses.join(QStringLiteral(", ")))
                     .arg(row.choice ? QStringLiteral("one stays") : QStringLiteral("choose one"));
    } else if (row.entries.size() == 1 && !row.recorded()) {
        // A single entry is remarked on only when the row does not count as recorded.
        notes << QStringLiteral("Recorded as %1").arg(storedText(row.entries.front().status));
    }
    // With no parts, the result is an empty string.
    return notes.join(QStringLiteral("; "));
}

QVariant RollCallModel::data(const QModelIndex& index, int role) const
{
    // Only the row needs checking: statusOfColumn and the column switches give nothing for unknown
    // columns.
    if (!index.isValid() || index.row() >= m_roll.rowCount())
        return QVariant();
    const RollRow& row = m_roll.rows()[size_t(index.row())];
    const std::optional<RollStatus> status = statusOfColumn(index.column());
    switch (role) {
    case Qt::EditRole:
        // The edit role gives an editor only the typed note; for every other column it falls
        // through to the display text.
        if (index.column() == NoteColumn)
            return row.note;
        [[fallthrough]];
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return row.name;
        case NumberColumn:
            return row.studentNumber;
        case LevelColumn:
            return row.level;
        case RoomColumn:
            return row.room;
        case NoteColumn:
            // The displayed note is the composed text, typed part plus remarks.
            return note(row);
        default:
            return QVariant();
        }
    case Qt::CheckStateRole:
        if (!status)
            return QVariant();
        // The status cell whose status equals row.choice is Checked, and the others are Unchecked.
        return row.choice == status ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        if (status)
            return *status == RollStatus::None ? QStringLiteral("None") : rollStatusText(*status);
        if (index.column() != NoteColumn)
            return QVariant();
        // When notes are kept but this row takes none and has no remarks, the tooltip says how to
        // make it editable instead of staying empty.
        if (m_roll.keepsNotes() && !row.takesNote() && note(row).isEmpty())
            return QStringLiteral("Choose a status to add a note");
        return note(row);
    case Qt::BackgroundRole:
        // Changes not yet saved stand out.
        return row.changed() ? QBrush(QColor(255, 243, 196)) : QVariant();
    case Qt::ForegroundRole:
        return row.leftGroup ? QBrush(QColor(110, 110, 110)) : QVariant();
    default:
        return QVariant();
    }
}

bool RollCallModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && index.column() == NoteColumn && role == Qt::EditRole) {
        // A refused note edit returns false and changes nothing.
        if (!takesNote(index.row()))
            return false;
        setNote(index.row(), value.toString());
        return true;
    }
    const std::optional<RollStatus> status = statusOfColumn(index.column());
    // Status cells act like option buttons: only Checked chooses. An Unchecked value is refused,
    // so a choice can only be replaced by choosing another column, never cleared by unticking.
    if (!index.isValid() || role != Qt::CheckStateRole || !status || value.toInt() != Qt::Checked)
        return false;
    setChoice(index.row(), *status);
    return true;
}

QVariant RollCallModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles keep the base class behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return QStringLiteral("Name");
    case NumberColumn:
        return QStringLiteral("Student ID");
    case LevelColumn:
        return QStringLiteral("Level");
    case RoomColumn:
        return QStringLiteral("Room");
    case NoneColumn:
        return QStringLiteral("None");
    case NoteColumn:
        return QStringLiteral("Note");
    default:
        // Among the real columns, only Present, Excused and Unexcused reach here, and each is
        // named by rollStatusText.
        return rollStatusText(*statusOfColumn(section));
    }
}

Qt::ItemFlags RollCallModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Status cells need no editable flag because the delegate sets them through setData on a
    // click.
    if (index.column() == NoteColumn && takesNote(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace corvane

/*
 * Holds the list of year moves and shows it as a flat table of seven columns, one row per student.
 * setPlan swaps in a whole plan, and setData changes one row at a time. An edit to one cell can
 * change other cells in the same row: the outcome, the reason and the new level and room are kept
 * in step with each other. Every accepted change emits movesChanged, and repeatsMarked is emitted
 * only when a row's "repeats" mark is set or cleared.
 */
#include "yearmovesmodel.h"

namespace corvane {

using years::YearMove;

YearMovesModel::YearMovesModel(QObject* parent) : QAbstractTableModel(parent) {}

void YearMovesModel::setPlan(years::YearStepPlan plan)
{
    // A reset, not row signals, because the whole list of moves is replaced at once.
    beginResetModel();
    m_plan = std::move(plan);
    endResetModel();
    emit movesChanged();
}

QString YearMovesModel::outcomeText(YearMove::Outcome outcome)
{
    switch (outcome) {
    case YearMove::Outcome::Moves:
        return tr("Moves up");
    case YearMove::Outcome::Leaves:
        return tr("Leaves");
    case YearMove::Outcome::Stays:
        break;
    }
    // Stays, and any outcome value not listed above, both read as "Stays".
    return tr("Stays");
}

QStringList YearMovesModel::outcomeTexts()
{
    // setData turns a position in this list straight into an outcome value, so this order must
    // follow the order of the outcome enum.
    return {outcomeText(YearMove::Outcome::Moves), outcomeText(YearMove::Outcome::Leaves),
            outcomeText(YearMove::Outcome::Stays)};
}

int YearMovesModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no row has children.
    return parent.isValid() ? 0 : int(m_plan.moves.size());
}

int YearMovesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant YearMovesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Student:
        return tr("Student");
    case Level:
        return tr("Level");
    case Room:
        return tr("Room");
    case Outcome:
        return tr("Next Year");
    case Reason:
        return tr("Why");
    case NewLevel:
        return tr("New Level");
    case NewRoom:
        return tr("New Room");
    }
    return {};
}

QVariant YearMovesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_plan.moves.size())
        return {};
    // EditRole gives the same text as DisplayRole, so an editor starts from what the cell shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const YearMove& m = m_plan.moves[index.row()];
    const bool leaves = m.outcome == YearMove::Outcome::Leaves;
    switch (index.column()) {
    case Student:
        return m.name;
    case Level:
        return m.fromLevel;
    case Room:
        return m.fromRoom;
    case Outcome:
        return outcomeText(m.outcome);
    case Reason:
        // Only a student who stays has a reason; the other outcomes leave the cell blank.
        return m.outcome == YearMove::Outcome::Stays ? years::reasonText(m.reason) : QString();
    case NewLevel:
        return leaves ? QString() : m.toLevel;
    case NewRoom:
        return leaves ? QString() : m.toRoom;
    }
    return {};
}

Qt::ItemFlags YearMovesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int c = index.column();
    // Only the next-year outcome, the new level and the new room can be changed by the office.
    if (c == Outcome || c == NewLevel || c == NewRoom)
        f |= Qt::ItemIsEditable;
    return f;
}

bool YearMovesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_plan.moves.size())
        return false;
    YearMove& m = m_plan.moves[index.row()];
    const QString text = value.toString();
    switch (index.column()) {
    case Outcome: {
        const int chosen = int(outcomeTexts().indexOf(text));
        // Text that matches none of the outcome names is refused without any change.
        if (chosen < 0)
            return false;
        const auto outcome = YearMove::Outcome(chosen);
        if (outcome == m.outcome)
            return false;
        // Taken before the change so that repeatsMarked fires only when the Repeats mark is set or
        // cleared.
        const bool repeated = m.reason == YearMove::Reason::Repeats;
        m.outcome = outcome;
        if (outcome == YearMove::Outcome::Stays) {
            // Kept at the same level by the office: the student repeats it.
            m.toLevel = m.fromLevel;
            m.toRoom = m.fromRoom;
            m.reason =
                m.fromLevel.isEmpty() ? YearMove::Reason::NoLevel : YearMove::Reason::Repeats;
        } else {
            m.reason = YearMove::Reason::None;
            // Moved up by hand: to where the levels' order leads, when it leads anywhere.
            if (outcome == YearMove::Outcome::Moves && m.toLevel == m.fromLevel &&
                !m.nextLevel.isEmpty()) {
                m.toLevel = m.nextLevel;
                m.toRoom = m.nextRoom;
            }
        }
        if ((m.reason == YearMove::Reason::Repeats) != repeated)
            emit repeatsMarked(m.student, !repeated);
        break;
    }
    case NewLevel:
    case NewRoom:
        // A student who leaves has no new level or room to set.
        if (m.outcome == YearMove::Outcome::Leaves)
            return false;
        (index.column() == NewLevel ? m.toLevel : m.toRoom) = text.trimmed();
        // Example: from level 3, room B, with targets 3 and C. Setting the new room to B makes the
        // targets equal the old ones, so a Moves row becomes Stays with reason Changed.
        if (m.toLevel != m.fromLevel || m.toRoom != m.fromRoom) {
            m.outcome = YearMove::Outcome::Moves;
            m.reason = YearMove::Reason::None;
        } else if (m.outcome == YearMove::Outcome::Moves) {
            m.outcome = YearMove::Outcome::Stays;
            m.reason = YearMove::Reason::Changed;
        }
        break;
    default:
        return false;
    }
    // The whole row is reported, because an edit to one cell can change the outcome, reason and
    // target cells of that row.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit movesChanged();
    return true;
}

} // namespace corvane

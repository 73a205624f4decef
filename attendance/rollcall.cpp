/*
 * Loads one day's attendance for a level, a room or a given list of students, keeps the user's
 * choices beside the stored entries, and turns the difference into a plan that save writes in one
 * transaction. load reads the group's students, adds those a roll call of the same level or room
 * took that day who have since left it, sorts the rows, then attaches each student's entries of
 * the day and seeds each row's choice and note from them. plan compares each changed row's choice
 * with its entries: it inserts when there are none, removes all entries for None, and otherwise
 * keeps one entry, updates it and removes the rest. save checks every step against entries changed
 * elsewhere, commits, and only then rewrites the rows so they no longer count as changed. The
 * remaining functions build the dialog's questions, the lists of classes and the IDs a list shows.
 */
#include "rollcall.h"

#include "connection.h"
#include "levelorder.h"
#include "recordset.h"
#include "schoolyears.h"
#include "shortdate.h"

#include <QCollator>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

namespace corvane {

namespace {

// The class (level and room) each entry was taken in by a roll call (see the
// schema). A register that could not be upgraded has no such table; its roll
// calls remember nothing of the kind.
const QString kClassesTable = QStringLiteral("Student Attendance Classes");
// The note a roll call keeps with an entry; likewise absent from a register
// that could not be upgraded.
const QString kNotesTable = QStringLiteral("Student Attendance Notes");

// IDs go into a statement as a bound list of at most this many values, which
// both engines take in one statement.
constexpr qsizetype kIdsPerStatement = 500;

// Calls `body` with "?, ?, ..." and the values for each part of the IDs.
template <class Body> void forEachIdPart(const QList<qint64>& ids, Body&& body)
{
    // The IDs go out in slices of kIdsPerStatement. For example, 1203 IDs call `body` three times,
    // with 500, 500 and 203 marks. An empty list never calls it, so callers with no IDs run no
    // statement.
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const QList<qint64> part = ids.mid(from, kIdsPerStatement);
        QStringList marks;
        QVector<QVariant> values;
        for (qint64 id : part) {
            marks << QStringLiteral("?");
            values << id;
        }
        body(marks.join(QStringLiteral(", ")), values);
    }
}

QString text(const QVariant& v)
{
    // An invalid variant gives the empty text.
    return v.isValid() ? v.toString() : QString();
}

// "Last, First", or the one name that is there: a blank last or first name
// leaves no stray comma.
QString filedName(const QVariant& last, const QVariant& first)
{
    // Both names are trimmed before the test. For example, "Smith" with a blank first name gives
    // "Smith", and two blank names give the empty text.
    const QString l = text(last).trimmed();
    const QString f = text(first).trimmed();
    if (l.isEmpty() || f.isEmpty())
        return l.isEmpty() ? f : l;
    return l + QStringLiteral(", ") + f;
}

// The students of the `where` clause, as rows without entries.
std::vector<RollRow> readStudents(Connection& conn, const QString& where,
                                  const QVector<QVariant>& params, bool leftGroup)
{
    // `where` is pasted into the statement as it stands, so callers put only fixed text and "?"
    // marks in it. The values go through `params`, in the order of the marks.
    Statement st(conn,
                 QStringLiteral("SELECT \"Last Name\", \"First Name\", \"ID\", \"Student "
                                "ID\", \"Level\", \"Room\" FROM \"Students Extended\" WHERE ") +
                     where);
    st.bindAll(params);
    std::vector<RollRow> rows;
    while (st.step()) {
        RollRow row;
        row.name = filedName(st.column(0), st.column(1));
        row.student = st.column(2).toLongLong();
        row.studentNumber = text(st.column(3));
        row.level = text(st.column(4));
        row.room = text(st.column(5));
        // Every row of one call gets the same mark, so members and leavers are read in separate
        // calls.
        row.leftGroup = leftGroup;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The students of the IDs (each once), as rows without entries.
std::vector<RollRow> readStudentsById(Connection& conn, const QList<qint64>& ids, bool leftGroup,
                                      const QString& also = QString())
{
    // The set drops duplicates and sorts the IDs, so a student listed twice gets one row. `also`
    // is added to each slice's clause, so a filter such as the leavers' one applies in every
    // slice.
    const std::set<qint64> distinct(ids.begin(), ids.end());
    std::vector<RollRow> rows;
    forEachIdPart(QList<qint64>(distinct.begin(), distinct.end()),
                  [&](const QString& marks, const QVector<QVariant>& values) {
                      std::vector<RollRow> part = readStudents(
                          conn, QStringLiteral("\"ID\" IN (") + marks + QLatin1Char(')') + also,
                          values, leftGroup);
                      std::move(part.begin(), part.end(), std::back_inserter(rows));
                  });
    return rows;
}

// Students whom a roll call of this level or room took on the day and who are
// no longer in it.
QList<qint64> studentsWhoLeft(Connection& conn, const QString& day, const RollGroup& group,
                              const std::vector<RollRow>& members)
{
    // A list of students has no level or room to have left. Without the classes table no entry
    // recorded its class, so there is nothing to find.
    if (group.kind == RollGroup::Kind::Students || !conn.hasTable(kClassesTable))
        return {};
    // The column name is one of two fixed texts; only the level's or room's name is bound.
    const QString column = group.kind == RollGroup::Kind::Level ? QStringLiteral("\"Level\"")
                                                                : QStringLiteral("\"Room\"");
    Statement st(conn, QStringLiteral("SELECT DISTINCT a.\"Student\" FROM \"Student Attendance\" "
                                      "AS a JOIN \"Student Attendance Classes\" AS c ON "
                                      "c.\"Attendance\" = a.\"ID\" WHERE a.\"Attendance Date\" = ? "
                                      "AND c.") +
                           column + QStringLiteral(" = ?"));
    st.bindAll({day, group.name});
    QList<qint64> left;
    while (st.step()) {
        const qint64 student = st.column(0).toLongLong();
        // Students still in the group are rows already; only the others are returned, so no one is
        // listed twice.
        if (std::none_of(members.begin(), members.end(),
                         [&](const RollRow& r) { return r.student == student; }))
            left << student;
    }
    return left;
}

QString conflictMessage(const QDate& day)
{
    return QStringLiteral("The attendance of %1 was changed elsewhere after this list was shown, "
                          "so nothing was saved.")
        .arg(formatShortDate(day));
}

} // namespace

QString rollStatusText(RollStatus status)
{
    // None has no stored text. rollStatusOf never maps the empty text back to a status.
    switch (status) {
    case RollStatus::Present:
        return QStringLiteral("Present");
    case RollStatus::Excused:
        return QStringLiteral("Absent - Excused");
    case RollStatus::Unexcused:
        return QStringLiteral("Absent - Unexcused");
    case RollStatus::None:
        break;
    }
    return QString();
}

std::optional<RollStatus> rollStatusOf(const QVariant& stored)
{
    if (!stored.isValid())
        return std::nullopt;
    const QString t = stored.toString();
    // The match is exact. A stored "present" in lower case gives nothing, and the row's recorded()
    // is then nothing too.
    for (RollStatus s : {RollStatus::Present, RollStatus::Excused, RollStatus::Unexcused})
        if (t == rollStatusText(s))
            return s;
    return std::nullopt;
}

// For example: no entries gives None, two entries give nothing, and one entry holding "Absent -
// Excused" gives Excused.
std::optional<RollStatus> RollRow::recorded() const
{
    if (entries.empty())
        return RollStatus::None;
    if (entries.size() > 1)
        return std::nullopt;
    return rollStatusOf(entries.front().status);
}

QString RollRow::storedNote() const
{
    // These are the distinct non-empty notes in entry order. For example, "late", "", "late",
    // "bus" gives "late; bus".
    QStringList notes;
    for (const RollEntry& e : entries)
        if (!e.note.isEmpty() && !notes.contains(e.note))
            notes << e.note;
    return notes.join(QStringLiteral("; "));
}

bool RollRow::changed() const
{
    // A row without a choice is never a change. Rows whose stored status is unreadable therefore
    // stay as stored until the user picks one.
    if (!choice)
        return false;
    if (entries.size() > 1)
        return true; // choosing settles which entry stays
    const auto stored = recorded();
    if (!stored || *stored != *choice)
        return true;
    // The note counts only when the choice keeps an entry, so choosing None ignores whatever note
    // is typed. For example, stored Present with note "late", chosen Present with an empty note,
    // is a change.
    return takesNote() && note != storedNote();
}

bool RollPlan::writesNotes() const
{
    // Any Note counts, even an empty one, since it deletes from the notes table; an insert counts
    // only when it carries text.
    return !notes.empty() || std::any_of(inserts.begin(), inserts.end(),
                                         [](const Insert& i) { return !i.note.isEmpty(); });
}

RollCall RollCall::load(const std::shared_ptr<Connection>& conn, const QDate& day,
                        const RollGroup& group)
{
    if (!conn)
        throw AppError(QStringLiteral("The database connection is not open."));
    if (!day.isValid())
        throw AppError(QStringLiteral("Choose the day whose attendance is taken."));
    RollCall roll;
    roll.m_day = day;
    roll.m_group = group;
    const QString iso = day.toString(Qt::ISODate);

    // Students who have left by the day are no longer called.
    const QString there = conn->hasTable(QStringLiteral("Students Left"))
                              ? QStringLiteral(" AND \"ID\" NOT IN ") + years::leftBy(day)
                              : QString();
    // `there` is added to every kind of group, so students listed in Students Left by the day are
    // not called, whichever way the class was chosen.
    switch (group.kind) {
    case RollGroup::Kind::Level:
        roll.m_rows =
            readStudents(*conn, QStringLiteral("\"Level\" = ?") + there, {group.name}, false);
        break;
    case RollGroup::Kind::Room:
        roll.m_rows =
            readStudents(*conn, QStringLiteral("\"Room\" = ?") + there, {group.name}, false);
        break;
    case RollGroup::Kind::Students:
        roll.m_rows = readStudentsById(*conn, group.students, false, there);
        break;
    }
    // Read once here; the rows' notes below are empty when the table is missing, since NULL is
    // selected instead.
    roll.m_keepsNotes = conn->hasTable(kNotesTable);
    // Leavers are read without `there`, so a student who has left the school since is still listed
    // with the entry taken that day.
    const QList<qint64> left = studentsWhoLeft(*conn, iso, group, roll.m_rows);
    if (!left.isEmpty()) {
        std::vector<RollRow> more = readStudentsById(*conn, left, true);
        std::move(more.begin(), more.end(), std::back_inserter(roll.m_rows));
    }

    // Numeric, case-insensitive order puts "Grade 2" before "grade 10". Ties fall to the student
    // number and then the ID, so two loads of the same rows sort alike.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::sort(roll.m_rows.begin(), roll.m_rows.end(), [&](const RollRow& a, const RollRow& b) {
        if (const int c = collator.compare(a.name, b.name))
            return c < 0;
        if (const int c = collator.compare(a.studentNumber, b.studentNumber))
            return c < 0;
        return a.student < b.student;
    });

    // rowOf is built after sorting because the sort moves rows. It maps each student to the index
    // their entries are attached to.
    std::map<qint64, int> rowOf;
    QList<qint64> ids;
    for (int i = 0; i < roll.rowCount(); ++i) {
        rowOf[roll.m_rows[size_t(i)].student] = i;
        ids << roll.m_rows[size_t(i)].student;
    }
    // A student's entries all come in one part, oldest first.
    const QString note = roll.m_keepsNotes ? QStringLiteral("n.\"Note\"") : QStringLiteral("NULL");
    const QString notes = roll.m_keepsNotes ? QStringLiteral(" LEFT JOIN \"Student Attendance "
                                                             "Notes\" AS n ON n.\"Attendance\" = "
                                                             "a.\"ID\"")
                                            : QString();
    // `values` is taken by copy so the date can go first, matching the first "?". Since slices
    // split by student, each student's entries arrive in one statement, ordered by ID.
    forEachIdPart(ids, [&](const QString& marks, QVector<QVariant> values) {
        Statement st(*conn, QStringLiteral("SELECT a.\"ID\", a.\"Student\", a.\"Status\", ") +
                                note + QStringLiteral(" FROM \"Student Attendance\" AS a") + notes +
                                QStringLiteral(" WHERE a.\"Attendance Date\" = ? AND a.\"Student\" "
                                               "IN (") +
                                marks + QStringLiteral(") ORDER BY a.\"ID\""));
        values.prepend(iso);
        st.bindAll(values);
        while (st.step()) {
            // Only students who are rows here receive entries.
            const auto it = rowOf.find(st.column(1).toLongLong());
            if (it != rowOf.end())
                roll.m_rows[size_t(it->second)].entries.push_back(
                    RollEntry{st.column(0).toLongLong(), st.column(2), text(st.column(3))});
        }
    });
    // Seeding from what is stored makes a fresh load have no changes. Several entries or an
    // unknown text leave the choice empty.
    for (RollRow& row : roll.m_rows) {
        row.choice = row.recorded();
        row.note = row.storedNote();
    }
    return roll;
}

int RollCall::rowOfStudent(qint64 student) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[size_t(i)].student == student)
            return i;
    return -1;
}

void RollCall::setChoice(int row, RollStatus status)
{
    // at() throws std::out_of_range for a row outside the list.
    m_rows.at(size_t(row)).choice = status;
}

void RollCall::setNote(int row, const QString& note)
{
    m_rows.at(size_t(row)).note = note.trimmed();
}

int RollCall::allPresent()
{
    int changed = 0;
    for (RollRow& row : m_rows) {
        // Only rows whose choice is None become Present. Rows with no choice (several entries or
        // an unknown text) are left alone, as are leavers.
        if (!row.leftGroup && row.choice == RollStatus::None) {
            row.choice = RollStatus::Present;
            ++changed;
        }
    }
    return changed;
}

void RollCall::takeChoicesFrom(const RollCall& other)
{
    for (const RollRow& theirs : other.m_rows) {
        // Only changed rows are carried over, matched by student ID. Choices of students not
        // listed here are dropped.
        const int row = theirs.changed() ? rowOfStudent(theirs.student) : -1;
        if (row >= 0) {
            m_rows[size_t(row)].choice = theirs.choice;
            m_rows[size_t(row)].note = theirs.note;
        }
    }
}

bool RollCall::hasChanges() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const RollRow& r) { return r.changed(); });
}

RollPlan RollCall::plan() const
{
    // For example, a row with no entries chosen Excused gives one Insert. Entries [Present 7,
    // Excused 9] chosen Excused keep 9 and remove 7, marking it second even though it is the older
    // one.
    RollPlan plan;
    for (int i = 0; i < rowCount(); ++i) {
        const RollRow& row = m_rows[size_t(i)];
        if (!row.changed())
            continue;
        const RollStatus wanted = *row.choice;
        if (row.entries.empty()) {
            plan.inserts.push_back({i, wanted, row.note});
            continue;
        }
        if (wanted == RollStatus::None) {
            // Choosing None removes every entry; the first is not marked second, the rest are.
            for (size_t k = 0; k < row.entries.size(); ++k)
                plan.removals.push_back({i, row.entries[k].id, k > 0});
            continue;
        }
        // The entry that already holds the chosen status stays; when none
        // does, the oldest stays and takes it.
        size_t keep = 0;
        // The loop stops at the first entry with the chosen status.
        for (size_t k = 0; k < row.entries.size(); ++k) {
            if (rollStatusOf(row.entries[k].status) == wanted) {
                keep = k;
                break;
            }
        }
        // When no entry matched, keep is still 0 and the oldest takes the new status. For example,
        // [Excused 3, Unexcused 5] chosen Present updates 3 and removes 5.
        if (rollStatusOf(row.entries[keep].status) != wanted)
            plan.updates.push_back({i, row.entries[keep].id, wanted});
        // The row's note started as the joined notes of all its entries. With several entries, the
        // kept one therefore takes the joined text, e.g. "late; bus".
        if (row.entries[keep].note != row.note)
            plan.notes.push_back({i, row.entries[keep].id, row.note});
        for (size_t k = 0; k < row.entries.size(); ++k)
            if (k != keep)
                plan.removals.push_back({i, row.entries[k].id, true});
    }
    return plan;
}

void RollCall::save(const std::shared_ptr<Connection>& conn)
{
    if (!conn)
        throw AppError(QStringLiteral("The database connection is not open."));
    const RollPlan plan = this->plan();
    // With nothing planned, no tables are held and nothing is written.
    if (plan.isEmpty())
        return;
    const QString iso = m_day.toString(Qt::ISODate);
    std::vector<qint64> newIds;
    const bool classes = conn->hasTable(kClassesTable);
    const bool notes = conn->hasTable(kNotesTable);
    // Checked before beginWriting, so a refused save holds no tables and writes nothing.
    if (plan.writesNotes() && !notes)
        throw AppError(QStringLiteral("This register has no place for attendance notes yet, so "
                                      "nothing was saved. Remove the notes to save the rest, or "
                                      "open the register once with a user who may change its "
                                      "structure."));
    // Holds the day's tables from the start, so that another desk or program
    // writing them is waited for (or refused) before anything is written,
    // and what is checked below stays true until the commit.
    QStringList tables{QStringLiteral("Student Attendance")};
    if (classes)
        tables << kClassesTable;
    if (notes)
        tables << kNotesTable;
    conn->beginWriting(tables);
    // Any exception, a RollCallConflict included, rolls back and is rethrown. m_rows is touched
    // only after the commit, so the caller still has every choice.
    try {
        // New entries pass `replace` as true. Updated or annotated entries keep a class already
        // recorded and only get one filled in when it is missing.
        auto rememberClass = [&](const RollRow& row, qint64 entry, bool replace) {
            // A student who has left keeps the class the entry was taken in.
            if (!classes || row.leftGroup)
                return;
            const bool known =
                conn->scalar(QStringLiteral("SELECT 1 FROM \"Student Attendance Classes\" WHERE "
                                            "\"Attendance\" = ?"),
                             {entry})
                    .isValid();
            if (!known)
                conn->exec(QStringLiteral("INSERT INTO \"Student Attendance Classes\" "
                                          "(\"Attendance\", \"Level\", \"Room\") VALUES (?, ?, ?)"),
                           {entry, row.level, row.room});
            else if (replace)
                conn->exec(
                    QStringLiteral("UPDATE \"Student Attendance Classes\" SET \"Level\" = ?, "
                                   "\"Room\" = ? WHERE \"Attendance\" = ?"),
                    {row.level, row.room, entry});
        };
        // Deleting first leaves at most one note per entry; an empty note only deletes.
        auto writeNote = [&](qint64 entry, const QString& note) {
            conn->exec(QStringLiteral("DELETE FROM \"Student Attendance Notes\" WHERE "
                                      "\"Attendance\" = ?"),
                       {entry});
            if (!note.isEmpty())
                conn->exec(QStringLiteral("INSERT INTO \"Student Attendance Notes\" "
                                          "(\"Attendance\", \"Note\") VALUES (?, ?)"),
                           {entry, note});
        };
        // Inserts, updates, notes and removals run in this order inside the one transaction.
        for (const auto& insert : plan.inserts) {
            const RollRow& row = m_rows[size_t(insert.row)];
            // Never a second entry for the student and day, even one made
            // elsewhere since the list was read.
            if (conn->scalar(QStringLiteral("SELECT 1 FROM \"Student Attendance\" WHERE "
                                            "\"Student\" = ? AND \"Attendance Date\" = ?"),
                             {row.student, iso})
                    .isValid())
                throw RollCallConflict(conflictMessage(m_day));
            // newIds lines up with plan.inserts by index; the rows are rewritten from it after the
            // commit.
            newIds.push_back(
                conn->scalar(QStringLiteral("INSERT INTO \"Student Attendance\" (\"Student\", "
                                            "\"Attendance Date\", \"Status\") VALUES (?, ?, ?) "
                                            "RETURNING \"ID\""),
                             {row.student, iso, rollStatusText(insert.status)})
                    .toLongLong());
            rememberClass(row, newIds.back(), true);
            if (!insert.note.isEmpty())
                writeNote(newIds.back(), insert.note);
        }
        for (const auto& update : plan.updates) {
            const RollRow& row = m_rows[size_t(update.row)];
            // exec gives the number of rows changed. Matching student and date as well as ID means
            // an entry deleted or changed elsewhere changes 0 rows and raises the conflict.
            const int changed = conn->exec(
                QStringLiteral("UPDATE \"Student Attendance\" SET \"Status\" = ? WHERE \"ID\" = ? "
                               "AND \"Student\" = ? AND \"Attendance Date\" = ?"),
                {rollStatusText(update.status), update.entry, row.student, iso});
            if (changed != 1)
                throw RollCallConflict(conflictMessage(m_day));
            rememberClass(row, update.entry, false);
        }
        for (const auto& note : plan.notes) {
            const RollRow& row = m_rows[size_t(note.row)];
            // The entry must still be there for its note to mean anything.
            if (!conn->scalar(
                         QStringLiteral("SELECT 1 FROM \"Student Attendance\" WHERE \"ID\" = ? "
                                        "AND \"Student\" = ? AND \"Attendance Date\" = ?"),
                         {note.entry, row.student, iso})
                     .isValid())
                throw RollCallConflict(conflictMessage(m_day));
            // The note is written only after the entry is confirmed to still belong to this
            // student and day.
            writeNote(note.entry, note.note);
            rememberClass(row, note.entry, false);
        }
        for (const auto& removal : plan.removals) {
            const RollRow& row = m_rows[size_t(removal.row)];
            // An entry already gone elsewhere is what was wanted.
            conn->exec(QStringLiteral("DELETE FROM \"Student Attendance\" WHERE \"ID\" = ? AND "
                                      "\"Student\" = ? AND \"Attendance Date\" = ?"),
                       {removal.entry, row.student, iso});
            // The classes and notes rows are keyed by the entry's ID, so they are deleted with it.
            if (classes)
                conn->exec(QStringLiteral("DELETE FROM \"Student Attendance Classes\" WHERE "
                                          "\"Attendance\" = ?"),
                           {removal.entry});
            if (notes)
                conn->exec(QStringLiteral("DELETE FROM \"Student Attendance Notes\" WHERE "
                                          "\"Attendance\" = ?"),
                           {removal.entry});
        }
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }

    // Stored now: the rows show it, and their choices are no longer changes.
    for (size_t k = 0; k < plan.inserts.size(); ++k) {
        // newIds[k] is the ID that inserts[k] received.
        const auto& insert = plan.inserts[k];
        m_rows[size_t(insert.row)].entries = {
            RollEntry{newIds[k], rollStatusText(insert.status), insert.note}};
    }
    for (const auto& update : plan.updates)
        for (RollEntry& e : m_rows[size_t(update.row)].entries)
            if (e.id == update.entry)
                e.status = rollStatusText(update.status);
    for (const auto& note : plan.notes)
        for (RollEntry& e : m_rows[size_t(note.row)].entries)
            if (e.id == note.entry)
                e.note = note.note;
    // After these loops each changed row matches what was written, so changed() is false for it.
    for (const auto& removal : plan.removals)
        std::erase_if(m_rows[size_t(removal.row)].entries,
                      [&](const RollEntry& e) { return e.id == removal.entry; });
    // A row left without an entry keeps no note either.
    for (RollRow& row : m_rows)
        if (row.entries.empty())
            row.note.clear();
}

QString removalQuestion(const RollPlan& plan, const QDate& day)
{
    // For example, 3 removals, 1 of them second, give "Saving removes 3 attendance entries of
    // <day> (1 of them a second entry of its student). Do you want to remove them?".
    const auto count = qsizetype(plan.removals.size());
    const auto seconds = std::count_if(plan.removals.begin(), plan.removals.end(),
                                       [](const RollPlan::Remove& r) { return r.second; });
    QString question =
        count == 1
            ? QStringLiteral("Saving removes 1 attendance entry of %1").arg(formatShortDate(day))
            : QStringLiteral("Saving removes %1 attendance entries of %2")
                  .arg(count)
                  .arg(formatShortDate(day));
    // When every removal is second, the whole count is described that way. When none is, nothing
    // is added.
    if (seconds == count)
        question += count == 1
                        ? QStringLiteral(", a second entry of its student on that day")
                        : QStringLiteral(", all second entries of their students on that day");
    else if (seconds > 0)
        question += QStringLiteral(" (%1 of them %2)")
                        .arg(seconds)
                        .arg(seconds == 1 ? QStringLiteral("a second entry of its student")
                                          : QStringLiteral("second entries of their students"));
    return question + QStringLiteral(". Do you want to remove %1?")
                          .arg(count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QString unsavedQuestion(const QDate& day)
{
    return QStringLiteral("The attendance of %1 has changes that are not saved. Do you want to "
                          "save them?")
        .arg(formatShortDate(day));
}

RollClasses rollClasses(const std::shared_ptr<Connection>& conn)
{
    if (!conn)
        throw AppError(QStringLiteral("The database connection is not open."));
    // The statements read by this helper take no parameters, hence the empty bind.
    auto read = [&](const QString& sql) {
        QStringList out;
        Statement st(*conn, sql);
        st.bindAll({});
        while (st.step())
            out << st.column(0).toString();
        return out;
    };
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    RollClasses classes;
    // The school's order (Kindergarten before Grade 1), not the alphabet's;
    // then the levels students have that the list lacks.
    classes.levels = years::levelTitlesInOrder(*conn);
    // `<> ''` leaves out blank rooms. NULL rooms fail the comparison too, so they are left out as
    // well.
    classes.rooms =
        read(QStringLiteral("SELECT DISTINCT \"Room\" FROM \"Students\" WHERE \"Room\" <> ''"));
    // The rooms use the same case-insensitive, numeric order as the students' names.
    std::sort(classes.rooms.begin(), classes.rooms.end(), collator);
    return classes;
}

QList<qint64> shownStudentIds(const Recordset& list)
{
    QList<qint64> ids;
    const int column = list.fieldIndex(QStringLiteral("ID"));
    // Without an ID column the list offers no students, and the resulting group has none.
    if (column < 0)
        return ids;
    ids.reserve(list.recordCount());
    // IDs come in list order, duplicates kept; readStudentsById drops duplicates when the group is
    // loaded.
    for (int p = 0; p < list.recordCount(); ++p)
        ids << list.valueAt(p, column).toLongLong();
    return ids;
}

} // namespace corvane

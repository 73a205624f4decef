/*
 * Plans and carries out the move from the current school year to a new one, and undoes the last
 * such move. planYearStep reads the students still at the school when the new year begins, then
 * uses "Level Order" and the repeat marks to decide whether each one moves up, stays or leaves.
 * takeYearStep checks that the plan still matches the register and takes a backup. In one write it
 * then records a step with a "Year Step Students" row per change, applies it and opens the new
 * year. lastYearStep reads that record and lists what has changed since; undoYearStep reverses the
 * step only when that list is empty.
 */
#include "yearstep.h"

#include "apperror.h"
#include "changeorigin.h"
#include "connection.h"
#include "levelorder.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace corvane::years {

namespace {

QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

QVariant textOrNull(const QString& s)
{
    // A null string becomes SQL NULL, while an empty but non-null string is stored as empty text.
    return s.isNull() ? QVariant() : QVariant(s);
}

// The tables the move and its undo write; nobody else writes them meanwhile.
const QStringList& writtenTables()
{
    static const QStringList tables = {
        QStringLiteral("Students"),     QStringLiteral("Students Left"),
        QStringLiteral("School Years"), QStringLiteral("Student Years"),
        QStringLiteral("Year Steps"),   QStringLiteral("Year Step Students")};
    return tables;
}

// Rows in statements of many rows each: one round trip per batch on a server.
void insertRows(Connection& conn, const QString& table, const QStringList& columns,
                const QList<QVector<QVariant>>& rows)
{
    // Example: 450 rows run as two statements of 200 rows and one of 50. Each statement carries n
    // placeholder groups, so only full batches can share one prepared statement.
    constexpr int kBatch = 200;
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quoteIdentifier(c);
    // One row's placeholder group, such as "(?,?,?)" for three columns.
    const QString one = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(u',') +
                        QLatin1Char(')');
    const auto statement = [&](qsizetype n) {
        return QStringLiteral("INSERT INTO ") + quoteIdentifier(table) + QStringLiteral(" (") +
               quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") +
               QStringList(n, one).join(u',');
    };
    // On a file one statement of a whole batch serves every full batch.
    std::unique_ptr<Statement> full;
    for (qsizetype first = 0; first < rows.size(); first += kBatch) {
        const qsizetype n = std::min<qsizetype>(kBatch, rows.size() - first);
        QVector<QVariant> values;
        values.reserve(n * columns.size());
        for (qsizetype i = first; i < first + n; ++i)
            values += rows[i];
        // The short last batch, and every batch on a server, runs through exec with a statement
        // sized to it.
        if (n < kBatch || conn.isServer()) {
            conn.exec(statement(n), values);
            continue;
        }
        if (!full)
            full = std::make_unique<Statement>(conn, statement(kBatch));
        else
            sqlite3_reset(full->raw());
        full->bindAll(values);
        while (full->step()) {
        }
    }
}

struct Current {
    QString level;
    QString room;
};

// The students at the school when `to` begins, with their level and room now.
QHash<qint64, Current> studentsNow(Connection& conn, const SchoolYear& to)
{
    QHash<qint64, Current> now;
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Level\", \"Room\" FROM \"Students\" WHERE "
                                      "\"ID\" NOT IN ") +
                           leftBy(to.starts.addDays(-1)));
    st.bindAll({});
    while (st.step())
        now.insert(st.column(0).toLongLong(), {st.column(1).toString(), st.column(2).toString()});
    return now;
}

qint64 maxId(Connection& conn, const QString& table)
{
    // COALESCE gives 0 for an empty table.
    return conn
        .scalar(QStringLiteral("SELECT COALESCE(max(\"ID\"), 0) FROM ") + quoteIdentifier(table))
        .toLongLong();
}

} // namespace

QString reasonText(YearMove::Reason reason)
{
    switch (reason) {
    case YearMove::Reason::NoLevel:
        return QStringLiteral("no level");
    case YearMove::Reason::NoNextLevel:
        return QStringLiteral("no next level");
    case YearMove::Reason::Repeats:
        return QStringLiteral("repeats the year");
    case YearMove::Reason::Changed:
        return QStringLiteral("changed by hand");
    case YearMove::Reason::None:
        break;
    }
    // Reason::None, and any value outside the enum, gives an empty string.
    return QString();
}

YearStepPlan planYearStep(Connection& conn, const SchoolYear& to, const QDate& today)
{
    YearStepPlan plan;
    // currentYear creates the first year when the register has none, so planning can write.
    // leaveOn below is the earlier of that year's last day and today: with an end of 2026-08-31, a
    // move on 2026-07-10 leaves on 2026-07-10, and a move on 2026-09-03 on 2026-08-31.
    plan.from = currentYear(conn, today);
    plan.to = to;
    // Leavers left when the year ended, or on the day of the move when it
    // is made before that (in the summer, after the last lessons).
    plan.leaveOn = std::min(plan.from.ends, today);

    // A title may be in the levels list twice; the one put in order counts.
    const QList<LevelPlace> levels = levelsInOrder(conn);
    QHash<qint64, const LevelPlace*> byId;
    QHash<QString, const LevelPlace*> byTitle;
    for (const LevelPlace& p : levels) {
        // These pointers into `levels` stay valid because the list is not changed after this loop.
        byId.insert(p.level, &p);
        if (!byTitle.contains(p.title))
            byTitle.insert(p.title, &p);
    }
    QSet<qint64> repeaters;
    {
        // Repeat marks are read from the year being left, where setRepeats writes them.
        Statement st(conn, QStringLiteral("SELECT \"Student\" FROM \"Student Years\" WHERE "
                                          "\"Year\" = ? AND \"Repeats\" <> 0"));
        st.bindAll({plan.from.id});
        while (st.step())
            repeaters.insert(st.column(0).toLongLong());
    }
    std::vector<YearMove> rows;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Last Name\", \"First Name\", \"Level\", "
                                      "\"Room\" FROM \"Students\" WHERE \"ID\" NOT IN ") +
                           leftBy(to.starts.addDays(-1)));
    st.bindAll({});
    while (st.step()) {
        YearMove m;
        m.student = st.column(0).toLongLong();
        const QString last = st.column(1).toString();
        const QString first = st.column(2).toString();
        m.name =
            last.isEmpty() || first.isEmpty() ? last + first : last + QStringLiteral(", ") + first;
        m.fromLevel = m.toLevel = st.column(3).toString();
        m.fromRoom = m.toRoom = st.column(4).toString();
        // A title not in the levels list gives null, which ends in NoNextLevel unless the level is
        // empty or the student repeats.
        const LevelPlace* place = byTitle.value(m.fromLevel);
        // The order of these checks matters: an empty level outranks a repeat mark, and a repeat
        // mark outranks a leaving level. The branch that moves up sets only the new level and
        // room, so outcome and reason keep their defaults.
        if (m.fromLevel.isEmpty()) {
            m.outcome = YearMove::Outcome::Stays;
            m.reason = YearMove::Reason::NoLevel;
        } else if (repeaters.contains(m.student)) {
            m.outcome = YearMove::Outcome::Stays;
            m.reason = YearMove::Reason::Repeats;
        } else if (place && place->leaves) {
            m.outcome = YearMove::Outcome::Leaves;
        } else if (place && place->next && byId.contains(place->next)) {
            const LevelPlace* next = byId.value(place->next);
            m.toLevel = next->title;
            // A next level without a room of its own keeps the student's current room.
            if (!next->room.isEmpty())
                m.toRoom = next->room;
        } else {
            m.outcome = YearMove::Outcome::Stays;
            m.reason = YearMove::Reason::NoNextLevel;
        }
        // nextLevel and nextRoom are filled whenever a next level exists, including for a student
        // who stays or leaves for another reason.
        if (place && place->next && byId.contains(place->next)) {
            const LevelPlace* next = byId.value(place->next);
            m.nextLevel = next->title;
            m.nextRoom = next->room.isEmpty() ? m.fromRoom : next->room;
        }
        rows.push_back(m);
    }
    // Sort keys, made once each, sort a large school far faster than
    // comparing the names pairwise.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const YearMove& r : rows)
        keys.push_back(collator.sortKey(r.name));
    // Indices are sorted rather than the moves, so each key stays paired with its row; stable_sort
    // keeps query order among equal names.
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    plan.moves.reserve(qsizetype(rows.size()));
    for (int i : order)
        plan.moves << rows[i];
    return plan;
}

YearStepDone takeYearStep(Connection& conn, const YearStepPlan& plan,
                          const std::function<QString()>& backUp)
{
    YearStepDone done;
    if (plan.to.name.trimmed().isEmpty())
        throw AppError(QStringLiteral("The new school year has no name."));
    if (!plan.to.starts.isValid() || !plan.to.ends.isValid() || plan.to.ends < plan.to.starts)
        throw AppError(QStringLiteral("The new school year's last day comes before its first."));
    // Each check runs before anything is read or written. A new year starting on or before the old
    // one's last day, such as 2026-08-31 against an end of 2026-08-31, is refused.
    if (plan.to.starts <= plan.from.ends)
        throw AppError(QStringLiteral("The new school year must begin after %1 ends (%2).")
                           .arg(plan.from.name, iso(plan.from.ends)));
    // The register must still hold what the office looked at.
    const QHash<qint64, Current> now = studentsNow(conn, plan.to);
    // The plan is stale when a student was added or has left, or when a level or room changed. So
    // the counts must match, and each planned student must be found with the same level and room.
    bool same = now.size() == plan.moves.size();
    for (qsizetype i = 0; same && i < plan.moves.size(); ++i) {
        const YearMove& m = plan.moves[i];
        const auto it = now.constFind(m.student);
        same = it != now.cend() && it->level == m.fromLevel && it->room == m.fromRoom;
    }
    if (!same)
        throw AppError(QStringLiteral(
            "The register has changed since the list of moves was made: nothing was changed. "
            "Make the list again before moving to the new year."));
    // The backup runs only after the checks pass and before any write; its result is returned in
    // done.backup, and a throw from it stops the move.
    done.backup = backUp();

    history::Origin origin(QStringLiteral("new school year"));
    // The write started here is ended by the commit or the rollback below.
    conn.beginWriting(writtenTables());
    try {
        // Only the last move can be undone.
        conn.exec(QStringLiteral("DELETE FROM \"Year Step Students\""));
        conn.exec(QStringLiteral("DELETE FROM \"Year Steps\""));
        // To Year is 0 until the new year exists; it is set once that year's ID is known.
        conn.exec(QStringLiteral("INSERT INTO \"Year Steps\" (\"From Year\", \"To Year\", \"Made "
                                 "At\") VALUES (?, 0, ?)"),
                  {plan.from.id, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
        const qint64 step = maxId(conn, QStringLiteral("Year Steps"));
        conn.exec(QStringLiteral("INSERT INTO \"School Years\" (\"Name\", \"Starts\", \"Ends\") "
                                 "VALUES (?, ?, ?)"),
                  {plan.to.name.trimmed(), iso(plan.to.starts), iso(plan.to.ends)});
        const qint64 to = maxId(conn, QStringLiteral("School Years"));
        conn.exec(QStringLiteral("UPDATE \"Year Steps\" SET \"To Year\" = ? WHERE \"ID\" = ?"),
                  {to, step});

        // The year that ends, as it ends: every student's level and room now.
        conn.exec(
            QStringLiteral("UPDATE \"Student Years\" SET \"Level\" = (SELECT s.\"Level\" "
                           "FROM \"Students\" s WHERE s.\"ID\" = \"Student Years\".\"Student\"), "
                           "\"Room\" = (SELECT s.\"Room\" FROM \"Students\" s WHERE s.\"ID\" "
                           "= \"Student Years\".\"Student\") WHERE \"Year\" = ? AND "
                           "\"Student\" IN (SELECT \"ID\" FROM \"Students\")"),
            {plan.from.id});
        // Students at the school during the old year who have no row in it yet get one, so the
        // ended year holds everyone, including those about to leave; both placeholders take the
        // old year's ID.
        conn.exec(QStringLiteral("INSERT INTO \"Student Years\" (\"Student\", \"Year\", \"Level\", "
                                 "\"Room\") SELECT s.\"ID\", ?, s.\"Level\", s.\"Room\" FROM "
                                 "\"Students\" s WHERE s.\"ID\" NOT IN ") +
                      leftBy(plan.from.starts.addDays(-1)) +
                      QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM \"Student Years\" t WHERE "
                                     "t.\"Year\" = ? AND t.\"Student\" = s.\"ID\")"),
                  {plan.from.id, plan.from.id});

        // A student whose day of leaving is already set (later on) keeps it:
        // the undo must not take it away.
        QSet<qint64> leaving;
        {
            // Students already in "Students Left" are collected so that a leaver among them gets
            // no new day.
            Statement st(conn, QStringLiteral("SELECT \"Student\" FROM \"Students Left\""));
            st.bindAll({});
            while (st.step())
                leaving.insert(st.column(0).toLongLong());
        }
        QList<QVector<QVariant>> changes;
        // Each move is counted once: as leaving first, then as moving when level or room differs,
        // otherwise as staying. Only leavers and movers get a row. A leaver's row keeps the old
        // level and room, and its Left On stays NULL when a day is already set.
        for (const YearMove& m : plan.moves) {
            const bool leaves = m.outcome == YearMove::Outcome::Leaves;
            const bool moves = !leaves && (m.toLevel != m.fromLevel || m.toRoom != m.fromRoom);
            if (leaves)
                ++done.left;
            else if (moves)
                ++done.moved;
            else
                ++done.stayed;
            if (leaves || moves)
                changes << QVector<QVariant>{step,
                                             m.student,
                                             textOrNull(m.fromLevel),
                                             textOrNull(m.fromRoom),
                                             textOrNull(leaves ? m.fromLevel : m.toLevel),
                                             textOrNull(leaves ? m.fromRoom : m.toRoom),
                                             leaves && !leaving.contains(m.student)
                                                 ? QVariant(iso(plan.leaveOn))
                                                 : QVariant()};
        }
        // The change rows go in first; the two statements that follow apply them in bulk from the
        // table.
        insertRows(conn, QStringLiteral("Year Step Students"),
                   {QStringLiteral("Step"), QStringLiteral("Student"), QStringLiteral("Old Level"),
                    QStringLiteral("Old Room"), QStringLiteral("New Level"),
                    QStringLiteral("New Room"), QStringLiteral("Left On")},
                   changes);
        // Rows with a leaving day are skipped, so leavers keep their level and room.
        conn.exec(QStringLiteral("UPDATE \"Students\" SET \"Level\" = t.\"New Level\", \"Room\" = "
                                 "t.\"New Room\" FROM \"Year Step Students\" t WHERE t.\"Step\" = "
                                 "? AND t.\"Student\" = \"Students\".\"ID\" AND t.\"Left On\" IS "
                                 "NULL"),
                  {step});
        // Each leaver gets the day stored in the step row, which is the plan's leaveOn.
        conn.exec(QStringLiteral("INSERT INTO \"Students Left\" (\"Student\", \"Left On\") SELECT "
                                 "\"Student\", \"Left On\" FROM \"Year Step Students\" WHERE "
                                 "\"Step\" = ? AND \"Left On\" IS NOT NULL"),
                  {step});
        // The new year: everyone who stays, at their new level and room.
        conn.exec(QStringLiteral("INSERT INTO \"Student Years\" (\"Student\", \"Year\", \"Level\", "
                                 "\"Room\") SELECT \"ID\", ?, \"Level\", \"Room\" FROM "
                                 "\"Students\" WHERE \"ID\" NOT IN ") +
                      leftBy(plan.to.starts.addDays(-1)),
                  {to});
        // The highest History ID marks where later changes begin; it is 0 when there is no History
        // table.
        const qint64 history =
            conn.hasTable(QStringLiteral("History")) ? maxId(conn, QStringLiteral("History")) : 0;
        // The count and the highest ID of "Students Left" are stored as a snapshot, which
        // lastYearStep compares to find later additions or removals.
        conn.exec(QStringLiteral("UPDATE \"Year Steps\" SET \"History Mark\" = ?, \"Leavers "
                                 "Count\" = (SELECT count(*) FROM \"Students Left\"), \"Leavers "
                                 "Mark\" = (SELECT COALESCE(max(\"ID\"), 0) FROM \"Students "
                                 "Left\") WHERE \"ID\" = ?"),
                  {history, step});
        // Any exception undoes every write made after beginWriting and is thrown again; the backup
        // has already been taken by then.
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
    return done;
}

UndoableStep lastYearStep(Connection& conn)
{
    UndoableStep last;
    // Without the table, or without a step row, the returned step has ID 0, which undoYearStep
    // treats as nothing to undo.
    if (!conn.hasTable(QStringLiteral("Year Steps")))
        return last;
    qint64 historyMark = 0;
    qint64 leaversCount = 0;
    qint64 leaversMark = 0;
    {
        Statement st(conn, QStringLiteral("SELECT \"ID\", \"From Year\", \"To Year\", \"History "
                                          "Mark\", \"Leavers Count\", \"Leavers Mark\" FROM "
                                          "\"Year Steps\" ORDER BY \"ID\" DESC"));
        st.bindAll({});
        // Only the newest step row is read.
        if (!st.step())
            return last;
        last.id = st.column(0).toLongLong();
        last.from.id = st.column(1).toLongLong();
        last.to.id = st.column(2).toLongLong();
        historyMark = st.column(3).toLongLong();
        leaversCount = st.column(4).toLongLong();
        leaversMark = st.column(5).toLongLong();
    }
    // The names and days of both years are filled in from "School Years"; an ID with no year row
    // keeps only its ID.
    for (const SchoolYear& y : schoolYears(conn)) {
        if (y.id == last.from.id)
            last.from = y;
        if (y.id == last.to.id)
            last.to = y;
    }
    QStringList& changed = last.changedSince;
    constexpr int kNamed = 10;
    if (conn.hasTable(QStringLiteral("History"))) {
        // The full count is read apart from the ten rows that are named: 14 changes give ten lines
        // and "and 4 more changes to students".
        const qint64 count =
            conn.scalar(QStringLiteral("SELECT count(*) FROM \"History\" WHERE \"ID\" > ? AND "
                                       "\"Table\" = 'Students'"),
                        {historyMark})
                .toLongLong();
        Statement st(conn, QStringLiteral("SELECT h.\"Action\", h.\"Field\", h.\"Row\", s.\"Last "
                                          "Name\", s.\"First Name\" FROM \"History\" h LEFT JOIN "
                                          "\"Students\" s ON s.\"ID\" = h.\"Row\" WHERE h.\"ID\" > "
                                          "? AND h.\"Table\" = 'Students' ORDER BY h.\"ID\" "
                                          "LIMIT 10"));
        st.bindAll({historyMark});
        while (st.step()) {
            const QString action = st.column(0).toString();
            // Blank name parts are dropped; a row whose student no longer exists, or has no name,
            // is shown by its ID.
            const QString name = QStringList({st.column(3).toString(), st.column(4).toString()})
                                     .filter(QRegularExpression(QStringLiteral("\\S")))
                                     .join(QStringLiteral(", "));
            const QString who =
                name.isEmpty() ? QStringLiteral("student %1").arg(st.column(2).toLongLong()) : name;
            if (action == QLatin1String("insert"))
                changed << QStringLiteral("%1 was added").arg(who);
            else if (action == QLatin1String("delete"))
                changed << QStringLiteral("student %1 was deleted").arg(st.column(2).toLongLong());
            else
                changed << QStringLiteral("%1: %2 was changed").arg(who, st.column(1).toString());
        }
        if (count > kNamed)
            changed << QStringLiteral("and %1 more changes to students").arg(count - kNamed);
    }
    // Who has left is not in the history.
    const qint64 leftNow =
        conn.scalar(QStringLiteral("SELECT count(*) FROM \"Students Left\"")).toLongLong();
    // This counts the step's leavers whose exact leaving day is no longer in "Students Left",
    // which catches an edit that the count and the highest ID alone would miss.
    const qint64 gone =
        conn.scalar(QStringLiteral("SELECT count(*) FROM \"Year Step Students\" t WHERE "
                                   "t.\"Step\" = ? AND t.\"Left On\" IS NOT NULL AND NOT EXISTS "
                                   "(SELECT 1 FROM \"Students Left\" l WHERE l.\"Student\" = "
                                   "t.\"Student\" AND l.\"Left On\" = t.\"Left On\")"),
                    {last.id})
            .toLongLong();
    // A different count or highest ID, or a missing leaving day, adds one line.
    if (leftNow != leaversCount || maxId(conn, QStringLiteral("Students Left")) != leaversMark ||
        gone > 0)
        changed << QStringLiteral("the days on which students left were changed");
    // Without a history, a level or room that is no longer the one moved to.
    if (!conn.hasTable(QStringLiteral("History"))) {
        // Without History, each moved student is compared with the level and room the step set. A
        // deleted student also counts, and IS DISTINCT FROM treats NULL against text as a
        // difference.
        const qint64 moved =
            conn.scalar(QStringLiteral("SELECT count(*) FROM \"Year Step Students\" t LEFT JOIN "
                                       "\"Students\" s ON s.\"ID\" = t.\"Student\" WHERE "
                                       "t.\"Step\" = ? AND t.\"Left On\" IS NULL AND (s.\"ID\" IS "
                                       "NULL OR s.\"Level\" IS DISTINCT FROM t.\"New Level\" OR "
                                       "s.\"Room\" IS DISTINCT FROM t.\"New Room\")"),
                        {last.id})
                .toLongLong();
        if (moved > 0)
            changed << QStringLiteral("%1 students' level or room was changed").arg(moved);
    }
    return last;
}

void undoYearStep(Connection& conn, const std::function<QString()>& backUp)
{
    const UndoableStep last = lastYearStep(conn);
    // Undo goes ahead only when lastYearStep finds a step with no change since it.
    if (last.id == 0)
        throw AppError(QStringLiteral("There is no move to a new school year to undo."));
    if (!last.changedSince.isEmpty())
        throw AppError(QStringLiteral("The move to %1 cannot be undone, because the register has "
                                      "changed since:\n\n%2\n\nNothing was changed.")
                           .arg(last.to.name, last.changedSince.join(u'\n')));
    // The backup's result is not used here; it runs after the checks and before any write.
    backUp();
    history::Origin origin(QStringLiteral("new school year undone"));
    conn.beginWriting(writtenTables());
    try {
        // Levels and rooms are restored only from rows without a leaving day. Only the leaving
        // days this step set are deleted, so a day set before the move stays.
        conn.exec(QStringLiteral("UPDATE \"Students\" SET \"Level\" = t.\"Old Level\", \"Room\" = "
                                 "t.\"Old Room\" FROM \"Year Step Students\" t WHERE t.\"Step\" = "
                                 "? AND t.\"Student\" = \"Students\".\"ID\" AND t.\"Left On\" IS "
                                 "NULL"),
                  {last.id});
        conn.exec(QStringLiteral("DELETE FROM \"Students Left\" WHERE \"Student\" IN (SELECT "
                                 "\"Student\" FROM \"Year Step Students\" WHERE \"Step\" = ? AND "
                                 "\"Left On\" IS NOT NULL)"),
                  {last.id});
        // The new year's rows and the year itself are removed; the old year's rows, completed at
        // the move, are kept.
        conn.exec(QStringLiteral("DELETE FROM \"Student Years\" WHERE \"Year\" = ?"), {last.to.id});
        conn.exec(QStringLiteral("DELETE FROM \"School Years\" WHERE \"ID\" = ?"), {last.to.id});
        // With the step rows gone, lastYearStep finds no step to undo.
        conn.exec(QStringLiteral("DELETE FROM \"Year Step Students\" WHERE \"Step\" = ?"),
                  {last.id});
        conn.exec(QStringLiteral("DELETE FROM \"Year Steps\" WHERE \"ID\" = ?"), {last.id});
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
}

} // namespace corvane::years

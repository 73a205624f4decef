/*
 * Reads the levels with their optional ordering data from "Level Order", lists the level titles to
 * choose from, and rewrites that ordering. levelsInOrder is the base: levels with a position come
 * first by position, then the rest by title. levelTitlesInOrder builds on it and adds any level
 * text students carry that the list lacks. saveLevelOrder replaces every row of "Level Order" from
 * a list in the caller's order, inside the caller's transaction.
 */
#include "levelorder.h"

#include "connection.h"

#include <QCollator>
#include <algorithm>

namespace corvane::years {

namespace {

// Case-insensitive, numeric-mode collation puts "Grade 2" before "Grade 10", which plain string
// order would reverse.
QCollator readersCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace

QList<LevelPlace> levelsInOrder(Connection& conn)
{
    // A register without "Level Order" runs the fallback query, whose NULL columns leave every
    // level in rest, so the levels come back in ID order.
    const bool ordered = conn.hasTable(QStringLiteral("Level Order"));
    QList<LevelPlace> placed;
    QList<LevelPlace> rest;
    Statement st(conn, ordered ? QStringLiteral("SELECT l.\"ID\", l.\"Title\", o.\"Position\", "
                                                "o.\"Next Level\", o.\"Leaves\", o.\"Room\" FROM "
                                                "\"Levels\" l LEFT JOIN \"Level Order\" o ON "
                                                "o.\"Level\" = l.\"ID\" ORDER BY l.\"ID\"")
                               : QStringLiteral("SELECT \"ID\", \"Title\", NULL, NULL, NULL, NULL "
                                                "FROM \"Levels\" ORDER BY \"ID\""));
    st.bindAll({});
    while (st.step()) {
        LevelPlace p;
        p.level = st.column(0).toLongLong();
        p.title = st.column(1).toString();
        // NULL columns from the LEFT JOIN convert to 0 or empty, which reads as not put in order,
        // no next level, not leaving and no room.
        p.position = st.column(2).toInt();
        p.next = st.column(3).toLongLong();
        p.leaves = st.column(4).toInt() != 0;
        p.room = st.column(5).toString();
        (p.position > 0 ? placed : rest) << p;
    }
    // stable_sort keeps ID order among levels that share a position.
    std::stable_sort(placed.begin(), placed.end(), [](const LevelPlace& a, const LevelPlace& b) {
        return a.position < b.position;
    });
    // Until the office puts any level in order, the levels list's own order
    // (the order they were entered in, Kindergarten first) is the school's.
    if (placed.isEmpty())
        return rest;
    const QCollator collator = readersCollator();
    std::stable_sort(rest.begin(), rest.end(), [&](const LevelPlace& a, const LevelPlace& b) {
        return collator.compare(a.title, b.title) < 0;
    });
    return placed + rest;
}

QStringList levelTitlesInOrder(Connection& conn)
{
    // A title held by two levels appears once, where it first occurs in the ordered list.
    QStringList titles;
    for (const LevelPlace& p : levelsInOrder(conn))
        if (!p.title.isEmpty() && !titles.contains(p.title))
            titles << p.title;
    QStringList unlisted;
    // Level text on students that matches no title is added after the listed titles, once each
    // because of DISTINCT.
    Statement st(conn, QStringLiteral("SELECT DISTINCT \"Level\" FROM \"Students\" WHERE "
                                      "\"Level\" <> ''"));
    st.bindAll({});
    while (st.step()) {
        const QString level = st.column(0).toString();
        if (!titles.contains(level))
            unlisted << level;
    }
    const QCollator collator = readersCollator();
    std::sort(unlisted.begin(), unlisted.end(), collator);
    return titles + unlisted;
}

void saveLevelOrder(Connection& conn, const QList<LevelPlace>& levels)
{
    // Every row is rewritten. A level with nothing set gets no row, and positions are renumbered
    // 1, 2, … in list order, so input positions 3, 7, 0 (with a room) and 9 are stored as 1, 2, 0
    // and 3.
    conn.exec(QStringLiteral("DELETE FROM \"Level Order\""));
    int position = 0;
    for (const LevelPlace& p : levels) {
        if (p.position <= 0 && p.next == 0 && !p.leaves && p.room.isEmpty())
            continue;
        conn.exec(QStringLiteral("INSERT INTO \"Level Order\" (\"Level\", \"Position\", \"Next "
                                 "Level\", \"Leaves\", \"Room\") VALUES (?, ?, ?, ?, ?)"),
                  {p.level, p.position > 0 ? ++position : 0,
                   p.next > 0 ? QVariant(p.next) : QVariant(), p.leaves ? 1 : 0,
                   p.room.isEmpty() ? QVariant() : QVariant(p.room)});
    }
}

} // namespace corvane::years

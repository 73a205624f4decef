/*
 * Works out September-to-August school years, reads them from "School Years", and creates the
 * first one on demand with a "Student Years" row for each student still at the school. The year
 * with the latest start is the current one. placesOf reports that year from "Students" as they are
 * now and earlier years from the kept rows. setRepeats writes the current year's repeat mark,
 * creating that year first when there is none. leftBy supplies the shared subquery that excludes
 * students who left on or before a given day.
 */
#include "schoolyears.h"

#include "connection.h"

#include <QHash>

namespace corvane::years {

namespace {

QDate dayOf(const QVariant& v)
{
    // Only the first ten characters are parsed, so a value with a time after the date still yields
    // its day; unparsable text gives an invalid QDate.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

} // namespace

SchoolYear yearHolding(const QDate& day)
{
    // Example: 2026-08-15 gives first = 2025, so the year is 2025-2026, from 2025-09-01 to
    // 2026-08-31; 2026-09-01 gives 2026-2027. The ID is 0 because nothing is stored.
    const int first = day.month() >= 9 ? day.year() : day.year() - 1;
    return {0, QStringLiteral("%1-%2").arg(first).arg(first + 1), QDate(first, 9, 1),
            QDate(first + 1, 8, 31)};
}

SchoolYear yearAfter(const SchoolYear& year)
{
    SchoolYear next{0, QString(), year.starts.addYears(1), year.ends.addYears(1)};
    // Shifted days that fall in one calendar year give a one-number name, otherwise "first-last";
    // for example, 2025-09-01..2026-08-31 becomes 2026-09-01..2027-08-31, named 2026-2027.
    next.name = next.starts.year() == next.ends.year()
                    ? QString::number(next.starts.year())
                    : QStringLiteral("%1-%2").arg(next.starts.year()).arg(next.ends.year());
    return next;
}

QList<SchoolYear> schoolYears(Connection& conn)
{
    QList<SchoolYear> years;
    // Ordering by start and then by ID makes last() the current year, even when two years start on
    // the same day.
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Name\", \"Starts\", \"Ends\" FROM "
                                      "\"School Years\" ORDER BY \"Starts\", \"ID\""));
    st.bindAll({});
    while (st.step())
        years << SchoolYear{st.column(0).toLongLong(), st.column(1).toString(), dayOf(st.column(2)),
                            dayOf(st.column(3))};
    return years;
}

QString leftBy(const QDate& day)
{
    // A date the program made, never a typed text.
    return QStringLiteral("(SELECT \"Student\" FROM \"Students Left\" WHERE \"Left On\" <= '%1')")
        .arg(iso(day));
}

SchoolYear currentYear(Connection& conn, const QDate& today)
{
    QList<SchoolYear> years = schoolYears(conn);
    // A register that has years returns its latest unchanged and ignores `today`; only an empty
    // one gets a year made.
    if (!years.isEmpty())
        return years.last();
    SchoolYear year = yearHolding(today);
    // The call joins a transaction the caller already holds, otherwise it runs its own. Only its
    // own transaction is committed or rolled back here.
    const bool outer = !conn.inTransaction();
    if (outer)
        conn.begin();
    try {
        conn.exec(QStringLiteral("INSERT INTO \"School Years\" (\"Name\", \"Starts\", \"Ends\") "
                                 "VALUES (?, ?, ?)"),
                  {year.name, iso(year.starts), iso(year.ends)});
        // The new year's ID is taken as the highest ID in the table, which is the row just
        // inserted.
        year.id =
            conn.scalar(QStringLiteral("SELECT max(\"ID\") FROM \"School Years\"")).toLongLong();
        // Students who left before the first day are not copied; one who left on or after
        // 2025-09-01 is still in 2025-2026.
        conn.exec(QStringLiteral("INSERT INTO \"Student Years\" (\"Student\", \"Year\", "
                                 "\"Level\", \"Room\") SELECT \"ID\", ?, \"Level\", \"Room\" "
                                 "FROM \"Students\" WHERE \"ID\" NOT IN ") +
                      leftBy(year.starts.addDays(-1)),
                  {year.id});
        if (outer)
            conn.commit();
    } catch (...) {
        if (outer)
            conn.rollback();
        throw;
    }
    return year;
}

QList<YearPlace> placesOf(Connection& conn, qint64 student)
{
    QList<YearPlace> places;
    // A register without the table, or with no years, yields an empty list.
    if (!conn.hasTable(QStringLiteral("School Years")))
        return places;
    const QList<SchoolYear> years = schoolYears(conn);
    const qint64 current = years.isEmpty() ? 0 : years.last().id;
    Statement st(conn, QStringLiteral("SELECT y.\"ID\", t.\"Level\", t.\"Room\", t.\"Repeats\" "
                                      "FROM \"School Years\" y JOIN \"Student Years\" t ON "
                                      "t.\"Year\" = y.\"ID\" WHERE t.\"Student\" = ?"));
    st.bindAll({student});
    // Kept rows are keyed by year ID; the loop below fills in their years from schoolYears, so a
    // row whose year is not listed is dropped.
    QHash<qint64, YearPlace> kept;
    while (st.step())
        kept.insert(st.column(0).toLongLong(), YearPlace{{},
                                                         st.column(1).toString(),
                                                         st.column(2).toString(),
                                                         st.column(3).toInt() != 0});
    for (const SchoolYear& y : years) {
        if (y.id == current) {
            // The year under way: the student as now, unless gone before it began.
            Statement now(conn, QStringLiteral("SELECT \"Level\", \"Room\" FROM \"Students\" "
                                               "WHERE \"ID\" = ? AND \"ID\" NOT IN ") +
                                    leftBy(y.starts.addDays(-1)));
            now.bindAll({student});
            // From the kept row only the repeat mark is used; with no row, the default YearPlace
            // gives false.
            if (now.step())
                places << YearPlace{y, now.column(0).toString(), now.column(1).toString(),
                                    kept.value(y.id).repeats};
            continue;
        }
        // A past year appears only when a row was kept for the student in it.
        if (kept.contains(y.id)) {
            YearPlace p = kept.value(y.id);
            p.year = y;
            places << p;
        }
    }
    return places;
}

void setRepeats(Connection& conn, qint64 student, bool repeats, const QDate& today)
{
    const SchoolYear year = currentYear(conn, today);
    // The insert runs only when no row was updated, which covers a student added after the year
    // was made; it copies the student's current level and room. An ID not in "Students" inserts
    // nothing.
    if (conn.exec(QStringLiteral("UPDATE \"Student Years\" SET \"Repeats\" = ? WHERE \"Year\" = ? "
                                 "AND \"Student\" = ?"),
                  {repeats ? 1 : 0, year.id, student}) == 0)
        conn.exec(QStringLiteral("INSERT INTO \"Student Years\" (\"Student\", \"Year\", \"Level\", "
                                 "\"Room\", \"Repeats\") SELECT \"ID\", ?, \"Level\", \"Room\", ? "
                                 "FROM \"Students\" WHERE \"ID\" = ?"),
                  {year.id, repeats ? 1 : 0, student});
}

} // namespace corvane::years

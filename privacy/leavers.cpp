/*
 * Reads and writes a student's leaving day in the "Students Left" table, and does nothing if the
 * register lacks that table. leftOn parses the first ten characters of the stored day as an ISO
 * date. setLeftOn deletes the row for a null or invalid day, and otherwise inserts or updates it
 * as ISO text.
 */
#include "leavers.h"

#include "connection.h"

#include <QDate>

namespace corvane::privacy {

QVariant leftOn(Connection& conn, qint64 student)
{
    if (!conn.hasTable(QStringLiteral("Students Left")))
        return QVariant();
    const QVariant day = conn.scalar(
        QStringLiteral("SELECT \"Left On\" FROM \"Students Left\" WHERE \"Student\" = ?"),
        {student});
    return day.isNull() ? QVariant()
                        : QVariant(QDate::fromString(day.toString().left(10), Qt::ISODate));
}

void setLeftOn(Connection& conn, qint64 student, const QVariant& day)
{
    if (!conn.hasTable(QStringLiteral("Students Left")))
        return;
    if (day.isNull() || !day.toDate().isValid())
        conn.exec(QStringLiteral("DELETE FROM \"Students Left\" WHERE \"Student\" = ?"), {student});
    else
        conn.exec(QStringLiteral("INSERT INTO \"Students Left\" (\"Student\", \"Left On\") VALUES "
                                 "(?, ?) ON CONFLICT (\"Student\") DO UPDATE SET \"Left On\" = "
                                 "excluded.\"Left On\""),
                  {student, day.toDate().toString(Qt::ISODate)});
}

} // namespace corvane::privacy

/*
 * Binds amounts and dates in the form each engine stores, reads them back, and supplies the write
 * path's tools: a Writing transaction that is rolled back unless committed, keys reserved ahead so
 * rows written together can name each other, a RowWriter that batches inserts, and a server row
 * lock. A writer opens a Writing, reserves keys, adds rows, flushes every RowWriter, then commits.
 */
#include "ledgerdb.h"

#include "moneycolumns.h"

#include <cmath>

namespace corvane::accounts {

QVariant stored(const Connection& conn, Money m)
{
    return storedCents(QVariant(m.cents), conn.isServer());
}

Money readMoney(const QVariant& v)
{
    // An invalid or null value, such as a SUM over no rows, reads as zero.
    if (!v.isValid() || v.isNull())
        return Money{};
    // A server's sum of whole cents comes back as a numeric.
    if (v.typeId() == QMetaType::Double)
        return Money{qint64(std::llround(v.toDouble()))};
    return Money{v.toLongLong()};
}

QDate readDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // Only the first ten characters are read, so a time after the date is ignored; unreadable text
    // gives an invalid date.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QVariant storedDate(const QDate& d)
{
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
}

Writing::Writing(Connection& conn) : m_conn(conn)
{
    if (conn.isServer())
        conn.begin();
    else
        conn.beginWriting({});
}

Writing::~Writing()
{
    // Reached without commit(), for example while an exception unwinds, the transaction is rolled
    // back.
    if (!m_done)
        m_conn.rollback();
}

void Writing::commit()
{
    m_conn.commit();
    // Set only after commit returns, so a commit that throws is still rolled back here.
    m_done = true;
}

QVector<qint64> reserveKeys(Connection& conn, const QString& table, int n)
{
    QVector<qint64> keys;
    keys.reserve(n);
    if (n <= 0)
        return keys;
    if (conn.isServer()) {
        Statement st(conn, QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, 'ID')) FROM "
                                          "generate_series(1, ?)"));
        st.bindAll({quoteIdentifier(table), n});
        while (st.step())
            keys << st.column(0).toLongLong();
        return keys;
    }
    const qint64 highest = conn.scalar(QStringLiteral("SELECT coalesce(max(\"ID\"), 0) FROM ") +
                                       quoteIdentifier(table))
                               .toLongLong();
    const qint64 given =
        conn.scalar(
                QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?"),
                {table})
            .toLongLong();
    // Keys start past both the highest ID and the highest key sqlite_sequence has given, so a
    // deleted row's key is not given again: highest 40, given 45, n 3 gives 46, 47, 48.
    for (qint64 k = std::max(highest, given) + 1; keys.size() < n; ++k)
        keys << k;
    return keys;
}

RowWriter::RowWriter(Connection& conn, const QString& table, const QStringList& columns)
    : m_conn(conn)
{
    QStringList names, marks;
    for (const QString& c : columns) {
        names << quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                 .arg(quoteIdentifier(table), names.join(QLatin1Char(',')));
    // The rows per statement that follow: 8 columns give min(500, 2500) = 500, and 60 columns give
    // 333.
    m_one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // Well under SQLite's and the server's limits on bound values.
    m_perStatement = std::max<int>(1, std::min<int>(500, 20000 / int(columns.size())));
}

void RowWriter::add(const QVector<QVariant>& row)
{
    m_values += row;
    if (++m_held == m_perStatement)
        flush();
}

void RowWriter::flush()
{
    // With nothing held, no statement is sent, because an empty VALUES list is not valid SQL.
    if (m_held == 0)
        return;
    QString sql = m_head;
    sql.reserve(m_head.size() + m_held * (m_one.size() + 1));
    for (int r = 0; r < m_held; ++r) {
        if (r > 0)
            sql += QLatin1Char(',');
        sql += m_one;
    }
    m_conn.exec(sql, m_values);
    // The values are cleared only after exec returns.
    m_values.clear();
    m_held = 0;
}

void lockRow(Connection& conn, const QString& table, qint64 id)
{
    if (conn.isServer())
        conn.scalar(QStringLiteral("SELECT \"ID\" FROM %1 WHERE \"ID\" = ? FOR UPDATE")
                        .arg(quoteIdentifier(table)),
                    {id});
}

} // namespace corvane::accounts

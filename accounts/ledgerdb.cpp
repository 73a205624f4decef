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
    if (!m_done)
        m_conn.rollback();
}

void Writing::commit()
{
    m_conn.commit();
    m_done = true;
}

void lockRow(Connection& conn, const QString& table, qint64 id)
{
    if (conn.isServer())
        conn.scalar(QStringLiteral("SELECT \"ID\" FROM %1 WHERE \"ID\" = ? FOR UPDATE")
                        .arg(quoteIdentifier(table)),
                    {id});
}

} // namespace corvane::accounts

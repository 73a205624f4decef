/*
 * Converts account amounts between the file's whole cents and the server's numeric values, and
 * builds SELECT text that reads either engine's amounts as cents. isMoneyColumn finds a column by
 * its table and name together; centsOf and storedCents convert in opposite directions, and both
 * keep null as null.
 */
#include "moneycolumns.h"

#include "connection.h"

#include <QSet>
#include <cmath>

namespace corvane {

bool isMoneyColumn(const QString& table, const QString& column)
{
    // A newline joins table and column, so table "A" with column "B C" and table "A B" with column
    // "C" make different keys.
    static const QSet<QString> money = {
        QStringLiteral("Account Fee Items\nAmount"),
        QStringLiteral("Account Discounts\nAmount"),
        QStringLiteral("Account Invoices\nTotal"),
        QStringLiteral("Account Invoice Lines\nUnit"),
        QStringLiteral("Account Invoice Lines\nAmount"),
        QStringLiteral("Account Credit Notes\nAmount"),
        QStringLiteral("Account Payments\nAmount"),
        QStringLiteral("Account Allocations\nAmount"),
    };
    return money.contains(table + QLatin1Char('\n') + column);
}

QVariant centsOf(const QVariant& stored, bool fromServer)
{
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    if (!fromServer)
        return QVariant(stored.toLongLong());
    // numeric(12,2) holds at most 15 digits, which a double keeps exactly
    // enough for the nearest cent.
    return QVariant(qint64(std::llround(stored.toDouble() * 100.0)));
}

QVariant storedCents(const QVariant& cents, bool toServer)
{
    if (cents.isNull() || !cents.isValid())
        return QVariant();
    const qint64 c = cents.toLongLong();
    if (!toServer)
        return QVariant(c);
    // The sign is written apart from the magnitude so the remainder stays positive: -705 cents
    // gives "-7.05", where -705 % 100 would give "-7.-5".
    const qint64 a = c < 0 ? -c : c;
    return QVariant(QStringLiteral("%1%2.%3")
                        .arg(c < 0 ? QStringLiteral("-") : QString())
                        .arg(a / 100)
                        .arg(a % 100, 2, 10, QLatin1Char('0')));
}

QString centsSql(const Connection& conn, const QString& column)
{
    if (!conn.isServer())
        return column;
    return QStringLiteral("CAST(round(%1 * 100) AS bigint)").arg(column);
}

} // namespace corvane

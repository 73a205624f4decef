/*
 * Reads and writes the three tables of the fee schedule (fee items, terms and discounts) through a
 * Connection, turning each row into a plain struct and back. Every save checks its struct first
 * and throws AppError before any SQL runs. It then hands a fixed column list and matching values
 * to saveRow, which updates when the struct has an ID above zero and inserts otherwise. Each
 * loader reads the same columns back in the same positions. Enum and list fields are stored as
 * text: frequencies by name, levels one per line and discount items as comma-separated IDs.
 */
#include "schedule.h"

#include "ledgerdb.h"
#include "moneycolumns.h"

namespace corvane::accounts {

namespace {

// Joins the IDs with commas and no spaces, so {4, 9, 12} becomes "4,9,12"; idsOf reads that back.
QString idList(const QVector<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Empty parts are skipped, so an empty or NULL column gives an empty vector, which
// Discount::covers reads as every fee item; a part that is not a number becomes 0 through
// toLongLong.
QVector<qint64> idsOf(const QString& text)
{
    QVector<qint64> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << part.trimmed().toLongLong();
    return ids;
}

// Percentages are in hundredths, so 10000 is 100 % and 1250 is 12.5 %; both 0 and 10000 pass.
void checkPercent(qint64 hundredths)
{
    if (hundredths < 0 || hundredths > 10000)
        throw AppError(QStringLiteral("A discount is between 0 and 100 %."));
}

// Writes one row of a schedule table: its columns changed when the row has an
// ID, a new row otherwise. The table and column names are this file's own.
qint64 saveRow(Connection& conn, const QString& table, const QStringList& columns,
               const QVector<QVariant>& values, qint64 id)
{
    // The values must list one value per column in the same order, because the placeholders are
    // matched by position.
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quoteIdentifier(column);
    if (id > 0) {
        // Joining with " = ?, " and the format's closing " = ?" gives one placeholder per column,
        // e.g. "\"A\" = ?, \"B\" = ?". The ID is appended as the last bound value for the WHERE
        // placeholder.
        conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE \"ID\" = ?")
                      .arg(quoteIdentifier(table), quoted.join(QStringLiteral(" = ?, "))),
                  values + QVector<QVariant>{id});
        return id;
    }
    QStringList marks;
    // One "?" per column, so three columns give "?, ?, ?".
    marks.fill(QStringLiteral("?"), columns.size());
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(table), quoted.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", "))),
              values);
    return conn.lastInsertRowId();
}

} // namespace

QString frequencyName(Frequency f)
{
    // PerTerm breaks out of the switch instead of returning, so it and any value outside the enum
    // both reach the "term" return below.
    switch (f) {
    case Frequency::Once:
        return QStringLiteral("once");
    case Frequency::PerMonth:
        return QStringLiteral("month");
    case Frequency::PerTerm:
        break;
    }
    return QStringLiteral("term");
}

Frequency frequencyFromName(const QString& name)
{
    // The match is exact and case-sensitive; any other text, an empty column included, reads as
    // PerTerm, the same default FeeItem has.
    if (name == QLatin1String("once"))
        return Frequency::Once;
    if (name == QLatin1String("month"))
        return Frequency::PerMonth;
    return Frequency::PerTerm;
}

bool FeeItem::appliesTo(const QString& level) const
{
    if (levels.isEmpty())
        return true;
    // Both sides are trimmed and compared without regard to case, so a stored " grade 1" matches
    // "Grade 1".
    for (const QString& l : levels)
        if (l.trimmed().compare(level.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int Term::months() const
{
    // An unset date, or a term that ends before it starts, counts as no months.
    if (!starts.isValid() || !ends.isValid() || ends < starts)
        return 0;
    // Counts the calendar months touched, both ends included: September to June of the next year
    // gives 12 + 6 − 9 + 1 = 10, and a term within one month gives 1.
    return (ends.year() - starts.year()) * 12 + ends.month() - starts.month() + 1;
}

qint64 saveFeeItem(Connection& conn, const FeeItem& item)
{
    if (item.name.trimmed().isEmpty())
        throw AppError(QStringLiteral("A fee item needs a name."));
    if (item.amount.cents < 0)
        throw AppError(QStringLiteral("A fee cannot be negative."));
    if (item.amount.cents > kMaxCents)
        throw AppError(QStringLiteral("The fee is more than the largest amount."));
    // An empty level list is stored as NULL; feeItems splits with SkipEmptyParts, so it reads back
    // as an empty list.
    const QVariant levels =
        item.levels.isEmpty() ? QVariant() : QVariant(item.levels.join(QLatin1Char('\n')));
    const QVector<QVariant> values{item.name.trimmed(), stored(conn, item.amount), levels,
                                   frequencyName(item.frequency)};
    return saveRow(conn, QStringLiteral("Account Fee Items"),
                   {QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Levels"),
                    QStringLiteral("Frequency")},
                   values, item.id);
}

qint64 saveTerm(Connection& conn, const Term& t)
{
    if (t.name.trimmed().isEmpty())
        throw AppError(QStringLiteral("A term needs a name."));
    // All three dates are required, but the due date is not compared with the term's days.
    if (!t.starts.isValid() || !t.ends.isValid() || !t.due.isValid())
        throw AppError(QStringLiteral("A term needs its first and last day and a due date."));
    if (t.ends < t.starts)
        throw AppError(QStringLiteral("The term ends before it starts."));
    const QVector<QVariant> values{t.name.trimmed(), storedDate(t.starts), storedDate(t.ends),
                                   storedDate(t.due)};
    return saveRow(conn, QStringLiteral("Account Terms"),
                   {QStringLiteral("Name"), QStringLiteral("Starts"), QStringLiteral("Ends"),
                    QStringLiteral("Due")},
                   values, t.id);
}

qint64 saveDiscount(Connection& conn, const Discount& d)
{
    // All three percentages are range-checked whatever the kind, though only the fields of the
    // discount's own kind are stored.
    checkPercent(d.second);
    checkPercent(d.thirdOn);
    checkPercent(d.percent);
    if (d.amount.cents < 0)
        throw AppError(QStringLiteral("A discount cannot be negative."));
    if (d.kind == Discount::Kind::Student && d.student <= 0)
        throw AppError(QStringLiteral("A student's discount needs its student."));
    // A student discount may have a percentage or an amount above zero, not both; DiscountsPage
    // shows a fixed amount whenever the amount is non-zero.
    if (d.kind == Discount::Kind::Student && d.percent > 0 && d.amount.cents > 0)
        throw AppError(
            QStringLiteral("A student's discount is a percentage or an amount, not both."));
    // The fields of the other kind are written as NULL, so a sibling row has no student, percent
    // or amount, and a student row has no second or third percentage.
    const bool sibling = d.kind == Discount::Kind::Sibling;
    const QVector<QVariant> values{sibling ? QStringLiteral("sibling") : QStringLiteral("student"),
                                   sibling ? QVariant() : QVariant(d.student),
                                   sibling ? QVariant(d.second) : QVariant(),
                                   sibling ? QVariant(d.thirdOn) : QVariant(),
                                   sibling ? QVariant() : QVariant(d.percent),
                                   sibling ? QVariant() : stored(conn, d.amount),
                                   d.items.isEmpty() ? QVariant() : QVariant(idList(d.items))};
    // This column order must match the values vector above and the SELECT in discounts.
    return saveRow(conn, QStringLiteral("Account Discounts"),
                   {QStringLiteral("Kind"), QStringLiteral("Student"), QStringLiteral("Second"),
                    QStringLiteral("Third"), QStringLiteral("Percent"), QStringLiteral("Amount"),
                    QStringLiteral("Items")},
                   values, d.id);
}

// Deletes by ID without any check; an ID with no row deletes nothing and raises nothing.
void removeFeeItem(Connection& conn, qint64 id)
{
    conn.exec(QStringLiteral("DELETE FROM \"Account Fee Items\" WHERE \"ID\" = ?"), {id});
}

void removeDiscount(Connection& conn, qint64 id)
{
    conn.exec(QStringLiteral("DELETE FROM \"Account Discounts\" WHERE \"ID\" = ?"), {id});
}

void removeTerm(Connection& conn, qint64 id)
{
    // The lookup, the invoice check and the delete all run within this Writing scope, and commit
    // is reached only after the delete.
    Writing w(conn);
    // The term is read first so that the refusal can name it, and so that an unknown ID throws
    // "There is no term" from term().
    const Term t = term(conn, id);
    // The term is kept when this query finds any invoice naming it; the throw comes before the
    // DELETE, so nothing is removed.
    if (conn.scalar(QStringLiteral("SELECT 1 FROM \"Account Invoices\" WHERE \"Term\" = ?"), {id})
            .isValid())
        throw AppError(QStringLiteral("The term %1 has invoices, so it stays.").arg(t.name));
    conn.exec(QStringLiteral("DELETE FROM \"Account Terms\" WHERE \"ID\" = ?"), {id});
    w.commit();
}

QVector<FeeItem> feeItems(Connection& conn)
{
    QVector<FeeItem> items;
    // The amount goes through the centsSql expression for this connection, and readMoney turns the
    // result into Money; rows come in ID order.
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Name\", %1, \"Levels\", \"Frequency\" "
                                      "FROM \"Account Fee Items\" ORDER BY \"ID\"")
                           .arg(centsSql(conn, QStringLiteral("\"Amount\""))));
    while (st.step()) {
        FeeItem f;
        f.id = st.column(0).toLongLong();
        f.name = st.column(1).toString();
        f.amount = readMoney(st.column(2));
        // Levels were stored one per line; a NULL column splits to an empty list, meaning every
        // level.
        f.levels = st.column(3).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        f.frequency = frequencyFromName(st.column(4).toString());
        items << f;
    }
    return items;
}

// Expects the five columns in the order both terms and term select them, so the two queries read
// rows the same way.
static Term termFrom(const Statement& st)
{
    Term t;
    t.id = st.column(0).toLongLong();
    t.name = st.column(1).toString();
    t.starts = readDate(st.column(2));
    t.ends = readDate(st.column(3));
    t.due = readDate(st.column(4));
    return t;
}

QVector<Term> terms(Connection& conn)
{
    QVector<Term> list;
    // Terms sort by their first day, and the ID breaks ties between terms that start on the same
    // day.
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Name\", \"Starts\", \"Ends\", \"Due\" FROM "
                                      "\"Account Terms\" ORDER BY \"Starts\", \"ID\""));
    while (st.step())
        list << termFrom(st);
    return list;
}

Term term(Connection& conn, qint64 id)
{
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Name\", \"Starts\", \"Ends\", \"Due\" FROM "
                                      "\"Account Terms\" WHERE \"ID\" = ?"));
    st.bindAll({id});
    // No row means the ID is unknown, and the AppError carries the ID in its message.
    if (!st.step())
        throw AppError(QStringLiteral("There is no term %1.").arg(id));
    return termFrom(st);
}

QVector<Discount> discounts(Connection& conn)
{
    QVector<Discount> list;
    Statement st(conn,
                 QStringLiteral("SELECT \"ID\", \"Kind\", \"Student\", \"Second\", \"Third\", "
                                "\"Percent\", %1, \"Items\" FROM \"Account Discounts\" "
                                "ORDER BY \"ID\"")
                     .arg(centsSql(conn, QStringLiteral("\"Amount\""))));
    while (st.step()) {
        Discount d;
        d.id = st.column(0).toLongLong();
        // Only the exact text "student" gives a student discount; any other text reads as a
        // sibling rule.
        d.kind = st.column(1).toString() == QLatin1String("student") ? Discount::Kind::Student
                                                                     : Discount::Kind::Sibling;
        // The columns left NULL for the other kind read back as 0 through toLongLong, the same as
        // the struct's defaults.
        d.student = st.column(2).toLongLong();
        d.second = st.column(3).toLongLong();
        d.thirdOn = st.column(4).toLongLong();
        d.percent = st.column(5).toLongLong();
        d.amount = readMoney(st.column(6));
        // A NULL column gives an empty list, meaning all fees.
        d.items = idsOf(st.column(7).toString());
        list << d;
    }
    return list;
}

} // namespace corvane::accounts

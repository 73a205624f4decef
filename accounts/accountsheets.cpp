/*
 * Builds the three export sheets, arrears, invoices and payments, each as typed column headers
 * plus rows of QVariant cells. Amounts go through decimalText() and dates through day(), so an
 * invalid date becomes an empty cell. Each builder first checks hasAccounts(); on a register
 * without the accounts tables it returns the headers alone. Arrears builds on balances(), while
 * invoices and payments are read straight from SQL, with centsSql() turning each stored amount
 * into cents before readMoney().
 */
#include "accountsheets.h"

#include "invoicing.h"
#include "ledgerdb.h"
#include "moneycolumns.h"
#include "payments.h"

#include <algorithm>

namespace corvane::accounts {

namespace {

// Column helpers that take ASCII titles and tag each column with its kind: text, number or date.
SheetColumn text(const char* title)
{
    return {QString::fromLatin1(title), SheetColumn::Kind::Text};
}
SheetColumn number(const char* title)
{
    return {QString::fromLatin1(title), SheetColumn::Kind::Number};
}
SheetColumn date(const char* title)
{
    return {QString::fromLatin1(title), SheetColumn::Kind::Date};
}

// A register from before the accounts, read as it is, has none yet: its
// lists are their headers alone.
bool hasAccounts(Connection& conn)
{
    // The presence of the invoices table is taken to mean that the accounts tables exist.
    return conn.hasTable(QStringLiteral("Account Invoices"));
}

QVariant day(const QDate& d)
{
    // An invalid date becomes a null cell, not an invalid QDate.
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

QString decimalText(Money m)
{
    // Works on the absolute value and adds the sign itself, because / and % on a negative qint64
    // truncate toward zero. -305 cents gives a = 305 and "-3.05"; -5 cents gives "-0.05", with the
    // sign kept even though the whole part is 0.
    const qint64 a = m.cents < 0 ? -m.cents : m.cents;
    return QStringLiteral("%1%2.%3")
        .arg(m.cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

Sheet arrearsSheet(Connection& conn, const QDate& today)
{
    QVector<FamilyBalance> owing;
    // Without the accounts tables the loop runs over an empty list. Only positive balances are
    // kept, so settled and in-credit families are dropped.
    for (const FamilyBalance& b : hasAccounts(conn) ? balances(conn, today) : owing)
        if (b.balance.cents > 0)
            owing << b;
    // The longest overdue first, then the most owed; balances() gave name order.
    std::stable_sort(owing.begin(), owing.end(),
                     [](const FamilyBalance& a, const FamilyBalance& b) {
                         // Families with more days overdue come first; ties go to the larger
                         // balance. The sort is stable, so full ties keep the name order from
                         // balances().
                         if (a.daysOverdue != b.daysOverdue)
                             return a.daysOverdue > b.daysOverdue;
                         return a.balance > b.balance;
                     });
    Sheet sheet;
    sheet.columns = {text("Family"), number("Balance"), date("Oldest Due"), number("Days Overdue"),
                     date("Last Payment")};
    for (const FamilyBalance& b : owing)
        sheet.rows << QVector<QVariant>{b.name, decimalText(b.balance), day(b.oldestUnpaidDue),
                                        b.daysOverdue, day(b.lastPayment)};
    return sheet;
}

Sheet invoicesSheet(Connection& conn)
{
    Sheet sheet;
    sheet.columns = {text("Number"),     date("Issued"), date("Due"),     text("Family"),
                     text("Term"),       text("Status"), number("Total"), number("Paid"),
                     number("Credited"), number("Open")};
    if (!hasAccounts(conn))
        return sheet;
    // Paid is the sum of allocations and Credited the sum of credit notes, each 0 through coalesce
    // when there are none. Only numbered invoices are listed, ordered by year then sequence. The
    // LEFT JOINs keep an invoice whose payer or term row is missing, with an empty cell in its
    // place.
    Statement st(
        conn,
        QStringLiteral(
            "SELECT i.\"Number\", i.\"Issued\", i.\"Due\", p.\"Name\", t.\"Name\", i.\"Status\", "
            "%1, (SELECT coalesce(sum(%2), 0) FROM \"Account Allocations\" AS a WHERE "
            "a.\"Invoice\" = i.\"ID\"), (SELECT coalesce(sum(%3), 0) FROM \"Account Credit Notes\" "
            "AS c WHERE c.\"Invoice\" = i.\"ID\") FROM \"Account Invoices\" AS i LEFT JOIN "
            "\"Account Payers\" AS p ON p.\"ID\" = i.\"Payer\" LEFT JOIN \"Account Terms\" AS t ON "
            "t.\"ID\" = i.\"Term\" WHERE i.\"Number\" IS NOT NULL ORDER BY i.\"Year\", "
            "i.\"Sequence\"")
            .arg(centsSql(conn, QStringLiteral("i.\"Total\"")),
                 centsSql(conn, QStringLiteral("a.\"Amount\"")),
                 centsSql(conn, QStringLiteral("c.\"Amount\""))));
    while (st.step()) {
        const Money total = readMoney(st.column(6));
        const Money paid = readMoney(st.column(7));
        const Money credited = readMoney(st.column(8));
        sheet.rows << QVector<QVariant>{st.column(0),
                                        day(readDate(st.column(1))),
                                        day(readDate(st.column(2))),
                                        st.column(3),
                                        st.column(4),
                                        st.column(5),
                                        decimalText(total),
                                        decimalText(paid),
                                        decimalText(credited),
                                        decimalText(total - paid - credited)};
    }
    return sheet;
}

Sheet paymentsSheet(Connection& conn)
{
    Sheet sheet;
    sheet.columns = {number("Payment"), date("Date"),      text("Family"),    number("Amount"),
                     text("Method"),    text("Reference"), number("Reverses")};
    if (!hasAccounts(conn))
        return sheet;
    // The LEFT JOIN keeps a payment whose payer row is missing, with an empty Family cell;
    // ordering by ID follows the order the records were made.
    Statement st(conn,
                 QStringLiteral("SELECT m.\"ID\", m.\"Paid\", p.\"Name\", %1, m.\"Method\", "
                                "m.\"Reference\", m.\"Reverses\" FROM \"Account Payments\" AS "
                                "m LEFT JOIN \"Account Payers\" AS p ON p.\"ID\" = "
                                "m.\"Payer\" ORDER BY m.\"ID\"")
                     .arg(centsSql(conn, QStringLiteral("m.\"Amount\""))));
    while (st.step())
        sheet.rows << QVector<QVariant>{st.column(0), day(readDate(st.column(1))),
                                        st.column(2), decimalText(readMoney(st.column(3))),
                                        st.column(4), st.column(5),
                                        st.column(6)};
    return sheet;
}

} // namespace corvane::accounts

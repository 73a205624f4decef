/*
 * Reads every numbered invoice of one term, with its payer's name, total and status, in a single
 * query ordered by year, then sequence.
 */
#include "terminvoices.h"

#include "connection.h"
#include "ledgerdb.h"
#include "moneycolumns.h"

namespace corvane::accountwindows {

QVector<TermInvoice> termInvoices(Connection& conn, qint64 term)
{
    QVector<TermInvoice> list;
    // The LEFT JOIN keeps an invoice even when no payer row matches it, and such a row simply has
    // no name. Invoices with a null Number are left out. centsSql builds the total's column for
    // this connection.
    Statement st(conn,
                 QStringLiteral("SELECT i.\"ID\", i.\"Number\", p.\"Name\", %1, i.\"Status\" FROM "
                                "\"Account Invoices\" AS i LEFT JOIN \"Account Payers\" AS p ON "
                                "p.\"ID\" = i.\"Payer\" WHERE i.\"Term\" = ? AND i.\"Number\" IS "
                                "NOT NULL ORDER BY i.\"Year\", i.\"Sequence\"")
                     .arg(centsSql(conn, QStringLiteral("i.\"Total\""))));
    st.bindAll({term});
    while (st.step())
        list << TermInvoice{st.column(0).toLongLong(), st.column(1).toString(),
                            st.column(2).toString(), accounts::readMoney(st.column(3)),
                            accounts::statusFromName(st.column(4).toString())};
    return list;
}

} // namespace corvane::accountwindows

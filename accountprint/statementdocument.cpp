// A family's statement: its account from the first invoice to the day, with
// the balance after each entry.

#include "accountdocuments.h"

#include "documentparts.h"
#include "ledgerentries.h"
#include "ledgerreads.h"
#include "pageflow.h"
#include "payers.h"

namespace corvane::accountprint {

namespace {
// Fixed widths of the date and amount columns; the description column is given 0.
constexpr Twips kDateWidth = 1300;
constexpr Twips kAmountWidth = 1500;
} // namespace

Document statementDocument(Connection& conn, qint64 payerId, const QDate& today)
{
    const accounts::Payer payer = accounts::payer(conn, payerId);
    const accounts::CurrencyFormat money = currency();
    // Entries up to today, each already carrying the balance after it; the table prints that
    // balance as it stands.
    const QVector<LedgerEntry> entries = ledgerEntries(conn, payerId, today);

    Document doc;
    doc.title = tr("Statement for %1").arg(payer.name);
    const reports::FontMetricsMeasurer measurer;
    PageFlow flow(measurer);
    flow.startSet(tr("Statement for %1 of %2").arg(payer.name, day(today)));
    flow.title(tr("Statement of account"));
    QVector<QPair<QString, QString>> fields{{tr("Family:"), payer.name}};
    fields += addressFields(postalAddress(conn, payer));
    fields.append({tr("Date:"), day(today)});
    flow.fields(fields);
    flow.space(300);
    QVector<TableRow> rows;
    // A zero charge or credit is left blank, so each row shows a figure only in the column that
    // applies to it.
    for (const LedgerEntry& e : entries)
        rows << TableRow{
            {day(e.date), e.description, e.charge.isZero() ? QString() : money.format(e.charge),
             e.credit.isZero() ? QString() : money.format(e.credit), money.format(e.balance)},
            false,
            false};
    // The closing balance is the last entry's running balance; with no entries a
    // default-constructed Money is printed under an empty table.
    const accounts::Money closing = entries.isEmpty() ? accounts::Money() : entries.last().balance;
    rows << TableRow{
        {QString(), tr("Closing balance"), QString(), QString(), money.format(closing)},
        true,
        true};
    flow.table({{tr("Date"), kDateWidth, Align::Left},
                {tr("Description"), 0, Align::Left},
                {tr("Charges"), kAmountWidth, Align::Right},
                {tr("Credits"), kAmountWidth, Align::Right},
                {tr("Balance"), kAmountWidth, Align::Right}},
               rows);
    // A negative closing balance is credit, printed with its sign flipped: -25.00 reads "in credit
    // by 25.00".
    if (closing.cents < 0) {
        flow.space(200);
        flow.paragraph(tr("The account is in credit by %1, which settles the next invoice.")
                           .arg(money.format(-closing)));
    }
    doc.pages = flow.finish();
    return doc;
}

} // namespace corvane::accountprint

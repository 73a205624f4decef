// The arrears list as a report: every family that owes, the longest overdue
// first, in the order and columns of its export.

#include "accountdocuments.h"

#include "documentparts.h"
#include "pageflow.h"
#include "payments.h"

#include <algorithm>

namespace corvane::accountprint {

namespace {
constexpr Twips kAmountWidth = 1700;
constexpr Twips kDateWidth = 1700;
} // namespace

Document arrearsReport(Connection& conn, const QDate& today)
{
    const accounts::CurrencyFormat money = currency();
    QVector<accounts::FamilyBalance> owing;
    if (conn.hasTable(QStringLiteral("Account Invoices")))
        for (const accounts::FamilyBalance& b : accounts::balances(conn, today))
            if (b.balance.cents > 0)
                owing << b;
    // As the export orders them: the longest overdue first, then the most
    // owed; balances() gave name order for the rest.
    std::stable_sort(owing.begin(), owing.end(),
                     [](const accounts::FamilyBalance& a, const accounts::FamilyBalance& b) {
                         if (a.daysOverdue != b.daysOverdue)
                             return a.daysOverdue > b.daysOverdue;
                         return a.balance > b.balance;
                     });

    Document doc;
    doc.title = tr("Arrears");
    const reports::FontMetricsMeasurer measurer;
    PageFlow flow(measurer);
    flow.startSet(tr("Arrears on %1").arg(day(today)));
    flow.title(tr("Arrears"));
    flow.fields({{tr("Date:"), day(today)}});
    flow.space(300);
    if (owing.isEmpty()) {
        flow.paragraph(tr("No family owes anything."));
        doc.pages = flow.finish();
        return doc;
    }
    QVector<TableRow> rows;
    accounts::Money total;
    for (const accounts::FamilyBalance& b : owing) {
        total += b.balance;
        rows << TableRow{{b.name, money.format(b.balance), day(b.oldestUnpaidDue),
                          QString::number(b.daysOverdue), day(b.lastPayment)},
                         false,
                         false};
    }
    rows << TableRow{
        {tr("Total owed"), money.format(total), QString(), QString(), QString()}, true, true};
    flow.table({{tr("Family"), 0, Align::Left},
                {tr("Balance"), kAmountWidth, Align::Right},
                {tr("Oldest Due"), kDateWidth, Align::Right},
                {tr("Days Overdue"), kDateWidth, Align::Right},
                {tr("Last Payment"), kDateWidth, Align::Right}},
               rows);
    doc.pages = flow.finish();
    return doc;
}

} // namespace corvane::accountprint

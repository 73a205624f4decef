// The receipt of a payment, or the note of its reversal.

#include "accountdocuments.h"

#include "apperror.h"
#include "documentparts.h"
#include "ledgerentries.h"
#include "ledgerreads.h"
#include "pageflow.h"
#include "payers.h"

namespace corvane::accountprint {

namespace {

// Fixed width of the right-aligned amount column in the settled-invoices table.
constexpr Twips kAmountWidth = 1800;

// What the family owed right after the payment, as its statement has it.
accounts::Money balanceAfter(Connection& conn, const accounts::Payment& p)
{
    // Only Payment and Reversal entries are matched, so an entry of another kind that happens to
    // share this id is skipped. A reversal is found by its own id, because p is the reversal
    // record. With no match the result is a default-constructed Money.
    for (const LedgerEntry& e : ledgerEntries(conn, p.payer))
        if ((e.kind == LedgerEntry::Kind::Payment || e.kind == LedgerEntry::Kind::Reversal) &&
            e.id == p.id)
            return e.balance;
    return accounts::Money();
}

} // namespace

Document receiptDocument(Connection& conn, qint64 paymentId)
{
    const std::optional<accounts::Payment> found = paymentById(conn, paymentId);
    if (!found)
        throw AppError(tr("There is no payment %1.").arg(paymentId));
    const accounts::Payment& p = *found;
    // Payments and reversals are the same record type; a positive reverses field marks a reversal
    // and holds the id of the payment it undoes.
    const bool reversal = p.reverses > 0;
    const accounts::Payer payer = accounts::payer(conn, p.payer);
    const accounts::CurrencyFormat money = currency();

    Document doc;
    // A reversal's title carries the number of the payment it undoes; a receipt's title carries
    // its own number.
    doc.title = reversal ? tr("Reversal of payment no. %1").arg(p.reverses)
                         : tr("Receipt for payment no. %1").arg(p.id);
    const reports::FontMetricsMeasurer measurer;
    PageFlow flow(measurer);
    flow.startSet(tr("%1, %2").arg(doc.title, payer.name));
    flow.title(reversal ? tr("Reversal of a payment") : tr("Receipt"));
    QVector<QPair<QString, QString>> fields;
    if (reversal) {
        // When the reversed payment cannot be read, its date is left out and only the number
        // stored in p.reverses is shown.
        const std::optional<accounts::Payment> original = paymentById(conn, p.reverses);
        fields.append({tr("Reversal no.:"), QString::number(p.id)});
        fields.append({tr("Reverses:"),
                       original
                           ? tr("Payment no. %1 of %2").arg(original->id).arg(day(original->date))
                           : tr("Payment no. %1").arg(p.reverses)});
    } else {
        fields.append({tr("Payment no.:"), QString::number(p.id)});
    }
    fields.append({tr("Family:"), payer.name});
    fields.append({tr("Date:"), day(p.date)});
    // A reversal's amount is printed with its sign flipped. The same flip is applied to its
    // settlements below and to the amount compared with them, so every figure on the page uses one
    // sign.
    fields.append({tr("Amount:"), money.format(reversal ? -p.amount : p.amount)});
    if (!p.method.isEmpty())
        fields.append({tr("Method:"), p.method});
    if (!p.reference.isEmpty())
        fields.append({tr("Reference:"), p.reference});
    flow.fields(fields);
    // The payment was undone later; if the reversing record cannot be read, a sentence without
    // date or number is printed instead.
    if (p.reversedBy > 0) {
        flow.space(200);
        const std::optional<accounts::Payment> by = paymentById(conn, p.reversedBy);
        flow.paragraph(by ? tr("This payment was reversed on %1 (reversal no. %2).")
                                .arg(day(by->date))
                                .arg(by->id)
                          : tr("This payment was reversed."));
    }

    const QVector<Settlement> settled = settledBy(conn, p.id);
    accounts::Money applied;
    if (!settled.isEmpty()) {
        flow.heading(reversal ? tr("Invoices opened again") : tr("Invoices settled"));
        QVector<TableRow> rows;
        for (const Settlement& s : settled) {
            const accounts::Money amount = reversal ? -s.amount : s.amount;
            // applied adds up the amounts as printed, so it has the same sign as the amount
            // compared with it below.
            applied += amount;
            rows << TableRow{{tr("Invoice %1").arg(s.number), money.format(amount)}, false, false};
        }
        flow.table({{tr("Invoice"), 0, Align::Left},
                    {reversal ? tr("Amount") : tr("Amount applied"), kAmountWidth, Align::Right}},
                   rows);
    }
    flow.space(200);
    QVector<QPair<QString, QString>> after;
    const accounts::Money amount = reversal ? -p.amount : p.amount;
    // Only a receipt shows leftover credit: a payment of 100.00 with 80.00 applied to invoices
    // shows "Left as credit: 20.00". With no settlements, applied stays at its starting value and
    // the whole amount is shown.
    if (!reversal && applied < amount)
        after.append({tr("Left as credit:"), money.format(amount - applied)});
    const accounts::Money balance = balanceAfter(conn, p);
    // A negative balance means the family is in credit; it is printed as a positive amount with a
    // note, so -15.00 shows as "15.00 (in credit)".
    after.append({reversal ? tr("Balance after this reversal:") : tr("Balance after this payment:"),
                  balance.cents < 0 ? tr("%1 (in credit)").arg(money.format(-balance))
                                    : money.format(balance)});
    flow.fields(after);
    doc.pages = flow.finish();
    return doc;
}

} // namespace corvane::accountprint

// Invoices on paper: an issued (or cancelled) one with its number, and a dry
// run's draft, which has none.

#include "accountdocuments.h"

#include "apperror.h"
#include "documentparts.h"
#include "ledgerreads.h"
#include "pageflow.h"
#include "payers.h"

namespace corvane::accountprint {

namespace {

using accounts::InvoiceLine;
using accounts::Money;

// Column widths in twips; a width of 0 in a Column takes whatever the fixed columns leave.
constexpr Twips kAmountWidth = 1800;
constexpr Twips kQuantityWidth = 800;
// The label column of the totals table; its empty first column fills the rest and pushes labels
// and amounts to the right.
constexpr Twips kTotalLabelWidth = 2800;

// Falls back to the bare term name when either date is invalid, so a term without dates never
// prints an empty range.
QString termText(const accounts::Term& term)
{
    if (!term.starts.isValid() || !term.ends.isValid())
        return term.name;
    return tr("%1 (%2 to %3)").arg(term.name, day(term.starts), day(term.ends));
}

// The lines under the name of the student they are for, with a subtotal per
// student when the invoice is for more than one.
void linesTable(PageFlow& flow, const QVector<InvoiceLine>& lines,
                const accounts::CurrencyFormat& money)
{
    QVector<TableRow> rows;
    int students = 0;
    // A student's group starts wherever the student differs from the previous line, so lines must
    // arrive grouped by student. A student who comes back after another is counted again and gets
    // a second header.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (i == 0 || lines[i].student != lines[i - 1].student)
            ++students;
    Money subtotal;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const InvoiceLine& l = lines[i];
        // Each group opens with a bold one-cell row naming the student, and its subtotal starts
        // again from zero.
        if (i == 0 || l.student != lines[i - 1].student) {
            rows << TableRow{{l.studentName}, true, false};
            subtotal = Money();
        }
        // Only fee lines show a quantity and a unit price; any other kind shows its amount alone.
        const bool fee = l.kind == InvoiceLine::Kind::Fee;
        rows << TableRow{{l.description, fee ? QString::number(l.quantity) : QString(),
                          fee ? money.format(l.unit) : QString(), money.format(l.amount)},
                         false,
                         false};
        subtotal += l.amount;
        // With lines for A, A and B, students is 2, so a subtotal follows the second A line and
        // another follows B. A single-student invoice gets no subtotal at all.
        const bool last = i + 1 == lines.size() || lines[i + 1].student != l.student;
        if (last && students > 1)
            rows << TableRow{{tr("Subtotal for %1").arg(l.studentName), QString(), QString(),
                              money.format(subtotal)},
                             false,
                             false};
    }
    // Description has width 0, so it takes the page width left after the three fixed columns and
    // their gaps.
    flow.table({{tr("Description"), 0, Align::Left},
                {tr("Qty"), kQuantityWidth, Align::Right},
                {tr("Unit price"), kAmountWidth, Align::Right},
                {tr("Amount"), kAmountWidth, Align::Right}},
               rows);
}

void totalsTable(PageFlow& flow, const QVector<QPair<QString, QString>>& totals)
{
    QVector<TableRow> rows;
    // Every totals row is bold, and only the first has a rule above it, which sets the totals off
    // from the lines table.
    for (qsizetype i = 0; i < totals.size(); ++i)
        rows << TableRow{{QString(), totals[i].first, totals[i].second}, true, i == 0};
    flow.table({{QString(), 0, Align::Left},
                {QString(), kTotalLabelWidth, Align::Right},
                {QString(), kAmountWidth, Align::Right}},
               rows);
}

} // namespace

Document invoiceDocument(Connection& conn, qint64 invoiceId)
{
    const accounts::Invoice inv = accounts::invoice(conn, invoiceId);
    const accounts::Payer payer = accounts::payer(conn, inv.payer);
    const accounts::CurrencyFormat money = currency();
    const bool cancelled = inv.status == accounts::InvoiceStatus::Cancelled;

    Document doc;
    doc.title = tr("Invoice %1").arg(inv.number);
    const reports::FontMetricsMeasurer measurer;
    PageFlow flow(measurer);
    flow.startSet(tr("Invoice %1 to %2").arg(inv.number, payer.name));
    flow.title(tr("Invoice"));
    QVector<QPair<QString, QString>> fields{{tr("Invoice number:"), inv.number},
                                            {tr("Status:"), accounts::statusName(inv.status)},
                                            {tr("Family:"), payer.name}};
    // The address lines come right after the family name; an empty address adds no fields.
    fields += addressFields(postalAddress(conn, payer));
    // A term of 0 or less means the invoice belongs to no term, so the Term field is left out.
    if (inv.term > 0)
        fields.append({tr("Term:"), termText(accounts::term(conn, inv.term))});
    fields.append({tr("Date issued:"), day(inv.issued)});
    fields.append({tr("Due date:"), day(inv.due)});
    flow.fields(fields);
    if (cancelled) {
        flow.space(200);
        flow.banner(tr("CANCELLED"));
        flow.space(200);
        // Without a credit note, the cancellation is still stated in plain words.
        if (const auto note = creditNoteFor(conn, inv.id)) {
            QVector<QPair<QString, QString>> why{
                {tr("Cancelled by:"),
                 tr("Credit note %1 of %2 for %3")
                     .arg(note->number, day(note->issued), money.format(note->amount))}};
            // The reason row appears only when the credit note has one.
            if (!note->reason.isEmpty())
                why.append({tr("Reason:"), note->reason});
            flow.fields(why);
        } else {
            flow.paragraph(tr("This invoice is cancelled."));
        }
    }
    flow.space(300);
    linesTable(flow, inv.lines, money);
    QVector<QPair<QString, QString>> totals{{tr("Total"), money.format(inv.total)},
                                            {tr("Paid"), money.format(inv.paid)}};
    // Credited shows only when non-zero, so an ordinary invoice lists Total, Paid and Open.
    if (!inv.credited.isZero())
        totals.append({tr("Credited"), money.format(inv.credited)});
    totals.append({tr("Open"), money.format(inv.open())});
    totalsTable(flow, totals);
    doc.pages = flow.finish();
    return doc;
}

Document draftInvoiceDocument(Connection& conn, const accounts::DraftInvoice& draft,
                              const accounts::Term& term)
{
    const accounts::CurrencyFormat money = currency();
    Document doc;
    // Unlike an issued invoice, the caption names the family, because a draft has no number yet.
    doc.title = tr("Draft invoice to %1").arg(draft.payerName);
    const reports::FontMetricsMeasurer measurer;
    PageFlow flow(measurer);
    flow.startSet(tr("Draft invoice to %1").arg(draft.payerName));
    flow.title(tr("Invoice"));
    flow.banner(tr("DRAFT"));
    flow.space(300);
    QVector<QPair<QString, QString>> fields{{tr("Family:"), draft.payerName}};
    // The family name comes from the draft itself, so a failed payer lookup costs only the address
    // lines.
    try {
        fields += addressFields(postalAddress(conn, accounts::payer(conn, draft.payer)));
    } catch (const AppError&) {
        // A family removed since the dry run still has its draft shown.
    }
    fields.append({tr("Term:"), termText(term)});
    // The due date is the term's own, since a draft has no due date of its own yet.
    fields.append({tr("Due date:"), day(term.due)});
    flow.fields(fields);
    flow.space(200);
    flow.paragraph(tr("A draft is not owed: the invoice is given its number when it is issued."));
    flow.space(300);
    linesTable(flow, draft.lines, money);
    // One total row, bold with a rule above it; nothing is paid or credited against a draft.
    totalsTable(flow, {{tr("Total"), money.format(draft.total)}});
    doc.pages = flow.finish();
    return doc;
}

} // namespace corvane::accountprint

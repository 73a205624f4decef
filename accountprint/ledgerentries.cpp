/*
 * Builds a payer's ledger. Issued invoices, credit notes, payments and reversals are gathered into
 * one list, sorted by date, then kind, then id. A single pass then fills each entry's running
 * balance. Drafts are skipped, and an optional cut-off date limits what is taken.
 */
#include "ledgerentries.h"

#include "documentparts.h"
#include "invoicing.h"
#include "ledgerreads.h"
#include "payments.h"

#include <algorithm>

namespace corvane::accountprint {

QVector<LedgerEntry> ledgerEntries(Connection& conn, qint64 payer, const QDate& upTo)
{
    // An invalid upTo keeps everything, and an entry whose own date is invalid is kept too,
    // whatever the cut-off.
    auto within = [&](const QDate& d) { return !upTo.isValid() || !d.isValid() || d <= upTo; };
    QVector<LedgerEntry> entries;
    for (const accounts::Invoice& i : accounts::invoicesOf(conn, payer)) {
        // A draft has no number and is owed by nobody yet.
        if (i.number.isEmpty() || i.status == accounts::InvoiceStatus::Draft || !within(i.issued))
            continue;
        LedgerEntry e;
        e.kind = LedgerEntry::Kind::Invoice;
        e.id = i.id;
        e.date = i.issued;
        e.description = tr("Invoice %1").arg(i.number);
        e.charge = i.total;
        entries << e;
    }
    for (const CreditNoteRecord& c : creditNotesOf(conn, payer)) {
        if (!within(c.issued))
            continue;
        LedgerEntry e;
        e.kind = LedgerEntry::Kind::CreditNote;
        e.id = c.id;
        e.date = c.issued;
        e.description = tr("Credit note %1 for invoice %2").arg(c.number, c.invoiceNumber);
        e.credit = c.amount;
        entries << e;
    }
    for (const accounts::Payment& p : accounts::paymentsOf(conn, payer)) {
        if (!within(p.date))
            continue;
        LedgerEntry e;
        e.id = p.id;
        e.date = p.date;
        QString how = p.method;
        if (!p.reference.isEmpty())
            how = how.isEmpty() ? p.reference : how + QStringLiteral(", ") + p.reference;
        // Both branches move the balance by minus the amount. A payment of 50.00 lowers it by
        // 50.00, and a reversal carrying a negative amount raises it again.
        if (p.reverses > 0) {
            e.kind = LedgerEntry::Kind::Reversal;
            e.description = tr("Reversal of payment no. %1").arg(p.reverses);
            e.charge = -p.amount;
        } else {
            e.kind = LedgerEntry::Kind::Payment;
            e.description = tr("Payment no. %1").arg(p.id);
            e.credit = p.amount;
        }
        // Method and reference are joined with a comma, and either one alone is used when the
        // other is empty.
        if (!how.isEmpty())
            e.description += QStringLiteral(" (%1)").arg(how);
        entries << e;
    }
    // Payments and reversals share a rank, so on one day they fall in id order among themselves.
    auto rank = [](LedgerEntry::Kind k) {
        return k == LedgerEntry::Kind::Invoice ? 0 : k == LedgerEntry::Kind::CreditNote ? 1 : 2;
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const LedgerEntry& a, const LedgerEntry& b) {
                         if (a.date != b.date)
                             return a.date < b.date;
                         if (rank(a.kind) != rank(b.kind))
                             return rank(a.kind) < rank(b.kind);
                         return a.id < b.id;
                     });
    // The balance accumulates in sorted order. An invoice of 100.00 and then a payment of 60.00
    // give balances of 100.00 and 40.00.
    accounts::Money balance;
    for (LedgerEntry& e : entries) {
        balance += e.charge - e.credit;
        e.balance = balance;
    }
    return entries;
}

} // namespace corvane::accountprint

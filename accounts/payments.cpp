/*
 * Records payments and reversals and spends them on invoices through allocation rows, each of
 * which ties part of a payment to one invoice. recordPayment inserts a payment and calls settle.
 * settle pairs the payer's unspent payments, oldest first, with the open invoices from
 * openInvoices, writes an allocation for each pair, and has refreshStatus set each touched
 * invoice's status. reversePayment writes a negative payment with negative allocations, then
 * settles again. settle and refreshStatus open no transaction of their own and run inside the
 * caller's; balances and balanceOf add up invoices, credit notes and payments per payer through
 * sums.
 */
#include "payments.h"

#include "invoicing.h"
#include "ledgerdb.h"
#include "moneycolumns.h"
#include "payers.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

namespace corvane::accounts {

namespace {

// Writes one allocation row per call; a negative amount, as reversePayment writes, takes back what
// a payment had settled.
void allocate(Connection& conn, qint64 payment, qint64 invoiceId, Money amount)
{
    conn.exec(QStringLiteral("INSERT INTO \"Account Allocations\" (\"Payment\", \"Invoice\", "
                             "\"Amount\") VALUES (?, ?, ?)"),
              {payment, invoiceId, stored(conn, amount)});
}

// The payer's open invoices and what each still wants, `first` first, then
// the oldest due.
QVector<QPair<qint64, Money>> openInvoices(Connection& conn, qint64 payer, qint64 first)
{
    // What an invoice wants is its total less every allocation against it, reversals' negative
    // ones included, so a reversed payment reopens it. Only Issued and Part-paid invoices that
    // still want something are returned; the one whose ID equals first sorts ahead of all others,
    // then come due date, issue date and ID.
    QVector<QPair<qint64, Money>> open;
    Statement st(conn, QStringLiteral("SELECT i.\"ID\", %1 - (SELECT coalesce(sum(%2), 0) FROM "
                                      "\"Account Allocations\" AS a WHERE a.\"Invoice\" = "
                                      "i.\"ID\") FROM \"Account Invoices\" AS i WHERE i.\"Payer\" "
                                      "= ? AND i.\"Status\" IN ('Issued', 'Part-paid') ORDER BY "
                                      "CASE WHEN i.\"ID\" = ? THEN 0 ELSE 1 END, i.\"Due\", "
                                      "i.\"Issued\", i.\"ID\"")
                           .arg(centsSql(conn, QStringLiteral("i.\"Total\"")),
                                centsSql(conn, QStringLiteral("a.\"Amount\""))));
    st.bindAll({payer, first});
    while (st.step()) {
        const Money wanted = readMoney(st.column(1));
        if (wanted.cents > 0)
            open << qMakePair(st.column(0).toLongLong(), wanted);
    }
    return open;
}

// Reads the columns in paymentSelect's order; an empty Reverses or Reversed By reads as 0.
Payment paymentFrom(const Statement& st)
{
    Payment p;
    p.id = st.column(0).toLongLong();
    p.payer = st.column(1).toLongLong();
    p.date = readDate(st.column(2));
    p.amount = readMoney(st.column(3));
    p.method = st.column(4).toString();
    p.reference = st.column(5).toString();
    p.reverses = st.column(6).toLongLong();
    p.reversedBy = st.column(7).toLongLong();
    return p;
}

QString paymentSelect(const Connection& conn)
{
    return QStringLiteral("SELECT \"ID\", \"Payer\", \"Paid\", %1, \"Method\", \"Reference\", "
                          "\"Reverses\", \"Reversed By\" FROM \"Account Payments\" ")
        .arg(centsSql(conn, QStringLiteral("\"Amount\"")));
}

} // namespace

void refreshStatus(Connection& conn, qint64 invoiceId)
{
    // Open and paid come from the invoice as read; a cancelled invoice keeps its status.
    const Invoice inv = invoice(conn, invoiceId);
    if (inv.status == InvoiceStatus::Cancelled)
        return;
    // Nothing left open means Paid, something paid but still open means Part-paid, and nothing
    // paid means Issued; the status is written only when it changes.
    const InvoiceStatus now = inv.open().cents <= 0 ? InvoiceStatus::Paid
                              : inv.paid.cents > 0  ? InvoiceStatus::PartPaid
                                                    : InvoiceStatus::Issued;
    if (now != inv.status)
        conn.exec(QStringLiteral("UPDATE \"Account Invoices\" SET \"Status\" = ? WHERE \"ID\" = ?"),
                  {statusName(now), invoiceId});
}

void settle(Connection& conn, qint64 payer, qint64 first)
{
    // Unspent payments, oldest first.
    QVector<QPair<qint64, Money>> unspent;
    {
        // A payment's unspent amount is its amount less its allocations. Reversals and reversed
        // payments are left out, so neither can be spent again.
        Statement st(conn,
                     QStringLiteral("SELECT p.\"ID\", %1 - (SELECT coalesce(sum(%2), 0) FROM "
                                    "\"Account Allocations\" AS a WHERE a.\"Payment\" = p.\"ID\") "
                                    "FROM \"Account Payments\" AS p WHERE p.\"Payer\" = ? AND "
                                    "p.\"Reverses\" IS NULL AND p.\"Reversed By\" IS NULL ORDER BY "
                                    "p.\"Paid\", p.\"ID\"")
                         .arg(centsSql(conn, QStringLiteral("p.\"Amount\"")),
                              centsSql(conn, QStringLiteral("a.\"Amount\""))));
        st.bindAll({payer});
        while (st.step()) {
            const Money left = readMoney(st.column(1));
            if (left.cents > 0)
                unspent << qMakePair(st.column(0).toLongLong(), left);
        }
    }
    if (unspent.isEmpty())
        return;
    int from = 0;
    // Spends payments in order across invoices in openInvoices' order. With payments A of 30.00
    // and B of 50.00 and invoices X wanting 60.00 and Y 40.00: X takes 30.00 from A and 30.00 from
    // B, Y takes the 20.00 left in B and stays part-paid, and the loop stops once every payment is
    // spent.
    for (auto [invoiceId, wanted] : openInvoices(conn, payer, first)) {
        while (wanted.cents > 0 && from < unspent.size()) {
            // from moves on only when a payment is used up, so a partly spent payment carries over
            // to the next invoice.
            const Money part = std::min(wanted, unspent[from].second);
            allocate(conn, unspent[from].first, invoiceId, part);
            wanted -= part;
            unspent[from].second -= part;
            if (unspent[from].second.isZero())
                ++from;
        }
        // The check for spent payments follows the refresh, so the last invoice paid into still
        // gets its status.
        refreshStatus(conn, invoiceId);
        if (from == unspent.size())
            break;
    }
}

qint64 recordPayment(Connection& conn, const PaymentInput& in)
{
    // Every check on the input comes before the transaction opens; the amount must lie between 1
    // cent and kMaxCents.
    if (in.amount.cents <= 0)
        throw AppError(
            QStringLiteral("A payment must be more than nothing. Nothing was recorded."));
    if (in.amount.cents > kMaxCents)
        throw AppError(QStringLiteral("The payment is more than the largest amount. Nothing was "
                                      "recorded."));
    if (!in.date.isValid())
        throw AppError(QStringLiteral("A payment needs its date. Nothing was recorded."));
    Writing w(conn);
    // The payer's row is locked before its open invoices are read, in the same transaction that
    // spends against them.
    lockRow(conn, QStringLiteral("Account Payers"), in.payer);
    // payer throws for an unknown payer; otherwise its name is used in the messages below.
    const Payer who = payer(conn, in.payer);
    const auto open = openInvoices(conn, in.payer, in.invoice);
    if (open.isEmpty())
        throw AppError(
            QStringLiteral("%1 owes nothing, so no payment was recorded.").arg(who.name));
    // openInvoices puts the picked invoice first whenever it belongs to this payer and still owes
    // something, so any other first row means it is not one of them.
    if (in.invoice > 0 && open.first().first != in.invoice)
        throw AppError(QStringLiteral("The invoice picked is not one of %1's open invoices. "
                                      "Nothing was recorded.")
                           .arg(who.name));
    // Method and reference are stored trimmed. An amount above what is owed stays partly unspent
    // after settle, as credit that a later settle call spends.
    conn.exec(QStringLiteral("INSERT INTO \"Account Payments\" (\"Payer\", \"Paid\", \"Amount\", "
                             "\"Method\", \"Reference\") VALUES (?, ?, ?, ?, ?)"),
              {in.payer, storedDate(in.date), stored(conn, in.amount), in.method.trimmed(),
               in.reference.trimmed()});
    const qint64 id = conn.lastInsertRowId();
    // Spends every unspent payment of the payer, not only this one, starting with the picked
    // invoice.
    settle(conn, in.payer, in.invoice);
    w.commit();
    return id;
}

qint64 reversePayment(Connection& conn, qint64 paymentId, const QDate& date)
{
    if (!date.isValid())
        throw AppError(QStringLiteral("A reversal needs its date."));
    Writing w(conn);
    lockRow(conn, QStringLiteral("Account Payments"), paymentId);
    Statement st(conn, paymentSelect(conn) + QStringLiteral("WHERE \"ID\" = ?"));
    st.bindAll({paymentId});
    if (!st.step())
        throw AppError(QStringLiteral("There is no payment %1.").arg(paymentId));
    const Payment p = paymentFrom(st);
    // A reversal cannot be reversed, and a payment is reversed at most once.
    if (p.reverses > 0)
        throw AppError(QStringLiteral("A reversal is not reversed again."));
    if (p.reversedBy > 0)
        throw AppError(QStringLiteral("The payment is reversed already."));
    // The reversal carries the opposite amount with the same method and reference, and points back
    // through Reverses; the original then points forward through Reversed By.
    conn.exec(QStringLiteral("INSERT INTO \"Account Payments\" (\"Payer\", \"Paid\", \"Amount\", "
                             "\"Method\", \"Reference\", \"Reverses\") VALUES (?, ?, ?, ?, ?, ?)"),
              {p.payer, storedDate(date), stored(conn, -p.amount), p.method, p.reference, p.id});
    const qint64 reversal = conn.lastInsertRowId();
    // This mark is written before the final settle, which would otherwise spend the original's
    // leftover again.
    conn.exec(
        QStringLiteral("UPDATE \"Account Payments\" SET \"Reversed By\" = ? WHERE \"ID\" = ?"),
        {reversal, p.id});
    // What it settled is taken back, invoice by invoice.
    QVector<QPair<qint64, Money>> settled;
    {
        // Sums the original's allocations per invoice, so several allocations to one invoice come
        // back as one row. A payment of 80.00 that settled 50.00 on X and 30.00 on Y gives
        // allocations of -50.00 and -30.00 under the reversal, and both invoices are open again.
        Statement a(conn, QStringLiteral("SELECT \"Invoice\", sum(%1) FROM \"Account Allocations\" "
                                         "WHERE \"Payment\" = ? GROUP BY \"Invoice\" ORDER BY "
                                         "\"Invoice\"")
                              .arg(centsSql(conn, QStringLiteral("\"Amount\""))));
        a.bindAll({p.id});
        while (a.step())
            settled << qMakePair(a.column(0).toLongLong(), readMoney(a.column(1)));
    }
    for (const auto& [invoiceId, amount] : settled) {
        // An invoice whose allocations from this payment add up to zero has nothing to take back.
        if (amount.isZero())
            continue;
        allocate(conn, reversal, invoiceId, -amount);
        refreshStatus(conn, invoiceId);
    }
    // Another payment's credit may cover what is open again.
    settle(conn, p.payer);
    w.commit();
    return reversal;
}

QVector<Payment> paymentsOf(Connection& conn, qint64 payer)
{
    QVector<Payment> list;
    // Reversals are listed too, with their negative amounts, ordered by date paid and then ID.
    Statement st(conn, paymentSelect(conn) +
                           QStringLiteral("WHERE \"Payer\" = ? ORDER BY \"Paid\", \"ID\""));
    st.bindAll({payer});
    while (st.step())
        list << paymentFrom(st);
    return list;
}

namespace {

// The sums of every payer, or of one (payer > 0).
QVector<FamilyBalance> sums(Connection& conn, qint64 only, const QDate& today)
{
    // The same filter serves the invoice, credit note and payment queries, which name the payer
    // "Payer"; the payer query filters on "ID" with the same parameter.
    const QString where = only > 0 ? QStringLiteral(" WHERE \"Payer\" = ?") : QString();
    const QVector<QVariant> params = only > 0 ? QVector<QVariant>{only} : QVector<QVariant>{};
    QHash<qint64, FamilyBalance> found;
    {
        // Only payers found here collect sums below; a payer without invoices, credit notes or
        // payments keeps zeros and no dates.
        Statement st(conn, QStringLiteral("SELECT \"ID\", \"Name\" FROM \"Account Payers\"") +
                               (only > 0 ? QStringLiteral(" WHERE \"ID\" = ?") : QString()));
        st.bindAll(params);
        while (st.step()) {
            FamilyBalance b;
            b.payer = st.column(0).toLongLong();
            b.name = st.column(1).toString();
            found.insert(b.payer, b);
        }
    }
    {
        // invoiced adds every invoice of the payer, whatever its status, while the oldest unpaid
        // due date looks only at Issued and Part-paid ones.
        Statement st(conn, QStringLiteral("SELECT \"Payer\", sum(%1), min(CASE WHEN \"Status\" IN "
                                          "('Issued', 'Part-paid') THEN \"Due\" END) FROM "
                                          "\"Account Invoices\"%2 GROUP BY \"Payer\"")
                               .arg(centsSql(conn, QStringLiteral("\"Total\"")), where));
        st.bindAll(params);
        while (st.step())
            if (auto it = found.find(st.column(0).toLongLong()); it != found.end()) {
                it->invoiced = readMoney(st.column(1));
                it->oldestUnpaidDue = readDate(st.column(2));
            }
    }
    {
        Statement st(conn, QStringLiteral("SELECT \"Payer\", sum(%1) FROM \"Account Credit "
                                          "Notes\"%2 GROUP BY \"Payer\"")
                               .arg(centsSql(conn, QStringLiteral("\"Amount\"")), where));
        st.bindAll(params);
        while (st.step())
            if (auto it = found.find(st.column(0).toLongLong()); it != found.end())
                it->credited = readMoney(st.column(1));
    }
    {
        // paid adds reversals' negative amounts too, so a payment and its reversal cancel out, as
        // 80.00 and -80.00 add up to 0; the last payment date skips both.
        Statement st(conn, QStringLiteral("SELECT \"Payer\", sum(%1), max(CASE WHEN \"Reverses\" "
                                          "IS NULL AND \"Reversed By\" IS NULL THEN \"Paid\" END) "
                                          "FROM \"Account Payments\"%2 GROUP BY \"Payer\"")
                               .arg(centsSql(conn, QStringLiteral("\"Amount\"")), where));
        st.bindAll(params);
        while (st.step())
            if (auto it = found.find(st.column(0).toLongLong()); it != found.end()) {
                it->paid = readMoney(st.column(1));
                it->lastPayment = readDate(st.column(2));
            }
    }
    QVector<FamilyBalance> list;
    list.reserve(found.size());
    for (FamilyBalance& b : found) {
        // Owed is invoiced less credited less paid: 500.00 invoiced, 50.00 credited and 600.00
        // paid give -150.00, a credit.
        b.balance = b.invoiced - b.credited - b.paid;
        // Days overdue count from the oldest unpaid due date to today and never go below 0, so a
        // due date still ahead gives 0; without either date the count stays 0.
        if (b.oldestUnpaidDue.isValid() && today.isValid())
            b.daysOverdue = int(std::max<qint64>(0, b.oldestUnpaidDue.daysTo(today)));
        list << b;
    }
    return list;
}

} // namespace

FamilyBalance balanceOf(Connection& conn, qint64 payerId, const QDate& today)
{
    // With a positive ID, sums returns at most that payer, so an empty result means there is no
    // such payer.
    const QVector<FamilyBalance> one = sums(conn, payerId, today);
    if (one.isEmpty())
        throw AppError(QStringLiteral("There is no payer %1.").arg(payerId));
    return one.first();
}

QVector<FamilyBalance> balances(Connection& conn, const QDate& today)
{
    QVector<FamilyBalance> list = sums(conn, 0, today);
    // Sorts case-insensitively by name, and the payer ID breaks ties so equal names keep a fixed
    // order whatever order sums returned.
    QCollator byName;
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(list.begin(), list.end(), [&](const FamilyBalance& a, const FamilyBalance& b) {
        const int c = byName.compare(a.name, b.name);
        return c != 0 ? c < 0 : a.payer < b.payer;
    });
    return list;
}

} // namespace corvane::accounts

/*
 * Turns the students table, fee items and discounts into a term's draft invoices (dryRun), writes
 * them with yearly numbers (issueTerm), cancels an issued invoice with a numbered credit note
 * (cancelInvoice), and reads invoices back (invoice, invoicesOf). Numbers come from one "Account
 * Numbers" row for each series and year. lastNumber() reads and holds that row, the caller numbers
 * its rows from it, and keepNumber() stores the last number used, all inside the same Writing
 * transaction. issueTerm reuses a run shown to the user only while the database's change stamp is
 * unchanged; otherwise it computes the run again. After writing, settle() is called for payers
 * with money not yet allocated.
 */
#include "invoicing.h"

#include "ledgerdb.h"
#include "moneycolumns.h"
#include "payments.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace corvane::accounts {

namespace {

// One student as dryRun reads it, with the family that pays; payer 0 marks a student without a
// payer.
struct Pupil {
    qint64 id = 0;
    QString name;
    QString level;
    QDate born;
    qint64 payer = 0;
    QString payerName;
};

// Called only with rank 2 or more, from the sibling discount text; rank 4 gives "4th".
QString ordinal(int rank)
{
    switch (rank) {
    case 2:
        return QStringLiteral("2nd");
    case 3:
        return QStringLiteral("3rd");
    default:
        return QStringLiteral("%1th").arg(rank);
    }
}

// The next numbers of a series in a year, held until the transaction ends:
// a second desk issuing waits here for the first to commit.
qint64 lastNumber(Connection& conn, const QString& series, int year)
{
    // FOR UPDATE is added only on a server; on a file database the clause is left off.
    const QString held = QStringLiteral("SELECT \"Last\" FROM \"Account Numbers\" WHERE "
                                        "\"Series\" = ? AND \"Year\" = ?") +
                         (conn.isServer() ? QStringLiteral(" FOR UPDATE") : QString());
    QVariant last = conn.scalar(held, {series, year});
    if (last.isValid())
        return last.toLongLong();
    // The year's first: a second desk making the row too waits for this
    // one's, then holds it.
    conn.exec(QStringLiteral("INSERT INTO \"Account Numbers\" (\"Series\", \"Year\", \"Last\") "
                             "VALUES (?, ?, 0) ON CONFLICT DO NOTHING"),
              {series, year});
    return conn.scalar(held, {series, year}).toLongLong();
}

// Stores the last number used; callers run it after writing their numbered rows, inside the same
// transaction as lastNumber().
void keepNumber(Connection& conn, const QString& series, int year, qint64 last)
{
    conn.exec(QStringLiteral("UPDATE \"Account Numbers\" SET \"Last\" = ? WHERE \"Series\" = ? AND "
                             "\"Year\" = ?"),
              {last, series, year});
}

QString studentName(const QString& first, const QString& last)
{
    // Each part is trimmed and so is the whole, so a blank first name gives the last name alone
    // with no leading space.
    return (first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
}

// A larger page cache for this connection while it lives.
class BigCache {
public:
    // Reads the current cache size first, so the destructor can put it back.
    explicit BigCache(Connection& conn)
        : m_conn(conn), m_was(conn.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong())
    {
        m_conn.scalar(QStringLiteral("PRAGMA cache_size = -262144")); // 256 MB at most
    }
    ~BigCache()
    {
        // The error is swallowed because a destructor that throws while an exception is already
        // unwinding the stack ends the program.
        try {
            m_conn.scalar(QStringLiteral("PRAGMA cache_size = %1").arg(m_was));
        } catch (const std::exception&) {
        }
    }
    // Copying is deleted so the old size is restored once only.
    BigCache(const BigCache&) = delete;
    BigCache& operator=(const BigCache&) = delete;

private:
    Connection& m_conn;
    qint64 m_was;
};

} // namespace

// Cancelled falls through to the return after the switch, which also covers any value outside the
// enum.
QString statusName(InvoiceStatus s)
{
    switch (s) {
    case InvoiceStatus::Draft:
        return QStringLiteral("Draft");
    case InvoiceStatus::Issued:
        return QStringLiteral("Issued");
    case InvoiceStatus::PartPaid:
        return QStringLiteral("Part-paid");
    case InvoiceStatus::Paid:
        return QStringLiteral("Paid");
    case InvoiceStatus::Cancelled:
        break;
    }
    return QStringLiteral("Cancelled");
}

// Any name other than the four listed statuses, misspelt ones included, reads back as Cancelled.
InvoiceStatus statusFromName(const QString& name)
{
    for (InvoiceStatus s : {InvoiceStatus::Draft, InvoiceStatus::Issued, InvoiceStatus::PartPaid,
                            InvoiceStatus::Paid})
        if (statusName(s) == name)
            return s;
    return InvoiceStatus::Cancelled;
}

// The sequence is zero-padded to four digits: 7 becomes "<year>-0007", while 12345 keeps all five
// digits.
QString invoiceNumber(int year, qint64 sequence)
{
    return QStringLiteral("%1-%2").arg(year).arg(sequence, 4, 10, QLatin1Char('0'));
}

// Credit notes draw on their own "credit" series, so their numbers count separately from invoice
// numbers.
QString creditNoteNumber(int year, qint64 sequence)
{
    return QStringLiteral("CN-") + invoiceNumber(year, sequence);
}

// Reads only and writes nothing. The change stamp is taken first, so issueTerm can tell whether
// anything changed since this run was shown.
InvoiceRun dryRun(Connection& conn, qint64 termId, qint64 unitCents)
{
    InvoiceRun run;
    run.unitCents = unitCents;
    run.stamp = conn.changeStamp();
    run.term = term(conn, termId);
    const int months = run.term.months();
    const QVector<FeeItem> fees = feeItems(conn);
    const QVector<Discount> allDiscounts = discounts(conn);

    // A family with any invoice for this term that is not cancelled is left out as a whole;
    // cancelling its invoice lets it be invoiced again.
    QSet<qint64> invoicedFamilies;
    {
        Statement st(conn, QStringLiteral("SELECT DISTINCT \"Payer\" FROM \"Account Invoices\" "
                                          "WHERE \"Term\" = ? AND \"Status\" <> 'Cancelled'"));
        st.bindAll({termId});
        while (st.step())
            invoicedFamilies.insert(st.column(0).toLongLong());
    }
    // Fees charged once that a student has had on an invoice that stands.
    QSet<QPair<qint64, qint64>> chargedOnce;
    {
        // Keyed by (student, fee item), so a once-only fee is skipped only for the student who was
        // charged it.
        Statement st(
            conn,
            QStringLiteral("SELECT l.\"Student\", l.\"Fee Item\" FROM \"Account Invoice Lines\" "
                           "AS l JOIN \"Account Invoices\" AS i ON i.\"ID\" = l.\"Invoice\" "
                           "JOIN \"Account Fee Items\" AS f ON f.\"ID\" = l.\"Fee Item\" WHERE "
                           "f.\"Frequency\" = 'once' AND l.\"Kind\" = 'fee' AND i.\"Status\" "
                           "<> 'Cancelled'"));
        while (st.step())
            chargedOnce.insert(qMakePair(st.column(0).toLongLong(), st.column(1).toLongLong()));
    }

    // Every student with its payer, family by family.
    QHash<qint64, QVector<Pupil>> families;
    QVector<qint64> familyOrder;
    // Ordered by student ID, so familyOrder follows each family's lowest student id; the LEFT
    // JOINs keep students without a payer so they can be reported as left out.
    Statement st(
        conn, QStringLiteral("SELECT s.\"ID\", s.\"First Name\", s.\"Last Name\", s.\"Level\", "
                             "s.\"Date of Birth\", a.\"Payer\", p.\"Name\" FROM \"Students\" AS s "
                             "LEFT JOIN \"Account Students\" AS a ON a.\"Student\" = s.\"ID\" LEFT "
                             "JOIN \"Account Payers\" AS p ON p.\"ID\" = a.\"Payer\" ORDER BY "
                             "s.\"ID\""));
    while (st.step()) {
        Pupil p;
        p.id = st.column(0).toLongLong();
        p.name = studentName(st.column(1).toString(), st.column(2).toString());
        p.level = st.column(3).toString();
        p.born = readDate(st.column(4));
        // The payer counts only when its row joined, so a link to a payer row that no longer
        // exists reads as "no payer".
        p.payer = st.column(6).isNull() ? 0 : st.column(5).toLongLong();
        p.payerName = st.column(6).toString();
        if (p.payer == 0) {
            run.leftOut << LeftOut{p.id, p.name, QStringLiteral("no payer")};
            continue;
        }
        if (invoicedFamilies.contains(p.payer)) {
            run.leftOut << LeftOut{p.id, p.name, QStringLiteral("already invoiced for this term")};
            continue;
        }
        if (!families.contains(p.payer))
            familyOrder << p.payer;
        families[p.payer] << p;
    }

    for (qint64 payerId : familyOrder) {
        QVector<Pupil>& children = families[payerId];
        // The eldest pays in full; a child without a date of birth comes last.
        std::stable_sort(children.begin(), children.end(), [](const Pupil& a, const Pupil& b) {
            // Children with a valid date of birth sort before those without; among dated children,
            // the earlier birth comes first.
            if (a.born.isValid() != b.born.isValid())
                return a.born.isValid();
            return a.born < b.born;
        });
        DraftInvoice draft;
        draft.payer = payerId;
        draft.payerName = children.first().payerName;
        // rank counts only children who get lines, so a child who is left out takes no place in
        // the sibling order.
        int rank = 0;
        for (const Pupil& p : children) {
            QVector<InvoiceLine> lines;
            bool anyForLevel = false;
            for (const FeeItem& f : fees) {
                if (!f.appliesTo(p.level))
                    continue;
                // anyForLevel tells "no fee for their level" apart from "nothing left to charge",
                // where every fee that applies was skipped.
                anyForLevel = true;
                if (f.frequency == Frequency::Once && chargedOnce.contains(qMakePair(p.id, f.id)))
                    continue;
                // A monthly fee is charged once for each month of the term: 3 months at 120.00
                // give quantity 3 and 360.00. Every other frequency has quantity 1, and a term of
                // 0 months charges no monthly fee.
                const qint64 quantity = f.frequency == Frequency::PerMonth ? months : 1;
                if (quantity <= 0)
                    continue;
                InvoiceLine l;
                l.student = p.id;
                l.studentName = p.name;
                l.feeItem = f.id;
                l.description = f.name;
                l.quantity = quantity;
                l.unit = f.amount;
                l.amount = times(f.amount, quantity);
                lines << l;
            }
            if (!anyForLevel) {
                run.leftOut << LeftOut{p.id, p.name, QStringLiteral("no fee for their level")};
                continue;
            }
            if (lines.isEmpty()) {
                run.leftOut << LeftOut{p.id, p.name, QStringLiteral("nothing left to charge")};
                continue;
            }
            ++rank;
            Money gross;
            for (const InvoiceLine& l : lines)
                gross += l.amount;
            // What the discounts take, each on the fees it covers, rounded
            // once per line, and never more than the student's fees.
            Money taken;
            // Only fee lines are added up, so one discount is never worked out on another
            // discount's line.
            auto base = [&](const Discount& d) {
                Money sum;
                for (const InvoiceLine& l : lines)
                    if (l.kind == InvoiceLine::Kind::Fee && d.covers(l.feeItem))
                        sum += l.amount;
                return sum;
            };
            // Caps each discount at what is left of the gross: with gross 500.00, 450.00 already
            // taken and 100.00 off, the line is 50.00. A result of zero or less adds no line.
            auto discountLine = [&](Money off, const QString& description) {
                off = std::min(off, gross - taken);
                if (off.cents <= 0)
                    return;
                taken += off;
                InvoiceLine l;
                l.student = p.id;
                l.studentName = p.name;
                l.kind = InvoiceLine::Kind::Discount;
                l.description = description;
                l.quantity = 1;
                l.unit = -off;
                l.amount = -off;
                lines << l;
            };
            for (const Discount& d : allDiscounts) {
                // Sibling discounts start at the second charged child: rank 2 uses d.second, and
                // rank 3 or later uses d.thirdOn.
                if (d.kind != Discount::Kind::Sibling || rank < 2)
                    continue;
                const qint64 pct = rank == 2 ? d.second : d.thirdOn;
                if (pct > 0)
                    discountLine(percentOf(base(d), pct, unitCents),
                                 QStringLiteral("Sibling discount (%1 child, %2)")
                                     .arg(ordinal(rank), formatPercent(pct, QLocale::c())));
            }
            for (const Discount& d : allDiscounts) {
                if (d.kind != Discount::Kind::Student || d.student != p.id)
                    continue;
                // A percentage takes precedence over a fixed amount, and the fixed amount is
                // capped at the fees the discount covers.
                if (d.percent > 0)
                    discountLine(percentOf(base(d), d.percent, unitCents),
                                 QStringLiteral("Discount (%1)")
                                     .arg(formatPercent(d.percent, QLocale::c())));
                else if (d.amount.cents > 0)
                    discountLine(std::min(d.amount, base(d)), QStringLiteral("Discount"));
            }
            // The total includes the negative discount lines, so it is the net amount due.
            for (const InvoiceLine& l : lines)
                draft.total += l.amount;
            draft.lines += lines;
        }
        // A family whose children were all left out gets no invoice.
        if (!draft.lines.isEmpty()) {
            run.total += draft.total;
            run.invoices << draft;
        }
    }
    // Ordered by payer name without regard to case, with ties broken by payer id. issueTerm
    // numbers the invoices in this order.
    QCollator byName;
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(run.invoices.begin(), run.invoices.end(),
                     [&](const DraftInvoice& a, const DraftInvoice& b) {
                         const int c = byName.compare(a.payerName, b.payerName);
                         return c != 0 ? c < 0 : a.payer < b.payer;
                     });
    // Left-out students are listed in student id order.
    std::stable_sort(run.leftOut.begin(), run.leftOut.end(),
                     [](const LeftOut& a, const LeftOut& b) { return a.student < b.student; });
    return run;
}

QVector<IssuedInvoice> issueTerm(Connection& conn, qint64 termId, const QDate& issued,
                                 const InvoiceRun* shown, qint64 unitCents)
{
    if (!issued.isValid())
        throw AppError(QStringLiteral("The invoices need the date they are issued."));
    const int year = issued.year();
    const QString series = QStringLiteral("invoice");
    // Everything from here to w.commit() runs as one write transaction.
    Writing w(conn);
    // Held first, so the run below sees every invoice another desk issued.
    // A term's invoices, their lines and their history are tens of
    // megabytes on a large school: kept in memory until the commit rather
    // than written out and read back as SQLite's small cache fills.
    std::optional<BigCache> cache;
    // The larger cache applies only to a file database. The optional makes it on that path only,
    // and it is destroyed, restoring the old size, when the function returns.
    if (!conn.isServer())
        cache.emplace(conn);
    // A shown run is reused only for the same term and unitCents, with a stamp that is not empty
    // and equals the current one.
    auto unchanged = [&] {
        return shown && shown->term.id == termId && shown->unitCents == unitCents &&
               !shown->stamp.isEmpty() && shown->stamp == conn.changeStamp();
    };
    // The file is held whole from here, so what is unchanged now stays so;
    // on a server only the counter's row, once held, keeps other issues out
    // (making the year's row is a change of its own: the run is made again).
    bool asShown = !conn.isServer() && unchanged();
    // last is the last number used so far; each invoice below takes ++last.
    qint64 last = lastNumber(conn, series, year);
    if (conn.isServer())
        asShown = unchanged();
    const InvoiceRun run = asShown ? *shown : dryRun(conn, termId, unitCents);
    // An empty run throws here, before any invoice row is written.
    if (run.invoices.isEmpty())
        throw AppError(QStringLiteral("There is nothing to invoice for %1: no student has a fee "
                                      "for it. Nothing was issued.")
                           .arg(run.term.name));
    QVector<IssuedInvoice> made;
    made.reserve(run.invoices.size());
    const QVariant due = storedDate(run.term.due);
    const QVariant on = storedDate(issued);
    // Many rows to a statement: a term of a large school is tens of
    // thousands of invoices.
    const QVector<qint64> keys =
        reserveKeys(conn, QStringLiteral("Account Invoices"), int(run.invoices.size()));
    RowWriter invoices(conn, QStringLiteral("Account Invoices"),
                       {QStringLiteral("ID"), QStringLiteral("Number"), QStringLiteral("Year"),
                        QStringLiteral("Sequence"), QStringLiteral("Status"),
                        QStringLiteral("Payer"), QStringLiteral("Term"), QStringLiteral("Issued"),
                        QStringLiteral("Due"), QStringLiteral("Total")});
    RowWriter lines(conn, QStringLiteral("Account Invoice Lines"),
                    {QStringLiteral("Invoice"), QStringLiteral("Student"),
                     QStringLiteral("Fee Item"), QStringLiteral("Kind"),
                     QStringLiteral("Description"), QStringLiteral("Quantity"),
                     QStringLiteral("Unit"), QStringLiteral("Amount")});
    const QString fee = QStringLiteral("fee");
    const QString discount = QStringLiteral("discount");
    for (qsizetype i = 0; i < run.invoices.size(); ++i) {
        const DraftInvoice& d = run.invoices[i];
        IssuedInvoice inv;
        inv.id = keys[i];
        inv.number = invoiceNumber(year, ++last);
        inv.payer = d.payer;
        inv.total = d.total;
        // An invoice whose total is zero or less, such as one where discounts take all of the
        // fees, is written as Paid and not as Issued. Year and Sequence are stored beside the
        // number for sorting.
        invoices.add({inv.id, inv.number, year, last,
                      statusName(d.total.cents <= 0 ? InvoiceStatus::Paid : InvoiceStatus::Issued),
                      d.payer, termId, on, due, stored(conn, d.total)});
        for (const InvoiceLine& l : d.lines)
            lines.add({inv.id, l.student, l.feeItem > 0 ? QVariant(l.feeItem) : QVariant(),
                       l.kind == InvoiceLine::Kind::Fee ? fee : discount, l.description, l.quantity,
                       stored(conn, l.unit), stored(conn, l.amount)});
        made << inv;
    }
    // Both writers are flushed before the query below, so the settle() calls see the new invoices.
    invoices.flush();
    lines.flush();
    keepNumber(conn, series, year, last);
    // A family's credit settles its new invoice.
    QSet<qint64> withCredit;
    {
        // Finds payments that are neither a reversal nor reversed and whose amount is more than
        // they have allocated, meaning they still hold credit.
        Statement st(
            conn, QStringLiteral("SELECT p.\"Payer\" FROM \"Account Payments\" AS p WHERE "
                                 "p.\"Reverses\" IS NULL AND p.\"Reversed By\" IS NULL AND %1 > "
                                 "(SELECT coalesce(sum(%2), 0) FROM \"Account Allocations\" AS a "
                                 "WHERE a.\"Payment\" = p.\"ID\")")
                      .arg(centsSql(conn, QStringLiteral("p.\"Amount\"")),
                           centsSql(conn, QStringLiteral("a.\"Amount\""))));
        while (st.step())
            withCredit.insert(st.column(0).toLongLong());
    }
    for (const IssuedInvoice& inv : made)
        if (withCredit.contains(inv.payer))
            settle(conn, inv.payer);
    w.commit();
    return made;
}

CreditNote cancelInvoice(Connection& conn, qint64 invoiceId, const QDate& date,
                         const QString& reason)
{
    if (!date.isValid())
        throw AppError(QStringLiteral("The credit note needs its date."));
    Writing w(conn);
    // The invoice row is locked before its status is read, so two desks cannot both cancel it.
    lockRow(conn, QStringLiteral("Account Invoices"), invoiceId);
    const Invoice inv = invoice(conn, invoiceId);
    if (inv.status == InvoiceStatus::Cancelled)
        throw AppError(QStringLiteral("The invoice %1 is cancelled already.").arg(inv.number));
    if (inv.number.isEmpty())
        throw AppError(QStringLiteral("Only an issued invoice is cancelled by a credit note."));
    const QString series = QStringLiteral("credit");
    const int year = date.year();
    // The next number in the "credit" series for the credit note's own year, which may differ from
    // the invoice's year.
    const qint64 sequence = lastNumber(conn, series, year) + 1;
    CreditNote note;
    note.number = creditNoteNumber(year, sequence);
    note.invoice = invoiceId;
    // The note is for the invoice's full total, however much of it was paid.
    note.amount = inv.total;
    conn.exec(QStringLiteral("INSERT INTO \"Account Credit Notes\" (\"Number\", \"Year\", "
                             "\"Sequence\", \"Invoice\", \"Payer\", \"Issued\", \"Amount\", "
                             "\"Reason\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {note.number, year, sequence, invoiceId, inv.payer, storedDate(date),
               stored(conn, note.amount), reason.trimmed()});
    note.id = conn.lastInsertRowId();
    keepNumber(conn, series, year, sequence);
    conn.exec(QStringLiteral("UPDATE \"Account Invoices\" SET \"Status\" = 'Cancelled' WHERE "
                             "\"ID\" = ?"),
              {invoiceId});
    // What was paid on it goes back to the payments it came from.
    QVector<QPair<qint64, Money>> back;
    {
        // Allocations are summed for each payment, and a negative row is added for each one. A
        // payment that gave 80.00 and then 20.00 gets one row of -100.00, bringing its total on
        // this invoice to zero; a payment whose sum is already zero gets no row.
        Statement st(conn, QStringLiteral("SELECT \"Payment\", sum(%1) FROM \"Account "
                                          "Allocations\" WHERE \"Invoice\" = ? GROUP BY "
                                          "\"Payment\" ORDER BY \"Payment\"")
                               .arg(centsSql(conn, QStringLiteral("\"Amount\""))));
        st.bindAll({invoiceId});
        while (st.step())
            back << qMakePair(st.column(0).toLongLong(), readMoney(st.column(1)));
    }
    for (const auto& [payment, amount] : back)
        if (!amount.isZero())
            conn.exec(QStringLiteral("INSERT INTO \"Account Allocations\" (\"Payment\", "
                                     "\"Invoice\", \"Amount\") VALUES (?, ?, ?)"),
                      {payment, invoiceId, stored(conn, -amount)});
    // settle() is then run for the payer, as issueTerm does for a family with credit.
    settle(conn, inv.payer);
    w.commit();
    return note;
}

// Reads columns in the order invoiceSelect() lists them; the two must change together.
static Invoice invoiceFrom(Connection& conn, const Statement& st)
{
    Invoice inv;
    inv.id = st.column(0).toLongLong();
    inv.number = st.column(1).toString();
    inv.status = statusFromName(st.column(2).toString());
    inv.payer = st.column(3).toLongLong();
    inv.term = st.column(4).toLongLong();
    inv.issued = readDate(st.column(5));
    inv.due = readDate(st.column(6));
    inv.total = readMoney(st.column(7));
    inv.paid = readMoney(st.column(8));
    inv.credited = readMoney(st.column(9));
    Q_UNUSED(conn);
    return inv;
}

// The text ends with a space after the alias, so callers append their WHERE clause directly.
static QString invoiceSelect(const Connection& conn)
{
    return QStringLiteral(
               "SELECT i.\"ID\", i.\"Number\", i.\"Status\", i.\"Payer\", i.\"Term\", "
               "i.\"Issued\", "
               "i.\"Due\", %1, (SELECT coalesce(sum(%2), 0) FROM \"Account Allocations\" AS a "
               "WHERE a.\"Invoice\" = i.\"ID\"), (SELECT coalesce(sum(%3), 0) FROM \"Account "
               "Credit Notes\" AS c WHERE c.\"Invoice\" = i.\"ID\") FROM \"Account Invoices\" AS "
               "i ")
        .arg(centsSql(conn, QStringLiteral("i.\"Total\"")),
             centsSql(conn, QStringLiteral("a.\"Amount\"")),
             centsSql(conn, QStringLiteral("c.\"Amount\"")));
}

Invoice invoice(Connection& conn, qint64 id)
{
    Statement st(conn, invoiceSelect(conn) + QStringLiteral("WHERE i.\"ID\" = ?"));
    st.bindAll({id});
    // An unknown id throws instead of returning an empty invoice.
    if (!st.step())
        throw AppError(QStringLiteral("There is no invoice %1.").arg(id));
    Invoice inv = invoiceFrom(conn, st);
    // The LEFT JOIN keeps lines whose student row is missing, with an empty name. A null Fee Item
    // reads as 0, and any kind other than "discount" reads as a fee.
    Statement lines(conn,
                    QStringLiteral("SELECT l.\"Student\", s.\"First Name\", s.\"Last Name\", "
                                   "l.\"Fee Item\", l.\"Kind\", l.\"Description\", "
                                   "l.\"Quantity\", %1, %2 FROM \"Account Invoice Lines\" AS "
                                   "l LEFT JOIN \"Students\" AS s ON s.\"ID\" = l.\"Student\" "
                                   "WHERE l.\"Invoice\" = ? ORDER BY l.\"ID\"")
                        .arg(centsSql(conn, QStringLiteral("l.\"Unit\"")),
                             centsSql(conn, QStringLiteral("l.\"Amount\""))));
    lines.bindAll({id});
    while (lines.step()) {
        InvoiceLine l;
        l.student = lines.column(0).toLongLong();
        l.studentName = studentName(lines.column(1).toString(), lines.column(2).toString());
        l.feeItem = lines.column(3).toLongLong();
        l.kind = lines.column(4).toString() == QLatin1String("discount")
                     ? InvoiceLine::Kind::Discount
                     : InvoiceLine::Kind::Fee;
        l.description = lines.column(5).toString();
        l.quantity = lines.column(6).toLongLong();
        l.unit = readMoney(lines.column(7));
        l.amount = readMoney(lines.column(8));
        inv.lines << l;
    }
    return inv;
}

QVector<Invoice> invoicesOf(Connection& conn, qint64 payer)
{
    QVector<Invoice> list;
    // Ordered by issue date, then by id.
    Statement st(conn, invoiceSelect(conn) +
                           QStringLiteral("WHERE i.\"Payer\" = ? ORDER BY i.\"Issued\", i.\"ID\""));
    st.bindAll({payer});
    while (st.step())
        list << invoiceFrom(conn, st);
    return list;
}

} // namespace corvane::accounts

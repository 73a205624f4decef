/*
 * Reads the ledger tables directly. It fetches credit notes together with their invoice's number,
 * one payment by id, what a payment settled, and a payer's postal address. Both credit-note
 * queries use one SELECT prefix and one row reader, so the column order in creditNoteSelect and
 * the indexes in creditNoteFrom must stay in step. Amount columns pass through centsSql and
 * readMoney on their way to Money.
 */
#include "ledgerreads.h"

#include "ledgerdb.h"
#include "moneycolumns.h"

#include <QRegularExpression>

namespace corvane::accountprint {

namespace {

QString creditNoteSelect(const Connection& conn)
{
    // The trailing space lets a WHERE clause be appended. The LEFT JOIN keeps a note whose invoice
    // row is gone, and its invoice number then reads as empty.
    return QStringLiteral("SELECT c.\"ID\", c.\"Number\", c.\"Invoice\", i.\"Number\", "
                          "c.\"Issued\", %1, c.\"Reason\" FROM \"Account Credit Notes\" AS c "
                          "LEFT JOIN \"Account Invoices\" AS i ON i.\"ID\" = c.\"Invoice\" ")
        .arg(centsSql(conn, QStringLiteral("c.\"Amount\"")));
}

CreditNoteRecord creditNoteFrom(const Statement& st)
{
    CreditNoteRecord c;
    c.id = st.column(0).toLongLong();
    c.number = st.column(1).toString();
    c.invoice = st.column(2).toLongLong();
    c.invoiceNumber = st.column(3).toString();
    c.issued = accounts::readDate(st.column(4));
    c.amount = accounts::readMoney(st.column(5));
    c.reason = st.column(6).toString();
    return c;
}

} // namespace

QVector<CreditNoteRecord> creditNotesOf(Connection& conn, qint64 payer)
{
    QVector<CreditNoteRecord> notes;
    Statement st(conn, creditNoteSelect(conn) +
                           QStringLiteral("WHERE c.\"Payer\" = ? ORDER BY c.\"Issued\", c.\"ID\""));
    st.bindAll({payer});
    while (st.step())
        notes << creditNoteFrom(st);
    return notes;
}

std::optional<CreditNoteRecord> creditNoteFor(Connection& conn, qint64 invoice)
{
    // When several notes point at one invoice, the lowest ID is the one returned.
    Statement st(conn, creditNoteSelect(conn) +
                           QStringLiteral("WHERE c.\"Invoice\" = ? ORDER BY c.\"ID\""));
    st.bindAll({invoice});
    if (!st.step())
        return std::nullopt;
    return creditNoteFrom(st);
}

std::optional<accounts::Payment> paymentById(Connection& conn, qint64 id)
{
    // Only the payer is read here; the payment itself comes from paymentsOf, so it is filled the
    // same way as everywhere else. It is nullopt when the row is missing or the payer's list lacks
    // it.
    const QVariant payer = conn.scalar(
        QStringLiteral("SELECT \"Payer\" FROM \"Account Payments\" WHERE \"ID\" = ?"), {id});
    if (!payer.isValid())
        return std::nullopt;
    for (const accounts::Payment& p : accounts::paymentsOf(conn, payer.toLongLong()))
        if (p.id == id)
            return p;
    return std::nullopt;
}

QVector<Settlement> settledBy(Connection& conn, qint64 payment)
{
    // A payment's own allocations are positive; what a cancellation later
    // took back of them is not what the payment did. A reversal's are the
    // negative ones.
    const QVariant reverses = conn.scalar(
        QStringLiteral("SELECT \"Reverses\" FROM \"Account Payments\" WHERE \"ID\" = ?"),
        {payment});
    // A missing payment row leaves reverses invalid, so it is treated as an ordinary payment.
    const bool reversal = reverses.isValid() && reverses.toLongLong() > 0;
    const QString amount = centsSql(conn, QStringLiteral("a.\"Amount\""));
    // The cents expression fills both the sum and the per-row sign filter, so rows of the wrong
    // sign are dropped before grouping. Allocations of +30 and +20 to one invoice, beside a later
    // -20, give 50. Groups are ordered by their first allocation's ID.
    Statement st(conn, QStringLiteral("SELECT a.\"Invoice\", i.\"Number\", sum(%1) FROM "
                                      "\"Account Allocations\" AS a LEFT JOIN \"Account "
                                      "Invoices\" AS i ON i.\"ID\" = a.\"Invoice\" WHERE "
                                      "a.\"Payment\" = ? AND %1 %2 0 GROUP BY a.\"Invoice\", "
                                      "i.\"Number\" ORDER BY min(a.\"ID\")")
                           .arg(amount, reversal ? QStringLiteral("<") : QStringLiteral(">")));
    st.bindAll({payment});
    QVector<Settlement> list;
    while (st.step())
        list << Settlement{st.column(0).toLongLong(), st.column(1).toString(),
                           accounts::readMoney(st.column(2))};
    return list;
}

namespace {

// One person's address from Students or Guardians (a fixed name, never input).
QStringList addressIn(Connection& conn, const QString& table, qint64 id)
{
    Statement st(conn, QStringLiteral("SELECT \"First Name\", \"Last Name\", \"Address\", "
                                      "\"City\", \"State/Province\", \"ZIP/Postal Code\", "
                                      "\"Country/Region\" FROM \"%1\" WHERE \"ID\" = ?")
                           .arg(table));
    st.bindAll({id});
    if (!st.step())
        return {};
    auto field = [&](int i) { return st.column(i).toString().trimmed(); };
    // Without a street, no address is returned, even when a town or a country is set.
    if (field(2).isEmpty())
        return {};
    // Trimming the joined name means a missing first or last name leaves no stray space.
    QStringList lines{(field(0) + QLatin1Char(' ') + field(1)).trimmed()};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString& l : field(2).split(breaks, Qt::SkipEmptyParts))
        lines << l.trimmed();
    // "Springfield, IL 62701", as an envelope has it.
    QString town = field(3);
    // The state and the postal code go together after the town's comma; either one alone still
    // appears.
    const QString region = (field(4) + QLatin1Char(' ') + field(5)).trimmed();
    if (!region.isEmpty())
        town = town.isEmpty() ? region : town + QStringLiteral(", ") + region;
    if (!town.isEmpty())
        lines << town;
    if (!field(6).isEmpty())
        lines << field(6);
    // This drops the name line when both names are blank; the street lines were already split
    // without empty parts.
    lines.removeAll(QString());
    return lines;
}

} // namespace

QStringList postalAddress(Connection& conn, const accounts::Payer& payer)
{
    // A paying student gets only their own address, and the guardians are never tried, even when
    // the student has none.
    if (payer.student > 0)
        return addressIn(conn, QStringLiteral("Students"), payer.student);
    // Guardians are tried in the order the payer lists them, and the first with a street wins.
    for (qint64 g : payer.guardians) {
        const QStringList lines = addressIn(conn, QStringLiteral("Guardians"), g);
        if (!lines.isEmpty())
            return lines;
    }
    return {};
}

} // namespace corvane::accountprint

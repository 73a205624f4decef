#pragma once

// Invoicing a term: a dry run that lists each family's invoice (lines,
// discounts, total) and the students left out with the reason, then the
// issue, which gives the numbers in one transaction. Numbers run without
// gaps per year ("2026-0001") and are given only when issued; an issued
// invoice is never edited, only cancelled by a credit note naming it, and
// keeps its number.

#include "connection.h"
#include "money.h"
#include "schedule.h"

#include <QDate>
#include <QVector>

namespace corvane::accounts {

enum class InvoiceStatus { Draft, Issued, PartPaid, Paid, Cancelled };
// "Draft", "Issued", "Part-paid", "Paid", "Cancelled".
QString statusName(InvoiceStatus s);
InvoiceStatus statusFromName(const QString& name);

struct InvoiceLine {
    enum class Kind { Fee, Discount };
    qint64 student = 0;
    QString studentName;
    qint64 feeItem = 0; // the fee a discount is off is not named: 0
    Kind kind = Kind::Fee;
    QString description;
    qint64 quantity = 1;
    Money unit;
    Money amount; // a discount's is negative
};

// One family's invoice as the dry run makes it: a draft, without a number.
struct DraftInvoice {
    qint64 payer = 0;
    QString payerName;
    QVector<InvoiceLine> lines;
    Money total;
};

struct LeftOut {
    qint64 student = 0;
    QString name;
    QString reason; // "no payer", "no fee for their level", ...
};

struct InvoiceRun {
    Term term;
    QVector<DraftInvoice> invoices; // by family name
    QVector<LeftOut> leftOut;       // by student ID
    Money total;
    // The register as the run read it (Connection::changeStamp): an issue
    // of this run redoes it only when something changed since.
    QVector<qint64> stamp;
    qint64 unitCents = 1;
};

// The invoices the term would get now; reads only. The second and later
// children of a family (eldest first, by date of birth) get the sibling
// discount; a family already invoiced for the term (not cancelled) is left
// out; a fee charged once is charged on a student's first invoice only.
// A percentage off is rounded to the currency's smallest unit (`unitCents`,
// CurrencyFormat::unitCents()).
InvoiceRun dryRun(Connection& conn, qint64 termId, qint64 unitCents = 1);

struct IssuedInvoice {
    qint64 id = 0;
    QString number;
    qint64 payer = 0;
    Money total;
};

// Issues the dry run's invoices, dated `issued`, numbered on in the year of
// that date, and lets each family's credit settle its new invoice; all in
// one transaction, whose numbering no other desk shares. `shown`, the dry
// run the office looked at, is issued as it is when nothing in the register
// changed since it was made; otherwise the run is made again inside the
// transaction. Throws AppError (and writes nothing) when there is nothing
// to issue.
QVector<IssuedInvoice> issueTerm(Connection& conn, qint64 termId, const QDate& issued,
                                 const InvoiceRun* shown = nullptr, qint64 unitCents = 1);

// "2026-0001"; a credit note "CN-2026-0001".
QString invoiceNumber(int year, qint64 sequence);
QString creditNoteNumber(int year, qint64 sequence);

struct CreditNote {
    qint64 id = 0;
    QString number;
    qint64 invoice = 0;
    Money amount;
};

// Cancels an issued invoice with a credit note for its total, numbered on
// in its own series. What was paid on the invoice becomes the family's
// credit again, and settles its other open invoices. Throws AppError for
// an invoice that is not issued or is cancelled already.
CreditNote cancelInvoice(Connection& conn, qint64 invoiceId, const QDate& date,
                         const QString& reason);

struct Invoice {
    qint64 id = 0;
    QString number;
    InvoiceStatus status = InvoiceStatus::Issued;
    qint64 payer = 0;
    qint64 term = 0;
    QDate issued;
    QDate due;
    Money total;
    Money paid;     // by payments
    Money credited; // by a credit note
    Money open() const { return total - paid - credited; }
    QVector<InvoiceLine> lines;
};

// Throws AppError when there is no such invoice.
Invoice invoice(Connection& conn, qint64 id);
// A payer's invoices, oldest first (without their lines).
QVector<Invoice> invoicesOf(Connection& conn, qint64 payer);

} // namespace corvane::accounts

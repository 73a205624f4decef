#pragma once

// What the documents read of the accounts beyond the core's own calls: the
// credit notes, one payment, and what a payment settled.

#include "connection.h"
#include "money.h"
#include "payers.h"
#include "payments.h"

#include <QDate>
#include <QStringList>
#include <QVector>
#include <optional>

namespace corvane::accountprint {

struct CreditNoteRecord {
    qint64 id = 0;
    QString number;
    qint64 invoice = 0;
    QString invoiceNumber;
    QDate issued;
    accounts::Money amount;
    QString reason;
};
// The payer's credit notes, in the order given.
QVector<CreditNoteRecord> creditNotesOf(Connection& conn, qint64 payer);
// The credit note that cancelled the invoice, if one did.
std::optional<CreditNoteRecord> creditNoteFor(Connection& conn, qint64 invoice);

std::optional<accounts::Payment> paymentById(Connection& conn, qint64 id);

struct Settlement {
    qint64 invoice = 0;
    QString number;
    accounts::Money amount;
};
// The invoices the payment settled (or a reversal opened again), by invoice,
// in the order it reached them, with the amount (a reversal's negative).
QVector<Settlement> settledBy(Connection& conn, qint64 payment);

// Where the payer's post goes: the first of its guardians with an address
// (a student who pays for itself: the student's), the addressee's name
// first, then the street, the town and the country; empty when none of
// them has an address.
QStringList postalAddress(Connection& conn, const accounts::Payer& payer);

} // namespace corvane::accountprint

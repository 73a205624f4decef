#pragma once

// A family's account as a ledger: every invoice, credit note, payment and
// reversal in date order with the balance after each, the statement's rows
// and the receipt's balance after its payment.

#include "connection.h"
#include "money.h"

#include <QDate>
#include <QVector>

namespace corvane::accountprint {

struct LedgerEntry {
    enum class Kind { Invoice, CreditNote, Payment, Reversal };
    Kind kind = Kind::Invoice;
    qint64 id = 0;
    QDate date;
    QString description;
    accounts::Money charge; // adds to what is owed
    accounts::Money credit; // takes from it
    accounts::Money balance;
};

// Up to `upTo` (an invalid date: all). On one day, invoices come before
// credit notes, and those before payments, each in the order made.
QVector<LedgerEntry> ledgerEntries(Connection& conn, qint64 payer, const QDate& upTo = QDate());

} // namespace corvane::accountprint

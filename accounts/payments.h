#pragma once

// Payments and balances. A payment settles the family's oldest open invoice
// first (unless the office picks one), then the next; what is left over
// stays as credit and settles the next invoice issued. A payment is never
// deleted: a reversal takes it back, and the invoices it settled are open
// again.

#include "connection.h"
#include "money.h"

#include <QDate>
#include <QVector>

namespace corvane::accounts {

struct PaymentInput {
    qint64 payer = 0;
    QDate date;
    Money amount;
    QString method;     // "Cash", "Bank transfer", ...
    QString reference;  // the bank's or the receipt book's
    qint64 invoice = 0; // settled first when given; else the oldest
};

// Records the payment and settles with it, in one transaction. Throws
// AppError (and writes nothing) when the amount is not above zero, the date
// is missing, the payer does not exist, owes nothing, or the invoice picked
// is not one of its open ones. Returns the payment's ID.
qint64 recordPayment(Connection& conn, const PaymentInput& input);

// Takes a payment back with a reversal of the opposite amount dated
// `date`; what it settled is open again. Throws AppError for a payment
// reversed already or that is itself a reversal. Returns the reversal's ID.
qint64 reversePayment(Connection& conn, qint64 payment, const QDate& date);

// Lets the payer's unspent payments settle its open invoices, `first` before
// the others; inside the caller's transaction.
void settle(Connection& conn, qint64 payer, qint64 first = 0);
// Sets an invoice's status from what settled it (not a cancelled one).
void refreshStatus(Connection& conn, qint64 invoice);

struct Payment {
    qint64 id = 0;
    qint64 payer = 0;
    QDate date;
    Money amount;
    QString method;
    QString reference;
    qint64 reverses = 0;
    qint64 reversedBy = 0;
};
// A payer's payments and reversals, in the order they were made.
QVector<Payment> paymentsOf(Connection& conn, qint64 payer);

struct FamilyBalance {
    qint64 payer = 0;
    QString name;
    Money invoiced; // every issued invoice, cancelled ones too
    Money credited; // credit notes
    Money paid;     // payments less reversals
    Money balance;  // owed; below zero: credit
    QDate oldestUnpaidDue;
    int daysOverdue = 0; // past the oldest unpaid due date, on `today`
    QDate lastPayment;   // the last one not reversed
};
// Throws AppError when there is no such payer.
FamilyBalance balanceOf(Connection& conn, qint64 payer, const QDate& today);
// Every payer's, by name.
QVector<FamilyBalance> balances(Connection& conn, const QDate& today);

} // namespace corvane::accounts

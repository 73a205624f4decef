#pragma once

// The accounts as spreadsheets, for `corvane --export arrears|invoices|
// payments`: amounts as plain numbers with two decimals ("1234.50", so a
// spreadsheet sums them), dates as dates.

#include "connection.h"
#include "money.h"
#include "sheet.h"

#include <QDate>

namespace corvane::accounts {

// "1234.50", "-3.00": an amount as a number cell takes it.
QString decimalText(Money m);

// Every family that owes, the longest overdue first: Family, Balance,
// Oldest Due, Days Overdue, Last Payment.
Sheet arrearsSheet(Connection& conn, const QDate& today);
// Every issued invoice in number order: Number, Issued, Due, Family, Term,
// Status, Total, Paid, Credited, Open.
Sheet invoicesSheet(Connection& conn);
// Every payment and reversal in the order made: Payment, Date, Family,
// Amount, Method, Reference, Reverses.
Sheet paymentsSheet(Connection& conn);

} // namespace corvane::accounts

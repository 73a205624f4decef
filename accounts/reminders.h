#pragma once

// Reminders: three levels, each a number of days after the due date. A run
// lists, as a dry run, which family gets which level for which invoices;
// sending records one reminder per invoice, so every invoice counts its
// reminders and a level is sent once.

#include "connection.h"
#include "money.h"

#include <QDate>
#include <QVector>
#include <array>

namespace corvane::accounts {

// Days after the due date of levels 1, 2 and 3 (rising).
using ReminderDays = std::array<int, 3>;

struct ReminderInvoice {
    qint64 invoice = 0;
    QString number;
    QDate due;
    int daysOverdue = 0;
    Money open;
    int level = 0;      // the level it is due for now
    int sentBefore = 0; // reminders it has had
};

struct ReminderLetter {
    qint64 payer = 0;
    QString name;
    int level = 0; // the family's: its invoices' highest
    QVector<ReminderInvoice> invoices;
    Money open;
};

// The families with an open invoice due for a level higher than it has had
// on `today`, by name. Reads only. Throws AppError when the days do not rise.
QVector<ReminderLetter> reminderRun(Connection& conn, const QDate& today, const ReminderDays& days);
// Records the run's reminders as sent on `sent`, one per invoice, in one
// transaction.
void recordReminders(Connection& conn, const QVector<ReminderLetter>& run, const QDate& sent);

} // namespace corvane::accounts

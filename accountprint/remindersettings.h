#pragma once

// The three reminder levels as the office sets them: how many days after
// the due date each is sent, and its letter. A letter's text may name
//   {family}    the family's name,
//   {total}     what the family owes on the overdue invoices,
//   {invoices}  the list of those invoices (where it stands in the text;
//               without it the list follows the text),
//   {date}      the letter's date;
// anything else in braces is printed as typed.

#include "reminders.h"

#include <QString>
#include <array>

class QSettings;

namespace corvane::accountprint {

struct ReminderLevel {
    int days = 0;
    QString letter;
};

struct ReminderSettings {
    std::array<ReminderLevel, 3> levels;

    // 14, 30 and 60 days: polite, firmer, final.
    static ReminderSettings defaults();
    // "Accounts/Reminder N/Days" and "Accounts/Reminder N/Letter" (N 1 to
    // 3); the defaults for what is missing or not a number.
    static ReminderSettings load(const QSettings& settings);
    void save(QSettings& settings) const;

    accounts::ReminderDays days() const;
    // Why the levels cannot be used (the days must rise, from 0 on),
    // or nothing when they can.
    QString problem() const;
    // Throws AppError with problem() when there is one.
    void check() const;
};

// The heading of a level's letter: "Payment reminder", "Second reminder",
// "Final reminder".
QString levelTitle(int level);

} // namespace corvane::accountprint

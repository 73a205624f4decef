/*
 * Holds the three reminder levels: built-in defaults, values read from and written to QSettings,
 * and the checks on them. load() starts from defaults() and replaces only the values that are
 * stored and readable, so a partly filled settings file still gives three complete levels. Callers
 * use problem() or check() to test that the days rise before relying on them. levelTitle() turns a
 * level number into the heading printed on that level's letter.
 */
#include "remindersettings.h"

#include "apperror.h"
#include "documentparts.h"

#include <QSettings>

namespace corvane::accountprint {

namespace {

// One key per level, such as "Accounts/Reminder 2/Days" for level 2; load() and save() both build
// their keys here, so the two stay in step.
QString daysKey(int level)
{
    return QStringLiteral("Accounts/Reminder %1/Days").arg(level);
}

QString letterKey(int level)
{
    return QStringLiteral("Accounts/Reminder %1/Letter").arg(level);
}

} // namespace

ReminderSettings ReminderSettings::defaults()
{
    ReminderSettings s;
    // All three default letters put {invoices} between the body and the closing, so the invoice
    // table prints in the middle of the letter. Their days of 14, 30 and 60 rise, so the defaults
    // pass problem().
    s.levels[0] = {14, tr("Dear {family},\n\n"
                          "According to our records the invoices below are now past their due "
                          "date. If you have paid them in the last few days, thank you, and "
                          "please disregard this letter. Otherwise we would be grateful for "
                          "payment of {total} at your earliest convenience.\n\n"
                          "{invoices}\n\n"
                          "Kind regards,\nThe school office")};
    s.levels[1] = {30, tr("Dear {family},\n\n"
                          "We wrote to you recently about the invoices below, which are still "
                          "unpaid. Please pay the {total} owed within the next 14 days, or "
                          "contact the office if you would like to arrange payment in "
                          "instalments.\n\n"
                          "{invoices}\n\n"
                          "Yours sincerely,\nThe school office")};
    s.levels[2] = {60, tr("Dear {family},\n\n"
                          "Despite our earlier reminders, {total} remains unpaid on the invoices "
                          "below. This is our final reminder: unless the amount is paid within "
                          "7 days, or you contact us to agree on how it will be paid, we will "
                          "have to take further steps.\n\n"
                          "{invoices}\n\n"
                          "Yours sincerely,\nThe school office")};
    return s;
}

ReminderSettings ReminderSettings::load(const QSettings& settings)
{
    ReminderSettings s = defaults();
    for (int n = 1; n <= 3; ++n) {
        ReminderLevel& level = s.levels[size_t(n - 1)];
        bool ok = false;
        // A missing key gives an invalid QVariant, and text that is not a number fails toInt();
        // either way ok is false and the default days stay.
        const int days = settings.value(daysKey(n)).toInt(&ok);
        if (ok)
            level.days = days;
        // The letter is tested with contains() and not by its content, so a letter stored as empty
        // text replaces the default letter.
        if (settings.contains(letterKey(n)))
            level.letter = settings.value(letterKey(n)).toString();
    }
    return s;
}

// Every level is written, including values never changed from the defaults, so a later load()
// reads back exactly these values.
void ReminderSettings::save(QSettings& settings) const
{
    for (int n = 1; n <= 3; ++n) {
        settings.setValue(daysKey(n), levels[size_t(n - 1)].days);
        settings.setValue(letterKey(n), levels[size_t(n - 1)].letter);
    }
}

accounts::ReminderDays ReminderSettings::days() const
{
    // The days of levels 1, 2 and 3, in that order.
    return {levels[0].days, levels[1].days, levels[2].days};
}

QString ReminderSettings::problem() const
{
    // 0 is allowed: the first reminder may go out on the due date itself.
    if (levels[0].days < 0)
        return tr("The first reminder cannot be sent before the due date.");
    // Each level is compared with the one before it, and the days must rise strictly: 14, 14, 60
    // fails at reminder 2 with "set to 14 days after the due date, reminder 1 to 14".
    for (int n = 2; n <= 3; ++n) {
        const int before = levels[size_t(n - 2)].days;
        const int now = levels[size_t(n - 1)].days;
        if (now <= before)
            return tr("Reminder %1 must come later than reminder %2: it is set to %3 days after "
                      "the due date, reminder %2 to %4.")
                .arg(n)
                .arg(n - 1)
                .arg(now)
                .arg(before);
    }
    // check() treats an empty result as "usable", so no message may be empty.
    return QString();
}

void ReminderSettings::check() const
{
    const QString why = problem();
    if (!why.isEmpty())
        throw AppError(why);
}

// Any level other than 1 or 2, including 0 or a negative number, gets the final heading.
QString levelTitle(int level)
{
    switch (level) {
    case 1:
        return tr("Payment reminder");
    case 2:
        return tr("Second reminder");
    default:
        return tr("Final reminder");
    }
}

} // namespace corvane::accountprint

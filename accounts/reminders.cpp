/*
 * Builds reminder letters from overdue open invoices and records the reminders sent. reminderRun
 * reads each Issued or Part-paid invoice due before today, with its open amount and the highest
 * level and number of reminders it has had. It gives each invoice a level from the day thresholds
 * and gathers the invoices owed a new level into one letter per payer. recordReminders writes one
 * reminder row per invoice in the letters it is given, which raises that invoice's recorded level
 * for the next run.
 */
#include "reminders.h"

#include "ledgerdb.h"
#include "moneycolumns.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

namespace corvane::accounts {

QVector<ReminderLetter> reminderRun(Connection& conn, const QDate& today, const ReminderDays& days)
{
    // The thresholds must start at 0 or more and rise strictly.
    if (!(days[0] >= 0 && days[0] < days[1] && days[1] < days[2]))
        throw AppError(QStringLiteral("The reminders' days after the due date must rise from the "
                                      "first level to the third."));
    QHash<qint64, ReminderLetter> letters;
    Statement st(
        conn,
        QStringLiteral(
            "SELECT i.\"ID\", i.\"Number\", i.\"Due\", i.\"Payer\", p.\"Name\", %1 - (SELECT "
            "coalesce(sum(%2), 0) FROM \"Account Allocations\" AS a WHERE a.\"Invoice\" = "
            "i.\"ID\"), (SELECT coalesce(max(r.\"Level\"), 0) FROM \"Account Reminders\" AS r "
            "WHERE r.\"Invoice\" = i.\"ID\"), (SELECT count(*) FROM \"Account Reminders\" AS r "
            "WHERE r.\"Invoice\" = i.\"ID\") FROM \"Account Invoices\" AS i LEFT JOIN \"Account "
            "Payers\" AS p ON p.\"ID\" = i.\"Payer\" WHERE i.\"Status\" IN ('Issued', "
            "'Part-paid') AND i.\"Due\" < ? ORDER BY i.\"Due\", i.\"ID\"")
            .arg(centsSql(conn, QStringLiteral("i.\"Total\"")),
                 centsSql(conn, QStringLiteral("a.\"Amount\""))));
    st.bindAll({storedDate(today)});
    while (st.step()) {
        ReminderInvoice r;
        r.invoice = st.column(0).toLongLong();
        r.number = st.column(1).toString();
        r.due = readDate(st.column(2));
        r.daysOverdue = int(r.due.daysTo(today));
        r.open = readMoney(st.column(5));
        const int had = st.column(6).toInt();
        r.sentBefore = st.column(7).toInt();
        // Takes the highest level whose threshold is reached: with days of 7, 14 and 30, an
        // invoice 20 days overdue gets level 2. Below the first threshold the level stays 0, and
        // the invoice is skipped.
        for (int level = 3; level >= 1; --level)
            if (r.daysOverdue >= days[level - 1]) {
                r.level = level;
                break;
            }
        // An invoice already reminded at this level or higher, or with nothing open, goes into no
        // letter.
        if (r.level <= had || r.open.cents <= 0)
            continue;
        // The letter's level is the highest among its invoices and its open amount is their sum;
        // an invoice whose payer has no payer row gets a letter with an empty name.
        ReminderLetter& letter = letters[st.column(3).toLongLong()];
        letter.payer = st.column(3).toLongLong();
        letter.name = st.column(4).toString();
        letter.level = std::max(letter.level, r.level);
        letter.open += r.open;
        letter.invoices << r;
    }
    QVector<ReminderLetter> run;
    run.reserve(letters.size());
    for (const ReminderLetter& l : letters)
        run << l;
    QCollator byName;
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(run.begin(), run.end(), [&](const ReminderLetter& a, const ReminderLetter& b) {
        const int c = byName.compare(a.name, b.name);
        return c != 0 ? c < 0 : a.payer < b.payer;
    });
    return run;
}

void recordReminders(Connection& conn, const QVector<ReminderLetter>& run, const QDate& sent)
{
    // Checked before the transaction opens, so a missing date writes nothing.
    if (!sent.isValid())
        throw AppError(QStringLiteral("The reminders need the date they are sent."));
    Writing w(conn);
    RowWriter rows(conn, QStringLiteral("Account Reminders"),
                   {QStringLiteral("Invoice"), QStringLiteral("Level"), QStringLiteral("Sent")});
    for (const ReminderLetter& letter : run)
        for (const ReminderInvoice& r : letter.invoices)
            rows.add({r.invoice, r.level, storedDate(sent)});
    // Flushed before the commit, so that the rows added belong to this transaction.
    rows.flush();
    w.commit();
}

} // namespace corvane::accounts

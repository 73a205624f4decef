// Reminder letters: one a family, each on pages of its own, in the words the
// office set for its level.

#include "accountdocuments.h"

#include "documentparts.h"
#include "ledgerreads.h"
#include "pageflow.h"
#include "remindersettings.h"
#include "settingsstore.h"

namespace corvane::accountprint {

namespace {

constexpr Twips kDateWidth = 1700;
constexpr Twips kAmountWidth = 1800;
// The placeholder that marks where the invoice table goes; the letter text is split around it
// below.
const QString kInvoices = QStringLiteral("{invoices}");

// Prints one row for each overdue invoice, then a total row. The total comes from letter.open and
// is not added up from the rows.
void invoicesTable(PageFlow& flow, const accounts::ReminderLetter& letter,
                   const accounts::CurrencyFormat& money)
{
    QVector<TableRow> rows;
    for (const accounts::ReminderInvoice& i : letter.invoices)
        rows << TableRow{{tr("Invoice %1").arg(i.number), day(i.due),
                          QString::number(i.daysOverdue), money.format(i.open)},
                         false,
                         false};
    rows << TableRow{
        {tr("Total overdue"), QString(), QString(), money.format(letter.open)}, true, true};
    flow.table({{tr("Invoice"), 0, Align::Left},
                {tr("Due"), kDateWidth, Align::Left},
                {tr("Days overdue"), kDateWidth, Align::Right},
                {tr("Amount open"), kAmountWidth, Align::Right}},
               rows);
}

} // namespace

Document reminderLetters(Connection& conn, const QVector<accounts::ReminderLetter>& run,
                         const QDate& today)
{
    const ReminderSettings settings = ReminderSettings::load(*settingsStore());
    const accounts::CurrencyFormat money = currency();

    Document doc;
    doc.title = run.size() == 1 ? tr("Reminder to %1").arg(run.first().name) : tr("Reminders");
    const reports::FontMetricsMeasurer measurer;
    PageFlow flow(measurer);
    for (const accounts::ReminderLetter& letter : run) {
        // Clamping makes level - 1 a valid index into the three settings levels: a letter at level
        // 0 gets level 1's text, one at level 5 gets the final text.
        const int level = qBound(1, letter.level, 3);
        flow.startSet(tr("Reminder to %1 of %2").arg(letter.name, day(today)));
        flow.title(levelTitle(level));
        QVector<QPair<QString, QString>> fields{{tr("Family:"), letter.name}};
        fields += addressFields(postalAddress(conn, accounts::payer(conn, letter.payer)));
        fields.append({tr("Date:"), day(today)});
        flow.fields(fields);
        flow.space(400);

        // {family}, {total} and {date} are replaced here; {invoices} is left in place for the
        // split below.
        QString text = settings.levels[size_t(level - 1)].letter;
        text.replace(QStringLiteral("{family}"), letter.name)
            .replace(QStringLiteral("{total}"), money.format(letter.open))
            .replace(QStringLiteral("{date}"), day(today));
        // The list stands where the text names it, once; else after the text.
        const qsizetype at = text.indexOf(kInvoices);
        // Example: "A {invoices} B {invoices} C" gives before "A" and after "B  C", because the
        // second token is removed. Text with no token becomes all of before, and after stays
        // empty.
        const QString before = (at < 0 ? text : text.left(at)).trimmed();
        const QString after =
            at < 0 ? QString() : text.mid(at + kInvoices.size()).remove(kInvoices).trimmed();
        flow.paragraph(before);
        flow.space(300);
        invoicesTable(flow, letter, money);
        if (!after.isEmpty()) {
            flow.space(300);
            flow.paragraph(after);
        }
    }
    // With no letters, doc.title is "Reminders", and the document gets one page set that says no
    // family is due a reminder.
    if (run.isEmpty()) {
        flow.startSet(doc.title);
        flow.title(doc.title);
        flow.paragraph(tr("No family is due a reminder on %1.").arg(day(today)));
    }
    doc.pages = flow.finish();
    return doc;
}

} // namespace corvane::accountprint

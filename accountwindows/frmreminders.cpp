/*
 * Finds and sends payment reminders as of a date. The constructor takes each level's days from the
 * reminder settings. DryRunButton_Click runs reminderRun into m_run and sets m_ran, and showRun
 * draws each family with its invoices beneath it. Changing the date or any level's days drops the
 * run. Print and Record act on chosenLetters, and recordSent asks, records and then reruns with
 * the same inputs. m_ran tells "no run made yet" apart from "a run found nobody".
 */
#include "frmreminders.h"

#include "accountui.h"
#include "apperror.h"
#include "environment.h"
#include "frmreminderletters.h"
#include "historyorigin.h"
#include "interaction.h"
#include "pushbutton.h"
#include "remindersettings.h"
#include "settingsstore.h"
#include "shortdate.h"
#include "showdocument.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSettings>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::accountwindows {

using namespace accounts;

frmReminders::frmReminders(std::shared_ptr<Connection> conn, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn))
{
    setObjectName(QStringLiteral("frmReminders"));
    setWindowTitle(tr("Reminders"));
    resize(820, 600);
    nameInHistoryWhileShown(this, QStringLiteral("reminders window"));
    DateEdit = new QDateEdit(env::today(), this);
    DateEdit->setDisplayFormat(shortDateFormat());
    DateEdit->setCalendarPopup(true);
    // days() gives one day count per level, indexed 0 to 2 like the spin boxes.
    const ReminderDays days = accountprint::ReminderSettings::load(*settingsStore()).days();
    for (int l = 0; l < 3; ++l) {
        LevelDays[l] = new QSpinBox(this);
        // Allows from 0 up to 3650 days after the due date for each level.
        LevelDays[l]->setRange(0, 3650);
        LevelDays[l]->setValue(days[size_t(l)]);
        LevelDays[l]->setSuffix(tr(" days"));
    }
    DryRunButton = new PushButton(tr("Dry Run"), this);
    LettersButton = new PushButton(tr("Letters…"), this);
    List = new QTreeWidget(this);
    List->setHeaderLabels({tr("Family / Invoice"), tr("Level"), tr("Due"), tr("Days Overdue"),
                           tr("Open"), tr("Reminders Before")});
    SummaryLabel = new QLabel(this);
    PrintButton = new PushButton(tr("Print Letters"), this);
    RecordButton = new PushButton(tr("Record as Sent"), this);
    CloseButton = new PushButton(tr("Close"), this);

    auto* settings = new QFormLayout();
    settings->addRow(tr("Date:"), DateEdit);
    auto* levels = new QHBoxLayout();
    for (int l = 0; l < 3; ++l) {
        levels->addWidget(new QLabel(tr("Level %1:").arg(l + 1), this));
        levels->addWidget(LevelDays[l]);
    }
    levels->addStretch();
    settings->addRow(tr("After the due date:"), levels);
    auto* top = new QHBoxLayout();
    top->addLayout(settings, 1);
    top->addWidget(DryRunButton, 0, Qt::AlignBottom);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(PrintButton);
    buttons->addWidget(RecordButton);
    buttons->addWidget(LettersButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(List, 1);
    layout->addWidget(SummaryLabel);
    layout->addLayout(buttons);

    connect(DryRunButton, &QPushButton::clicked, this, &frmReminders::DryRunButton_Click);
    connect(PrintButton, &QPushButton::clicked, this, &frmReminders::PrintButton_Click);
    connect(RecordButton, &QPushButton::clicked, this, &frmReminders::RecordButton_Click);
    connect(LettersButton, &QPushButton::clicked, this, &frmReminders::LettersButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(DateEdit, &QDateEdit::dateChanged, this, &frmReminders::DateEdit_Changed);
    // All three day boxes share the date's slot, so editing any level also drops the run shown.
    for (QSpinBox* box : LevelDays)
        connect(box, &QSpinBox::valueChanged, this, &frmReminders::DateEdit_Changed);
    // With m_ran still false, this shows the hint and leaves Print and Record disabled.
    showRun();
}

void frmReminders::DateEdit_Changed()
{
    // A run made on other days or levels is not the one to send.
    m_run.clear();
    // Without this, showRun would say no family is due, which is wrong when no run has been made.
    m_ran = false;
    showRun();
}

void frmReminders::DryRunButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("DryRunButton_Click"));
    // The days are read once, so the run and the saved settings use the same three values.
    const ReminderDays days{LevelDays[0]->value(), LevelDays[1]->value(), LevelDays[2]->value()};
    trap.step([&] {
        // The list is cleared first so that a refused or failed run leaves no earlier letters that
        // Print or Record could still act on.
        m_run.clear();
        m_ran = refusedOrDone([&] { m_run = reminderRun(*m_conn, DateEdit->date(), days); });
        // The days are written to the settings only after a successful run. Only the days fields
        // change, and the letters are kept as loaded.
        if (m_ran) {
            const auto store = settingsStore();
            auto settings = accountprint::ReminderSettings::load(*store);
            for (int l = 0; l < 3; ++l)
                settings.levels[size_t(l)].days = days[size_t(l)];
            settings.save(*store);
        }
    });
    // Redraws from whatever m_run and m_ran the run step left, either the letters or the hint.
    trap.step([&] { showRun(); });
}

void frmReminders::LettersButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("LettersButton_Click"));
    trap.step([&] {
        // The letters dialog edits only the stored texts. The run listed here is not touched.
        frmReminderLetters window(this);
        interaction().showModal(&window, this);
    });
}

void frmReminders::showRun()
{
    List->clear();
    // Print and Record are offered only while the run holds at least one letter.
    RecordButton->setEnabled(!m_run.isEmpty());
    PrintButton->setEnabled(!m_run.isEmpty());
    if (!m_ran) {
        SummaryLabel->setText(tr("\"Dry Run\" lists the reminders due on the date, writing "
                                 "nothing."));
        return;
    }
    const CurrencyFormat currency = officeCurrency();
    const QLocale locale;
    QList<QTreeWidgetItem*> top;
    int invoices = 0;
    // Each letter becomes a top-level row with its invoices as child rows. Column 0's UserRole
    // holds the payer id, which chosenLetters reads back.
    for (const ReminderLetter& letter : std::as_const(m_run)) {
        auto* family = new QTreeWidgetItem({letter.name, locale.toString(letter.level), QString(),
                                            QString(), currency.format(letter.open), QString()});
        family->setData(0, Qt::UserRole, letter.payer);
        for (const ReminderInvoice& i : letter.invoices) {
            family->addChild(
                new QTreeWidgetItem({i.number, locale.toString(i.level), dateText(i.due),
                                     locale.toString(i.daysOverdue), currency.format(i.open),
                                     locale.toString(i.sentBefore)}));
            // Counts invoices across every family for the summary. For example, two families with
            // 3 and 1 invoices give "2 families … for 4 invoices".
            ++invoices;
        }
        top << family;
    }
    List->addTopLevelItems(top);
    List->expandAll();
    List->header()->resizeSections(QHeaderView::ResizeToContents);
    SummaryLabel->setText(
        m_run.isEmpty()
            ? tr("No family is due for a reminder on %1.").arg(dateText(DateEdit->date()))
            : tr("%1 families are due for a reminder on %2, for %3 invoices.")
                  .arg(m_run.size())
                  .arg(dateText(DateEdit->date()))
                  .arg(invoices));
}

QVector<ReminderLetter> frmReminders::chosenLetters() const
{
    // A chosen invoice row is walked up to its family row, because only family rows carry the
    // payer id.
    const QTreeWidgetItem* current = List->currentItem();
    while (current && current->parent())
        current = current->parent();
    // With no current row the payer is 0. Whenever no letter matches the payer, the whole run is
    // returned.
    const qint64 payer = current ? current->data(0, Qt::UserRole).toLongLong() : 0;
    for (const ReminderLetter& letter : m_run)
        if (letter.payer == payer)
            return {letter};
    return m_run;
}

void frmReminders::PrintButton_Click()
{
    // Without a run there is nothing to print, and no error trap is set up.
    if (m_run.isEmpty())
        return;
    ErrorTrap trap(objectName(), QStringLiteral("PrintButton_Click"));
    const QVector<ReminderLetter> letters = chosenLetters();
    const bool shown = trap.step([&] {
        showDocument(accountprint::reminderLetters(*m_conn, letters, DateEdit->date()), this);
    });
    // Recording is offered only when the document step succeeded. recordSent still asks before
    // writing.
    if (shown)
        recordSent(letters);
}

void frmReminders::RecordButton_Click()
{
    recordSent(chosenLetters());
}

void frmReminders::recordSent(const QVector<ReminderLetter>& letters)
{
    if (letters.isEmpty())
        return;
    ErrorTrap trap(objectName(), QStringLiteral("recordSent"));
    // One letter is named by its family; several are counted, for example "these 3 families".
    const QString who =
        letters.size() == 1 ? letters.first().name : tr("these %1 families").arg(letters.size());
    if (!askYesNo(tr("Record the reminders to %1 as sent on %2? Each invoice then counts its "
                     "reminder, and the next run gives it the next level only.")
                      .arg(who, dateText(DateEdit->date()))))
        return;
    bool done = false;
    trap.step([&] {
        done = refusedOrDone([&] { recordReminders(*m_conn, letters, DateEdit->date()); });
    });
    // A refused or failed recording leaves the run and list as they were.
    if (!done)
        return;
    // What is left of the run is listed again, without those just sent.
    trap.step([&] {
        // The spin boxes still hold the run's days, since any change to them would have dropped
        // the run. m_ran stays true, so the summary describes the new run.
        m_run = reminderRun(*m_conn, DateEdit->date(),
                            {LevelDays[0]->value(), LevelDays[1]->value(), LevelDays[2]->value()});
    });
    trap.step([&] { showRun(); });
}

} // namespace corvane::accountwindows

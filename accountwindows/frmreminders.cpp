#include "frmreminders.h"

#include "accountui.h"
#include "apperror.h"
#include "environment.h"
#include "historyorigin.h"
#include "interaction.h"
#include "pushbutton.h"
#include "renamablelabels.h"
#include "shortdate.h"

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

namespace {

QString daysKey(int level)
{
    return QStringLiteral("Accounts/Reminder %1 Days").arg(level);
}

constexpr ReminderDays kDefaultDays{14, 30, 60};

} // namespace

ReminderDays storedReminderDays()
{
    const auto store = settingsStore();
    ReminderDays days = kDefaultDays;
    for (int l = 0; l < 3; ++l)
        days[size_t(l)] = store->value(daysKey(l + 1), kDefaultDays[size_t(l)]).toInt();
    return days;
}

void storeReminderDays(const ReminderDays& days)
{
    const auto store = settingsStore();
    for (int l = 0; l < 3; ++l)
        store->setValue(daysKey(l + 1), days[size_t(l)]);
}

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
    const ReminderDays days = storedReminderDays();
    for (int l = 0; l < 3; ++l) {
        LevelDays[l] = new QSpinBox(this);
        LevelDays[l]->setRange(0, 3650);
        LevelDays[l]->setValue(days[size_t(l)]);
        LevelDays[l]->setSuffix(tr(" days"));
    }
    DryRunButton = new PushButton(tr("Dry Run"), this);
    List = new QTreeWidget(this);
    List->setHeaderLabels({tr("Family / Invoice"), tr("Level"), tr("Due"), tr("Days Overdue"),
                           tr("Open"), tr("Reminders Before")});
    SummaryLabel = new QLabel(this);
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
    buttons->addWidget(RecordButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(List, 1);
    layout->addWidget(SummaryLabel);
    layout->addLayout(buttons);

    connect(DryRunButton, &QPushButton::clicked, this, &frmReminders::DryRunButton_Click);
    connect(RecordButton, &QPushButton::clicked, this, &frmReminders::RecordButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(DateEdit, &QDateEdit::dateChanged, this, &frmReminders::DateEdit_Changed);
    for (QSpinBox* box : LevelDays)
        connect(box, &QSpinBox::valueChanged, this, &frmReminders::DateEdit_Changed);
    showRun();
}

void frmReminders::DateEdit_Changed()
{
    // A run made on other days or levels is not the one to send.
    m_run.clear();
    m_ran = false;
    showRun();
}

void frmReminders::DryRunButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("DryRunButton_Click"));
    const ReminderDays days{LevelDays[0]->value(), LevelDays[1]->value(), LevelDays[2]->value()};
    trap.step([&] {
        m_run.clear();
        m_ran = refusedOrDone([&] { m_run = reminderRun(*m_conn, DateEdit->date(), days); });
        if (m_ran)
            storeReminderDays(days);
    });
    trap.step([&] { showRun(); });
}

void frmReminders::showRun()
{
    List->clear();
    RecordButton->setEnabled(!m_run.isEmpty());
    if (!m_ran) {
        SummaryLabel->setText(tr("\"Dry Run\" lists the reminders due on the date, writing "
                                 "nothing."));
        return;
    }
    const CurrencyFormat currency = officeCurrency();
    const QLocale locale;
    QList<QTreeWidgetItem*> top;
    int invoices = 0;
    for (const ReminderLetter& letter : std::as_const(m_run)) {
        auto* family = new QTreeWidgetItem({letter.name, locale.toString(letter.level), QString(),
                                            QString(), currency.format(letter.open), QString()});
        family->setData(0, Qt::UserRole, letter.payer);
        for (const ReminderInvoice& i : letter.invoices) {
            family->addChild(new QTreeWidgetItem(
                {i.number, locale.toString(i.level), dateText(i.due),
                 locale.toString(i.daysOverdue), currency.format(i.open),
                 locale.toString(i.sentBefore)}));
            ++invoices;
        }
        top << family;
    }
    List->addTopLevelItems(top);
    List->expandAll();
    List->header()->resizeSections(QHeaderView::ResizeToContents);
    SummaryLabel->setText(m_run.isEmpty()
                              ? tr("No family is due for a reminder on %1.")
                                    .arg(dateText(DateEdit->date()))
                              : tr("%1 families are due for a reminder on %2, for %3 invoices.")
                                    .arg(m_run.size())
                                    .arg(dateText(DateEdit->date()))
                                    .arg(invoices));
}

void frmReminders::RecordButton_Click()
{
    if (m_run.isEmpty())
        return;
    ErrorTrap trap(objectName(), QStringLiteral("RecordButton_Click"));
    if (!askYesNo(tr("Record the reminders to these %1 families as sent on %2? Each invoice "
                     "then counts its reminder, and the next run gives it the next level only.")
                      .arg(m_run.size())
                      .arg(dateText(DateEdit->date()))))
        return;
    bool done = false;
    trap.step([&] {
        done = refusedOrDone([&] { recordReminders(*m_conn, m_run, DateEdit->date()); });
    });
    if (done)
        trap.step([&] { DateEdit_Changed(); });
}

} // namespace corvane::accountwindows

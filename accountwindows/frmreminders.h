#pragma once

#include "reminders.h"

#include <QDialog>
#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace corvane::accountwindows {

// The days after the due date of the three reminder levels, as the office
// set them ("Accounts/Reminder 1 Days", ...), 14, 30 and 60 where it did not.
accounts::ReminderDays storedReminderDays();
void storeReminderDays(const accounts::ReminderDays& days);

// Tools > Reminders: on a date, "Dry Run" lists which family gets which
// level for which invoices, writing nothing; then the reminders are
// recorded as sent, so that each level goes once.
class frmReminders : public QDialog {
    Q_OBJECT
public:
    explicit frmReminders(std::shared_ptr<Connection> conn, QWidget* parent = nullptr);

    QDateEdit* DateEdit;
    QSpinBox* LevelDays[3];
    QPushButton* DryRunButton;
    QTreeWidget* List;
    QLabel* SummaryLabel;
    QPushButton* RecordButton;
    QPushButton* CloseButton;

    const QVector<accounts::ReminderLetter>& shownRun() const { return m_run; }

    void DryRunButton_Click();
    void RecordButton_Click();
    void DateEdit_Changed();

private:
    void showRun();

    std::shared_ptr<Connection> m_conn;
    QVector<accounts::ReminderLetter> m_run;
    bool m_ran = false;
};

} // namespace corvane::accountwindows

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

// Tools > Reminders: on a date, "Dry Run" lists which family gets which
// level for which invoices, writing nothing; "Print Letters" shows the
// letters of every family listed, or of the one chosen, and the reminders
// are then recorded as sent, so that each level goes once. The levels'
// days are the office's reminder settings, kept when a run is made;
// "Letters…" sets the letters' texts.
class frmReminders : public QDialog {
    Q_OBJECT
public:
    explicit frmReminders(std::shared_ptr<Connection> conn, QWidget* parent = nullptr);

    QDateEdit* DateEdit;
    QSpinBox* LevelDays[3];
    QPushButton* DryRunButton;
    QPushButton* LettersButton;
    QTreeWidget* List;
    QLabel* SummaryLabel;
    QPushButton* PrintButton;
    QPushButton* RecordButton;
    QPushButton* CloseButton;

    const QVector<accounts::ReminderLetter>& shownRun() const { return m_run; }

    void DryRunButton_Click();
    void LettersButton_Click();
    void PrintButton_Click();
    void RecordButton_Click();
    void DateEdit_Changed();

private:
    void showRun();
    // The letters of the family chosen in the list, else of every family.
    QVector<accounts::ReminderLetter> chosenLetters() const;
    // Asks, then records these reminders as sent.
    void recordSent(const QVector<accounts::ReminderLetter>& letters);

    std::shared_ptr<Connection> m_conn;
    QVector<accounts::ReminderLetter> m_run;
    bool m_ran = false;
};

} // namespace corvane::accountwindows

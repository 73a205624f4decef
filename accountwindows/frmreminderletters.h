#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace corvane::accountwindows {

// "Letters…" of the Reminders window: the text of each level's letter, as
// the office's reminder settings keep it.
class frmReminderLetters : public QDialog {
    Q_OBJECT
public:
    explicit frmReminderLetters(QWidget* parent = nullptr);

    QPlainTextEdit* LetterBox[3];
    QPushButton* SaveButton;
    QPushButton* CancelButton;

    void SaveButton_Click();
};

} // namespace corvane::accountwindows

#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

// One income/expense entry of a student, typed and stored by the dialog itself.
// The opener sets m_StudentID and m_FinancialID (empty for a new entry) and,
// for an existing entry, the three fields, before every showing.
class frmFinancial : public QDialog {
    Q_OBJECT
public:
    explicit frmFinancial(QWidget* parent = nullptr);

    QString m_StudentID;
    QString m_FinancialID;

    QPushButton* PushButton1; // "Save and New"
    QPushButton* PushButton2; // "Save and Exit"
    QLineEdit* txtDescription;
    QLineEdit* txtIncome;
    QLineEdit* txtExpenses;
    QLabel* Label1; // "Description:"
    QLabel* Label2; // "Income:"
    QLabel* Label3; // "Expenses:"

    void PushButton1_Click();
    void PushButton2_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    // Shows the message and puts the focus back when the description is missing.
    bool hasDescription();
    // Writes the entry: a new row when m_FinancialID is empty, else that row.
    void SaveEntry();
};

} // namespace corvane

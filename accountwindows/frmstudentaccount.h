#pragma once

#include "payers.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace corvane::accountwindows {

// "Account…" of the student window: who pays for the student (a family or
// the student itself) and what that payer owes; the office puts the student
// on another family, makes it its own payer, or bills a family of the
// student's guardians.
class frmStudentAccount : public QDialog {
    Q_OBJECT
public:
    frmStudentAccount(std::shared_ptr<Connection> conn, qint64 student, QWidget* parent = nullptr);

    QLabel* PayerLabel;
    QLabel* BalanceLabel;
    QComboBox* FamilyBox;
    QPushButton* UseFamilyButton;
    QPushButton* OwnPayerButton;
    QPushButton* GuardiansFamilyButton;
    QPushButton* CloseButton;

    qint64 shownPayer() const { return m_payer; }

    void UseFamilyButton_Click();
    void OwnPayerButton_Click();
    void GuardiansFamilyButton_Click();

private:
    void fill();
    void putOn(qint64 payer);
    QVector<qint64> guardians() const;

    std::shared_ptr<Connection> m_conn;
    qint64 m_student;
    qint64 m_payer = 0;
    QVector<accounts::Payer> m_payers;
};

} // namespace corvane::accountwindows

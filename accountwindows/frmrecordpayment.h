#pragma once

#include "invoicing.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace corvane::accountwindows {

// "Record Payment…" of the Accounts window: a family's payment with its
// date, amount, method and reference, settling the invoice picked first or
// else the oldest open one. Nothing is written until "Record", and nothing
// when the accounts refuse it; the window then stays open to put it right.
class frmRecordPayment : public QDialog {
    Q_OBJECT
public:
    frmRecordPayment(Connection& conn, qint64 payer, QWidget* parent = nullptr);

    QDateEdit* DateEdit;
    QLineEdit* AmountBox;
    QComboBox* MethodBox;
    QLineEdit* ReferenceBox;
    QComboBox* InvoiceBox; // first entry: the oldest open invoice first
    QPushButton* RecordButton;
    QPushButton* CancelButton;

    // The payment recorded, 0 when none was.
    qint64 recorded() const { return m_payment; }

    void RecordButton_Click();

private:
    Connection& m_conn;
    qint64 m_payer;
    qint64 m_payment = 0;
};

} // namespace corvane::accountwindows

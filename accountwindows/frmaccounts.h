#pragma once

#include "invoicing.h"
#include "payments.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimer;

namespace corvane::accountwindows {

class BalancesModel;

// Tools > Accounts: every family with its balance, oldest unpaid due date,
// days overdue and last payment, sortable by each column and narrowed as
// one types; below, the chosen family's invoices and payments, where a
// payment is recorded (and its receipt shown) or reversed, a payment's
// receipt printed again, and the family's statement shown; "Arrears"
// shows every family that owes as a report, its rows for a spreadsheet.
class frmAccounts : public QDialog {
    Q_OBJECT
public:
    explicit frmAccounts(std::shared_ptr<Connection> conn, QWidget* parent = nullptr);
    ~frmAccounts() override;

    QLineEdit* SearchBox;
    QTableView* List;
    BalancesModel* Balances;
    QLabel* FamilyLabel;
    QTableWidget* InvoiceList;
    QTableWidget* PaymentList;
    QPushButton* RecordPaymentButton;
    QPushButton* ReversePaymentButton;
    QPushButton* ReceiptButton;
    QPushButton* StatementButton;
    QPushButton* ArrearsButton;
    QPushButton* CloseButton;

    // The family chosen in the list, 0 when none is.
    qint64 currentFamily() const;

    void SearchBox_Search();
    void List_CurrentRowChanged();
    void RecordPaymentButton_Click();
    void PaymentList_CurrentRowChanged();
    void ReversePaymentButton_Click();
    void ReceiptButton_Click();
    void StatementButton_Click();
    void ArrearsButton_Click();

private:
    void showFamily(qint64 payer);
    // The family's row and lists, read again after a change.
    void refreshFamily(qint64 payer);
    void showReceipt(qint64 payment);

    std::shared_ptr<Connection> m_conn;
    QTimer* m_searchTimer;
    qint64 m_shownFamily = 0;
    QVector<accounts::Payment> m_payments;
};

} // namespace corvane::accountwindows

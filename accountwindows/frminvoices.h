#pragma once

#include "invoicing.h"
#include "terminvoices.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace corvane::accountwindows {

// Tools > Invoices: a term's invoices. "Dry Run" lists each family's
// invoice (lines, discounts, total) and the students left out with the
// reason, writing nothing; "Issue" gives those invoices their numbers. The
// term's issued invoices are listed below, where one is cancelled by a
// credit note. "Preview Invoice" shows the family chosen in the dry run as
// a draft, or the issued invoice chosen below. "Propose Payers…" gives every
// student without a payer the family of its guardians.
class frmInvoices : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoices(std::shared_ptr<Connection> conn, QWidget* parent = nullptr);

    QComboBox* TermBox;
    QPushButton* DryRunButton;
    QPushButton* IssueButton;
    QPushButton* ProposePayersButton;
    QTreeWidget* RunList;
    QLabel* RunTotalLabel;
    QTableWidget* IssuedList;
    QPushButton* CancelInvoiceButton;
    QPushButton* PreviewButton;
    QPushButton* CloseButton;

    // The dry run shown, if any.
    const std::optional<accounts::InvoiceRun>& shownRun() const { return m_run; }
    qint64 selectedTerm() const;

    void TermBox_Changed();
    void DryRunButton_Click();
    void IssueButton_Click();
    void ProposePayersButton_Click();
    void IssuedList_CurrentRowChanged();
    void CancelInvoiceButton_Click();
    void RunList_CurrentItemChanged();
    void PreviewButton_Click();

private:
    void fillTerms();
    void showRun();
    void fillIssued();
    // The dry run's invoice chosen in its list, if one is.
    const accounts::DraftInvoice* chosenDraft() const;
    void updatePreviewButton();

    std::shared_ptr<Connection> m_conn;
    std::optional<accounts::InvoiceRun> m_run;
    QVector<TermInvoice> m_issued;
};

} // namespace corvane::accountwindows

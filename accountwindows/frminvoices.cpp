/*
 * Issues a term's invoices in two stages. A dry run builds a draft in m_run, shown as a tree of
 * families with their lines plus the students left out, and Issue writes that draft for the chosen
 * term. Changing term drops the draft and rereads the term's issued invoices into m_issued and the
 * lower table, where an invoice can be previewed or cancelled by a credit note. The preview
 * follows whichever was chosen last, a draft family or an issued invoice: choosing one clears the
 * other's selection, and updatePreviewButton runs after each change.
 */
#include "frminvoices.h"

#include "accountui.h"
#include "apperror.h"
#include "environment.h"
#include "historyorigin.h"
#include "interaction.h"
#include "payers.h"
#include "pushbutton.h"
#include "showdocument.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::accountwindows {

using namespace accounts;

namespace {

// Quantities and amounts line up on their right, a family's and its lines'.
void alignNumbers(QTreeWidgetItem* family)
{
    // Columns 2 to 4 are quantity, unit and amount, in the header's order.
    for (int c = 2; c <= 4; ++c) {
        family->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        for (int i = 0; i < family->childCount(); ++i)
            family->child(i)->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace

frmInvoices::frmInvoices(std::shared_ptr<Connection> conn, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn))
{
    setObjectName(QStringLiteral("frmInvoices"));
    setWindowTitle(tr("Invoices"));
    resize(860, 640);
    nameInHistoryWhileShown(this, QStringLiteral("invoices window"));
    TermBox = new QComboBox(this);
    DryRunButton = new PushButton(tr("Dry Run"), this);
    IssueButton = new PushButton(tr("Issue"), this);
    ProposePayersButton = new PushButton(tr("Propose Payers…"), this);
    RunList = new QTreeWidget(this);
    RunList->setHeaderLabels(
        {tr("Family / Student"), tr("Description"), tr("Quantity"), tr("Unit"), tr("Amount")});
    RunList->setUniformRowHeights(true);
    // Set widths: a family's lines are folded away when the list is filled,
    // so measuring the rows would cut them off when unfolded.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths are in digit widths: 28 for each of the two text columns, 8 for quantity, and 12 each
    // for unit and amount.
    for (const auto& [column, digits] : {std::pair{0, 28}, {1, 28}, {2, 8}, {3, 12}, {4, 12}})
        RunList->setColumnWidth(column, digits * digit);
    RunTotalLabel = new QLabel(this);
    IssuedList = new QTableWidget(this);
    setUpList(IssuedList, {tr("Number"), tr("Family"), tr("Total"), tr("Status")});
    CancelInvoiceButton = new PushButton(tr("Cancel Invoice…"), this);
    PreviewButton = new PushButton(tr("Preview Invoice"), this);
    CloseButton = new PushButton(tr("Close"), this);

    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(tr("Term:"), this));
    top->addWidget(TermBox, 1);
    top->addWidget(DryRunButton);
    top->addWidget(IssueButton);
    top->addWidget(ProposePayersButton);
    auto* issuedButtons = new QHBoxLayout();
    issuedButtons->addWidget(PreviewButton);
    issuedButtons->addWidget(CancelInvoiceButton);
    issuedButtons->addStretch();
    issuedButtons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(RunList, 3);
    layout->addWidget(RunTotalLabel);
    layout->addWidget(new QLabel(tr("Issued for this term:"), this));
    layout->addWidget(IssuedList, 2);
    layout->addLayout(issuedButtons);

    connect(TermBox, &QComboBox::currentIndexChanged, this, &frmInvoices::TermBox_Changed);
    connect(DryRunButton, &QPushButton::clicked, this, &frmInvoices::DryRunButton_Click);
    connect(IssueButton, &QPushButton::clicked, this, &frmInvoices::IssueButton_Click);
    connect(ProposePayersButton, &QPushButton::clicked, this,
            &frmInvoices::ProposePayersButton_Click);
    connect(IssuedList, &QTableWidget::itemSelectionChanged, this,
            &frmInvoices::IssuedList_CurrentRowChanged);
    connect(CancelInvoiceButton, &QPushButton::clicked, this,
            &frmInvoices::CancelInvoiceButton_Click);
    connect(RunList, &QTreeWidget::currentItemChanged, this,
            &frmInvoices::RunList_CurrentItemChanged);
    connect(PreviewButton, &QPushButton::clicked, this, &frmInvoices::PreviewButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    fillTerms();
}

qint64 frmInvoices::selectedTerm() const
{
    // The term's id comes from the combo's data; with no term chosen the data is empty and this
    // gives 0.
    return TermBox->currentData().toLongLong();
}

void frmInvoices::fillTerms()
{
    const QVector<Term> all = terms(*m_conn);
    // The newest term is the one most often invoiced.
    for (const Term& t : all)
        TermBox->addItem(
            QStringLiteral("%1 (%2 – %3)").arg(t.name, dateText(t.starts), dateText(t.ends)), t.id);
    // The last term in the order terms returns is chosen. With no terms the index is -1,
    // selectedTerm gives 0, and Dry Run stays disabled.
    TermBox->setCurrentIndex(int(all.size()) - 1);
    // Sets up the draft text, the issued list and Dry Run for the term chosen here.
    TermBox_Changed();
}

void frmInvoices::TermBox_Changed()
{
    ErrorTrap trap(objectName(), QStringLiteral("TermBox_Changed"));
    // Any draft belongs to the old term, so it is dropped before the panes are redrawn.
    m_run.reset();
    trap.step([&] { showRun(); });
    trap.step([&] { fillIssued(); });
    DryRunButton->setEnabled(selectedTerm() > 0);
}

void frmInvoices::DryRunButton_Click()
{
    if (selectedTerm() <= 0)
        return;
    ErrorTrap trap(objectName(), QStringLiteral("DryRunButton_Click"));
    trap.step([&] {
        // The old draft is dropped first, so a refused or failed run leaves no draft and Issue
        // stays disabled.
        m_run.reset();
        refusedOrDone([&] {
            BusyCursor busy;
            m_run = dryRun(*m_conn, selectedTerm(), officeCurrency().unitCents());
        });
    });
    trap.step([&] {
        BusyCursor busy;
        showRun();
    });
}

// Students left out for want of a payer are billed with their guardians:
// those who share a guardian share a family, a family billed already for one
// of those guardians is used again. A dry run shown is made again.
void frmInvoices::ProposePayersButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("ProposePayersButton_Click"));
    if (!askYesNo(tr("Give every student without a payer the family of their guardians? Students "
                     "who share a guardian are billed together.")))
        return;
    int given = 0;
    trap.step([&] {
        BusyCursor busy;
        given = proposePayers(*m_conn);
    });
    if (given == 0)
        showNotice(tr("Every student with guardians has a payer already."));
    else if (given == 1)
        showNotice(tr("1 student was given the family of their guardians."));
    else
        showNotice(tr("%1 students were given the family of their guardians.").arg(given));
    // A draft already shown was made before the payers changed, so it is run again to include
    // them.
    if (m_run)
        DryRunButton_Click();
}

void frmInvoices::showRun()
{
    RunList->clear();
    // Issue is possible only with a draft. The preview button is rechecked because a cleared tree
    // has no draft chosen.
    IssueButton->setEnabled(m_run.has_value());
    updatePreviewButton();
    if (!m_run) {
        RunTotalLabel->setText(tr("\"Dry Run\" lists the term's invoices before they are issued."));
        return;
    }
    const CurrencyFormat currency = officeCurrency();
    const QLocale locale;
    QList<QTreeWidgetItem*> top;
    // There is one top-level item per draft invoice, plus one for the left-out students, and all
    // are added at once.
    top.reserve(m_run->invoices.size() + 1);
    for (const DraftInvoice& d : std::as_const(m_run->invoices)) {
        auto* family = new QTreeWidgetItem(
            {d.payerName, QString(), QString(), QString(), currency.format(d.total)});
        // The payer id is kept in column 0's data so that chosenDraft can find the draft from the
        // family row or from any of its lines.
        family->setData(0, Qt::UserRole, d.payer);
        for (const InvoiceLine& l : d.lines)
            family->addChild(new QTreeWidgetItem(
                {l.studentName, l.description, locale.toString(l.quantity),
                 l.kind == InvoiceLine::Kind::Fee ? currency.format(l.unit) : QString(),
                 currency.format(l.amount)}));
        alignNumbers(family);
        top << family;
    }
    // Left-out students are grouped under one item that carries no payer id.
    if (!m_run->leftOut.isEmpty()) {
        auto* left = new QTreeWidgetItem({tr("Left out (%1)").arg(m_run->leftOut.size())});
        for (const LeftOut& s : std::as_const(m_run->leftOut))
            left->addChild(new QTreeWidgetItem({s.name, s.reason}));
        top << left;
    }
    RunList->addTopLevelItems(top);
    RunTotalLabel->setText(tr("Dry run: %1 invoices, total %2; %3 students left out. Nothing is "
                              "written until \"Issue\".")
                               .arg(m_run->invoices.size())
                               .arg(currency.format(m_run->total))
                               .arg(m_run->leftOut.size()));
}

void frmInvoices::fillIssued()
{
    const CurrencyFormat currency = officeCurrency();
    // With no term chosen, the issued list is emptied.
    m_issued = selectedTerm() > 0 ? termInvoices(*m_conn, selectedTerm()) : QVector<TermInvoice>();
    IssuedList->setRowCount(0);
    IssuedList->setRowCount(int(m_issued.size()));
    for (int r = 0; r < m_issued.size(); ++r) {
        const TermInvoice& i = m_issued[r];
        setListRow(IssuedList, r,
                   {i.number, i.family, currency.format(i.total), statusName(i.status)}, i.id);
    }
    IssuedList->resizeColumnsToContents();
    // The selection is lost in the refill, so Cancel waits for a new choice.
    CancelInvoiceButton->setEnabled(false);
    updatePreviewButton();
}

void frmInvoices::IssueButton_Click()
{
    // The draft must be for the term now chosen; a draft of another term is never issued.
    if (!m_run || m_run->term.id != selectedTerm())
        return;
    ErrorTrap trap(objectName(), QStringLiteral("IssueButton_Click"));
    const QDate today = env::today();
    // With nothing to issue there is nothing to ask: the accounts say why.
    if (!m_run->invoices.isEmpty() &&
        !askYesNo(
            tr("Issue %1 invoices for %2, dated %3, total %4?\n\nEach gets its number "
               "now, and an issued invoice is never changed: only a credit note cancels "
               "it.")
                .arg(m_run->invoices.size())
                .arg(m_run->term.name, dateText(today), officeCurrency().format(m_run->total))))
        return;
    QVector<IssuedInvoice> issued;
    bool done = false;
    trap.step([&] {
        done = refusedOrDone([&] {
            BusyCursor busy;
            // issued receives the new invoices, and the notice below reads the first and last
            // numbers from them.
            issued =
                issueTerm(*m_conn, m_run->term.id, today, &*m_run, officeCurrency().unitCents());
        });
    });
    if (!done)
        return;
    // After a successful issue the draft is spent and dropped; a refused issue returns above and
    // keeps the draft for another try.
    m_run.reset();
    trap.step([&] { showRun(); });
    trap.step([&] { fillIssued(); });
    if (!issued.isEmpty())
        showNotice(issued.size() == 1 ? tr("1 invoice was issued: %1.").arg(issued.first().number)
                                      : tr("%1 invoices were issued, numbered %2 to %3.")
                                            .arg(issued.size())
                                            .arg(issued.first().number, issued.last().number));
}

void frmInvoices::IssuedList_CurrentRowChanged()
{
    const int row = IssuedList->currentRow();
    // currentRow can stay set after the selection is cleared, so the row must also be selected to
    // count as chosen.
    const bool chosen = row >= 0 && row < m_issued.size() && IssuedList->item(row, 0)->isSelected();
    // An invoice already cancelled cannot be cancelled again from here.
    CancelInvoiceButton->setEnabled(chosen && m_issued[row].status != InvoiceStatus::Cancelled);
    // One invoice is previewed: the one chosen last.
    if (chosen)
        RunList->setCurrentItem(nullptr);
    updatePreviewButton();
}

void frmInvoices::RunList_CurrentItemChanged()
{
    // Choosing a draft family, or any of its lines, clears the issued selection.
    if (chosenDraft())
        IssuedList->clearSelection();
    updatePreviewButton();
}

const DraftInvoice* frmInvoices::chosenDraft() const
{
    const QTreeWidgetItem* item = RunList->currentItem();
    // Lines and students are children, so the walk climbs to the top item, which holds the payer
    // id.
    while (item && item->parent())
        item = item->parent();
    if (!item || !m_run)
        return nullptr;
    const qint64 payer = item->data(0, Qt::UserRole).toLongLong();
    // Returns a pointer into m_run, valid until the draft is reset or replaced.
    for (const DraftInvoice& d : m_run->invoices)
        if (d.payer == payer)
            return &d;
    return nullptr;
}

void frmInvoices::updatePreviewButton()
{
    const int row = IssuedList->currentRow();
    const bool issued = row >= 0 && row < m_issued.size() && IssuedList->item(row, 0) &&
                        IssuedList->item(row, 0)->isSelected();
    PreviewButton->setEnabled(issued || chosenDraft());
}

void frmInvoices::PreviewButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PreviewButton_Click"));
    // A chosen draft is previewed first; otherwise the issued row is used, which the selection
    // handlers keep exclusive with the draft.
    if (const DraftInvoice* draft = chosenDraft()) {
        trap.step([&] {
            showDocument(accountprint::draftInvoiceDocument(*m_conn, *draft, m_run->term), this);
        });
        return;
    }
    const int row = IssuedList->currentRow();
    if (row < 0 || row >= m_issued.size())
        return;
    const qint64 id = m_issued[row].id;
    trap.step([&] { showDocument(accountprint::invoiceDocument(*m_conn, id), this); });
}

void frmInvoices::CancelInvoiceButton_Click()
{
    const int row = IssuedList->currentRow();
    if (row < 0 || row >= m_issued.size())
        return;
    ErrorTrap trap(objectName(), QStringLiteral("CancelInvoiceButton_Click"));
    const TermInvoice chosen = m_issued[row];
    const QString reason =
        interaction()
            .inputBox(tr("Invoice %1 keeps its number and is cancelled by a credit note for its "
                         "whole total.\n\nThe reason, printed on the credit note:")
                          .arg(chosen.number),
                      tr("Cancel Invoice"), QString())
            .trimmed();
    // A blank reason, spaces only included, stops here, since the credit note prints the reason.
    if (reason.isEmpty())
        return;
    CreditNote note;
    bool done = false;
    trap.step([&] {
        done =
            refusedOrDone([&] { note = cancelInvoice(*m_conn, chosen.id, env::today(), reason); });
    });
    if (!done)
        return;
    // The list is reread so the invoice shows its new status and Cancel is disabled.
    trap.step([&] { fillIssued(); });
    showNotice(tr("Credit note %1 cancels invoice %2.").arg(note.number, chosen.number));
}

} // namespace corvane::accountwindows

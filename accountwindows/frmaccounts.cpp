/*
 * Shows every family's balance in a sortable, searchable table backed by BalancesModel, with the
 * invoices and payments of the chosen family below. Choosing a row, or finishing a search, calls
 * showFamily. showFamily records the family in m_shownFamily and rereads its balance, invoices and
 * payments. It keeps the payments in m_payments so the payment buttons can look rows up by index.
 * Recording or reversing a payment goes through refreshFamily, which updates only that family's
 * row in the model before showing it again. The handlers run their work inside ErrorTrap steps.
 */
#include "frmaccounts.h"

#include "accountsheets.h"
#include "accountui.h"
#include "apperror.h"
#include "balancesmodel.h"
#include "environment.h"
#include "frmrecordpayment.h"
#include "historyorigin.h"
#include "interaction.h"
#include "pushbutton.h"
#include "showdocument.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane::accountwindows {

using namespace accounts;

frmAccounts::frmAccounts(std::shared_ptr<Connection> conn, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn))
{
    setObjectName(QStringLiteral("frmAccounts"));
    setWindowTitle(tr("Accounts"));
    resize(900, 680);
    nameInHistoryWhileShown(this, QStringLiteral("accounts window"));
    SearchBox = new QLineEdit(this);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->setPlaceholderText(tr("Search"));
    SearchBox->setClearButtonEnabled(true);

    // The model starts with every family's balance as of today; later changes update one family at
    // a time through refreshFamily.
    Balances = new BalancesModel(officeCurrency(), this);
    Balances->setBalances(balances(*m_conn, env::today()));
    List = new QTableView(this);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->verticalHeader()->hide();
    // Rows of one height, columns of set widths: nothing is measured per row.
    List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font height plus six pixels, so all rows match without measuring any of
    // them.
    List->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The list opens sorted by family, ascending.
    List->horizontalHeader()->setSortIndicator(BalancesModel::Family, Qt::AscendingOrder);
    List->setModel(Balances);
    List->setSortingEnabled(true);
    // Widths are counted in digit widths, so they follow the font: 30 digits for the family column
    // and 19 for each column from Balance on.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    List->setColumnWidth(BalancesModel::Family, 30 * digit);
    for (int c = BalancesModel::Balance; c < BalancesModel::ColumnCount; ++c)
        List->setColumnWidth(c, 19 * digit);
    List->horizontalHeader()->setStretchLastSection(true);

    FamilyLabel = new QLabel(this);
    InvoiceList = new QTableWidget(this);
    setUpList(InvoiceList,
              {tr("Invoice"), tr("Issued"), tr("Due"), tr("Status"), tr("Total"), tr("Open")});
    PaymentList = new QTableWidget(this);
    setUpList(PaymentList, {tr("Date"), tr("Amount"), tr("Method"), tr("Reference"), tr("Note")});
    RecordPaymentButton = new PushButton(tr("Record Payment…"), this);
    ReversePaymentButton = new PushButton(tr("Reverse Payment"), this);
    ReceiptButton = new PushButton(tr("Receipt"), this);
    StatementButton = new PushButton(tr("Statement"), this);
    ArrearsButton = new PushButton(tr("Arrears"), this);
    CloseButton = new PushButton(tr("Close"), this);

    auto* family = new QWidget(this);
    auto* familyLayout = new QVBoxLayout(family);
    familyLayout->setContentsMargins(0, 0, 0, 0);
    familyLayout->addWidget(FamilyLabel);
    auto* lists = new QHBoxLayout();
    lists->addWidget(InvoiceList);
    lists->addWidget(PaymentList);
    familyLayout->addLayout(lists);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(List);
    split->addWidget(family);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(RecordPaymentButton);
    buttons->addWidget(ReversePaymentButton);
    buttons->addWidget(ReceiptButton);
    buttons->addWidget(StatementButton);
    buttons->addStretch();
    buttons->addWidget(ArrearsButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SearchBox);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // Keystrokes that come while the list is narrowed wait: the search runs
    // once, on the text as it is when they stop.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    // A single shot with interval 0 runs the search once the event loop is free. Each keystroke
    // before then restarts the same timer instead of queuing another search.
    m_searchTimer->setInterval(0);
    connect(m_searchTimer, &QTimer::timeout, this, &frmAccounts::SearchBox_Search);
    connect(SearchBox, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
    connect(List->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmAccounts::List_CurrentRowChanged);
    connect(PaymentList, &QTableWidget::itemSelectionChanged, this,
            &frmAccounts::PaymentList_CurrentRowChanged);
    connect(RecordPaymentButton, &QPushButton::clicked, this,
            &frmAccounts::RecordPaymentButton_Click);
    connect(ReversePaymentButton, &QPushButton::clicked, this,
            &frmAccounts::ReversePaymentButton_Click);
    connect(ReceiptButton, &QPushButton::clicked, this, &frmAccounts::ReceiptButton_Click);
    connect(StatementButton, &QPushButton::clicked, this, &frmAccounts::StatementButton_Click);
    connect(ArrearsButton, &QPushButton::clicked, this, &frmAccounts::ArrearsButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // The window opens with no family shown and with Record Payment and Statement disabled.
    showFamily(0);
}

frmAccounts::~frmAccounts() = default;

qint64 frmAccounts::currentFamily() const
{
    const QModelIndex current = List->currentIndex();
    // The view sorts the model itself, so a view row is a model row and familyAt reads the family
    // under the current index; with no current index the answer is 0.
    return current.isValid() ? Balances->familyAt(current.row()).payer : 0;
}

void frmAccounts::SearchBox_Search()
{
    ErrorTrap trap(objectName(), QStringLiteral("SearchBox_Search"));
    // The chosen family is read before the model changes, since narrowing can move or drop its
    // row.
    const qint64 chosen = currentFamily();
    trap.step([&] { Balances->setSearch(SearchBox->text()); });
    // The family chosen stays chosen while the search still shows it.
    const int row = Balances->rowOf(chosen);
    // The earlier family is kept if it is still listed; otherwise, when exactly one family
    // remains, it is chosen at once.
    if (row >= 0)
        List->setCurrentIndex(Balances->index(row, 0));
    else if (Balances->rowCount() == 1)
        List->setCurrentIndex(Balances->index(0, 0));
    trap.step([&] { showFamily(currentFamily()); });
}

void frmAccounts::List_CurrentRowChanged()
{
    ErrorTrap trap(objectName(), QStringLiteral("List_CurrentRowChanged"));
    trap.step([&] { showFamily(currentFamily()); });
}

void frmAccounts::showFamily(qint64 payer)
{
    // The payment buttons start disabled each time because m_payments is replaced;
    // PaymentList_CurrentRowChanged enables them again for a chosen row.
    m_shownFamily = payer;
    InvoiceList->setRowCount(0);
    PaymentList->setRowCount(0);
    m_payments.clear();
    RecordPaymentButton->setEnabled(payer > 0);
    StatementButton->setEnabled(payer > 0);
    ReversePaymentButton->setEnabled(false);
    ReceiptButton->setEnabled(false);
    if (payer <= 0) {
        FamilyLabel->setText(tr("Choose a family to see its invoices and payments."));
        return;
    }
    const CurrencyFormat currency = officeCurrency();
    const FamilyBalance b = balanceOf(*m_conn, payer, env::today());
    // A negative balance is credit and is shown as a positive amount: a balance of -1250 cents is
    // shown as the formatted 1250, followed by "in credit".
    FamilyLabel->setText(b.balance.cents < 0
                             ? tr("%1: %2 in credit").arg(b.name, currency.format(-b.balance))
                             : tr("%1: owes %2").arg(b.name, currency.format(b.balance)));
    const QVector<Invoice> invoices = invoicesOf(*m_conn, payer);
    InvoiceList->setRowCount(int(invoices.size()));
    for (int r = 0; r < invoices.size(); ++r) {
        const Invoice& i = invoices[r];
        setListRow(InvoiceList, r,
                   {i.number, dateText(i.issued), dateText(i.due), statusName(i.status),
                    currency.format(i.total), currency.format(i.open())},
                   i.id);
    }
    InvoiceList->resizeColumnsToContents();
    m_payments = paymentsOf(*m_conn, payer);
    PaymentList->setRowCount(int(m_payments.size()));
    for (int r = 0; r < m_payments.size(); ++r) {
        const Payment& p = m_payments[r];
        // A payment that reverses another is marked Reversal, and one that has been reversed is
        // marked Reversed; a positive id in either field means that link is set.
        const QString note = p.reverses > 0     ? tr("Reversal")
                             : p.reversedBy > 0 ? tr("Reversed")
                                                : QString();
        setListRow(PaymentList, r,
                   {dateText(p.date), currency.format(p.amount), p.method, p.reference, note},
                   p.id);
    }
    PaymentList->resizeColumnsToContents();
}

void frmAccounts::refreshFamily(qint64 payer)
{
    // Only this family's balance is read again and handed to the model; the other rows keep their
    // values.
    Balances->updateFamily(balanceOf(*m_conn, payer, env::today()));
    showFamily(payer);
}

void frmAccounts::RecordPaymentButton_Click()
{
    const qint64 payer = currentFamily();
    if (payer <= 0)
        return;
    ErrorTrap trap(objectName(), QStringLiteral("RecordPaymentButton_Click"));
    qint64 recorded = 0;
    // The dialog lives only within this step. recorded keeps its answer, which is 0 or less when
    // nothing was recorded, and then nothing is refreshed.
    trap.step([&] {
        frmRecordPayment window(*m_conn, payer, this);
        interaction().showModal(&window, this);
        recorded = window.recorded();
    });
    if (recorded <= 0)
        return;
    trap.step([&] { refreshFamily(payer); });
    // The new payment's receipt is shown after the family's lists are read again.
    trap.step([&] { showReceipt(recorded); });
}

void frmAccounts::showReceipt(qint64 payment)
{
    showDocument(accountprint::receiptDocument(*m_conn, payment), this);
}

void frmAccounts::PaymentList_CurrentRowChanged()
{
    const int row = PaymentList->currentRow();
    // The row is checked against m_payments because showFamily fills the table and the vector
    // together, row for row.
    const bool chosen = row >= 0 && row < m_payments.size();
    // Reversing is offered only for a payment that neither reverses another nor has already been
    // reversed.
    ReversePaymentButton->setEnabled(chosen && m_payments[row].reverses == 0 &&
                                     m_payments[row].reversedBy == 0);
    ReceiptButton->setEnabled(chosen);
}

void frmAccounts::ReceiptButton_Click()
{
    const int row = PaymentList->currentRow();
    if (row < 0 || row >= m_payments.size())
        return;
    ErrorTrap trap(objectName(), QStringLiteral("ReceiptButton_Click"));
    const qint64 payment = m_payments[row].id;
    trap.step([&] { showReceipt(payment); });
}

void frmAccounts::ArrearsButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("ArrearsButton_Click"));
    trap.step([&] {
        const QDate today = env::today();
        const Sheet rows = arrearsSheet(*m_conn, today);
        // The same arrears rows are built for today's date and passed by address alongside the
        // report, for the spreadsheet copy.
        showDocument(accountprint::arrearsReport(*m_conn, today), this, &rows);
    });
}

void frmAccounts::StatementButton_Click()
{
    // The statement is for the family shown below, m_shownFamily, not one re-read from the list.
    if (m_shownFamily <= 0)
        return;
    ErrorTrap trap(objectName(), QStringLiteral("StatementButton_Click"));
    trap.step([&] {
        showDocument(accountprint::statementDocument(*m_conn, m_shownFamily, env::today()), this);
    });
}

void frmAccounts::ReversePaymentButton_Click()
{
    const int row = PaymentList->currentRow();
    if (row < 0 || row >= m_payments.size() || m_shownFamily <= 0)
        return;
    ErrorTrap trap(objectName(), QStringLiteral("ReversePaymentButton_Click"));
    // The payment is copied before asking, since both the question and the reversal use it.
    const Payment chosen = m_payments[row];
    if (!askYesNo(tr("Reverse the payment of %1 made on %2? It stays on the account with its "
                     "reversal beside it, and what it settled is open again.")
                      .arg(officeCurrency().format(chosen.amount), dateText(chosen.date))))
        return;
    bool done = false;
    trap.step(
        [&] { done = refusedOrDone([&] { reversePayment(*m_conn, chosen.id, env::today()); }); });
    if (done)
        trap.step([&] { refreshFamily(m_shownFamily); });
}

} // namespace corvane::accountwindows

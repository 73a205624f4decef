/*
 * Records one payment for one payer. The constructor loads the payer's name into the title, sets
 * the date to today and the method list as editable choices, and lists the payer's open invoices
 * by id. RecordButton_Click gathers the fields into a PaymentInput and hands it to recordPayment.
 * It keeps the new payment's id for recorded() and closes with accept() only when that call went
 * through.
 */
#include "frmrecordpayment.h"

#include "accountui.h"
#include "apperror.h"
#include "environment.h"
#include "payers.h"
#include "payments.h"
#include "pushbutton.h"
#include "shortdate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvane::accountwindows {

using namespace accounts;

frmRecordPayment::frmRecordPayment(Connection& conn, qint64 payer, QWidget* parent)
    : QDialog(parent), m_conn(conn), m_payer(payer)
{
    setObjectName(QStringLiteral("frmRecordPayment"));
    setWindowTitle(tr("Record Payment – %1").arg(accounts::payer(conn, payer).name));
    DateEdit = new QDateEdit(env::today(), this);
    DateEdit->setDisplayFormat(shortDateFormat());
    DateEdit->setCalendarPopup(true);
    AmountBox = new QLineEdit(this);
    MethodBox = new QComboBox(this);
    MethodBox->setEditable(true);
    MethodBox->addItems({tr("Cash"), tr("Bank transfer"), tr("Card"), tr("Cheque")});
    ReferenceBox = new QLineEdit(this);
    InvoiceBox = new QComboBox(this);
    // The entry's data is 0. When it is chosen, RecordButton_Click passes 0 as p.invoice, while
    // every other entry carries a real invoice id.
    InvoiceBox->addItem(tr("The oldest open invoice first"), 0);
    const CurrencyFormat currency = officeCurrency();
    // Only invoices that are not cancelled and still have more than 0 cents open are offered. A
    // fully paid invoice, with open() at 0, is not listed.
    for (const Invoice& i : invoicesOf(conn, payer))
        if (i.status != InvoiceStatus::Cancelled && i.open().cents > 0)
            InvoiceBox->addItem(
                tr("%1, due %2, open %3").arg(i.number, dateText(i.due), currency.format(i.open())),
                i.id);
    RecordButton = new PushButton(tr("Record"), this);
    CancelButton = new PushButton(tr("Cancel"), this);
    connect(RecordButton, &QPushButton::clicked, this, &frmRecordPayment::RecordButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout();
    form->addRow(tr("Date:"), DateEdit);
    form->addRow(tr("Amount:"), AmountBox);
    form->addRow(tr("Method:"), MethodBox);
    form->addRow(tr("Reference:"), ReferenceBox);
    form->addRow(tr("Settles:"), InvoiceBox);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(RecordButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void frmRecordPayment::RecordButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("RecordButton_Click"));
    bool done = false;
    trap.step([&] {
        done = refusedOrDone([&] {
            PaymentInput p;
            p.payer = m_payer;
            p.date = DateEdit->date();
            // The amount is read in the office currency's format inside the step, so a text that
            // cannot be parsed is handled with the rest of the step and does not escape the slot.
            p.amount = parseAmount(AmountBox->text(), officeCurrency());
            p.method = MethodBox->currentText().trimmed();
            p.reference = ReferenceBox->text().trimmed();
            p.invoice = InvoiceBox->currentData().toLongLong();
            // m_payment is set only when recordPayment returns, so recorded() stays 0 if the step
            // stops earlier.
            m_payment = recordPayment(m_conn, p);
        });
    });
    // Unless the payment was recorded, the dialog stays open with everything as typed.
    if (done)
        accept();
}

} // namespace corvane::accountwindows

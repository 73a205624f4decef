/*
 * Shows the stored discounts in a list above a form that edits either a sibling rule or one
 * student's discount, with ticks for the fee items it covers. fill reloads the fee items and the
 * discounts and rebuilds both the tick list and the table. Selecting a row copies that discount
 * into the form. Add and Save build a Discount from the form and save it through storeRow, which
 * refills the page, and the kind box decides which fields are enabled and which ones fromForm
 * reads.
 */
#include "discountspage.h"

#include "apperror.h"
#include "interaction.h"
#include "pushbutton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane::accountwindows {

using namespace accounts;

DiscountsPage::DiscountsPage(Connection& conn, QWidget* parent) : QWidget(parent), m_conn(conn)
{
    // storeRow and removeCurrentRow give this object name to their error trap.
    setObjectName(QStringLiteral("DiscountsPage"));
    List = new QTableWidget(this);
    setUpList(List, {tr("Discount"), tr("Off"), tr("On")});
    KindBox = new QComboBox(this);
    // Each item's data is the Kind's value, so findData and currentData convert between the box
    // and Discount::Kind.
    KindBox->addItem(tr("Sibling rule"), int(Discount::Kind::Sibling));
    KindBox->addItem(tr("One student"), int(Discount::Kind::Student));
    SecondBox = new QLineEdit(this);
    ThirdBox = new QLineEdit(this);
    StudentBox = new QComboBox(this);
    // Students are loaded only here; fill does not reload them, so the student box and describe
    // use this list for as long as the page exists.
    m_students = studentNames(m_conn);
    for (const StudentName& s : std::as_const(m_students))
        StudentBox->addItem(s.name, s.id);
    PercentOption = new QRadioButton(tr("Percentage"), this);
    AmountOption = new QRadioButton(tr("Fixed amount"), this);
    PercentOption->setChecked(true);
    OffBox = new QLineEdit(this);
    ItemList = new QListWidget(this);
    ItemList->setMaximumHeight(110);
    AddButton = new PushButton(tr("Add"), this);
    SaveButton = new PushButton(tr("Save Changes"), this);
    RemoveButton = new PushButton(tr("Remove"), this);

    auto* form = new QFormLayout();
    form->addRow(tr("Kind:"), KindBox);
    form->addRow(tr("Second child, % off:"), SecondBox);
    form->addRow(tr("Third and later, % off:"), ThirdBox);
    form->addRow(tr("Student:"), StudentBox);
    auto* how = new QHBoxLayout();
    how->addWidget(PercentOption);
    how->addWidget(AmountOption);
    how->addWidget(OffBox, 1);
    form->addRow(tr("Off:"), how);
    form->addRow(tr("On the fees ticked\n(none ticked: all):"), ItemList);
    layOutListPage(this, List, form, {AddButton, SaveButton, RemoveButton});

    connect(List, &QTableWidget::itemSelectionChanged, this,
            &DiscountsPage::List_CurrentRowChanged);
    connect(KindBox, &QComboBox::currentIndexChanged, this, &DiscountsPage::KindBox_Changed);
    connect(AddButton, &QPushButton::clicked, this, &DiscountsPage::AddButton_Click);
    connect(SaveButton, &QPushButton::clicked, this, &DiscountsPage::SaveButton_Click);
    connect(RemoveButton, &QPushButton::clicked, this, &DiscountsPage::RemoveButton_Click);
    // The box's first index was set before the connection was made, so KindBox_Changed is called
    // directly to enable the fields for the sibling rule shown at the start.
    fill();
    KindBox_Changed();
}

QString DiscountsPage::describe(const Discount& d) const
{
    if (d.kind == Discount::Kind::Sibling)
        return tr("Sibling rule");
    for (const StudentName& s : m_students)
        if (s.id == d.student)
            return s.name;
    return tr("Student %1").arg(d.student);
}

void DiscountsPage::fill()
{
    const CurrencyFormat currency = officeCurrency();
    m_items = feeItems(m_conn);
    // Every fee item is recreated unchecked; List_CurrentRowChanged ticks them for the selected
    // discount.
    ItemList->clear();
    for (const FeeItem& f : std::as_const(m_items)) {
        auto* item = new QListWidgetItem(f.name, ItemList);
        item->setData(Qt::UserRole, f.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_discounts = discounts(m_conn);
    // Setting the count to 0 first deletes the old items before the rows are built again.
    List->setRowCount(0);
    List->setRowCount(int(m_discounts.size()));
    for (int r = 0; r < m_discounts.size(); ++r) {
        const Discount& d = m_discounts[r];
        QString off;
        if (d.kind == Discount::Kind::Sibling)
            off = tr("second child %1, third and later %2")
                      .arg(formatPercent(d.second), formatPercent(d.thirdOn));
        else
            off = d.amount.isZero() ? formatPercent(d.percent) : currency.format(d.amount);
        QStringList on;
        // The fee items a discount names are listed in fee item order, not in the order they were
        // stored.
        for (const FeeItem& f : std::as_const(m_items))
            if (d.items.contains(f.id))
                on << f.name;
        setListRow(
            List, r,
            {describe(d), off, on.isEmpty() ? tr("All fees") : on.join(QStringLiteral(", "))},
            d.id);
    }
    List->resizeColumnsToContents();
    // Refilling removes the selection, so both buttons stay off until a row is chosen, as
    // storeRow's reselect does.
    SaveButton->setEnabled(false);
    RemoveButton->setEnabled(false);
}

void DiscountsPage::KindBox_Changed()
{
    const bool sibling = Discount::Kind(KindBox->currentData().toInt()) == Discount::Kind::Sibling;
    SecondBox->setEnabled(sibling);
    ThirdBox->setEnabled(sibling);
    StudentBox->setEnabled(!sibling);
    PercentOption->setEnabled(!sibling);
    AmountOption->setEnabled(!sibling);
    OffBox->setEnabled(!sibling);
}

void DiscountsPage::List_CurrentRowChanged()
{
    const qint64 id = currentId(List);
    // With no current row the ID is 0, both buttons are disabled and the form keeps its contents.
    SaveButton->setEnabled(id > 0);
    RemoveButton->setEnabled(id > 0);
    for (const Discount& d : std::as_const(m_discounts)) {
        if (d.id != id)
            continue;
        KindBox->setCurrentIndex(KindBox->findData(int(d.kind)));
        SecondBox->setText(d.kind == Discount::Kind::Sibling ? formatPercent(d.second) : QString());
        ThirdBox->setText(d.kind == Discount::Kind::Sibling ? formatPercent(d.thirdOn) : QString());
        // For a sibling rule the student, option and amount fields keep whatever they held;
        // fromForm does not read them for that kind.
        if (d.kind == Discount::Kind::Student) {
            StudentBox->setCurrentIndex(StudentBox->findData(d.student));
            // A non-zero amount means a fixed discount; otherwise the percentage option is chosen
            // and its hundredths are shown through formatPercent.
            const bool fixed = !d.amount.isZero();
            (fixed ? AmountOption : PercentOption)->setChecked(true);
            OffBox->setText(fixed ? officeCurrency().plain(d.amount) : formatPercent(d.percent));
        }
        // Ticks exactly the fee items in the discount's list, so a discount on all fees leaves
        // none ticked.
        for (int i = 0; i < ItemList->count(); ++i)
            ItemList->item(i)->setCheckState(
                d.items.contains(ItemList->item(i)->data(Qt::UserRole).toLongLong())
                    ? Qt::Checked
                    : Qt::Unchecked);
    }
}

Discount DiscountsPage::fromForm(qint64 id) const
{
    Discount d;
    d.id = id;
    d.kind = Discount::Kind(KindBox->currentData().toInt());
    // Only the fields of the chosen kind are read, and the rest stay at 0.
    if (d.kind == Discount::Kind::Sibling) {
        d.second = parsePercent(SecondBox->text());
        d.thirdOn = parsePercent(ThirdBox->text());
    } else {
        d.student = StudentBox->currentData().toLongLong();
        // Exactly one of percent and amount is filled, so a form save never sets both.
        if (PercentOption->isChecked())
            d.percent = parsePercent(OffBox->text());
        else
            d.amount = parseAmount(OffBox->text(), officeCurrency());
    }
    // The ticked items become the discount's list; with none ticked it stays empty, meaning all
    // fees.
    for (int i = 0; i < ItemList->count(); ++i)
        if (ItemList->item(i)->checkState() == Qt::Checked)
            d.items << ItemList->item(i)->data(Qt::UserRole).toLongLong();
    return d;
}

void DiscountsPage::store(qint64 id)
{
    // storeRow passes 0 or the current row's ID into the lambda and reselects the ID it returns.
    storeRow(
        this, List, id, [this](qint64 row) { return saveDiscount(m_conn, fromForm(row)); },
        [this] { fill(); });
}

void DiscountsPage::AddButton_Click()
{
    store(0);
}

void DiscountsPage::SaveButton_Click()
{
    // Save acts only when a stored row is current.
    if (const qint64 id = currentId(List); id > 0)
        store(id);
}

void DiscountsPage::RemoveButton_Click()
{
    removeCurrentRow(
        this, List,
        [](const QString&) {
            // The question ignores the row's text and is the same for every discount.
            return tr("Remove this discount? Invoices issued already keep their lines.");
        },
        [this](qint64 row) { removeDiscount(m_conn, row); }, [this] { fill(); });
}

} // namespace corvane::accountwindows

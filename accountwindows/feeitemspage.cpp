/*
 * Lists the fee items and edits them through one form. fill reads every item into m_items and the
 * table, and choosing a row copies that item into the form. Add and Save turn the form back into a
 * FeeItem through fromForm and write it with saveFeeItem: Add stores under id 0, Save under the
 * chosen row's id. After each write or removal the whole list is read again, which leaves Save and
 * Remove disabled until a row is chosen. Ticking a level also picks the ticked-levels option, so
 * the ticks and the option stay in step.
 */
#include "feeitemspage.h"

#include "accountui.h"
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

namespace {

// The label for a frequency, shared by the table column and the combo box. PerTerm breaks out of
// the switch, so its label is also what any value outside the three named cases gets.
QString frequencyText(Frequency f)
{
    switch (f) {
    case Frequency::Once:
        return QCoreApplication::translate("FeeItemsPage", "Once");
    case Frequency::PerMonth:
        return QCoreApplication::translate("FeeItemsPage", "Per month");
    case Frequency::PerTerm:
        break;
    }
    return QCoreApplication::translate("FeeItemsPage", "Per term");
}

} // namespace

FeeItemsPage::FeeItemsPage(Connection& conn, QWidget* parent) : QWidget(parent), m_conn(conn)
{
    setObjectName(QStringLiteral("FeeItemsPage"));
    List = new QTableWidget(this);
    setUpList(List, {tr("Fee"), tr("Amount"), tr("Levels"), tr("Charged")});
    NameBox = new QLineEdit(this);
    AmountBox = new QLineEdit(this);
    AllLevelsOption = new QRadioButton(tr("All levels"), this);
    ChosenLevelsOption = new QRadioButton(tr("The levels ticked:"), this);
    AllLevelsOption->setChecked(true);
    LevelList = new QListWidget(this);
    // Each level from registerLevels becomes one checkable row, unticked at first; a fee's levels
    // are later matched to these rows by their text.
    for (const QString& level : registerLevels(m_conn)) {
        auto* item = new QListWidgetItem(level, LevelList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    LevelList->setMaximumHeight(110);
    FrequencyBox = new QComboBox(this);
    // Each entry carries its Frequency as int data, so the form reads and sets the choice by value
    // with currentData and findData, not by position.
    for (Frequency f : {Frequency::PerTerm, Frequency::PerMonth, Frequency::Once})
        FrequencyBox->addItem(frequencyText(f), int(f));
    AddButton = new PushButton(tr("Add"), this);
    SaveButton = new PushButton(tr("Save Changes"), this);
    RemoveButton = new PushButton(tr("Remove"), this);

    auto* form = new QFormLayout();
    form->addRow(tr("Name:"), NameBox);
    form->addRow(tr("Amount:"), AmountBox);
    auto* levels = new QVBoxLayout();
    levels->addWidget(AllLevelsOption);
    levels->addWidget(ChosenLevelsOption);
    levels->addWidget(LevelList);
    form->addRow(tr("Charged to:"), levels);
    form->addRow(tr("Charged:"), FrequencyBox);
    layOutListPage(this, List, form, {AddButton, SaveButton, RemoveButton});

    connect(List, &QTableWidget::itemSelectionChanged, this, &FeeItemsPage::List_CurrentRowChanged);
    connect(AddButton, &QPushButton::clicked, this, &FeeItemsPage::AddButton_Click);
    connect(SaveButton, &QPushButton::clicked, this, &FeeItemsPage::SaveButton_Click);
    connect(RemoveButton, &QPushButton::clicked, this, &FeeItemsPage::RemoveButton_Click);
    // Only ticking moves the option. Unticking the last level leaves the ticked-levels option on,
    // and fromForm then refuses the empty choice.
    connect(LevelList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (item->checkState() == Qt::Checked)
            ChosenLevelsOption->setChecked(true);
    });
    fill();
}

void FeeItemsPage::fill()
{
    const CurrencyFormat currency = officeCurrency();
    m_items = feeItems(m_conn);
    // Dropping to zero rows first discards every old row before the new count is set.
    List->setRowCount(0);
    List->setRowCount(int(m_items.size()));
    for (int r = 0; r < m_items.size(); ++r) {
        const FeeItem& f = m_items[r];
        // Each row keeps the item's id for currentId. An empty level list means the fee is charged
        // to every level, so it shows as All.
        setListRow(List, r,
                   {f.name, currency.format(f.amount),
                    f.levels.isEmpty() ? tr("All") : f.levels.join(QStringLiteral(", ")),
                    frequencyText(f.frequency)},
                   f.id);
    }
    List->resizeColumnsToContents();
    // Nothing is chosen after a refill, so Save and Remove wait for the next row change.
    SaveButton->setEnabled(false);
    RemoveButton->setEnabled(false);
}

void FeeItemsPage::List_CurrentRowChanged()
{
    const qint64 id = currentId(List);
    // An id of 0 or less means no row is chosen; the form then keeps whatever it held.
    SaveButton->setEnabled(id > 0);
    RemoveButton->setEnabled(id > 0);
    // The form is filled from m_items, matched by id, not from the table's text. The amount is
    // written in plain form so that parseAmount can read it back in fromForm.
    for (const FeeItem& f : std::as_const(m_items)) {
        if (f.id != id)
            continue;
        NameBox->setText(f.name);
        AmountBox->setText(officeCurrency().plain(f.amount));
        (f.levels.isEmpty() ? AllLevelsOption : ChosenLevelsOption)->setChecked(true);
        for (int i = 0; i < LevelList->count(); ++i)
            LevelList->item(i)->setCheckState(
                f.levels.contains(LevelList->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
        FrequencyBox->setCurrentIndex(FrequencyBox->findData(int(f.frequency)));
    }
}

FeeItem FeeItemsPage::fromForm(qint64 id) const
{
    FeeItem f;
    f.id = id;
    f.name = NameBox->text().trimmed();
    f.amount = parseAmount(AmountBox->text(), officeCurrency());
    // Levels are read only under the ticked option. Ticks left under All levels are ignored, and
    // the fee keeps an empty level list, which means every level.
    if (ChosenLevelsOption->isChecked()) {
        for (int i = 0; i < LevelList->count(); ++i)
            if (LevelList->item(i)->checkState() == Qt::Checked)
                f.levels << LevelList->item(i)->text();
        if (f.levels.isEmpty())
            throw AppError(tr("Tick the levels the fee is charged to, or choose all levels."));
    }
    f.frequency = Frequency(FrequencyBox->currentData().toInt());
    return f;
}

void FeeItemsPage::store(qint64 id)
{
    // The saving callback builds the item from the form using the id that is passed through, so 0
    // from Add makes a new fee and a chosen id overwrites that one; fill rereads the list
    // afterwards.
    storeRow(
        this, List, id, [this](qint64 row) { return saveFeeItem(m_conn, fromForm(row)); },
        [this] { fill(); });
}

void FeeItemsPage::AddButton_Click()
{
    store(0);
}

void FeeItemsPage::SaveButton_Click()
{
    // Save acts only on a chosen row; with none, a click does nothing rather than adding a fee.
    if (const qint64 id = currentId(List); id > 0)
        store(id);
}

void FeeItemsPage::RemoveButton_Click()
{
    removeCurrentRow(
        this, List,
        [](const QString& name) {
            // The question names the fee being removed, using the name it is handed.
            return tr("Remove the fee \"%1\"? Invoices issued already keep their lines.").arg(name);
        },
        [this](qint64 row) { removeFeeItem(m_conn, row); }, [this] { fill(); });
}

} // namespace corvane::accountwindows

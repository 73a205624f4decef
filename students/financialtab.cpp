/*
 * Shows a student's income and expense rows from the Financial table in a list, with bold totals
 * beneath it and New, Edit and Delete buttons above it. FillFinancial loads the rows of the
 * student selected in the shared StudentContext, hands them to the list and recomputes the totals.
 * Each button handler first makes sure the student is stored, then does its work inside ErrorTrap
 * steps and ends by calling FillFinancial, so list and totals follow what is in the database. New
 * and Edit go through the frmFinancial dialog, while Delete runs its own SQL statement.
 */
#include "financialtab.h"

#include "amounttext.h"
#include "apperror.h"
#include "buttonrow.h"
#include "columncaptions.h"
#include "datagrid.h"
#include "frmfinancial.h"
#include "interaction.h"
#include "moddatabase.h"
#include "pushbutton.h"
#include "recordsetmodel.h"
#include "studentcontext.h"
#include "tabplacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvane {

StudentFinancialTab::StudentFinancialTab(StudentContext& student, QWidget* parent)
    : QWidget(parent), m_student(student)
{
    // These controls are laid out on the tab control itself.
    PushButton10 = new PushButton(tr("New"), this);
    placeOnTabControl(PushButton10, 120, 480, 1875, 405);
    PushButton11 = new PushButton(tr("Edit"), this);
    placeOnTabControl(PushButton11, 2100, 480, 1875, 405);
    PushButton12 = new PushButton(tr("Delete"), this);
    placeOnTabControl(PushButton12, 4080, 480, 1875, 405);
    fitButtonRow({PushButton10, PushButton11, PushButton12});
    DataGrid1 = new DataGrid(this);
    // The index is what tells the window's lists apart; the attendance list uses 0.
    DataGrid1->setIndex(2);
    DataGrid1->setOwnerName(QStringLiteral("frmStudentInformation"));
    DataGrid1->setCaption(tr("Financial List"));
    DataGrid1->model()->setColumnCaptions(columnCaption);
    placeOnTabControl(DataGrid1, 120, 960, 11475, 5175);
    QFont totals(QStringLiteral("Arial"));
    totals.setPointSizeF(11.25);
    totals.setBold(true);
    lblTotalIncome = new QLabel(tr("Total Income:"), this);
    lblTotalExpenses = new QLabel(tr("Total Expenses:"), this);
    for (QLabel* l : {lblTotalIncome, lblTotalExpenses})
        l->setFont(totals);
    placeOnTabControl(lblTotalIncome, 120, 6360, 3240, 315);
    placeOnTabControl(lblTotalExpenses, 3480, 6360, 3240, 315);

    connect(PushButton10, &QPushButton::clicked, this, &StudentFinancialTab::PushButton10_Click);
    connect(PushButton11, &QPushButton::clicked, this, &StudentFinancialTab::PushButton11_Click);
    connect(PushButton12, &QPushButton::clicked, this, &StudentFinancialTab::PushButton12_Click);
}

void StudentFinancialTab::FillFinancial()
{
    // Taken by reference, so an empty selection is replaced by "0" in the shared StudentContext
    // itself and not only here; the WHERE clause then always has an id to compare.
    QString& id = m_student.selectedId();
    if (id.isEmpty())
        id = QStringLiteral("0");
    FinancialRows = SelectRecords(QStringLiteral("[Financial]"), DbConnection,
                                  QStringLiteral("WHERE StudentID = ") + checkedId(id),
                                  QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    DataGrid1->setRecordset(FinancialRows);
    // Rows are added and changed only through the dialog; the list itself may only delete.
    DataGrid1->setAllowAddNew(false);
    DataGrid1->setAllowUpdate(false);
    DataGrid1->setAllowDelete(true);
    DataGrid1->hideColumn(QStringLiteral("id"));
    DataGrid1->hideColumn(QStringLiteral("StudentID"));
    // The description takes the room the amounts leave.
    DataGrid1->setColumnWidthTwips(QStringLiteral("Description"), 6000);
    // A row deleted in the list leaves the totals behind unless they follow it.
    connect(FinancialRows.get(), &Recordset::rowRemoved, this, [this] { UpdateTotals(); });
    // Each load makes a new record set, so the totals are recomputed from it every time, not
    // carried over from the old one.
    UpdateTotals();
}

// Adds up the Income and Expenses cells of every loaded row, skipping null cells. For example,
// Income cells of 100 and null with Expenses cells of null and 25.5 give totals of 100 and 25.5.
// With no record set loaded, both labels show 0.
void StudentFinancialTab::UpdateTotals()
{
    double income = 0;
    double expenses = 0;
    if (FinancialRows) {
        const int incomeColumn = FinancialRows->fieldIndex(QStringLiteral("Income"));
        const int expensesColumn = FinancialRows->fieldIndex(QStringLiteral("Expenses"));
        // Cells are read by position, so the sums do not depend on which row the list has current.
        for (int p = 0; p < FinancialRows->recordCount(); ++p) {
            const QVariant in = FinancialRows->valueAt(p, incomeColumn);
            if (in.isValid())
                income += in.toDouble();
            const QVariant out = FinancialRows->valueAt(p, expensesColumn);
            if (out.isValid())
                expenses += out.toDouble();
        }
    }
    // The caption is translated again on each update, so the prefix matches the text the
    // constructor gave the label.
    lblTotalExpenses->setText(tr("Total Expenses:") + QLatin1Char(' ') +
                              generalNumberText(expenses));
    lblTotalIncome->setText(tr("Total Income:") + QLatin1Char(' ') + generalNumberText(income));
    // Sized to their text, like the design's auto-sizing labels.
    lblTotalExpenses->adjustSize();
    lblTotalIncome->adjustSize();
}

bool StudentFinancialTab::studentIsSaved()
{
    if (m_student.isEdit())
        return true;
    showNotice(saveStudentFirstMessage());
    return false;
}

// Shown without an owner window; it hands nothing back, so the list is
// reloaded whatever happened in it.
void StudentFinancialTab::showEntryDialog(frmFinancial& dialog)
{
    dialog.m_StudentID = m_student.selectedId();
    interaction().showModal(&dialog, nullptr);
}

// "New"
void StudentFinancialTab::PushButton10_Click()
{
    ErrorTrap trap(QStringLiteral("frmStudentInformation"), QStringLiteral("PushButton10_Click"));
    bool saved = false;
    trap.step([&] { saved = studentIsSaved(); });
    if (!saved)
        return;
    trap.step([&] {
        frmFinancial dialog;
        // Cleared here and set to the current row's id in Edit; apart from the prefilled boxes,
        // this is all that differs between the two buttons.
        dialog.m_FinancialID.clear();
        showEntryDialog(dialog);
    });
    trap.step([&] { FillFinancial(); });
}

// "Edit"
void StudentFinancialTab::PushButton11_Click()
{
    ErrorTrap trap(QStringLiteral("frmStudentInformation"), QStringLiteral("PushButton11_Click"));
    bool saved = false;
    trap.step([&] { saved = studentIsSaved(); });
    if (!saved)
        return;
    // An empty list has no current row to edit, so nothing happens and no message is shown.
    if (!FinancialRows || FinancialRows->recordCount() == 0)
        return;
    trap.step([&] {
        Recordset& rows = *FinancialRows;
        // A null cell gives an empty box rather than "0"; doubles go through generalNumberText,
        // and any other type through toString.
        auto text = [](const QVariant& v) {
            if (!v.isValid())
                return QString();
            // Amounts in the form the dialog reads back in the user's locale.
            return v.typeId() == QMetaType::Double ? generalNumberText(v.toDouble()) : v.toString();
        };
        frmFinancial dialog;
        // The row the list has current is the one that is edited.
        dialog.m_FinancialID = checkedId(rows.value(QStringLiteral("id")).toString());
        dialog.txtDescription->setText(text(rows.value(QStringLiteral("Description"))));
        dialog.txtIncome->setText(text(rows.value(QStringLiteral("Income"))));
        dialog.txtExpenses->setText(text(rows.value(QStringLiteral("Expenses"))));
        showEntryDialog(dialog);
    });
    trap.step([&] { FillFinancial(); });
}

// "Delete"
void StudentFinancialTab::PushButton12_Click()
{
    ErrorTrap trap(QStringLiteral("frmStudentInformation"), QStringLiteral("PushButton12_Click"));
    bool saved = false;
    trap.step([&] { saved = studentIsSaved(); });
    if (!saved)
        return;
    bool confirmed = false;
    trap.step([&] { confirmed = askYesNo(tr("Are you sure you want to delete this financial?")); });
    if (!confirmed)
        return;
    trap.step([&] {
        // The current row chooses the entry. The delete goes straight to the database rather than
        // through the record set, and the reload in the next step brings the list and totals in
        // line with it.
        const QVariant id = require(FinancialRows).value(QStringLiteral("id"));
        ExecuteSql(QStringLiteral("DELETE FROM Financial WHERE id = ") + checkedId(id.toString()),
                   DbConnection);
    });
    trap.step([&] { FillFinancial(); });
}

} // namespace corvane

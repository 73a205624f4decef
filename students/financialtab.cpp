#include "financialtab.h"

#include "apperror.h"
#include "datagrid.h"
#include "moddatabase.h"
#include "studentcontext.h"
#include "tabgeometry.h"

#include <QLabel>
#include <QPushButton>

namespace corvane {

StudentFinancialTab::StudentFinancialTab(StudentContext& student, QWidget* parent)
    : QWidget(parent), m_student(student) {
    // These controls are laid out on the tab control itself.
    PushButton10 = new QPushButton(QStringLiteral("New"), this);
    placeOnTabControl(PushButton10, 120, 480, 1875, 405);
    PushButton11 = new QPushButton(QStringLiteral("Edit"), this);
    placeOnTabControl(PushButton11, 2100, 480, 1875, 405);
    PushButton12 = new QPushButton(QStringLiteral("Delete"), this);
    placeOnTabControl(PushButton12, 4080, 480, 1875, 405);
    DataGrid1 = new DataGrid(this);
    DataGrid1->setIndex(2);
    DataGrid1->setOwnerName(QStringLiteral("frmStudentInformation"));
    DataGrid1->setCaption(QStringLiteral("Financial List"));
    placeOnTabControl(DataGrid1, 120, 960, 11475, 5175);
    QFont totals(QStringLiteral("Arial"));
    totals.setPointSizeF(11.25);
    totals.setBold(true);
    lblTotalIncome = new QLabel(QStringLiteral("Total Income:"), this);
    lblTotalExpenses = new QLabel(QStringLiteral("Total Expenses:"), this);
    for (QLabel* l : {lblTotalIncome, lblTotalExpenses})
        l->setFont(totals);
    placeOnTabControl(lblTotalIncome, 120, 6360, 3240, 315);
    placeOnTabControl(lblTotalExpenses, 3480, 6360, 3240, 315);

    connect(PushButton10, &QPushButton::clicked, this, &StudentFinancialTab::PushButton10_Click);
    connect(PushButton11, &QPushButton::clicked, this, &StudentFinancialTab::PushButton11_Click);
    connect(PushButton12, &QPushButton::clicked, this, &StudentFinancialTab::PushButton12_Click);
}

void StudentFinancialTab::FillFinancial() {
    QString& id = m_student.selectedId();
    if (id.isEmpty())
        id = QStringLiteral("0");
    FinancialRows = SelectRecords(QStringLiteral("[Financial]"), DbConnection,
                                  QStringLiteral("WHERE StudentID = ") + checkedId(id),
                                  QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    DataGrid1->setRecordset(FinancialRows);
    DataGrid1->setAllowAddNew(false);
    DataGrid1->setAllowUpdate(false);
    DataGrid1->setAllowDelete(true);
    DataGrid1->hideColumn(QStringLiteral("id"));
    DataGrid1->hideColumn(QStringLiteral("StudentID"));
    UpdateTotals();
}

// Totals and the button handlers land with the financial entry dialog.
void StudentFinancialTab::UpdateTotals() {}
void StudentFinancialTab::PushButton10_Click() {}
void StudentFinancialTab::PushButton11_Click() {}
void StudentFinancialTab::PushButton12_Click() {}

} // namespace corvane

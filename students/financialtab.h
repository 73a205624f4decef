#pragma once

#include "recordset.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace corvane {

class DataGrid;
class StudentContext;
class frmFinancial;

// The "Financial" tab: the student's income and expense entries with totals.
class StudentFinancialTab : public QWidget {
    Q_OBJECT
public:
    StudentFinancialTab(StudentContext& student, QWidget* parent = nullptr);

    void FillFinancial();

    QPushButton* PushButton10; // "New"
    QPushButton* PushButton11; // "Edit"
    QPushButton* PushButton12; // "Delete"
    DataGrid* DataGrid1;       // index 2 of the window's lists, "Financial List"
    QLabel* lblTotalIncome;
    QLabel* lblTotalExpenses;
    RecordsetPtr FinancialRows;

    void PushButton10_Click();
    void PushButton11_Click();
    void PushButton12_Click();

private:
    void UpdateTotals();
    // Shows the guard message while the student is not stored yet.
    bool studentIsSaved();
    void showEntryDialog(frmFinancial& dialog);

    StudentContext& m_student;
};

} // namespace corvane

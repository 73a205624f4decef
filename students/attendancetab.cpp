#include "attendancetab.h"

#include "apperror.h"
#include "datagrid.h"
#include "moddatabase.h"
#include "studentcontext.h"
#include "twips.h"

namespace corvane {

StudentAttendanceTab::StudentAttendanceTab(StudentContext& student, QWidget* parent)
    : QWidget(parent), m_student(student) {
    DataGrid1 = new DataGrid(this);
    DataGrid1->setIndex(0);
    DataGrid1->setOwnerName(QStringLiteral("frmStudentInformation"));
    DataGrid1->setCaption(QStringLiteral("Attendance List"));
    twips::place(DataGrid1, 0, 0, 11475, 6255);
    connect(DataGrid1, &DataGrid::buttonClicked, this,
            &StudentAttendanceTab::DataGrid1_ButtonClick);
}

void StudentAttendanceTab::FillAttendance() {
    QString& id = m_student.selectedId();
    if (id.isEmpty())
        id = QStringLiteral("0");
    AttendanceRows =
        SelectRecords(QStringLiteral("[Student Attendance]"), DbConnection,
                      QStringLiteral("WHERE Student = ") + checkedId(id) +
                          QStringLiteral(" ORDER BY [Attendance Date] DESC"),
                      QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    DataGrid1->setRecordset(AttendanceRows);
    DataGrid1->setAllowAddNew(true);
    DataGrid1->setAllowUpdate(true);
    DataGrid1->setAllowDelete(true);
    DataGrid1->hideColumn(QStringLiteral("ID"));
    DataGrid1->hideColumn(QStringLiteral("Student"));
    for (int c : {2, 3}) {
        DataGrid1->setColumnButton(c, true);
        DataGrid1->setColumnReadOnly(c, true);
    }
}

// The cell-button handler lands with the date and status dialogs.
void StudentAttendanceTab::DataGrid1_ButtonClick(int gridIndex, int column) {
    Q_UNUSED(gridIndex);
    Q_UNUSED(column);
}

} // namespace corvane

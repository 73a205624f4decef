#include "attendancetab.h"

#include "apperror.h"
#include "columncaptions.h"
#include "datagrid.h"
#include "frmattendancestatus.h"
#include "frmselectdate.h"
#include "interaction.h"
#include "moddatabase.h"
#include "recordsetmodel.h"
#include "studentcontext.h"
#include "twips.h"

namespace corvane {

namespace {
constexpr int dateColumn = 2;
constexpr int statusColumn = 3;
} // namespace

StudentAttendanceTab::StudentAttendanceTab(StudentContext& student, QWidget* parent)
    : QWidget(parent), m_student(student)
{
    DataGrid1 = new DataGrid(this);
    DataGrid1->setIndex(0);
    DataGrid1->setOwnerName(QStringLiteral("frmStudentInformation"));
    DataGrid1->setCaption(tr("Attendance List"));
    DataGrid1->model()->setColumnCaptions(columnCaption);
    DataGrid1->model()->setShownText(QStringLiteral("Status"), &frmAttendanceStatus::shownStatus);
    twips::place(DataGrid1, 0, 0, 11475, 6255);
    connect(DataGrid1, &DataGrid::buttonClicked, this,
            &StudentAttendanceTab::DataGrid1_ButtonClick);
}

void StudentAttendanceTab::FillAttendance()
{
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
    for (int c : {dateColumn, statusColumn}) {
        DataGrid1->setColumnButton(c, true);
        DataGrid1->setColumnReadOnly(c, true);
    }
    // Wide enough for a long date and "Absent - Unexcused" beside the cell buttons.
    DataGrid1->setColumnWidthTwips(QStringLiteral("Attendance Date"), 2400);
    DataGrid1->setColumnWidthTwips(QStringLiteral("Status"), 2700);
}

// The list has put its current row on the pressed cell; on the new-row line
// that row is a pending new entry, which the list drops again if nothing is written.
void StudentAttendanceTab::DataGrid1_ButtonClick(int gridIndex, int column)
{
    ErrorTrap trap(QStringLiteral("frmStudentInformation"),
                   QStringLiteral("DataGrid1_ButtonClick"));
    if (!m_student.isEdit()) {
        trap.step([] { showNotice(saveStudentFirstMessage()); });
        return;
    }
    if (gridIndex != DataGrid1->index() || (column != dateColumn && column != statusColumn))
        return;
    QString answer;
    trap.step([&] { answer = column == dateColumn ? askDate() : askStatus(); });
    if (answer.isEmpty())
        return;
    // Read before the write, so that a refused write still finds its entry
    // again; a new entry has its ID only once it is written.
    QVariant id;
    trap.step([&] {
        Recordset& rows = require(AttendanceRows);
        id = rows.value(QStringLiteral("ID"));
        writeChange(rows, column, answer);
        id = rows.value(QStringLiteral("ID"));
    });
    trap.step([&] { FillAttendance(); });
    if (id.isValid())
        trap.step([&] {
            MoveRecordsetToCondition(QStringLiteral("ID = ") + checkedId(id.toString()),
                                     AttendanceRows.get());
        });
}

QString StudentAttendanceTab::askDate()
{
    QWidget* owner = m_student.ownerWindow();
    frmSelectDate dialog(owner);
    interaction().showModal(&dialog, owner);
    return dialog.Result == 1 ? dialog.DateSelected : QString();
}

QString StudentAttendanceTab::askStatus()
{
    QWidget* owner = m_student.ownerWindow();
    frmAttendanceStatus dialog(owner);
    interaction().showModal(&dialog, owner);
    return dialog.Result == 1 ? dialog.SelectedStatus : QString();
}

void StudentAttendanceTab::writeChange(Recordset& rows, int column, const QString& answer)
{
    try {
        if (column == dateColumn) {
            rows.setValue(QStringLiteral("Attendance Date"), answer);
            // An entry dated before it has any status counts as present.
            if (!rows.value(QStringLiteral("Status")).isValid())
                rows.setValue(QStringLiteral("Status"), QStringLiteral("Present"));
        } else {
            rows.setValue(QStringLiteral("Status"), answer);
        }
        rows.setValue(QStringLiteral("Student"), m_student.selectedId());
        rows.update();
    } catch (...) {
        rows.cancelUpdate();
        throw;
    }
}

} // namespace corvane

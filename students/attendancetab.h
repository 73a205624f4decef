#pragma once

#include "recordset.h"

#include <QWidget>

namespace corvane {

class DataGrid;
class StudentContext;

// The "Attendance" tab: the student's attendance entries, newest first,
// changed through buttons in the date and status cells.
class StudentAttendanceTab : public QWidget {
    Q_OBJECT
  public:
    StudentAttendanceTab(StudentContext& student, QWidget* parent = nullptr);

    void FillAttendance();
    // A cell button of one of the window's lists was pressed.
    void DataGrid1_ButtonClick(int gridIndex, int column);

    DataGrid* DataGrid1; // index 0 of the window's lists, "Attendance List"
    RecordsetPtr AttendanceRows;

  private:
    StudentContext& m_student;
};

} // namespace corvane

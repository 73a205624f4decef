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
    // The day or status the user confirmed in its dialog; empty when none.
    QString askDate();
    QString askStatus();
    // Puts the answer for `column` into the current row and writes it; a
    // refused write leaves the entry as it was and throws.
    void writeChange(Recordset& rows, int column, const QString& answer);

    StudentContext& m_student;
};

} // namespace corvane

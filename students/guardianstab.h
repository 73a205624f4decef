#pragma once

#include "recordset.h"

#include <QWidget>

class QPushButton;

namespace corvane {

class DataGrid;
class StudentContext;

// The "Guardian Information" tab: the guardians linked to the student shown.
class StudentGuardiansTab : public QWidget {
    Q_OBJECT
  public:
    StudentGuardiansTab(StudentContext& student, QWidget* parent = nullptr);

    void FillGuardian();

    QPushButton* PushButton5; // "New"
    QPushButton* PushButton6; // "Edit"
    QPushButton* PushButton7; // "Delete"
    QPushButton* PushButton8; // "&View/Select Guardian"
    DataGrid* DataGrid1;      // index 1 of the window's lists, "Guardian List"
    RecordsetPtr GuardianRows;

    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();

  private:
    StudentContext& m_student;
};

} // namespace corvane

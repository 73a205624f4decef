#pragma once

#include "recordset.h"

#include <QWidget>
#include <memory>

class QPushButton;

namespace corvane {

class DataGrid;
class frmGuardianInformation;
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
    // A guardian window for this student, discarded by the caller after use.
    std::unique_ptr<frmGuardianInformation> guardianWindow();
    // Puts the list on the guardian, or on its first row when it is not listed.
    void positionOnGuardian(const QString& guardianId);

    StudentContext& m_student;
};

} // namespace corvane

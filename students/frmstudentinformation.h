#pragma once

#include "recordset.h"
#include "studentcontext.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QTabWidget;

namespace corvane {

class DatePicker;
class FlatEdit;
class PhotoFrame;
class RenamableLabels;
class StudentAttendanceTab;
class StudentFinancialTab;
class StudentGuardiansTab;

// The window in which one student is created, shown, changed and saved. It is
// created once per run and kept, so its SelectedID can be read after it closes.
class frmStudentInformation : public QDialog, public StudentContext {
    Q_OBJECT
public:
    explicit frmStudentInformation(QWidget* parent = nullptr);
    ~frmStudentInformation() override;

    // The student shown: its ID as text, "0" for a new one.
    QString SelectedID = QStringLiteral("0");
    // True while the window shows a student stored in the database.
    bool IsEdit = false;
    // Told when "Save and New" succeeded (the main list sets SaveAndNewButton).
    std::function<void()> onSaveAndNew;
    // The student last written in the current showing, "" when none was.
    QString LastSavedID;

    void ViewRecord(QString& id);
    bool SaveRecord();
    void ClearFields();
    void FillGuardian();
    void FillAttendance();
    void FillFinancial();

    // Controls.
    std::vector<FlatEdit*> FlatEdit1; // 0..19, bound by tag
    DatePicker* DateTimePicker1;
    DatePicker* LeftOnPicker; // "Left on": the day the student left, none while at school
    QComboBox* DataCombo1;
    PhotoFrame* Image1;
    QTabWidget* TabControl1;
    QPushButton* PushButton1;        // "Save and New"
    QPushButton* PushButton2;        // "Save and Exit"
    QPushButton* PushButton3;        // "Save"
    QPushButton* PushButton4;        // "Cancel Change"
    QPushButton* PushButton9;        // "Close"
    QPushButton* HistoryButton;      // "History"
    QPushButton* AccountButton;      // "Account…": who pays for the student
    QPushButton* MessagesButton;     // "Messages…": the messages sent about the student
    QPushButton* PersonalDataButton; // "Personal Data…": everything held, for a request
    QPushButton* PushButton21;       // "Add Photo"
    QPushButton* PushButton22;       // "-"
    RenamableLabels* Label1;
    StudentGuardiansTab* GuardianTab;
    StudentAttendanceTab* AttendanceTab;
    StudentFinancialTab* FinancialTab;

    QString pendingPhotoPath() const { return PhotoPath; }
    QString loadedId() const { return LoadedID; }
    RecordsetPtr studentRows() const { return StudentRows; }

    // StudentContext
    QString& selectedId() override { return SelectedID; }
    bool isEdit() const override { return IsEdit; }
    QWidget* ownerWindow() override { return this; }

    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton9_Click();
    void HistoryButton_Click();
    void AccountButton_Click();
    void MessagesButton_Click();
    void PersonalDataButton_Click();
    void PushButton21_Click();
    void PushButton22_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void buildGeneralTab(QWidget* page);
    void buildMedicalTab(QWidget* page);
    void showDuplicateStudentIdMessage();
    // Greys out what this login's role on a server does not allow.
    void showRights();

    QString LoadedID;
    QString PhotoPath;
    RecordsetPtr StudentRows;
    RecordsetPtr LevelRows;
};

} // namespace corvane

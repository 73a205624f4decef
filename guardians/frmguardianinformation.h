#pragma once

#include "recordset.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;

namespace corvane {

class FlatEdit;
class PhotoFrame;
class RenamableLabels;

// The window in which one guardian is created, shown, changed and saved. It
// is shown modally and discarded after every use; a guardian created while
// StudentID is set is linked to that student.
class frmGuardianInformation : public QDialog {
    Q_OBJECT
public:
    explicit frmGuardianInformation(QWidget* parent = nullptr);
    ~frmGuardianInformation() override;

    // The guardian shown; after a save, the one just saved. "0" for none.
    QString SelectedID = QStringLiteral("0");
    // The student a newly created guardian is linked to; empty for no link.
    QString StudentID;
    // True while the window shows a guardian stored in the database.
    bool IsEdit = false;
    // Told after a guardian was linked to StudentID, so that the student
    // window refills its guardian list.
    std::function<void()> onGuardianLinked;

    void ViewRecord(QString& id);
    void ClearFields();
    bool SaveRecord();
    void AddGuardianToStudent(const QString& lGuardianID, const QString& lStudentID);

    // Controls.
    std::vector<FlatEdit*> FlatEdit1; // 0..15, bound by tag
    QWidget* Frame1;                  // the borderless panel below the buttons
    PhotoFrame* Image1;               // tag "Attachments"
    QPushButton* PushButton1;         // "Save and New"
    QPushButton* PushButton2;         // "Save and Exit"
    QPushButton* PushButton3;         // "Add Photo"
    QPushButton* PushButton4;         // "-"
    QCheckBox* MayEmailBox;           // "May e-mail", the "May E-mail" column
    QPushButton* MessagesButton;      // "Messages…": what was sent to the guardian
    QPushButton* PersonalDataButton;  // "Personal Data…": everything held, for a request
    RenamableLabels* Label1;

    QString pendingPhotoPath() const { return PhotoPath; }
    RecordsetPtr guardianRows() const { return GuardianRows; }

    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void MessagesButton_Click();
    void PersonalDataButton_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    // Greys out what this login's role on a server does not allow.
    void showRights();
    void buildPanel();

    // Links the guardian to the student unless they are linked already (then
    // says so); true when it added the link.
    bool linkToStudent(const QString& lGuardianID, const QString& lStudentID);

    QString PhotoPath;
    RecordsetPtr GuardianRows;
};

} // namespace corvane

#pragma once

#include "recordset.h"

#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QMenu;
class QPushButton;

namespace corvane {

class DataGrid;
class frmStudentInformation;

// The main window: the list of all students with its search, and the door to
// everything else. Start-up runs in Form_Load; closing the window ends the program.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up. False when the program ended during it (no database).
    bool Form_Load();
    void BindToGrid(const QString& FilterBy);

    RecordsetPtr StudentRecord;
    bool SaveAndNewButton = false;
    QString SearchText;
    QString SearchFilter;

    // The student window, created the first time it is needed and kept.
    frmStudentInformation& studentWindow();

    QPushButton* PushButton1; // "New"
    QPushButton* PushButton2; // "Edit"
    QPushButton* PushButton3; // "Delete"
    QPushButton* PushButton4; // "Report"
    QPushButton* PushButton5; // "Exit"
    QPushButton* PushButton6; // "Levels"
    QPushButton* PushButton7; // "Search/Filter" / "Show All"
    DataGrid* DataGrid1;
    QMenu* mnuReport;
    std::array<QAction*, 10> submnuReport{}; // entries 1 to 9
    QAction* mnuTakeAttendance;              // "Take Attendance…", Ctrl+T

    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void submnuReport_Click(int index);
    void mnuTakeAttendance_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Resize();
    void endSearch();
    void hideListColumns();

    std::unique_ptr<frmStudentInformation> m_studentWindow;
};

} // namespace corvane

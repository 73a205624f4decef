#pragma once

#include "recordset.h"

#include <QDialog>

class QPushButton;

namespace corvane {

class DataGrid;

// The list of every guardian, from which one is chosen; guardians are also
// created, changed and deleted from here. Discarded after every use.
class frmGuardianSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmGuardianSelect(QWidget* parent = nullptr);
    ~frmGuardianSelect() override;

    // The guardian chosen with "Select"; empty when none was.
    QString SelectedID;
    // 1 when the window was left with "Select", else 0.
    qint16 Result = 0;

    void BindToGrid();

    // Controls.
    QPushButton* PushButton1; // "New"
    QPushButton* PushButton2; // "Edit"
    QPushButton* PushButton3; // "Delete"
    QPushButton* PushButton4; // "Select"
    QPushButton* PushButton5; // "Close"
    QPushButton* cmdExport;   // "Export…": the list to a spreadsheet
    DataGrid* DataGrid1;      // "Guardian List"

    RecordsetPtr guardianRows() const { return GuardianRows; }

    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void cmdExport_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    // After the guardian window closed: the list is read again and put on
    // the guardian saved there, when it handed one back.
    void followGuardianWindow(const QString& savedId);

    RecordsetPtr GuardianRows;
};

} // namespace corvane

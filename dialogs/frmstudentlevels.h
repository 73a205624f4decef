#pragma once

#include "recordset.h"

#include <QDialog>

class QPushButton;

namespace corvane {

class DataGrid;

// The list of levels offered in the student window, edited in place.
class frmStudentLevels : public QDialog {
    Q_OBJECT
public:
    explicit frmStudentLevels(QWidget* parent = nullptr);

    void FillRecords();

    DataGrid* DataGrid1;
    QPushButton* PushButton1; // "Close"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void PushButton1_Click();

    RecordsetPtr m_levels;
};

} // namespace corvane

#pragma once

#include "importplan.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace corvane {

class Connection;

// The import's preview: the file's first rows under its headers, each header
// with the field it fills (which the user may change), and the dry run's
// summary for that mapping. "Import" is offered only when no line would be
// rejected; the caller then imports `plan()`. When the columns taken as
// dates leave open whether the day or the month comes first, the user is
// asked once (through `askDateOrder`) for the whole file.
class frmImport : public QDialog {
    Q_OBJECT
public:
    frmImport(Connection& conn, ImportKind kind, CsvTable table, const QString& fileName,
              const QVector<int>& mapping, std::function<DateOrder()> askDateOrder,
              QWidget* parent = nullptr);

    QLabel* lblFile;
    QTableWidget* grdPreview;
    QVector<QComboBox*> cboField; // one per column of the file
    QPlainTextEdit* txtSummary;
    QPushButton* cmdImport;
    QPushButton* cmdCancel;

    bool Accepted = false;
    const ImportPlan& plan() const { return m_plan; }
    QVector<int> mapping() const;

private:
    void replan();

    Connection& m_conn;
    ImportKind m_kind;
    CsvTable m_table;
    std::function<DateOrder()> m_askDateOrder;
    std::optional<DateOrder> m_answer; // the user's, asked once for the file
    ImportPlan m_plan;
};

} // namespace corvane

#pragma once

#include "importplan.h"

#include <QDialog>
#include <QVector>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace corvane {

class Connection;

// The import's preview: the file's first rows under its headers, each header
// with the field it fills (which the user may change), whether empty cells
// clear stored values, and the dry run's summary for that choice. "Import"
// is offered only when no line would be rejected; the caller then imports
// `plan()`. When the columns taken as dates leave open whether the day or the
// month comes first, the user is asked once (through `askDateOrder`) for the
// whole file. The file is read again for each dry run, never held whole.
class frmImport : public QDialog {
    Q_OBJECT
public:
    frmImport(Connection& conn, ImportKind kind, std::unique_ptr<CsvReader> reader,
              const QString& fileName, const QVector<int>& mapping,
              std::function<DateOrder()> askDateOrder, QWidget* parent = nullptr);
    ~frmImport() override;

    QLabel* lblFile;
    QLabel* lblEncoding; // shown when lines hold control characters
    QTableWidget* grdPreview;
    QVector<QComboBox*> cboField; // one per column of the file
    QCheckBox* chkClearEmpty;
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
    std::unique_ptr<CsvReader> m_reader;
    QString m_fileName;
    std::function<DateOrder()> m_askDateOrder;
    std::optional<DateOrder> m_answer; // the user's, asked once for the file
    ImportPlan m_plan;
};

} // namespace corvane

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
// `plan()`; otherwise a line beside it says why. Two columns given one field
// are named in a warning, and the import waits until one is given another.
// When the columns taken as dates leave open whether the day or the month
// comes first, the user is asked once (through `askDateOrder`, with the
// file's first such date) for the whole file; two-digit years are read by a
// rule the preview states with one of the file's dates. The file is read
// again for each dry run, never held whole.
class frmImport : public QDialog {
    Q_OBJECT
public:
    frmImport(Connection& conn, ImportKind kind, std::unique_ptr<CsvReader> reader,
              const QString& fileName, const QVector<int>& mapping,
              std::function<DateOrder(const QString& example)> askDateOrder,
              QWidget* parent = nullptr);
    ~frmImport() override;

    QLabel* lblFile;
    QLabel* lblEncoding; // shown when lines hold control characters
    QTableWidget* grdPreview;
    QVector<QComboBox*> cboField; // one per column of the file
    QLabel* lblShortYears;        // how two-digit years are read, when the file has any
    QLabel* lblClash;             // columns given one field, when there are any
    QCheckBox* chkClearEmpty;
    QPlainTextEdit* txtSummary;
    QLabel* lblWhyNot; // beside "Import": why it is not offered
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
    std::function<DateOrder(const QString&)> m_askDateOrder;
    std::optional<DateOrder> m_answer; // the user's, asked once for the file
    ImportPlan m_plan;
};

} // namespace corvane

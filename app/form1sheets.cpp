// The main window's spreadsheet entries: importing students and guardians
// from CSV files, and exporting the list as it stands.
#include "form1.h"

#include "apperror.h"
#include "connection.h"
#include "csvreader.h"
#include "datagrid.h"
#include "environment.h"
#include "frmimport.h"
#include "importplan.h"
#include "interaction.h"
#include "listsheets.h"
#include "moddatabase.h"
#include "progressdialog.h"
#include "readonlyregister.h"
#include "registerinuse.h"
#include "renamablelabels.h"
#include "safekeeping.h"
#include "sheetexportprompt.h"
#include "writerlock.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace corvane {

namespace {

// Asked when no date of the file tells whether the day or the month comes
// first, with the file's first date that reads either way.
DateOrder askDateOrder(const QString& example)
{
    return interaction().messageBox(dateOrderQuestion(example), QStringLiteral("Import"),
                                    MsgButtons::YesNo, MsgIcon::None) == MsgResult::Yes
               ? DateOrder::DayFirst
               : DateOrder::MonthFirst;
}

// What SQLite counts of the changes other processes made to the register
// file; null on a server.
QVariant changesByOthers()
{
    if (!DbConnection || DbConnection->isServer())
        return QVariant();
    return DbConnection->scalar(QStringLiteral("PRAGMA data_version"));
}

} // namespace

void Form1::mnuFileImportStudents_Click()
{
    importFrom(ImportKind::Students, QStringLiteral("mnuFileImportStudents_Click"));
}

void Form1::mnuFileImportGuardians_Click()
{
    importFrom(ImportKind::Guardians, QStringLiteral("mnuFileImportGuardians_Click"));
}

void Form1::importFrom(ImportKind kind, const QString& procedure)
{
    ErrorTrap trap(objectName(), procedure);
    if (refuseChangeWhenReadOnly())
        return;
    const QString title = kind == ImportKind::Students ? QStringLiteral("Import Students")
                                                       : QStringLiteral("Import Guardians");
    QString file;
    trap.step([&] {
        file =
            interaction().openFileName(title, QStringLiteral("CSV files|*.csv;*.txt|All files|*"));
    });
    if (file.isEmpty())
        return;
    // Read as it is needed, a record at a time: the file is never held whole.
    std::unique_ptr<CsvReader> reader;
    try {
        auto in = std::make_unique<QFile>(file);
        if (!in->open(QIODevice::ReadOnly))
            throw AppError(in->errorString());
        reader = std::make_unique<CsvReader>(std::move(in));
    } catch (const std::exception& e) {
        interaction().messageBox(QStringLiteral("%1 cannot be imported: %2")
                                     .arg(QFileInfo(file).fileName(), describe(e)),
                                 title, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    QVector<int> mapping;
    trap.step([&] {
        const QString labels = settingsStore()->value(labelSettingsKey(kind)).toString();
        // Every column with the field its header names: two that name one
        // field are both shown so, and the window asks for one to be changed.
        mapping = headerFields(kind, reader->header(), renamedLabels(kind, labels));
    });
    ImportPlan plan;
    bool accepted = false;
    QVariant seen;
    trap.step([&] {
        if (!DbConnection)
            throw AppError(QStringLiteral("The register is not open."));
        seen = changesByOthers();
        frmImport window(*DbConnection, kind, std::move(reader), QFileInfo(file).fileName(),
                         mapping, askDateOrder, this);
        interaction().showModal(&window, this);
        accepted = window.Accepted;
        plan = window.plan();
    });
    if (!accepted)
        return;
    // A file that changes nothing writes nothing, and needs no backup.
    if (!plan.changesAnything()) {
        trap.step([&] { showNotice(importSummary(plan, true)); });
        return;
    }
    // No import or restore of a command may write the register meanwhile;
    // one going on now finishes first.
    WriterLock writing(env::dataFolder());
    bool going = false;
    trap.step([&] {
        ProgressDialog waiting(this);
        going = takeWriterLockInWindow(writing, waiting);
    });
    if (!going)
        return;
    // The plan matched the file against the register as it was: one changed
    // since by another process is imported again, not into blindly.
    bool changed = false;
    trap.step([&] { changed = changesByOthers() != seen; });
    if (changed) {
        interaction().messageBox(QStringLiteral("Another Corvane changed the register while this "
                                                "import was being prepared. Nothing was "
                                                "imported: import the file again to see what it "
                                                "does now."),
                                 title, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // A verified copy of the register in use first (on a server, a local
    // file of it): an import that went wrong is undone by restoring it.
    if (!trap.step([&] { backUpBeforeChange(*DbConnection); }))
        return;
    bool done = false;
    trap.step([&] {
        ProgressDialog progress(this);
        done = applyImport(*DbConnection, plan, progress);
    });
    if (!done)
        return;
    trap.step([&] { BindToGrid(SearchText); });
    trap.step([&] { showNotice(importSummary(plan, true)); });
}

void Form1::mnuFileExportList_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileExportList_Click"));
    trap.step([&] {
        // The list as it stands: the active search, in the list's order.
        const Sheet sheet =
            sheetFromRecordset(require(StudentRecord), exportColumns(ImportKind::Students));
        exportSheetAs(sheet, QStringLiteral("Export List"), QStringLiteral("Students"), this);
    });
}

} // namespace corvane

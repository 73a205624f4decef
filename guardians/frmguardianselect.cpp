/*
 * Shows every row of the "[Guardians Extended]" view in a grid, from which a guardian is created,
 * edited, deleted, exported or chosen. The grid is filled by BindToGrid when the window is first
 * shown by the program. It is filled again after a delete, and after a guardian window hands back
 * an ID, when followGuardianWindow also moves the recordset to that guardian. New and Edit open a
 * frmGuardianInformation modally and read its SelectedID once it closes. The caller reads
 * SelectedID and Result after this window closes: Select sets Result to 1 and Close sets it to 0.
 */
#include "frmguardianselect.h"

#include "apperror.h"
#include "buttonrow.h"
#include "columncaptions.h"
#include "datagrid.h"
#include "frmguardianinformation.h"
#include "handcursor.h"
#include "interaction.h"
#include "listsheets.h"
#include "moddatabase.h"
#include "pushbutton.h"
#include "recordsetmodel.h"
#include "sheetexportprompt.h"
#include "twips.h"
#include "windowfit.h"
#include "windowsetup.h"

#include <QPushButton>
#include <QShowEvent>
#include <memory>

namespace corvane {

frmGuardianSelect::frmGuardianSelect(QWidget* parent) : QDialog(parent)
{
    setUpFixedWindow(this, QStringLiteral("frmGuardianSelect"), tr("Select Guardian"), 11880, 7590);

    // Every button shares top 120, width 1800 and height 405; only the left edge varies. The lefts
    // run 1920 apart (120, 2040, 3960, 5880 for Export), with a wider gap before Select at 8040.
    auto button = [this](const QString& caption, int left) {
        auto* b = new PushButton(caption, this);
        twips::place(b, left, 120, 1800, 405);
        return b;
    };
    PushButton1 = button(tr("New"), 120);
    PushButton2 = button(tr("Edit"), 2040);
    PushButton3 = button(tr("Delete"), 3960);
    PushButton4 = button(tr("Select"), 8040);
    PushButton5 = button(tr("Close"), 9960);
    cmdExport = button(tr("Export…"), 5880);

    // In the order they stand, left to right.
    fitButtonRow({PushButton1, PushButton2, PushButton3, cmdExport, PushButton4, PushButton5});
    DataGrid1 = new DataGrid(this);
    DataGrid1->setCaption(tr("Guardian List"));
    DataGrid1->model()->setColumnCaptions(columnCaption);
    DataGrid1->setOwnerName(objectName());
    twips::place(DataGrid1, 120, 660, 11655, 6795);
    fixSizeToHoldControls(this);

    connect(PushButton1, &QPushButton::clicked, this, &frmGuardianSelect::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmGuardianSelect::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &frmGuardianSelect::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &frmGuardianSelect::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &frmGuardianSelect::PushButton5_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmGuardianSelect::cmdExport_Click);
}

frmGuardianSelect::~frmGuardianSelect() = default;

// Qt marks a show that comes from the window system, such as a restore after minimising, as
// spontaneous. Only a show the program asks for reloads the list, so a restore keeps the grid's
// position.
void frmGuardianSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Load();
}

void frmGuardianSelect::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] { BindToGrid(); });
    trap.step([&] { applyHandCursor(this); });
    twips::centreOnScreen(this);
}

void frmGuardianSelect::BindToGrid()
{
    // Each call replaces GuardianRows with a fresh recordset of every column. The grid and any
    // earlier current row then belong to the new set.
    GuardianRows = SelectRecords(QStringLiteral("[Guardians Extended]"), DbConnection, QString(),
                                 QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    DataGrid1->setRecordset(GuardianRows);
    // The hidden columns stay in the recordset: ID is still read by Edit, Select and
    // followGuardianWindow.
    for (const char* column : {"File As", "Last Name", "First Name", "ID", "Attachments"})
        DataGrid1->hideColumn(QString::fromLatin1(column));
}

void frmGuardianSelect::followGuardianWindow(const QString& savedId)
{
    // An empty ID leaves the grid untouched. Edit sets the ID before its window opens, so after
    // Edit the list is read again even when nothing was saved.
    if (savedId.isEmpty())
        return;
    BindToGrid();
    // The condition reads "ID = " followed by the checked ID; for a saved guardian 42 the grid
    // lands on the row with ID 42.
    MoveRecordsetToCondition(QStringLiteral("ID = ") + checkedId(savedId), GuardianRows.get());
}

void frmGuardianSelect::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    // A guardian made here is linked to nobody: its StudentID stays empty.
    auto guardian = std::make_unique<frmGuardianInformation>(this);
    // Cleared from its "0" default so that followGuardianWindow gets an empty ID unless the
    // guardian window sets one.
    trap.step([&] { guardian->SelectedID.clear(); });
    trap.step([&] { interaction().showModal(guardian.get(), this); });
    trap.step([&] { followGuardianWindow(guardian->SelectedID); });
}

void frmGuardianSelect::PushButton2_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton2_Click"));
    // With no recordset yet, or an empty list, there is no row to edit and nothing opens.
    if (!GuardianRows || !GuardianRows->hasCurrent())
        return;
    auto guardian = std::make_unique<frmGuardianInformation>(this);
    trap.step([&] {
        // The ID is read as a 64-bit integer and written back as plain decimal text, e.g. 42. It
        // goes into a local because ViewRecord takes a non-const reference.
        QString id = QString::number(GuardianRows->value(QStringLiteral("ID")).toLongLong());
        guardian->SelectedID = id;
        guardian->ViewRecord(id);
    });
    trap.step([&] { interaction().showModal(guardian.get(), this); });
    trap.step([&] { followGuardianWindow(guardian->SelectedID); });
}

void frmGuardianSelect::PushButton3_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton3_Click"));
    if (!GuardianRows || !GuardianRows->hasCurrent())
        return;
    bool confirmed = false;
    // confirmed stays false if asking fails inside the trap, so a failed prompt never deletes.
    trap.step([&] {
        confirmed = askYesNo(tr("Are you sure you want to delete this guardian information?"));
    });
    if (!confirmed)
        return;
    // Only the guardian's own row goes; links to students are left to the schema.
    trap.step([&] { GuardianRows->deleteCurrent(); });
    // Reading the list again drops the deleted row from the grid.
    trap.step([&] { BindToGrid(); });
}

void frmGuardianSelect::PushButton4_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton4_Click"));
    trap.step([&] {
        // With no current row SelectedID keeps its old value, yet Result still becomes 1, so a
        // caller must also check SelectedID.
        if (GuardianRows && GuardianRows->hasCurrent())
            SelectedID = QString::number(GuardianRows->value(QStringLiteral("ID")).toLongLong());
    });
    trap.step([&] {
        Result = 1;
        close();
    });
}

void frmGuardianSelect::PushButton5_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton5_Click"));
    trap.step([&] {
        Result = 0;
        close();
    });
}

void frmGuardianSelect::cmdExport_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("cmdExport_Click"));
    trap.step([&] {
        // The sheet takes the columns defined for a guardian import, not the grid's visible ones.
        exportSheetAs(
            sheetFromRecordset(require(GuardianRows), exportColumns(ImportKind::Guardians)),
            tr("Export Guardians"), QStringLiteral("Guardians"), this);
    });
}

} // namespace corvane

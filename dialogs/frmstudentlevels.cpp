/*
 * A fixed-size window that shows the Levels table in a grid, where the user adds, changes and
 * deletes rows in place, with a Close button. Each show that the program asks for reloads the
 * table through FillRecords into m_levels, so the grid starts from the stored rows every time the
 * window opens. The window is widened only when the fitted Close button would reach past its edge.
 */
#include "frmstudentlevels.h"

#include "apperror.h"
#include "buttonrow.h"
#include "columncaptions.h"
#include "datagrid.h"
#include "handcursor.h"
#include "historyorigin.h"
#include "moddatabase.h"
#include "pushbutton.h"
#include "recordsetmodel.h"
#include "twips.h"

#include <QPushButton>
#include <QShowEvent>

namespace corvane {

frmStudentLevels::frmStudentLevels(QWidget* parent) : QDialog(parent)
{
    nameInHistoryWhileShown(this, QStringLiteral("levels window"));
    setObjectName(QStringLiteral("frmStudentLevels"));
    setWindowTitle(tr("Student Levels"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    twips::sizeWindow(this, 8640, 5655);
    // Fixing the size keeps the user from resizing the window. Only the button check below may
    // still widen it.
    setFixedSize(size());

    DataGrid1 = new DataGrid(this);
    DataGrid1->setCaption(tr("Levels"));
    DataGrid1->model()->setColumnCaptions(columnCaption);
    DataGrid1->setOwnerName(objectName());
    twips::place(DataGrid1, 120, 120, 6480, 5415);

    PushButton1 = new PushButton(tr("Close"), this);
    twips::place(PushButton1, 6720, 120, 1800, 405);
    // A longer caption widens the button, and the window with it.
    const int right = fitButton(PushButton1) + twips::toPixels(120);
    if (right > width())
        setFixedWidth(right);
    connect(PushButton1, &QPushButton::clicked, this, &frmStudentLevels::PushButton1_Click);
}

void frmStudentLevels::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Load();
}

void frmStudentLevels::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] { FillRecords(); });
    trap.step([&] { applyHandCursor(this); });
    twips::centreOnScreen(this);
}

void frmStudentLevels::FillRecords()
{
    // Loads the whole table, every column and no filter, as a static client-side recordset with
    // optimistic locking. This is what lets the grid add, change and delete rows.
    m_levels = SelectRecords(QStringLiteral("[Levels]"), DbConnection, QString(),
                             QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    DataGrid1->setRecordset(m_levels);
    DataGrid1->setAllowAddNew(true);
    DataGrid1->setAllowUpdate(true);
    DataGrid1->setAllowDelete(true);
    // The ID column stays in the recordset but is hidden, which leaves Title as the one column
    // shown.
    DataGrid1->hideColumn(QStringLiteral("ID"));
    // The one visible column fills the grid.
    DataGrid1->setColumnWidthTwips(QStringLiteral("Title"), 6480 - 120);
}

void frmStudentLevels::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    trap.step([&] { close(); });
}

} // namespace corvane

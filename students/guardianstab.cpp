/*
 * The guardian tab of the student window shows the guardians linked to the student on display and
 * lets the user create, edit, unlink or pick them. It reaches the window only through
 * StudentContext, for the student's ID, its saved state and the owner window for dialogs.
 * FillGuardian loads the links into GuardianRows and binds them to the grid. Every button handler
 * first refuses while the student is unsaved, then runs its steps under one ErrorTrap, and the
 * list is read again after a change, directly or through the guardian window's callback.
 */
#include "guardianstab.h"

#include "apperror.h"
#include "buttonrow.h"
#include "columncaptions.h"
#include "datagrid.h"
#include "frmguardianinformation.h"
#include "frmguardianselect.h"
#include "interaction.h"
#include "moddatabase.h"
#include "pushbutton.h"
#include "recordsetmodel.h"
#include "studentcontext.h"
#include "twips.h"

#include <QPushButton>

namespace corvane {

StudentGuardiansTab::StudentGuardiansTab(StudentContext& student, QWidget* parent)
    : QWidget(parent), m_student(student)
{
    // Positions and sizes are given in twips through twips::place, before the buttons are fitted
    // to their captions.
    PushButton5 = new PushButton(tr("New"), this);
    twips::place(PushButton5, 0, 0, 1875, 405);
    PushButton6 = new PushButton(tr("Edit"), this);
    twips::place(PushButton6, 1980, 0, 1875, 405);
    PushButton7 = new PushButton(tr("Delete"), this);
    twips::place(PushButton7, 3960, 0, 1875, 405);
    PushButton8 = new PushButton(tr("&View/Select Guardian"), this);
    twips::place(PushButton8, 8580, 0, 2895, 405);
    fitButtonRow({PushButton5, PushButton6, PushButton7});
    // Its right edge stays on the list's: a longer caption grows it leftwards.
    const int right = PushButton8->geometry().right();
    fitButton(PushButton8);
    PushButton8->move(right - PushButton8->width() + 1, PushButton8->y());
    DataGrid1 = new DataGrid(this);
    DataGrid1->setIndex(1);
    DataGrid1->setOwnerName(QStringLiteral("frmStudentInformation"));
    DataGrid1->setCaption(tr("Guardian List"));
    DataGrid1->model()->setColumnCaptions(columnCaption);
    twips::place(DataGrid1, 0, 480, 11475, 5835);

    connect(PushButton5, &QPushButton::clicked, this, &StudentGuardiansTab::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &StudentGuardiansTab::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &StudentGuardiansTab::PushButton7_Click);
    connect(PushButton8, &QPushButton::clicked, this, &StudentGuardiansTab::PushButton8_Click);
}

void StudentGuardiansTab::FillGuardian()
{
    // id refers to the window's own SelectedID, so an empty ID is replaced by "0" there as well,
    // not just in this query.
    QString& id = m_student.selectedId();
    if (id.isEmpty())
        id = QStringLiteral("0");
    // In the order of the guardians' IDs: the order the file's index on the
    // links gives by itself, and which a server gives only when asked.
    GuardianRows = SelectRecords(QStringLiteral("[Students and Guardians Extended]"), DbConnection,
                                 QStringLiteral("WHERE StudentID = ") + checkedId(id) +
                                     QStringLiteral(" ORDER BY GuardianID"),
                                 QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    DataGrid1->setRecordset(GuardianRows);
    DataGrid1->setAllowAddNew(true);
    DataGrid1->setAllowUpdate(true);
    DataGrid1->setAllowDelete(true);
    DataGrid1->hideColumn(QStringLiteral("Student Name"));
    DataGrid1->hideColumn(QStringLiteral("StudentID"));
    DataGrid1->hideColumn(QStringLiteral("GuardianID"));
    // Only the first five columns (0 to 4) stay editable in the grid; all later ones are
    // read-only.
    for (int c = 5; c < GuardianRows->fieldCount(); ++c)
        DataGrid1->setColumnReadOnly(c, true);
    // Skipped on an empty list, which has no first row to move to.
    if (GuardianRows->recordCount() > 0)
        GuardianRows->moveFirst();
}

namespace {

// Errors from this tab are reported under the student window's name, as the tab lives inside that
// window.
const QString windowName = QStringLiteral("frmStudentInformation");

// Refuses the tab's actions while the student is not stored yet.
bool studentIsSaved(const StudentContext& student)
{
    if (student.isEdit())
        return true;
    showNotice(saveStudentFirstMessage());
    return false;
}

} // namespace

// Makes the list's current row the guardian with this ID; the ID passes through checkedId before
// it goes into the condition.
void StudentGuardiansTab::positionOnGuardian(const QString& guardianId)
{
    MoveRecordsetToCondition(QStringLiteral("GuardianID = ") + checkedId(guardianId),
                             &require(GuardianRows));
}

// The returned pointer owns the window, so it is destroyed when the calling handler returns; its
// parent is the student window.
std::unique_ptr<frmGuardianInformation> StudentGuardiansTab::guardianWindow()
{
    auto guardian = std::make_unique<frmGuardianInformation>(m_student.ownerWindow());
    guardian->StudentID = m_student.selectedId();
    // The guardian window links the guardians it creates; the list then shows them.
    guardian->onGuardianLinked = [this] { FillGuardian(); };
    return guardian;
}

void StudentGuardiansTab::PushButton5_Click()
{
    // The check on guardian after the first step ends the handler when that step left no window.
    ErrorTrap trap(windowName, QStringLiteral("PushButton5_Click"));
    if (!studentIsSaved(m_student))
        return;
    std::unique_ptr<frmGuardianInformation> guardian;
    trap.step([&] {
        guardian = guardianWindow();
        // Opened with no SelectedID; after the dialog an empty SelectedID means there is no
        // guardian to move to.
        guardian->SelectedID.clear();
    });
    if (!guardian)
        return;
    trap.step([&] { interaction().showModal(guardian.get(), m_student.ownerWindow()); });
    trap.step([&] {
        if (!guardian->SelectedID.isEmpty())
            positionOnGuardian(guardian->SelectedID);
    });
}

void StudentGuardiansTab::PushButton6_Click()
{
    ErrorTrap trap(windowName, QStringLiteral("PushButton6_Click"));
    if (!studentIsSaved(m_student))
        return;
    if (!GuardianRows || !GuardianRows->hasCurrent())
        return;
    std::unique_ptr<frmGuardianInformation> guardian;
    trap.step([&] {
        guardian = guardianWindow();
        // The ID is read as a number and turned back into text, so it holds plain digits.
        QString id =
            QString::number(GuardianRows->value(QStringLiteral("GuardianID")).toLongLong());
        // IsEdit and SelectedID are set before ViewRecord, so the window is in edit mode for that
        // guardian when it loads.
        guardian->IsEdit = true;
        guardian->SelectedID = id;
        guardian->ViewRecord(id);
    });
    if (!guardian)
        return;
    trap.step([&] { interaction().showModal(guardian.get(), m_student.ownerWindow()); });
    // Read again, so that a changed name or phone shows in the list at once.
    trap.step([&] { FillGuardian(); });
    trap.step([&] {
        if (!guardian->SelectedID.isEmpty())
            positionOnGuardian(guardian->SelectedID);
    });
}

void StudentGuardiansTab::PushButton7_Click()
{
    ErrorTrap trap(windowName, QStringLiteral("PushButton7_Click"));
    if (!studentIsSaved(m_student))
        return;
    bool confirmed = false;
    // confirmed stays false if the prompt step fails, so nothing is deleted then.
    trap.step([&] { confirmed = askYesNo(tr("Are you sure you want to delete this guardian?")); });
    if (!confirmed)
        return;
    // Every link of the guardian goes, also those to other students; the
    // guardian itself stays and can be chosen again.
    trap.step([&] {
        // The guardian is taken from the list's current row, so this acts on whichever guardian is
        // selected.
        const QString id = require(GuardianRows).value(QStringLiteral("GuardianID")).toString();
        ExecuteSql(QStringLiteral("DELETE FROM [Students and Guardians] WHERE GuardianID = ") +
                       checkedId(id),
                   DbConnection);
    });
    trap.step([&] { FillGuardian(); });
}

void StudentGuardiansTab::PushButton8_Click()
{
    ErrorTrap trap(windowName, QStringLiteral("PushButton8_Click"));
    if (!studentIsSaved(m_student))
        return;
    auto select = std::make_unique<frmGuardianSelect>(m_student.ownerWindow());
    trap.step([&] { interaction().showModal(select.get(), m_student.ownerWindow()); });
    // Anything other than Result 1 with a chosen ID ends here without linking.
    if (select->Result != 1 || select->SelectedID.isEmpty())
        return;
    const QString chosen = select->SelectedID;
    bool linked = false;
    // Looks in the link table itself for this exact student and guardian pair, so the same
    // guardian is not linked twice.
    trap.step([&] {
        RecordsetPtr links =
            SelectRecords(QStringLiteral("[Students and Guardians]"), DbConnection,
                          QStringLiteral("WHERE StudentID = ") + checkedId(m_student.selectedId()) +
                              QStringLiteral(" AND GuardianID = ") + checkedId(chosen),
                          QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
        linked = links->recordCount() > 0;
    });
    if (linked) {
        showNotice(tr("Guardian is already on the list"));
        return;
    }
    qint64 added = 0;
    trap.step([&] {
        // The new link is written through GuardianRows, setting only the two IDs; the other
        // columns come from the view when it is read again.
        Recordset& rows = require(GuardianRows);
        try {
            rows.addNew();
            rows.setValue(QStringLiteral("StudentID"), checkedId(m_student.selectedId()));
            rows.setValue(QStringLiteral("GuardianID"), checkedId(chosen));
            rows.update();
        } catch (...) {
            // A half-made row would be written by the list's next move.
            rows.cancelUpdate();
            throw;
        }
        // The ID is read back from the written row, so the list can be moved to it after the
        // refill below.
        added = rows.value(QStringLiteral("GuardianID")).toLongLong();
    });
    trap.step([&] { FillGuardian(); });
    trap.step([&] { positionOnGuardian(QString::number(added)); });
}

} // namespace corvane

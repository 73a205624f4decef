/*
 * A dialog for viewing, adding and editing one guardian. The constructor lays out the buttons and
 * builds the panel of sixteen edit boxes from editBindings, each bound to a Guardians column by
 * its tag. A show the program requests runs Form_Load, which loads the row for SelectedID through
 * ViewRecord and applies the staff rights. IsEdit tells whether a stored row is shown: SaveRecord
 * adds a row when it is false, and writes the row, a chosen photo and a new link to StudentID in
 * one transaction. Each handler runs its work through an ErrorTrap.
 */
#include "frmguardianinformation.h"

#include "apperror.h"
#include "buttonrow.h"
#include "clickablelabel.h"
#include "connection.h"
#include "escapeguard.h"
#include "flatedit.h"
#include "frmmessagelog.h"
#include "handcursor.h"
#include "historyorigin.h"
#include "interaction.h"
#include "labelcolumn.h"
#include "moddatabase.h"
#include "personrequest.h"
#include "photo.h"
#include "photoframe.h"
#include "pushbutton.h"
#include "renamablelabels.h"
#include "twips.h"
#include "windowfit.h"
#include "windowsetup.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>
#include <optional>

namespace corvane {

namespace {

// Keyed by the label index that editBindings and the two headings (4 and 7) use; 15 and 16 have no
// entry.
const QMap<int, QString> guardianLabelDefaults = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "First Name"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Last Name"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Company"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Job Title"))},
    {4, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Phone Numbers"))},
    {5, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Business Phone"))},
    {6, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Home Phone"))},
    {7, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Address"))},
    {8, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Street"))},
    {9, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "City"))},
    {10, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "State/Province"))},
    {11, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Zip/Postal Code"))},
    {12, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Country/Region"))},
    {13, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Email"))},
    {14, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Web Page"))},
    {17, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Notes"))},
    {18, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Mobile Phone"))},
    {19, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmGuardianInformation", "Fax Number"))},
};

// The edit boxes in array order: the column each is bound to, where it sits
// on the panel, and the label that names it with that label's place.
struct EditBinding {
    // The Guardians column the box is bound to; ViewRecord and SaveRecord read it back through the
    // box's tag().
    const char* tag;
    int left, top, width, height;
    bool multiLine;
    // label indexes the RenamableLabels captions; labelLeft also picks the column buildPanel fits:
    // 120 on the left, 8160 on the right.
    int label, labelLeft, labelTop, labelWidth;
};
// The order fixes FlatEdit1's indexes: 0 and 1 are the names used for the message log title, and
// 15 is the box the check box follows in tab order.
const EditBinding editBindings[16] = {
    {"First Name", 2160, 120, 3735, 375, false, 0, 120, 165, 1995},
    {"Last Name", 2160, 540, 3735, 375, false, 1, 120, 585, 1995},
    {"Company", 2160, 960, 3735, 375, false, 2, 120, 1005, 1995},
    {"Job Title", 2160, 1380, 3735, 375, false, 3, 120, 1425, 1995},
    {"Business Phone", 2160, 2220, 3735, 375, false, 5, 120, 2265, 1995},
    {"Home Phone", 2160, 2640, 3735, 375, false, 6, 120, 2685, 1995},
    {"Address", 2160, 4500, 3735, 675, true, 8, 120, 4545, 1995},
    {"City", 2160, 5220, 3735, 375, false, 9, 120, 5265, 1995},
    {"State/Province", 2160, 5640, 3735, 375, false, 10, 120, 5685, 1995},
    {"ZIP/Postal Code", 2160, 6060, 3735, 375, false, 11, 120, 6105, 1995},
    {"Country/Region", 2160, 6480, 3735, 375, false, 12, 120, 6525, 1995},
    {"Mobile Phone", 2160, 3060, 3735, 375, false, 18, 120, 3105, 1995},
    {"Fax Number", 2160, 3480, 3735, 375, false, 19, 120, 3525, 1995},
    // The notes box has no room to its left; its label heads it.
    {"Notes", 6060, 3660, 5355, 3195, true, 17, 6060, 3360, 1995},
    {"E-mail Address", 9120, 120, 2595, 375, false, 13, 8160, 165, 900},
    {"Web Page", 9120, 540, 2595, 375, false, 14, 8160, 585, 900},
};

QFont headingFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(11.25);
    f.setBold(true);
    return f;
}

// A column the Guardians table may lack; every read and write of it checks fieldIndex first.
const QString kMayEmail = QStringLiteral("May E-mail");

// Used for the row, the photo read and the photo write alike, so all address the same guardian.
QString idClause(const QString& id)
{
    return QStringLiteral("WHERE ID = ") + checkedId(id);
}

} // namespace

frmGuardianInformation::frmGuardianInformation(QWidget* parent) : QDialog(parent)
{
    nameInHistoryWhileShown(this, QStringLiteral("guardian window"));
    setUpFixedWindow(this, QStringLiteral("frmGuardianInformation"), tr("Guardian Information"),
                     11880, 7590);
    ignoreEscape(this);

    PushButton1 = new PushButton(tr("Save and New"), this);
    twips::place(PushButton1, 120, 120, 1800, 405);
    PushButton2 = new PushButton(tr("Save and Exit"), this);
    twips::place(PushButton2, 2040, 120, 1800, 405);
    fitButtonRow({PushButton1, PushButton2});

    Frame1 = new QWidget(this);
    twips::place(Frame1, 120, 600, 11775, 6915);
    // Label1 must exist before buildPanel, which moves its labels onto Frame1.
    Label1 = new RenamableLabels(objectName(), guardianLabelDefaults, this,
                                 "corvane::frmGuardianInformation");
    buildPanel();
    // Runs after buildPanel so that the size covers every control.
    fixSizeToHoldControls(this);

    // These connects come after buildPanel, where PushButton3, PushButton4 and the two dialog
    // buttons are created.
    connect(PushButton1, &QPushButton::clicked, this, &frmGuardianInformation::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmGuardianInformation::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &frmGuardianInformation::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &frmGuardianInformation::PushButton4_Click);
    connect(MessagesButton, &QPushButton::clicked, this,
            &frmGuardianInformation::MessagesButton_Click);
    connect(PersonalDataButton, &QPushButton::clicked, this,
            &frmGuardianInformation::PersonalDataButton_Click);
}

frmGuardianInformation::~frmGuardianInformation() = default;

void frmGuardianInformation::buildPanel()
{
    // One box per editBindings entry; each box and its label are parented to Frame1, so their
    // twips places are relative to the panel.
    FlatEdit1.resize(16);
    for (int i = 0; i < 16; ++i) {
        const EditBinding& b = editBindings[i];
        auto* box = new FlatEdit(QString::fromLatin1(b.tag), b.multiLine, Frame1);
        twips::place(box, b.left, b.top, b.width, b.height);
        FlatEdit1[size_t(i)] = box;
        ClickableLabel* label = Label1->label(b.label);
        label->setParent(Frame1);
        twips::place(label, b.labelLeft, b.labelTop, b.labelWidth, 300);
    }
    // A longer caption widens its label column, now and whenever the
    // captions change, at the cost of its fields' left side. The notes'
    // label heads its box and has the box's width.
    QList<std::pair<QWidget*, QWidget*>> left;
    QList<std::pair<QWidget*, QWidget*>> right;
    for (int i = 0; i < 16; ++i) {
        const EditBinding& b = editBindings[i];
        // Bindings are split by label column; the notes box (labelLeft 6060) joins neither and
        // keeps its placement.
        if (b.labelLeft == 120)
            left << std::pair<QWidget*, QWidget*>(Label1->label(b.label), FlatEdit1[size_t(i)]);
        else if (b.labelLeft == 8160)
            right << std::pair<QWidget*, QWidget*>(Label1->label(b.label), FlatEdit1[size_t(i)]);
    }
    // The pair lists are captured by value, so the lambda stays valid when captionsChanged fires
    // after buildPanel has returned.
    auto fitLabels = [left, right] {
        fitLabelColumn(left);
        fitLabelColumn(right);
    };
    fitLabels();
    connect(Label1, &RenamableLabels::captionsChanged, this, fitLabels);
    // Labels 4 and 7 head a section and have no edit box; they get the heading font and the whole
    // column's width.
    auto heading = [&](int labelIndex, int top) {
        ClickableLabel* l = Label1->label(labelIndex);
        l->setParent(Frame1);
        l->setFont(headingFont());
        twips::place(l, 120, top, 3735, 330);
    };
    heading(4, 1860);
    heading(7, 4140);

    Image1 = new PhotoFrame(Frame1);
    Image1->setProperty("tag", QStringLiteral("Attachments"));
    twips::place(Image1, 6060, 60, 1995, 1935);
    PushButton3 = new PushButton(tr("Add Photo"), Frame1);
    PushButton3->setToolTip(tr("Select photo"));
    twips::place(PushButton3, 6060, 2070, 1515, 405);
    PushButton4 = new PushButton(QStringLiteral("-"), Frame1);
    PushButton4->setToolTip(tr("Remove photo"));
    twips::place(PushButton4, 7620, 2070, 435, 405);
    fitButtonRow({PushButton3, PushButton4});
    // Under the addresses they are about, where the panel has room.
    MayEmailBox = new QCheckBox(tr("May e-mail"), Frame1);
    // A new guardian starts as one that may be e-mailed, as ClearFields and the null case in
    // ViewRecord do.
    MayEmailBox->setChecked(true);
    twips::place(MayEmailBox, 9120, 960, 2595, 330);
    MessagesButton = new PushButton(tr("Messages…"), Frame1);
    twips::place(MessagesButton, 9120, 1380, 1515, 405);
    PersonalDataButton = new PushButton(tr("Personal Data…"), Frame1);
    twips::place(PersonalDataButton, 9120, 1860, 1515, 405);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{MayEmailBox, MessagesButton, PersonalDataButton})
        fitButton(b);
    // The check box and the two buttons come after the last edit box in tab order.
    setTabOrder(FlatEdit1[15], MayEmailBox);
    setTabOrder(MayEmailBox, MessagesButton);
    setTabOrder(MessagesButton, PersonalDataButton);
}

void frmGuardianInformation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for reloads the record; one from the window system does not.
    if (!event->spontaneous())
        Form_Load();
}

void frmGuardianInformation::Form_Load()
{
    // The steps are given to the trap one by one, without the result chaining SaveRecord uses to
    // skip steps after a failure.
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] { ViewRecord(SelectedID); });
    trap.step([&] { showRights(); });
    trap.step([&] { applyHandCursor(this); });
    trap.step([&] { Label1->LoadLabelCaptions(); });
    twips::centreOnScreen(this);
}

void frmGuardianInformation::showRights()
{
    // Edit rights govern the boxes, the save and photo buttons and the flag; mail rights the
    // message log; whole-register rights the personal data.
    const StaffRights r = registerRights();
    for (FlatEdit* box : FlatEdit1)
        box->setReadOnly(!r.editStudents);
    for (QWidget* control : std::initializer_list<QWidget*>{PushButton1, PushButton2, PushButton3,
                                                            PushButton4, MayEmailBox})
        control->setEnabled(r.editStudents);
    MessagesButton->setEnabled(r.mail);
    PersonalDataButton->setEnabled(r.wholeRegister);
}

void frmGuardianInformation::ViewRecord(QString& id)
{
    // id is a reference, so the caller's SelectedID also becomes "0". When no row comes back, the
    // fields clear and IsEdit is false, so the next save adds a guardian.
    if (id.isEmpty())
        id = QStringLiteral("0");
    const QString clause = idClause(id);
    // An updatable client record set that SaveRecord later edits or adds through.
    GuardianRows = SelectRecords(QStringLiteral("Guardians"), DbConnection, clause,
                                 QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    if (!GuardianRows->hasCurrent()) {
        ClearFields();
        IsEdit = false;
        return;
    }
    for (FlatEdit* box : FlatEdit1) {
        const QVariant v = GuardianRows->value(box->tag());
        // A value that is not valid shows as an empty box.
        box->setText(v.isValid() ? v.toString() : QString());
    }
    // A guardian stored before the flag existed may be e-mailed, as a new one.
    const QVariant may =
        GuardianRows->fieldIndex(kMayEmail) >= 0 ? GuardianRows->value(kMayEmail) : QVariant();
    // A missing column gives an invalid QVariant, which is null, so the box is ticked; only a
    // stored 0 unticks it.
    MayEmailBox->setChecked(may.isNull() || may.toInt() != 0);
    // Marked as shown before the photo is read: a photo that cannot be shown
    // must not turn the next save into a second copy of this guardian.
    IsEdit = true;
    // Cleared first so that a guardian without a photo never shows the previous one.
    Image1->clearPicture();
    if (!IsFieldEmpty(QStringLiteral("Guardians"), QStringLiteral("Attachments"), clause,
                      DbConnection))
        Image1->setPicture(LoadPictureFromField(QStringLiteral("Guardians"), clause,
                                                QStringLiteral("Attachments"), DbConnection,
                                                Image1->fitSize()));
}

void frmGuardianInformation::MessagesButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("MessagesButton_Click"));
    // An unsaved guardian has no ID to list messages for.
    if (!IsEdit || !GuardianRows || !GuardianRows->hasCurrent()) {
        showNotice(tr("A guardian's messages are listed once the guardian is saved."));
        return;
    }
    trap.step([&] {
        // Trimming the joined text too covers an empty part: "" and "Lee" give "Lee".
        const QString name =
            (FlatEdit1[0]->text().trimmed() + QLatin1Char(' ') + FlatEdit1[1]->text().trimmed())
                .trimmed();
        mailwindows::frmMessageLog window(DbConnection, mailwindows::frmMessageLog::Of::Guardian,
                                          GuardianRows->value(QStringLiteral("ID")).toLongLong(),
                                          name, this);
        interaction().showModal(&window, this);
    });
}

void frmGuardianInformation::PersonalDataButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PersonalDataButton_Click"));
    if (!IsEdit || !GuardianRows || !GuardianRows->hasCurrent()) {
        showNotice(tr("The data held about a guardian can be saved once the guardian is saved."));
        return;
    }
    trap.step([&] {
        // The ID comes from the record set's current row, the guardian just loaded or saved.
        privacy::saveDataOfPerson(*DbConnection, privacy::PersonKind::Guardian,
                                  GuardianRows->value(QStringLiteral("ID")).toLongLong());
    });
}

void frmGuardianInformation::ClearFields()
{
    // PhotoPath is cleared too, so a chosen photo not yet stored is dropped; IsEdit is left to the
    // caller.
    for (FlatEdit* box : FlatEdit1)
        box->setText(QString());
    MayEmailBox->setChecked(true);
    Image1->clearPicture();
    PhotoPath.clear();
}

bool frmGuardianInformation::SaveRecord()
{
    ErrorTrap trap(objectName(), QStringLiteral("SaveRecord"));
    // The row, a newly chosen photo and the link to the student are one
    // write: when any of them fails, none is stored, the window keeps what was
    // typed and its state, and saving again tries the whole once more. Each
    // step needs the one before it, so the steps after a failure do not run.
    std::optional<WriteTransaction> write;
    // creating: this save added the row, the only case that links to StudentID. linked: a new link
    // row was written, which decides whether onGuardianLinked runs.
    bool creating = false;
    bool linked = false;
    QString id;
    // The transaction opens on the record set's own connection; a row is added only when no stored
    // guardian is shown.
    bool ok = trap.stepAt(100, [&] {
        Recordset& rows = require(GuardianRows);
        write.emplace(*rows.rows()->connection);
        write->keep(rows);
        if (!IsEdit) {
            rows.addNew();
            creating = true;
        }
    });
    ok = ok && trap.stepAt(102, [&] {
        Recordset& rows = require(GuardianRows);
        for (FlatEdit* box : FlatEdit1)
            rows.setValue(box->tag(), box->text());
        if (rows.fieldIndex(kMayEmail) >= 0)
            rows.setValue(kMayEmail, MayEmailBox->isChecked() ? 1 : 0);
    });
    // The ID of a new row is read only after update() has written it.
    ok = ok && trap.stepAt(104, [&] { require(GuardianRows).update(); });
    ok = ok && trap.stepAt(106, [&] {
        id = QString::number(GuardianRows->value(QStringLiteral("ID")).toLongLong());
    });
    ok = ok && trap.stepAt(108, [&] {
        // Keyed on the ID just read, so a new guardian's photo lands on its own row.
        if (!PhotoPath.isEmpty())
            StoreFileInField(QStringLiteral("Guardians"), idClause(id),
                             QStringLiteral("Attachments"), PhotoPath, DbConnection);
    });
    ok = ok && trap.stepAt(110, [&] {
        // Only a newly added guardian is linked; editing a stored one leaves its links alone.
        if (creating && !StudentID.isEmpty())
            linked = linkToStudent(id, StudentID);
    });
    ok = ok && trap.stepAt(112, [&] { write->commit(); });
    write.reset(); // rolls everything back unless committed
    if (!ok) {
        // The record set's pending change is dropped; IsEdit and PhotoPath stay, so a retry again
        // chooses between adding and editing as before.
        if (GuardianRows)
            GuardianRows->cancelUpdate();
        return false;
    }
    // The shown row is now the stored one, so a further save edits it.
    IsEdit = true;
    SelectedID = id;
    if (!PhotoPath.isEmpty()) {
        PhotoPath.clear();
        // The photo was written beside this record set; read the row again
        // so that its next change is checked against what is stored now.
        trap.stepAt(114, [&] {
            GuardianRows =
                SelectRecords(QStringLiteral("Guardians"), DbConnection, idClause(SelectedID),
                              QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
        });
    }
    // Runs only after the commit, and only when a link row was actually added.
    if (linked && onGuardianLinked)
        trap.stepAt(116, [&] { onGuardianLinked(); });
    // Counts the reload and the callback too, so false can follow data that was committed.
    return !trap.anyFailed();
}

bool frmGuardianInformation::linkToStudent(const QString& lGuardianID, const QString& lStudentID)
{
    // The pair is looked up first, so this method never adds the same student and guardian link
    // twice.
    RecordsetPtr links =
        SelectRecords(QStringLiteral("[Students and Guardians]"), DbConnection,
                      QStringLiteral("WHERE StudentID = ") + checkedId(lStudentID) +
                          QStringLiteral(" AND GuardianID = ") + checkedId(lGuardianID),
                      QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    bool added = false;
    if (links->hasCurrent()) {
        // An existing link returns false, so no linked callback follows.
        showNotice(tr("Guardian is already on the list"));
    } else {
        links->addNew();
        links->setValue(QStringLiteral("StudentID"), checkedId(lStudentID));
        links->setValue(QStringLiteral("GuardianID"), checkedId(lGuardianID));
        links->update();
        added = true;
    }
    // Closed on both paths, once read or written.
    links->close();
    return added;
}

void frmGuardianInformation::AddGuardianToStudent(const QString& lGuardianID,
                                                  const QString& lStudentID)
{
    // The callback runs only for a link added now.
    if (linkToStudent(lGuardianID, lStudentID) && onGuardianLinked)
        onGuardianLinked();
}

void frmGuardianInformation::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    bool saved = false;
    trap.step([&] { saved = SaveRecord(); });
    if (!saved)
        return;
    // The record set and SelectedID stay, so the next save adds a further guardian.
    trap.step([&] {
        // StudentID is left as it is, so the next new guardian is linked to the same student.
        IsEdit = false;
        ClearFields();
    });
    trap.step([&] { FlatEdit1[0]->setFocus(); });
}

void frmGuardianInformation::PushButton2_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton2_Click"));
    bool saved = false;
    trap.step([&] { saved = SaveRecord(); });
    // On a failed save the window stays open with what was typed.
    if (saved)
        trap.step([&] { close(); });
}

void frmGuardianInformation::PushButton3_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton3_Click"));
    // The chosen photo is not stored now: SaveRecord writes PhotoPath, when set, into Attachments
    // along with the row.
    trap.step([&] { Image1->browse(PhotoPath); });
}

void frmGuardianInformation::PushButton4_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton4_Click"));
    // For a stored guardian the photo column is cleared in the database at once, not at the next
    // save; an unsaved one only drops the chosen file.
    if (IsEdit) {
        trap.step([&] {
            Recordset& rows = require(GuardianRows);
            try {
                rows.setValue(QStringLiteral("Attachments"), QVariant());
                rows.update();
            } catch (...) {
                // Left pending, the refused change would ride along with the next save.
                rows.cancelUpdate();
                throw;
            }
        });
    }
    trap.step([&] {
        // The pending file and the shown picture go in both cases.
        PhotoPath.clear();
        Image1->clearPicture();
    });
}

} // namespace corvane

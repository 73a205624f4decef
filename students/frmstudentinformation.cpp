/*
 * Builds and runs the student window: a fixed-size dialog with a row of save and navigation
 * buttons, five tabs, and side buttons that open related windows. The General and Medical pages
 * are built here from twenty FlatEdit boxes, bound to Students columns by editBindings, and from
 * the renamable caption labels. The Guardian, Financial and Attendance pages are separate widgets
 * that are given this window as their StudentContext. Showing the window runs Form_Load, which
 * reads the row of SelectedID through ViewRecord; IsEdit and LoadedID then record whether a stored
 * student is shown and which one. SaveRecord writes the fields, the leaving date and a newly
 * chosen photo in one transaction.
 */
#include "frmstudentinformation.h"

#include "apperror.h"
#include "appinfo.h"
#include "attendancetab.h"
#include "buttonrow.h"
#include "clickablelabel.h"
#include "connection.h"
#include "datepicker.h"
#include "escapeguard.h"
#include "financialtab.h"
#include "flatedit.h"
#include "frmmessagelog.h"
#include "frmstudentaccount.h"
#include "frmstudenthistory.h"
#include "guardianstab.h"
#include "handcursor.h"
#include "historyorigin.h"
#include "interaction.h"
#include "labelcolumn.h"
#include "leavers.h"
#include "moddatabase.h"
#include "personrequest.h"
#include "photo.h"
#include "photoframe.h"
#include "pushbutton.h"
#include "renamablelabels.h"
#include "twips.h"
#include "windowsetup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

namespace corvane {

namespace {

// The default caption of each renamable label, keyed by the index Label1->label() takes. These are
// not FlatEdit1 indices: 4, 7 and 18 are headings with no box, so label 5, "Home phone", sits
// beside FlatEdit1[4], and labels 14 and 16 go with the combo box and the date picker.
const QMap<int, QString> studentLabelDefaults = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "First Name"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Last Name"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Web page"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Email address"))},
    {4, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Phone Numbers"))},
    {5, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Home phone"))},
    {6, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Mobile Phone"))},
    {7, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Address"))},
    {8, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Street"))},
    {9, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "City"))},
    {10, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "State/Province"))},
    {11, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Zip/Postal Code"))},
    {12, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Country/Region"))},
    {13, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Student ID"))},
    {14, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Level"))},
    {15, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Room"))},
    {16, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Date of Birth"))},
    {17, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Notes"))},
    {18,
     QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Medical Information"))},
    {19, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Physician Name"))},
    {20,
     QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Physician Phone Number"))},
    {21, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Insurance Carrier"))},
    {22, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Insurance Number"))},
    {23, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Allergies"))},
    {24, QStringLiteral(QT_TRANSLATE_NOOP("corvane::frmStudentInformation", "Medications"))},
};

// The edit boxes in array order: the column each is bound to, and whether it
// takes several lines.
struct EditBinding {
    // The Students column the box shows; ViewRecord and SaveRecord read and write each box under
    // this name.
    const char* tag;
    bool multiLine;
};
// Exactly one entry for each of the twenty FlatEdit1 boxes. Level and Date of Birth are absent
// because they use the combo box and the date picker.
const EditBinding editBindings[20] = {
    {"First Name", false},
    {"Last Name", false},
    {"Web Page", false},
    {"E-mail Address", false},
    {"Home Phone", false},
    {"Mobile Phone", false},
    {"Address", true},
    {"City", false},
    {"State/Province", false},
    {"ZIP/Postal Code", false},
    {"Country/Region", false},
    {"Student ID", false},
    {"Room", false},
    {"Notes", true},
    {"Physician Name", false},
    {"Physician Phone Number", false},
    {"Insurance Carrier", false},
    {"Insurance Number", false},
    {"Allergies", true},
    {"Medications", true},
};

QFont headingFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(11.25);
    f.setBold(true);
    return f;
}

} // namespace

// Builds every control and page but reads no data; data arrives only when the window is shown.
frmStudentInformation::frmStudentInformation(QWidget* parent) : QDialog(parent)
{
    // Wider than its tabs by one button: "Account…" takes the size of the
    // row's other buttons, and the tabs keep theirs.
    setUpFixedWindow(this, QStringLiteral("frmStudentInformation"), tr("Student Information"),
                     11880 + 1740, 7590);
    // Pins the size setUpFixedWindow gave, so only the widening below can change it.
    setFixedSize(size());
    ignoreEscape(this);

    // Buttons are 1800 twips wide with 120-twip gaps, so the seven left edges run from 120 to
    // 11640 in steps of 1920.
    auto button = [this](const QString& caption, int left) {
        auto* b = new PushButton(caption, this);
        twips::place(b, left, 120, 1800, 405);
        return b;
    };
    PushButton3 = button(tr("Save"), 120);
    PushButton1 = button(tr("Save and New"), 2040);
    PushButton2 = button(tr("Save and Exit"), 3960);
    PushButton4 = button(tr("Cancel Change"), 5880);
    PushButton9 = button(tr("Close"), 7800);
    HistoryButton = button(tr("History"), 9720);
    AccountButton = button(tr("Account…"), 11640);
    // Beside the tabs, under "Account…": the column the row's last button
    // made free has room for it without widening the window again.
    MessagesButton = new PushButton(tr("Messages…"), this);
    twips::place(MessagesButton, 11880, 720, 1560, 405);
    PersonalDataButton = new PushButton(tr("Personal Data…"), this);
    twips::place(PersonalDataButton, 11880, 1200, 1560, 405);
    nameInHistoryWhileShown(this, QStringLiteral("student window"));
    // A longer language widens the captions' buttons, and the window with
    // them; in English all keep their twips.
    const int rowRight = fitButtonRow({PushButton3, PushButton1, PushButton2, PushButton4,
                                       PushButton9, HistoryButton, AccountButton});
    const int sideRight = std::max(fitButton(MessagesButton), fitButton(PersonalDataButton));
    const int needed = std::max(rowRight, sideRight) + twips::toPixels(120);
    if (needed > width())
        setFixedWidth(needed);

    TabControl1 = new QTabWidget(this);
    // The tabs end at 11760 twips, leaving the column from 11880 free for the side buttons.
    twips::place(TabControl1, 120, 630, 11640, 6855);
    QFont pageFont(QStringLiteral("Tahoma"));
    pageFont.setPointSizeF(8.25);
    pageFont.setBold(false);
    // Pages are created without a parent; addTab later makes the tab control their parent.
    auto page = [&]() {
        auto* p = new QWidget();
        p->setFont(pageFont);
        return p;
    };
    QWidget* general = page();
    QWidget* medical = page();
    // Created before the pages are built, because buildGeneralTab and buildMedicalTab move its
    // labels onto them.
    Label1 = new RenamableLabels(objectName(), studentLabelDefaults, this,
                                 "corvane::frmStudentInformation");
    // These tabs reach the selected student and the saved state through this window's
    // StudentContext side.
    GuardianTab = new StudentGuardiansTab(*this);
    AttendanceTab = new StudentAttendanceTab(*this);
    FinancialTab = new StudentFinancialTab(*this);
    for (QWidget* p : std::initializer_list<QWidget*>{GuardianTab, AttendanceTab, FinancialTab})
        p->setFont(pageFont);
    // Must run before the pairs below, which read FlatEdit1, DataCombo1 and LeftOnPicker and look
    // for the "Left on" label by its object name.
    buildGeneralTab(general);
    buildMedicalTab(medical);
    // A longer caption widens its label column, now and whenever the
    // captions change, at the cost of its fields' left side.
    auto pair = [this](int label, QWidget* field) {
        return std::pair<QWidget*, QWidget*>(Label1->label(label), field);
    };
    // Three label columns: the left and right columns of General and the one on Medical. The
    // headings and the Notes label stand apart and are left out.
    const QList<QList<std::pair<QWidget*, QWidget*>>> columns = {
        {pair(0, FlatEdit1[0]), pair(1, FlatEdit1[1]), pair(2, FlatEdit1[2]), pair(3, FlatEdit1[3]),
         pair(5, FlatEdit1[4]), pair(6, FlatEdit1[5]), pair(8, FlatEdit1[6]), pair(9, FlatEdit1[7]),
         pair(10, FlatEdit1[8]), pair(11, FlatEdit1[9]), pair(12, FlatEdit1[10])},
        {pair(13, FlatEdit1[11]),
         pair(14, DataCombo1),
         pair(15, FlatEdit1[12]),
         pair(16, DateTimePicker1),
         {general->findChild<QLabel*>(QStringLiteral("LeftOnLabel")), LeftOnPicker}},
        {pair(19, FlatEdit1[14]), pair(20, FlatEdit1[15]), pair(21, FlatEdit1[16]),
         pair(22, FlatEdit1[17]), pair(23, FlatEdit1[18]), pair(24, FlatEdit1[19])},
    };
    // Captures the columns by value because the lambda stays connected after the constructor
    // returns; a reference to the local list would dangle.
    auto fitLabels = [columns] {
        for (const auto& column : columns)
            fitLabelColumn(column);
    };
    fitLabels();
    connect(Label1, &RenamableLabels::captionsChanged, this, fitLabels);
    // The tab order fixes the indices; showRights finds tabs with indexOf, and Form_Load opens
    // index 0, which is General.
    TabControl1->addTab(general, tr("General"));
    TabControl1->addTab(GuardianTab, tr("Guardian Information"));
    TabControl1->addTab(medical, tr("Medical Information"));
    TabControl1->addTab(FinancialTab, tr("Financial"));
    TabControl1->addTab(AttendanceTab, tr("Attendance"));

    connect(PushButton1, &QPushButton::clicked, this, &frmStudentInformation::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmStudentInformation::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &frmStudentInformation::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &frmStudentInformation::PushButton4_Click);
    connect(PushButton9, &QPushButton::clicked, this, &frmStudentInformation::PushButton9_Click);
    connect(HistoryButton, &QPushButton::clicked, this,
            &frmStudentInformation::HistoryButton_Click);
    connect(AccountButton, &QPushButton::clicked, this,
            &frmStudentInformation::AccountButton_Click);
    connect(MessagesButton, &QPushButton::clicked, this,
            &frmStudentInformation::MessagesButton_Click);
    connect(PersonalDataButton, &QPushButton::clicked, this,
            &frmStudentInformation::PersonalDataButton_Click);
    // PushButton21 and PushButton22 only exist once buildGeneralTab has run, so these connections
    // must follow it.
    connect(PushButton21, &QPushButton::clicked, this, &frmStudentInformation::PushButton21_Click);
    connect(PushButton22, &QPushButton::clicked, this, &frmStudentInformation::PushButton22_Click);
}

frmStudentInformation::~frmStudentInformation() = default;

void frmStudentInformation::buildGeneralTab(QWidget* page)
{
    // The boxes start without a parent. Each is placed later: 0 to 10 by row, 11 and 12 by right,
    // 13 below the photo, and 14 to 19 on the Medical page.
    FlatEdit1.resize(20);
    for (int i = 0; i < 20; ++i)
        FlatEdit1[size_t(i)] =
            new FlatEdit(QString::fromLatin1(editBindings[i].tag), editBindings[i].multiLine);
    // Labels sit 45 twips lower than their box so their text lines up with it. Rows normally step
    // by 420, which is a 375-twip box plus 45.
    auto row = [&](int labelIndex, int editIndex, int top, int height = 375) {
        Label1->label(labelIndex)->setParent(page);
        twips::place(Label1->label(labelIndex), 120, top + 45, 1995, 300);
        FlatEdit1[size_t(editIndex)]->setParent(page);
        twips::place(FlatEdit1[size_t(editIndex)], 2160, top, 3735, height);
    };
    auto heading = [&](int labelIndex, int left, int top) {
        ClickableLabel* l = Label1->label(labelIndex);
        l->setParent(page);
        l->setFont(headingFont());
        twips::place(l, left, top, 3735, 330);
    };
    row(0, 0, 120);
    row(1, 1, 540);
    row(2, 2, 960);
    row(3, 3, 1380);
    heading(4, 120, 1860);
    row(5, 4, 2220);
    row(6, 5, 2640);
    heading(7, 120, 3180);
    // The Address box is 1035 twips high because it takes several lines; 3480 + 1035 + 45 gives
    // the next row's top of 4560.
    row(8, 6, 3480, 1035);
    row(9, 7, 4560);
    row(10, 8, 4980);
    row(11, 9, 5400);
    row(12, 10, 5820);

    // The photo starts at 6060, just right of the left column's boxes, which end at 2160 + 3735 =
    // 5895.
    Image1 = new PhotoFrame(page);
    twips::place(Image1, 6060, 60, 1995, 1935);
    PushButton21 = new PushButton(tr("Add Photo"), page);
    PushButton21->setToolTip(tr("Select photo"));
    twips::place(PushButton21, 6060, 2070, 1515, 405);
    PushButton22 = new PushButton(QStringLiteral("-"), page);
    PushButton22->setToolTip(tr("Remove photo"));
    twips::place(PushButton22, 7620, 2070, 435, 405);
    fitButtonRow({PushButton21, PushButton22});

    // The right column places labels at 8160 and controls at 9300, so the controls end at 11415.
    auto right = [&](int labelIndex, QWidget* control, int top, int height = 375) {
        Label1->label(labelIndex)->setParent(page);
        twips::place(Label1->label(labelIndex), 8160, top + 45, 1100, 300);
        control->setParent(page);
        twips::place(control, 9300, top, 2115, height);
    };
    right(13, FlatEdit1[11], 120);
    DataCombo1 = new QComboBox(page);
    DataCombo1->setEditable(true);
    // The level list comes from the Levels table; text typed into the combo box is kept as its
    // edit text and is not added to the list.
    DataCombo1->setInsertPolicy(QComboBox::NoInsert);
    right(14, DataCombo1, 540, 345);
    right(15, FlatEdit1[12], 900);
    DateTimePicker1 = new DatePicker(page);
    right(16, DateTimePicker1, 1320);
    // Kept in a table of its own, beside the student's row.
    auto* leftOn = new QLabel(tr("Left on"), page);
    // Not one of the renamable labels; the constructor finds it by this name to line it up with
    // the right column.
    leftOn->setObjectName(QStringLiteral("LeftOnLabel"));
    twips::place(leftOn, 8160, 1785, 1100, 300);
    LeftOnPicker = new DatePicker(page);
    twips::place(LeftOnPicker, 9300, 1740, 2115, 375);
    leftOn->setBuddy(LeftOnPicker);

    Label1->label(17)->setParent(page);
    twips::place(Label1->label(17), 6060, 2700, 1995, 300);
    FlatEdit1[13]->setParent(page);
    // Ends at 11415 like the right column, filling the space under the photo.
    twips::place(FlatEdit1[13], 6060, 3000, 5355, 3195);
}

void frmStudentInformation::buildMedicalTab(QWidget* page)
{
    ClickableLabel* heading = Label1->label(18);
    heading->setParent(page);
    heading->setFont(headingFont());
    twips::place(heading, 120, 180, 5415, 330);
    // Allergies and Medications take several lines, so their boxes are 1935 twips high; 2340 +
    // 1935 + 45 gives Medications' top of 4320.
    const struct {
        int label, edit, top, height;
    } rows[] = {{19, 14, 660, 375},  {20, 15, 1080, 375},  {21, 16, 1500, 375},
                {22, 17, 1920, 375}, {23, 18, 2340, 1935}, {24, 19, 4320, 1935}};
    for (const auto& r : rows) {
        Label1->label(r.label)->setParent(page);
        twips::place(Label1->label(r.label), 120, r.top + 45, 2355, 300);
        FlatEdit1[size_t(r.edit)]->setParent(page);
        twips::place(FlatEdit1[size_t(r.edit)], 2520, r.top, 5415, r.height);
    }
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored. Only a show made by the program reloads the record, so restoring the window does not
// throw away unsaved typing.
void frmStudentInformation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Load();
}

void frmStudentInformation::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    // A photo chosen in an earlier showing belongs to the student shown then.
    PhotoPath.clear();
    // Reset on every showing, so it only ever names a student saved during this showing.
    LastSavedID.clear();
    // SelectedID is passed by reference, so an empty one becomes "0" here.
    trap.step([&] { ViewRecord(SelectedID); });
    trap.step([&] { showRights(); });
    trap.step([&] { TabControl1->setCurrentIndex(0); });
    trap.step([&] { applyHandCursor(this); });
    trap.step([&] { Label1->LoadLabelCaptions(); });
    twips::centreOnScreen(this);
}

// Boxes become read-only, which still lets their text be selected and copied, while the other
// editing controls are disabled.
void frmStudentInformation::showRights()
{
    const StaffRights r = registerRights();
    for (FlatEdit* box : FlatEdit1)
        box->setReadOnly(!r.editStudents);
    for (QWidget* control : std::initializer_list<QWidget*>{
             DataCombo1, DateTimePicker1, LeftOnPicker, PushButton1, PushButton2, PushButton3,
             PushButton4, PushButton21, PushButton22})
        control->setEnabled(r.editStudents);
    TabControl1->setTabEnabled(TabControl1->indexOf(GuardianTab), r.guardians);
    // The Medical page has no member of its own, so it is found as the parent of one of its boxes.
    TabControl1->setTabEnabled(TabControl1->indexOf(FlatEdit1[14]->parentWidget()), r.medical);
    TabControl1->setTabEnabled(TabControl1->indexOf(FinancialTab), r.money);
    TabControl1->setTabEnabled(TabControl1->indexOf(AttendanceTab), r.attendance);
    HistoryButton->setEnabled(r.history);
    // Follows the same money right as the Financial tab.
    AccountButton->setEnabled(r.money);
    MessagesButton->setEnabled(r.mail);
    PersonalDataButton->setEnabled(r.wholeRegister);
}

// Reloads the level list on every call, then reads the student's row by id. An empty id is turned
// into "0" in the caller's own string. Whether a row is found decides IsEdit, and the three tabs
// are refilled in both cases.
void frmStudentInformation::ViewRecord(QString& id)
{
    LevelRows = SelectRecords(QStringLiteral("Levels"), DbConnection, QString(),
                              QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    DataCombo1->clear();
    for (int p = 0; p < LevelRows->recordCount(); ++p)
        DataCombo1->addItem(
            LevelRows->valueAt(p, LevelRows->fieldIndex(QStringLiteral("Title"))).toString());
    if (id.isEmpty())
        id = QStringLiteral("0");
    const QString clause = QStringLiteral("WHERE ID = ") + checkedId(id);
    StudentRows = SelectRecords(QStringLiteral("Students"), DbConnection, clause,
                                QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    if (StudentRows->hasCurrent()) {
        for (FlatEdit* box : FlatEdit1) {
            const QVariant v = StudentRows->value(box->tag());
            // A null column shows as an empty box.
            box->setText(v.isValid() ? v.toString() : QString());
        }
        DateTimePicker1->setValue(StudentRows->value(QStringLiteral("Date of Birth")));
        LeftOnPicker->setValue(privacy::leftOn(*DbConnection, checkedId(id).toLongLong()));
        const QVariant level = StudentRows->value(QStringLiteral("Level"));
        // The stored level is shown as edit text even if it is no longer in the Levels list.
        DataCombo1->setEditText(level.isValid() ? level.toString() : QString());
        // Mark the record as shown before the photo, so a photo that cannot be
        // read still leaves the student editable.
        IsEdit = true;
        LoadedID = id;
        // Both branches clear the frame first, so a photo that cannot be read never leaves the
        // previous student's picture behind.
        if (IsFieldEmpty(QStringLiteral("Students"), QStringLiteral("Attachments"), clause,
                         DbConnection))
            Image1->clearPicture();
        else {
            Image1->clearPicture();
            Image1->setPicture(LoadPictureFromField(QStringLiteral("Students"), clause,
                                                    QStringLiteral("Attachments"), DbConnection,
                                                    Image1->fitSize()));
        }
    } else {
        ClearFields();
        IsEdit = false;
    }
    FillAttendance();
    FillGuardian();
    FillFinancial();
}

// Empties every field and the chosen photo and clears SelectedID before refilling the tabs. It
// leaves IsEdit alone, so each caller sets it.
void frmStudentInformation::ClearFields()
{
    for (FlatEdit* box : FlatEdit1)
        box->setText(QString());
    DateTimePicker1->clear();
    LeftOnPicker->clear();
    DataCombo1->setEditText(QString());
    Image1->clearPicture();
    PhotoPath.clear();
    SelectedID.clear();
    FillAttendance();
    FillGuardian();
    FillFinancial();
}

void frmStudentInformation::FillGuardian()
{
    GuardianTab->FillGuardian();
}
void frmStudentInformation::FillAttendance()
{
    AttendanceTab->FillAttendance();
}
void frmStudentInformation::FillFinancial()
{
    FinancialTab->FillFinancial();
}

// Returns true only after the commit has succeeded. On any std::exception it shows a message,
// cancels the pending row and returns false, leaving the window's fields as they were.
bool frmStudentInformation::SaveRecord()
{
    try {
        Recordset& rows = require(StudentRows);
        // The row and a newly chosen photo are one write: a failure, or the
        // program ending, between them leaves neither. Until the commit the
        // window stays as it was, so a failed save can simply be tried again.
        WriteTransaction write(*rows.rows()->connection);
        write.keep(rows);
        // A new row is added only when no stored student is shown; otherwise the current row is
        // overwritten.
        if (!IsEdit)
            rows.addNew();
        for (FlatEdit* box : FlatEdit1)
            rows.setValue(box->tag(), box->text());
        rows.setValue(QStringLiteral("Date of Birth"), DateTimePicker1->value());
        const QString level = DataCombo1->currentText();
        // An empty combo box's null text is stored as an empty string rather than as a null Level.
        rows.setValue(QStringLiteral("Level"), level.isNull() ? QStringLiteral("") : level);
        rows.update();
        // Read after update, because a new row only has its generated ID once it has been written.
        const QString id = QString::number(rows.value(QStringLiteral("ID")).toLongLong());
        // Goes through the same connection, so the leaving date belongs to the same transaction as
        // the row.
        privacy::setLeftOn(*rows.rows()->connection, id.toLongLong(), LeftOnPicker->value());
        const bool withPhoto = !PhotoPath.isEmpty();
        if (withPhoto)
            StoreFileInField(QStringLiteral("Students"), QStringLiteral("WHERE ID = ") + id,
                             QStringLiteral("Attachments"), PhotoPath, DbConnection);
        write.commit();
        SelectedID = id;
        LoadedID = SelectedID;
        LastSavedID = SelectedID;
        IsEdit = true;
        if (withPhoto) {
            PhotoPath.clear();
            // The photo was written beside this record set; read the row again so
            // its next change is checked against what is stored now.
            StudentRows =
                SelectRecords(QStringLiteral("Students"), DbConnection,
                              QStringLiteral("WHERE ID = ") + SelectedID, QStringLiteral("*"),
                              adUseClient, adOpenStatic, adLockOptimistic);
        }
        return true;
    } catch (const std::exception& e) {
        // The duplicate Student ID case gets its own message, which tells the user which field to
        // change.
        auto* app = dynamic_cast<const AppError*>(&e);
        if (app && app->kind() == AppError::Kind::DuplicateStudentId)
            showDuplicateStudentIdMessage();
        else
            // A failed save is never silent: the user must know the data is not stored.
            reportError(describe(e), objectName(), QStringLiteral("SaveRecord"), 110);
        // Drops the values set but not written, so the record set does not keep half a save.
        if (StudentRows)
            StudentRows->cancelUpdate();
        return false;
    }
}

void frmStudentInformation::showDuplicateStudentIdMessage()
{
    showNotice(tr("Error #1505: The changes you made were not successful because they would "
                  "create duplicate values in the 'Student ID' field.") +
               QStringLiteral("\r\n\r\n") +
               tr("Please change the data in the 'Student ID' field and try again.") +
               QStringLiteral("\r\n\r\n") +
               tr("Please email %1 with a screenshot of this message if you have any questions.")
                   .arg(appinfo::supportEmail()));
}

void frmStudentInformation::PushButton3_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton3_Click"));
    trap.step([&] { SaveRecord(); });
}

// Clearing runs only after a successful save. IsEdit is reset first so that the next save adds a
// new row, and then the caller's onSaveAndNew hook runs, if one is set.
void frmStudentInformation::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    bool saved = false;
    trap.step([&] { saved = SaveRecord(); });
    if (!saved)
        return;
    trap.step([&] {
        IsEdit = false;
        ClearFields();
    });
    trap.step([&] {
        TabControl1->setCurrentIndex(0);
        FlatEdit1[0]->setFocus();
    });
    trap.step([&] {
        if (onSaveAndNew)
            onSaveAndNew();
    });
}

// The window closes only when the save succeeded; after a failure it stays open with the user's
// typing.
void frmStudentInformation::PushButton2_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton2_Click"));
    bool saved = false;
    trap.step([&] { saved = SaveRecord(); });
    if (saved)
        trap.step([&] { close(); });
}

// A stored student is read again from LoadedID, discarding what was typed; an unsaved one is
// simply cleared.
void frmStudentInformation::PushButton4_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton4_Click"));
    // Cancelling drops a photo chosen since the last save along with the typing.
    PhotoPath.clear();
    if (IsEdit) {
        trap.step([&] { ViewRecord(LoadedID); });
    } else {
        trap.step([&] { ClearFields(); });
        IsEdit = false;
    }
}

void frmStudentInformation::PushButton9_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton9_Click"));
    trap.step([&] { close(); });
}

void frmStudentInformation::HistoryButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("HistoryButton_Click"));
    if (!IsEdit) {
        showNotice(tr("The history of a student starts when it is first saved."));
        return;
    }
    trap.step([&] {
        // The history and the windows below take the student's id as a number made from LoadedID.
        frmStudentHistory window(DbConnection, checkedId(LoadedID).toLongLong(), this);
        interaction().showModal(&window, this);
        // An undone change shows at once, and so do the tabs it touched.
        if (window.changed())
            ViewRecord(LoadedID);
    });
}

void frmStudentInformation::AccountButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("AccountButton_Click"));
    if (!IsEdit) {
        showNotice(tr("A student is billed once it is saved."));
        return;
    }
    trap.step([&] {
        accountwindows::frmStudentAccount window(DbConnection, checkedId(LoadedID).toLongLong(),
                                                 this);
        interaction().showModal(&window, this);
    });
}

void frmStudentInformation::MessagesButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("MessagesButton_Click"));
    if (!IsEdit) {
        showNotice(tr("A student's messages are listed once the student is saved."));
        return;
    }
    trap.step([&] {
        // Each part is trimmed and then the whole, so a first name alone gives no trailing space.
        const QString name =
            (FlatEdit1[0]->text().trimmed() + QLatin1Char(' ') + FlatEdit1[1]->text().trimmed())
                .trimmed();
        mailwindows::frmMessageLog window(DbConnection, mailwindows::frmMessageLog::Of::Student,
                                          checkedId(LoadedID).toLongLong(), name, this);
        interaction().showModal(&window, this);
    });
}

void frmStudentInformation::PersonalDataButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PersonalDataButton_Click"));
    if (!IsEdit) {
        showNotice(tr("The data held about a student can be saved once the student is saved."));
        return;
    }
    trap.step([&] {
        privacy::saveDataOfPerson(*DbConnection, privacy::PersonKind::Student,
                                  checkedId(LoadedID).toLongLong());
    });
}

void frmStudentInformation::PushButton21_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton21_Click"));
    // Only the path is kept; the file is written into the database at the next save, and Cancel
    // Change drops it.
    trap.step([&] { Image1->browse(PhotoPath); });
}

// For a stored student the photo column is emptied and written at once, without waiting for Save;
// for an unsaved one only the chosen path is dropped. The frame is cleared in both cases.
void frmStudentInformation::PushButton22_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton22_Click"));
    if (IsEdit) {
        trap.step([&] {
            Recordset& rows = require(StudentRows);
            rows.setValue(QStringLiteral("Attachments"), QVariant());
            rows.update();
        });
    }
    trap.step([&] {
        PhotoPath.clear();
        Image1->clearPicture();
    });
}

} // namespace corvane

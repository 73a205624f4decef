/*
 * Provides a dialog for taking attendance for one day and one class: a level, a room, or the
 * students the main list showed when the dialog was made. Form_Load runs on the first show: it
 * sets today's date, fills the class box and loads the roll into RollCallModel, which the view
 * edits. A change of day or class first goes through leaveRoll, which offers to save unsaved
 * choices. When the user refuses, the day and class last loaded (m_shownDay, m_shownClass) are put
 * back; otherwise FillRoll reloads. SaveRoll stores the roll through the model and, on a conflict,
 * reloads the stored roll while keeping the user's choices.
 */
#include "frmrollcall.h"

#include "apperror.h"
#include "environment.h"
#include "handcursor.h"
#include "historyorigin.h"
#include "interaction.h"
#include "moddatabase.h"
#include "pushbutton.h"
#include "renamablelabels.h"
#include "rollcallmodel.h"
#include "rollcallview.h"
#include "shortdate.h"
#include "twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSettings>
#include <QShowEvent>
#include <QSignalBlocker>

namespace corvane {

namespace {

// Both values are in twips. They place the list in the constructor and again in resizeEvent.
constexpr int listTop = 960;
constexpr int margin = 120;

// What an entry of the class box stands for.
QVariant classData(RollGroup::Kind kind, const QString& name)
{
    // The kind is stored as an int together with the name, so findData can match an entry by
    // value. The main-list entry carries an empty name.
    return QVariantList{int(kind), name};
}

frmRollCall::NotifyFamilies& notifyFamilies()
{
    // A single callback is shared by every roll-call window in the process and is set through
    // setNotifyFamilies. While it is empty, the Notify button is hidden and clicking it does
    // nothing.
    static frmRollCall::NotifyFamilies notify;
    return notify;
}

} // namespace

frmRollCall::frmRollCall(const Recordset* mainList, QWidget* parent) : QDialog(parent)
{
    nameInHistoryWhileShown(this, QStringLiteral("roll call"));
    setObjectName(QStringLiteral("frmRollCall"));
    setWindowTitle(QStringLiteral("Take Attendance"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    QFont windowFont(QStringLiteral("Arial"), 9);
    windowFont.setBold(true);
    setFont(windowFont);
    twips::sizeWindow(this, 16200, 9600);
    // A larger window shows more of the class; a smaller one would hide the buttons.
    setMinimumSize(size());

    if (mainList) {
        // The main list's students are captured once, here; later changes to that list are not
        // followed.
        m_mainListIds = shownStudentIds(*mainList);
        // A filter that is not blank marks the main list as narrowed. FillClasses then offers that
        // entry and picks it first, even when it shows nobody.
        m_mainListNarrowed = !mainList->filter().trimmed().isEmpty();
    }

    const char* captions[2] = {"Day:", "Class:"};
    const int labelLefts[2] = {120, 3360};
    for (size_t i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        Label1[i]->move(twips::rect(labelLefts[i], 210, 0, 0).topLeft());
        Label1[i]->adjustSize();
    }
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(shortDateFormat());
    twips::place(DateTimePicker1, 720, 120, 2400, 375);
    Combo1 = new QComboBox(this);
    Combo1->setPlaceholderText(QStringLiteral("No levels yet"));
    twips::place(Combo1, 4080, 120, 3960, 375);
    Label1[0]->setBuddy(DateTimePicker1);
    Label1[1]->setBuddy(Combo1);

    PushButton1 = new PushButton(QStringLiteral("&All Present"), this);
    twips::place(PushButton1, 8400, 120, 1800, 405);
    PushButton2 = new PushButton(QStringLiteral("&Save"), this);
    twips::place(PushButton2, 10320, 120, 1800, 405);
    PushButton3 = new PushButton(QStringLiteral("Close"), this);
    twips::place(PushButton3, 12240, 120, 1800, 405);

    // Beside "Close", where the row has room for one more button.
    NotifyButton = new PushButton(tr("&Notify Families…"), this);
    twips::place(NotifyButton, 14160, 120, 1800, 405);
    // Visibility is decided only here, so a callback set after this window is built shows its
    // button only in windows made later.
    NotifyButton->setVisible(bool(notifyFamilies()));

    Label1[2] = new QLabel(this);
    twips::place(Label1[2], margin, 600, 15720, 300);

    Roll = new RollCallModel(this);
    List1 = new RollCallView(this);
    List1->setModel(Roll);
    twips::place(List1, margin, listTop, 15840, 8400);
    const int widths[] = {2600, 1200, 1300, 1100, 1000, 1700, 1900, 800};
    for (int c = 0; c < int(std::size(widths)); ++c)
        List1->setColumnWidth(c, twips::toPixels(widths[c]));

    setTabOrder(DateTimePicker1, Combo1);
    setTabOrder(Combo1, List1);
    setTabOrder(List1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, PushButton3);
    setTabOrder(PushButton3, NotifyButton);

    auto* saveKey = new QAction(this);
    saveKey->setShortcut(QKeySequence::Save);
    addAction(saveKey);

    // A day typed into the box counts once it is complete (Enter or leaving
    // the box); one picked from the calendar or set otherwise counts at once.
    connect(DateTimePicker1, &QDateEdit::editingFinished, this,
            &frmRollCall::DateTimePicker1_Change);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        // DateTimePicker1_Change compares the date with m_shownDay, so a day reported by both
        // signals is loaded only once.
        if (!DateTimePicker1->hasFocus())
            DateTimePicker1_Change();
    });
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmRollCall::Combo1_Click);
    connect(PushButton1, &QPushButton::clicked, this, &frmRollCall::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmRollCall::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &frmRollCall::PushButton3_Click);
    connect(NotifyButton, &QPushButton::clicked, this, &frmRollCall::NotifyButton_Click);
    connect(saveKey, &QAction::triggered, this, &frmRollCall::PushButton2_Click);
    connect(Roll, &RollCallModel::choicesChanged, this, &frmRollCall::showCounts);
}

void frmRollCall::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // from minimized. Together with m_loaded, this keeps the load to a single run on the first
    // show.
    if (!event->spontaneous() && !m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmRollCall::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] { setWindowIcon(QApplication::windowIcon()); });
    trap.step([&] { applyHandCursor(this); });
    trap.step([&] {
        // m_loaded is already true at this point, so without the blocker, setting today's date
        // would reach DateTimePicker1_Change and load a roll before the class box is filled.
        const QSignalBlocker blocker(DateTimePicker1);
        DateTimePicker1->setDate(env::today());
    });
    // The first roll call on an older register makes its indexes first.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    trap.step([&] { FillClasses(); });
    // FillRoll sits outside the trap's steps because it sets up its own trap.
    FillRoll();
    QApplication::restoreOverrideCursor();
    List1->setFocus();
    twips::centreOnScreen(this);
}

void frmRollCall::FillClasses()
{
    const QSignalBlocker blocker(Combo1);
    Combo1->clear();
    // The main-list entry is offered when that list has students or was narrowed. A narrowed list
    // that shows nobody still gets an entry, with a count of 0.
    const bool offerList = !m_mainListIds.isEmpty() || m_mainListNarrowed;
    if (offerList)
        Combo1->addItem(QStringLiteral("Students in the main list (%1)").arg(m_mainListIds.size()),
                        classData(RollGroup::Kind::Students, QString()));
    const RollClasses classes = rollClasses(DbConnection);
    m_noLevels = classes.levels.isEmpty();
    for (const QString& level : classes.levels)
        Combo1->addItem(QStringLiteral("Level: ") + level,
                        classData(RollGroup::Kind::Level, level));
    for (const QString& room : classes.rooms)
        Combo1->addItem(QStringLiteral("Room: ") + room, classData(RollGroup::Kind::Room, room));
    // A search usually picks out the class; otherwise the class last shown,
    // while it is still there, or the first level.
    int first = offerList && Combo1->count() > 1 ? 1 : 0;
    if (offerList && m_mainListNarrowed)
        first = 0;
    else if (const int remembered = rememberedClass(); remembered >= 0)
        first = remembered;
    // An empty box gets index -1, which chosenGroup turns into an empty group. The blocker keeps
    // Combo1_Click from running during the fill.
    Combo1->setCurrentIndex(Combo1->count() > 0 ? first : -1);
}

QString frmRollCall::noLevelsText()
{
    return QStringLiteral(
        "No levels yet: add them in the levels list first (\"Levels\" in the main window).");
}

QString frmRollCall::classKindKey()
{
    return QStringLiteral("TakeAttendance/ClassKind");
}

QString frmRollCall::classKey()
{
    return QStringLiteral("TakeAttendance/Class");
}

int frmRollCall::rememberedClass() const
{
    const auto store = settingsStore();
    const QString kind = store->value(classKindKey()).toString();
    const QVariant name = store->value(classKey());
    // Nothing stored means nothing is remembered. A stored kind other than "room" counts as a
    // level.
    if (!name.isValid())
        return -1;
    const RollGroup::Kind wanted =
        kind == QLatin1String("room") ? RollGroup::Kind::Room : RollGroup::Kind::Level;
    // Gives -1 when that class is no longer in the box, so FillClasses keeps its default choice.
    return Combo1->findData(classData(wanted, name.toString()));
}

void frmRollCall::rememberClass(const RollGroup& group) const
{
    // The main list's students are another set each time; a level or a room
    // is the class a teacher takes again.
    if (group.kind == RollGroup::Kind::Students)
        return;
    const auto store = settingsStore();
    store->setValue(classKindKey(), group.kind == RollGroup::Kind::Room ? QStringLiteral("room")
                                                                        : QStringLiteral("level"));
    store->setValue(classKey(), group.name);
}

void frmRollCall::showEmptyText()
{
    // Shown only while the list is empty.
    if (m_noLevels)
        List1->setEmptyText(noLevelsText());
    else if (chosenGroup().kind == RollGroup::Kind::Students)
        List1->setEmptyText(QStringLiteral("The main list shows no students."));
    else
        List1->setEmptyText(QStringLiteral("No student is in this class."));
}

RollGroup frmRollCall::chosenGroup() const
{
    if (Combo1->currentIndex() < 0)
        return RollGroup::of({}); // nothing to choose from: nobody
    const QVariantList data = Combo1->currentData().toList();
    // Data of the wrong shape and the main-list entry both give the students captured when the
    // dialog was made.
    if (data.size() != 2 || data[0].toInt() == int(RollGroup::Kind::Students))
        return RollGroup::of(m_mainListIds);
    const QString name = data[1].toString();
    return data[0].toInt() == int(RollGroup::Kind::Level) ? RollGroup::level(name)
                                                          : RollGroup::room(name);
}

bool frmRollCall::FillRoll()
{
    ErrorTrap trap(objectName(), QStringLiteral("FillRoll"));
    RollCall roll;
    const RollGroup group = chosenGroup();
    // When loading fails, read is false and roll keeps its default state.
    const bool read =
        trap.step([&] { roll = RollCall::load(DbConnection, DateTimePicker1->date(), group); });
    if (read)
        trap.step([&] { rememberClass(group); });
    // A day that could not be read shows nobody, so nothing is saved under it.
    Roll->setRoll(std::move(roll));
    showEmptyText();
    // These are recorded even when the load failed, because the change handlers compare against
    // them and restore them when the user cancels leaving.
    m_shownDay = DateTimePicker1->date();
    m_shownClass = Combo1->currentIndex();
    // The first student's name is made current, so keyboard entry starts at the top of the list.
    if (Roll->rowCount(QModelIndex()) > 0)
        List1->setCurrentIndex(Roll->index(0, RollCallModel::NameColumn));
    return read;
}

bool frmRollCall::SaveRoll()
{
    ErrorTrap trap(objectName(), QStringLiteral("SaveRoll"));
    List1->finishEditing();
    const RollCall& roll = Roll->roll();
    const RollPlan plan = roll.plan();
    // A roll with nothing to store counts as saved, so leaveRoll and the family notices go on.
    if (plan.isEmpty())
        return true;
    // Removals need the user's yes; answering no stores nothing and returns false.
    if (!plan.removals.empty() && !askYesNo(removalQuestion(plan, roll.day())))
        return false;
    bool saved = false;
    QString conflict;
    // The conflict is caught inside the step, so the trap sees only other failures. In both cases
    // saved stays false.
    trap.step([&] {
        try {
            Roll->save(DbConnection);
            saved = true;
        } catch (const RollCallConflict& e) {
            conflict = e.description();
        }
    });
    if (!conflict.isEmpty()) {
        // Show what is stored now and keep the choices on it, so a second
        // "Save" stores them without a second entry for anyone.
        const int row = List1->currentIndex().row();
        trap.step([&] {
            RollCall fresh = RollCall::load(DbConnection, roll.day(), roll.group());
            fresh.takeChoicesFrom(Roll->roll());
            Roll->setRoll(std::move(fresh));
            if (Roll->rowCount(QModelIndex()) > 0)
                List1->setCurrentIndex(Roll->index(qMax(0, qMin(row, Roll->rowCount() - 1)),
                                                   RollCallModel::NameColumn));
        });
        showNotice(conflict + QStringLiteral(" The list now shows what is stored, with your "
                                             "choices kept; save again to store them."));
    }
    // After a conflict the result is false, so leaving or notifying stops while the notice is
    // shown.
    return saved;
}

bool frmRollCall::leaveRoll()
{
    List1->finishEditing();
    if (!Roll->roll().hasChanges())
        return true;
    // Yes leaves only when the save succeeds, No drops the changes, and Cancel, Escape or closing
    // the box keeps the user on this roll.
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), unsavedQuestion(Roll->roll().day()),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    interaction().showModal(&box, this);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return SaveRoll();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void frmRollCall::DateTimePicker1_Change()
{
    // Ignored before the first load, and when the day already shown is reported again, for example
    // by editingFinished after the dateChanged that loaded it.
    if (!m_loaded || DateTimePicker1->date() == m_shownDay)
        return;
    if (!leaveRoll()) {
        const QSignalBlocker blocker(DateTimePicker1);
        // Blocked so that putting the old day back does not ask the leave question again.
        DateTimePicker1->setDate(m_shownDay);
        return;
    }
    FillRoll();
}

void frmRollCall::Combo1_Click()
{
    if (!m_loaded || Combo1->currentIndex() == m_shownClass)
        return;
    if (!leaveRoll()) {
        const QSignalBlocker blocker(Combo1);
        // Blocked so that putting the old class back does not ask the leave question again.
        Combo1->setCurrentIndex(m_shownClass);
        return;
    }
    FillRoll();
}

void frmRollCall::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    trap.step([&] { Roll->allPresent(); });
    List1->setFocus();
}

void frmRollCall::PushButton2_Click()
{
    SaveRoll();
    List1->setFocus();
}

void frmRollCall::setNotifyFamilies(NotifyFamilies notify)
{
    notifyFamilies() = std::move(notify);
}

void frmRollCall::NotifyButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("NotifyButton_Click"));
    if (!notifyFamilies())
        return;
    // The notices follow what is stored: choices not yet saved are saved first.
    List1->finishEditing();
    // When saving fails, because removals were declined or a conflict occurred, no notices are
    // written.
    if (Roll->roll().hasChanges() && !SaveRoll())
        return;
    QList<qint64> students;
    // Every student in the roll is included, whatever their status.
    for (const RollRow& row : Roll->roll().rows())
        students << row.student;
    if (students.isEmpty()) {
        showNotice(tr("The class shown has no students to write about."));
        return;
    }
    const QDate day = Roll->roll().day();
    // The callback receives this window, the roll's day and every listed student.
    trap.step([&] { notifyFamilies()(this, day, students); });
}

void frmRollCall::PushButton3_Click()
{
    close();
}

void frmRollCall::reject()
{
    // QDialog's close handling calls reject, so the Close button, Escape and the window's close
    // button all pass through leaveRoll.
    if (leaveRoll())
        QDialog::reject();
}

void frmRollCall::showCounts()
{
    // One counter per RollStatus value, indexed by its int. A row whose chosen status is None is
    // counted apart from a row with no choice yet.
    int counts[4] = {0, 0, 0, 0};
    int undecided = 0;
    int changed = 0;
    for (const RollRow& row : Roll->roll().rows()) {
        if (row.choice)
            ++counts[int(*row.choice)];
        else
            ++undecided;
        // Each row with an unsaved change is counted once, whether or not it has a choice.
        if (row.changed())
            ++changed;
    }
    const int total = Roll->roll().rowCount();
    QString text = QStringLiteral("%1 %2: %3 Present, %4 Absent - Excused, %5 Absent - "
                                  "Unexcused, %6 without a status")
                       .arg(total)
                       .arg(total == 1 ? QStringLiteral("student") : QStringLiteral("students"))
                       .arg(counts[int(RollStatus::Present)])
                       .arg(counts[int(RollStatus::Excused)])
                       .arg(counts[int(RollStatus::Unexcused)])
                       .arg(counts[int(RollStatus::None)]);
    if (undecided > 0)
        text += QStringLiteral(", %1 to choose").arg(undecided);
    if (changed > 0)
        text += QStringLiteral(" (%1 not saved)").arg(changed);
    Label1[2]->setText(text);
}

void frmRollCall::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The list follows the window's size, less the margins, in twips. Sizes that are not positive,
    // which occur before the window is laid out, leave it where it is.
    const int w = twips::fromPixels(width()) - 2 * margin;
    const int h = twips::fromPixels(height()) - listTop - margin;
    if (w > 0 && h > 0)
        twips::place(List1, margin, listTop, w, h);
}

} // namespace corvane

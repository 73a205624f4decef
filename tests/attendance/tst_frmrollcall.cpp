// The "Take Attendance" window driven as a teacher drives it: keys, clicks,
// the questions it asks, a register it cannot write, and what the student's
// Attendance tab and the attendance report show afterwards.
#include "attendancetab.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "form1.h"
#include "frmrollcall.h"
#include "frmstudentinformation.h"
#include "history.h"
#include "moddatabase.h"
#include "recordsetmodel.h"
#include "renamablelabels.h"
#include "reportcatalogue.h"
#include "rollcallmodel.h"
#include "rollcallview.h"
#include "rollfixture.h"
#include "scriptedinteraction.h"
#include "searchfilter.h"
#include "testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QtTest>
#include <sqlite3.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// The three ways the closing case shuts the window: the Close button, Esc in the list, and close()
// as the title bar's close box calls it. The data table crosses each with each answer to the
// question.
enum class Closing { Button, Escape, CloseBox };

} // namespace

// Declaring both types as metatypes lets QTest::addColumn and QFETCH carry them in the data tables
// of the closing case; without it those columns would not compile.
Q_DECLARE_METATYPE(Closing)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestRollCallWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every case: settings, locale, database, fixture and the "today" hook are
    // set up here and torn down only in cleanupTestCase.
    void initTestCase();
    // Runs before each case, so every case starts from the same six students and no remembered
    // class.
    void init();
    // Runs after each case, even a failed one, and undoes what a case may leave behind.
    void cleanup();
    void cleanupTestCase();

    void keyboardTakesTheClass();
    void clickInAStatusCellChoosesIt();
    void allPresentFillsTheRest();
    void notesExplainTheRows();
    void typedNoteIsSavedWithTheEntry();
    // Each _data slot fills the table that the case of the same name then runs once per row of.
    void classLastShownIsOfferedFirst_data();
    void classLastShownIsOfferedFirst();
    void emptyListSaysWhy_data();
    void emptyListSaysWhy();
    void removingAsksOnceNamingHowMany_data();
    void removingAsksOnceNamingHowMany();
    void closingWithUnsavedChoicesAsks_data();
    void closingWithUnsavedChoicesAsks();
    void anotherDayOrClassAsksFirst();
    void lockedRegisterRefusesTheWholeSave();
    void entryMadeElsewhereKeepsTheChoices();
    void tabAndReportShowWhatWasSaved();
    void mainWindowOpensItsShownStudents();

private:
    // Opens the window on the day, Grade 3 chosen, as the user sees it.
    void open();
    // Opens the window on the day, whatever class it chooses.
    void openWindow();
    // Closes the window (nothing unsaved) and forgets it.
    void closeWindow();
    // The note stored with the student's entry of the day.
    QString storedNote(const QString& name) const;
    // The list as shown: first name and the option on (P, E, U, - for none,
    // ? when none is on).
    QString listed() const;
    // The model row of a student, found through the fixture's id for the first name; the ids
    // change on every enterClass.
    int rowOf(const QString& name) const;
    // Keys go to the list itself, where the window turns P, E, U and N into choices and moves the
    // current row.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window->List1, Qt::Key(key), modifiers);
    }
    // Queues the answer to the question about unsaved choices.
    void answerUnsaved(QMessageBox::StandardButton answer);

    // Owned here, made in initTestCase and deleted in cleanupTestCase; m_class refers to it, so it
    // is deleted after m_class.
    TestDb* m_db = nullptr;
    RollFixture* m_class = nullptr;
    // Made anew in init and deleted in cleanup, so queued answers and recorded prompts never carry
    // over from one case to the next.
    ScriptedInteraction* m_ui = nullptr;
    // Null whenever no window is open; closeWindow and cleanup reset it, and cleanup only deletes
    // it when it is set.
    frmRollCall* m_window = nullptr;
    // Lives as long as the test object, so the settings file written into it stays for every case
    // and is gone afterwards.
    QTemporaryDir m_settings;
    QStringList m_questions; // the texts of the unsaved-choices questions
};

void TestRollCallWindow::initTestCase()
{
    // The environment variable points at a file in the temporary directory before any window is
    // made, so the class a window remembers is kept there.
    qputenv("CORVANE_SETTINGS_FILE", (m_settings.path() + "/settings.ini").toUtf8());
    // With English (United States) the day prints as "5/17/2024", the form every expected text and
    // the typed date below use.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_db = new TestDb;
    history::identifyProgram(*m_db->conn());
    m_class = new RollFixture(*m_db);
    // The lambda reads m_class->day at each call, so "today" is the fixture's day (2024-05-17);
    // cleanupTestCase clears the hook before m_class is deleted.
    env::setToday([this] { return m_class->day; });
}

void TestRollCallWindow::init()
{
    // Empties the four register tables and adds the six students again, with new ids, plus Fay's
    // Present entry of the day.
    m_class->enterClass();
    // Each case starts as on a first roll call.
    settingsStore()->remove(QStringLiteral("TakeAttendance"));
    // Each case gets its own scripted answers; m_questions is cleared with it because
    // answerUnsaved appends to it.
    m_ui = new ScriptedInteraction;
    m_questions.clear();
}

void TestRollCallWindow::cleanup()
{
    if (m_window) {
        // Leave without saving whatever a failed case left unsaved.
        m_ui->clear();
        // Queued after clear(), so if deleting the window asks about unsaved choices the only
        // answer waiting is No and nothing is written.
        answerUnsaved(QMessageBox::No);
        delete m_window;
        m_window = nullptr;
    }
    delete m_ui;
    // IF EXISTS makes this a no-op when no trigger of that name was made during the case.
    m_db->conn()->exec("DROP TRIGGER IF EXISTS refuse");
    // enterClass does not touch "Levels", yet two data-driven cases insert into it; without this
    // their levels would change the class box of later cases.
    m_db->conn()->exec("DELETE FROM \"Levels\"");
}

void TestRollCallWindow::cleanupTestCase()
{
    // Cleared before m_class is deleted, so no later call of the hook reads the freed fixture.
    env::setToday({});
    delete m_class;
    delete m_db;
}

// QVERIFY failing here returns only from this helper; the caller goes on with the window it has.
void TestRollCallWindow::openWindow()
{
    m_window = new frmRollCall;
    m_window->show();
    m_window->activateWindow();
    // Key clicks need the window active, so this waits for it before any case sends keys.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

// close() goes through the window's own closing, so with unsaved choices it asks; a caller must
// queue an answer first, and the visibility check then proves the close was not cancelled.
void TestRollCallWindow::closeWindow()
{
    m_window->close();
    QVERIFY(!m_window->isVisible());
    delete m_window;
    m_window = nullptr;
}

QString TestRollCallWindow::storedNote(const QString& name) const
{
    // The note is found through the attendance entry it belongs to, matched by the student's
    // fixture id and the fixture's day in ISO form.
    return m_db
        ->scalar("SELECT n.\"Note\" FROM \"Student Attendance Notes\" AS n JOIN \"Student "
                 "Attendance\" AS a ON a.\"ID\" = n.\"Attendance\" WHERE a.\"Student\" = ? AND "
                 "a.\"Attendance Date\" = ?",
                 {m_class->ids.value(name), RollFixture::iso(m_class->day)})
        .toString();
}

// These are what a first roll call shows, as init removed the remembered "TakeAttendance"
// settings: the class box on Grade 3 and the date from the today hook.
void TestRollCallWindow::open()
{
    openWindow();
    QCOMPARE(m_window->windowTitle(), "Take Attendance");
    QCOMPARE(m_window->Combo1->currentText(), "Level: Grade 3");
    QCOMPARE(m_window->DateTimePicker1->date(), m_class->day);
}

QString TestRollCallWindow::listed() const
{
    QStringList out;
    const RollCallModel* model = m_window->Roll;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Keeps the text after the first ", " of the name column, so "Adams, Ann" gives "Ann",
        // then a space before the status letter.
        QString item =
            model->index(row, RollCallModel::NameColumn).data().toString().section(", ", 1) + " ";
        // Stays "?" when none of the four options is checked, a student whose entries leave no
        // single status.
        QString on = "?";
        // The offset from PresentColumn indexes "PEU-", so the four columns must lie side by side
        // in that order: ExcusedColumn gives offset 1, "E".
        for (int c : {RollCallModel::PresentColumn, RollCallModel::ExcusedColumn,
                      RollCallModel::UnexcusedColumn, RollCallModel::NoneColumn})
            if (model->index(row, c).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                on = QString("PEU-").at(c - RollCallModel::PresentColumn);
        out << item + on;
    }
    return out.join(", ");
}

int TestRollCallWindow::rowOf(const QString& name) const
{
    return m_window->Roll->roll().rowOfStudent(m_class->ids.value(name));
}

// Each call pushes one handler, so a case that expects two questions queues two; it checks the box
// offers exactly Yes, No and Cancel, records its text, then clicks the answer.
void TestRollCallWindow::answerUnsaved(QMessageBox::StandardButton answer)
{
    m_ui->modalHandlers.push_back([this, answer](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        // A failed QVERIFY here leaves only the handler, so the box stays unanswered and the
        // comparison of m_questions in the case reports it.
        QVERIFY(box);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        m_questions << box->text();
        box->button(answer)->click();
    });
}

// Choosing by key moves to the next row, except on the last row; Shift and unknown keys are
// checked along the way.
void TestRollCallWindow::keyboardTakesTheClass()
{
    open();
    // The list is in last-name order by collation: Adams, Baker, Diaz, Élan, Zhou, so the accented
    // Élan comes between Diaz and Zhou, not after Zhou.
    QCOMPARE(listed(), "Ann -, Ben -, Dee -, Eve -, Cal -");
    QCOMPARE(m_window->List1->currentIndex().row(), 0);
    key(Qt::Key_P); // Ann, then on to Ben
    QCOMPARE(m_window->List1->currentIndex().row(), 1);
    key(Qt::Key_Down);
    key(Qt::Key_U); // Dee
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_E); // Ben
    key(Qt::Key_Down);
    key(Qt::Key_P); // Eve, then on to Cal
    key(Qt::Key_U); // Cal, the last: stays there
    QCOMPARE(m_window->List1->currentIndex().row(), 4);
    // Cal was U; N takes him back to no status, and the row stays on the last student.
    key(Qt::Key_N); // Cal back to none
    key(Qt::Key_Up);
    // Shift+N still counts as N: Eve goes from P back to none, and the X after it changes nothing.
    key(Qt::Key_N, Qt::ShiftModifier); // Eve
    key(Qt::Key_X);                    // no status
    QCOMPARE(listed(), "Ann P, Ben E, Dee U, Eve -, Cal -");
    // The three not saved are Ann, Ben and Dee; Eve and Cal, chosen and then set back to none, are
    // neither counted as changes nor as entries.
    QCOMPARE(m_window->Label1[2]->text(),
             "5 students: 1 Present, 1 Absent - Excused, 1 Absent - Unexcused, 2 without a "
             "status (3 not saved)");
    // Nothing is written before the save, so the register of Grade 3 is still empty.
    QCOMPARE(m_class->stored(), "");

    const QString byRollCall =
        R"("Origin" = 'roll call' AND "Table" = 'Student Attendance' AND "Action" = 'insert')";
    // Counted before the save so the difference holds only this save's inserts: three, one each
    // for Ann, Ben and Dee.
    const int recorded = m_db->count("History", byRollCall);
    QTest::keyClick(m_window->List1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_class->stored(), "Ann P, Ben E, Dee U");
    // The history names the roll call as what made the three entries.
    QCOMPARE(m_db->count("History", byRollCall) - recorded, 3);
    // The save only adds entries, so no question about removing is asked.
    QVERIFY(m_ui->prompts.isEmpty());
    QVERIFY(!m_window->Roll->roll().hasChanges());
    QCOMPARE(m_window->Label1[2]->text(),
             "5 students: 1 Present, 1 Absent - Excused, 1 Absent - Unexcused, 2 without a "
             "status");
    // Closing now asks nothing.
    QTest::keyClick(m_window->List1, Qt::Key_Escape);
    // Esc closes at once because the save left no unsaved choice; the empty prompts prove no
    // question was asked.
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_ui->prompts.isEmpty());
}

void TestRollCallWindow::clickInAStatusCellChoosesIt()
{
    // Ben's Present goes in through a roll call of Grade 3, so the click below changes a stored
    // entry.
    m_class->enterBefore("Ben P");
    open();
    QTableView* view = m_window->List1;
    auto click = [&](const QString& name, int column) {
        const QRect cell = view->visualRect(m_window->Roll->index(rowOf(name), column));
        // Anywhere in the cell, not only on the option's round button.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(3, 3));
    };
    // Ben's stored P becomes E; Cal's P then none leaves him as he was.
    click("Ben", RollCallModel::ExcusedColumn);
    click("Eve", RollCallModel::UnexcusedColumn);
    click("Cal", RollCallModel::PresentColumn);
    click("Cal", RollCallModel::NoneColumn);
    // The name column has no option: Ann's row only becomes current, which the row check below
    // relies on.
    click("Ann", RollCallModel::NameColumn); // chooses nothing
    QCOMPARE(listed(), "Ann -, Ben E, Dee -, Eve U, Cal -");
    QCOMPARE(view->currentIndex().row(), 0);
    QTest::mouseClick(m_window->PushButton2, Qt::LeftButton);
    // Only rows whose choice differs from the register are written: Ben changed, Eve added, Cal
    // back to none with nothing stored.
    QCOMPARE(m_class->stored(), "Ben E, Eve U");
}

void TestRollCallWindow::allPresentFillsTheRest()
{
    // Dee's U comes through a roll call; Cal's two entries go straight into the register, so his
    // row has no single status.
    m_class->enterBefore("Dee U, Cal P+E");
    open();
    QCOMPARE(listed(), "Ann -, Ben -, Dee U, Eve -, Cal ?");
    QCOMPARE(m_window->Roll->index(rowOf("Cal"), RollCallModel::NoteColumn).data().toString(),
             "2 entries: Present, Absent - Excused; choose one");
    // "All present" only fills rows with no status: Ann, Ben and Eve get P, while Dee's U and
    // Cal's two entries are kept.
    QTest::mouseClick(m_window->PushButton1, Qt::LeftButton);
    QCOMPARE(listed(), "Ann P, Ben P, Dee U, Eve P, Cal ?");
    QCOMPARE(m_window->Label1[2]->text(),
             "5 students: 3 Present, 0 Absent - Excused, 1 Absent - Unexcused, 0 without a "
             "status, 1 to choose (3 not saved)");
    QTest::mouseClick(m_window->PushButton2, Qt::LeftButton);
    // Cal's two entries are untouched because he was never chosen; stored() lists students by
    // first name, so the order differs from the list's.
    QCOMPARE(m_class->stored(), "Ann P, Ben P, Cal P+E, Dee U, Eve P");
}

void TestRollCallWindow::notesExplainTheRows()
{
    // Ben's E is taken in Grade 3 before he moves, so the roll call still lists him there with a
    // note about his new level.
    m_class->enterBefore("Ben E, Dee Late, Cal P+E");
    m_class->moveToGrade4("Ben");
    open();
    auto notes = [&] {
        QStringList out;
        for (int row = 0; row < m_window->Roll->rowCount(); ++row)
            out << m_window->Roll->index(row, RollCallModel::NoteColumn).data().toString();
        return out;
    };
    // "Late" is none of the statuses, so Dee's row has no option on, like Cal with two entries.
    QCOMPARE(listed(), "Ann -, Ben E, Dee ?, Eve -, Cal ?");
    QCOMPARE(notes(), QStringList({"", "Now in Grade 4", "Recorded as Late", "",
                                   "2 entries: Present, Absent - Excused; choose one"}));
    QCOMPARE(m_window->Roll->index(rowOf("Ben"), RollCallModel::LevelColumn).data().toString(),
             "Grade 4");
    // Ctrl+End moves to the last row, Cal; choosing P there keeps his Present entry and marks the
    // other to go.
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_P);
    QCOMPARE(notes().last(), "2 entries: Present, Absent - Excused; one stays");
    // Changing the class with Cal's choice unsaved asks first; No drops the choice and shows the
    // other class.
    answerUnsaved(QMessageBox::No);
    m_window->Combo1->setCurrentText("Room: Room 12");
    // In the room's list Ben's note names the room he is in now, Room 14, in place of the level.
    QCOMPARE(notes()[1], "Now in Room 14");
}

// The note beside a status is typed in the list: keys there type (a "P" too,
// rather than choosing "Present"), a double click or F2 opens it, and saving
// takes a note still being typed.
void TestRollCallWindow::typedNoteIsSavedWithTheEntry()
{
    m_class->enterBefore("Ben E");
    open();
    RollCallView* view = m_window->List1;
    auto noteCell = [&](const QString& name) {
        return m_window->Roll->index(rowOf(name), RollCallModel::NoteColumn);
    };
    // P chooses Present for Ann and moves on; the note cell is then made current by hand.
    key(Qt::Key_P); // Ann
    view->setCurrentIndex(noteCell("Ann"));
    // In a note cell a letter opens the editor holding that letter, so "P" starts the note
    // "Poorly" and chooses nothing.
    QTest::keyClick(view, 'P');
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, "oorly");
    QTest::keyClick(editor, Qt::Key_Return); // taken once the key is handled
    // The value is written only after Return is handled, hence the retrying comparison.
    QTRY_COMPARE(noteCell("Ann").data().toString(), "Poorly");
    QCOMPARE(listed(), "Ann P, Ben E, Dee -, Eve -, Cal -");
    // Only Ann's choice is unsaved; Ben still has his stored status.
    QCOMPARE(m_window->Label1[2]->text(),
             "5 students: 1 Present, 1 Absent - Excused, 0 Absent - Unexcused, 3 without a "
             "status (1 not saved)");

    // Ben's stored entry takes a note too; it is still being typed at "Save".
    const QPoint ben = view->visualRect(noteCell("Ben")).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ben); // a double click's first
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, ben);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, "Dentist at 10");
    // Ctrl+S is sent to the open editor: the save must take "Dentist at 10" although the editor
    // was never closed.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_ui->errors().isEmpty());
    QCOMPARE(m_class->stored(), "Ann P, Ben E");
    QCOMPARE(storedNote("Ann"), "Poorly");
    QCOMPARE(storedNote("Ben"), "Dentist at 10");
    // After the save both notes and Ann's choice are stored, so nothing is left unsaved.
    QVERIFY(!m_window->Roll->roll().hasChanges());

    // A student without a status has no entry to keep a note with: the keys
    // there still choose.
    view->setFocus();
    view->setCurrentIndex(noteCell("Dee"));
    // Dee has no entry of the day, so her note cell is not editable and F2 must not open an
    // editor.
    QVERIFY(!(m_window->Roll->flags(noteCell("Dee")) & Qt::ItemIsEditable));
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(!view->indexWidget(noteCell("Dee"))); // no editor opened
    QCOMPARE(QApplication::focusWidget(), view);
    // U typed in Dee's note cell chooses Unexcused, as keys do anywhere in a row without an
    // editor.
    key(Qt::Key_U);
    QCOMPARE(listed(), "Ann P, Ben E, Dee U, Eve -, Cal -");

    // Shown again, the notes are there.
    answerUnsaved(QMessageBox::No);
    closeWindow();
    QCOMPARE(m_questions.size(), 1);
    openWindow();
    QCOMPARE(noteCell("Ann").data().toString(), "Poorly");
    QCOMPARE(noteCell("Ben").data().toString(), "Dentist at 10");
    QCOMPARE(noteCell("Dee").data().toString(), "");
}

void TestRollCallWindow::classLastShownIsOfferedFirst_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("since"); // what changes in the register meanwhile
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("shown");
    // Closing on a class other than the default makes the next window offer it first, here with
    // Fay's stored Present.
    QTest::newRow("a level") << "Level: Grade 4" << QString() << "Level: Grade 4"
                             << "Fay P";
    QTest::newRow("a room") << "Room: Room 14" << QString() << "Room: Room 14"
                            << "Fay P";
    // With everyone in Grade 3, Grade 4 is no longer offered and the window falls back to Grade 3,
    // now all six by last name, Fox before Zhou.
    QTest::newRow("a level nobody is in any more") << "Level: Grade 4"
                                                   << R"(UPDATE "Students" SET "Level" = 'Grade 3')"
                                                   << "Level: Grade 3"
                                                   << "Ann -, Ben -, Dee -, Eve -, Fay P, Cal -";
    // A level kept in "Levels" is still offered though nobody is in it, so its list is empty;
    // cleanup empties "Levels" afterwards.
    QTest::newRow("a level still in the levels list")
        << "Level: Grade 4"
        << R"(UPDATE "Students" SET "Level" = 'Grade 3'; INSERT INTO "Levels" ("Title") VALUES ('Grade 3'), ('Grade 4'))"
        << "Level: Grade 4"
        << "";
}

void TestRollCallWindow::classLastShownIsOfferedFirst()
{
    QFETCH(QString, chosen);
    QFETCH(QString, since);
    QFETCH(QString, offered);
    QFETCH(QString, shown);
    open();
    m_window->Combo1->setCurrentText(chosen);
    // Nothing is unsaved, so the change takes without a question and the comparison proves it.
    QCOMPARE(m_window->Combo1->currentText(), chosen);
    closeWindow();
    if (!since.isEmpty())
        m_db->conn()->execScript(since);
    openWindow();
    QCOMPARE(m_window->Combo1->currentText(), offered);
    QCOMPARE(listed(), shown);
}

void TestRollCallWindow::emptyListSaysWhy_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<int>("classes");
    QTest::addColumn<QString>("said");
    // Attendance rows go first because they name the students; with no students and no levels the
    // class box is empty.
    QTest::newRow("no levels, no students")
        << R"(DELETE FROM "Student Attendance"; DELETE FROM "Students")" << 0
        << "No levels yet: add them in the levels list first (\"Levels\" in the main window).";
    // A level in "Levels" with nobody in it gives a class box of five entries and an empty list
    // for its class.
    QTest::newRow("a level nobody is in") << R"(INSERT INTO "Levels" ("Title") VALUES ('Grade 9'))"
                                          << 5 << "No student is in this class.";
}

void TestRollCallWindow::emptyListSaysWhy()
{
    QFETCH(QString, setUp);
    QFETCH(int, classes);
    QFETCH(QString, said);
    m_db->conn()->execScript(setUp);
    openWindow();
    QCOMPARE(m_window->Combo1->count(), classes);
    if (classes == 0) {
        // With no class at all none is chosen, and the box shows its placeholder in place of a
        // class.
        QCOMPARE(m_window->Combo1->currentIndex(), -1);
        QCOMPARE(m_window->Combo1->placeholderText(), "No levels yet");
    }
    QCOMPARE(m_window->Roll->rowCount(), 0);
    QCOMPARE(m_window->List1->emptyText(), said);
    // The text is drawn in the list.
    const QImage with = m_window->List1->viewport()->grab().toImage();
    m_window->List1->setEmptyText(QString());
    QVERIFY(m_window->List1->viewport()->grab().toImage() != with);
    QVERIFY(m_ui->errors().isEmpty());
}

void TestRollCallWindow::removingAsksOnceNamingHowMany_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes removes them") << true;
    QTest::newRow("No writes nothing") << false;
}

void TestRollCallWindow::removingAsksOnceNamingHowMany()
{
    QFETCH(bool, yes);
    // Cal's two entries go in directly; the three single statuses through a roll call of the
    // class.
    m_class->enterBefore("Ann P, Ben E, Dee U, Cal P+U");
    open();
    // N on Ann and Ben marks their stored entries to go; each key also moves down, Ben after Ann,
    // then Dee.
    key(Qt::Key_N); // Ann
    key(Qt::Key_N); // Ben
    key(Qt::Key_Down);
    key(Qt::Key_P); // Eve: a new entry
    // Choosing U for Cal keeps his U entry and removes his P, the second of the three removals.
    key(Qt::Key_U); // Cal: the second entry stays, the first goes
    const QString chosen = listed();
    QCOMPARE(chosen, "Ann -, Ben -, Dee U, Eve P, Cal U");
    // The answer is queued before the click, for the Yes/No question the save asks.
    m_ui->messageAnswers.push_back(yes ? MsgResult::Yes : MsgResult::No);
    QTest::mouseClick(m_window->PushButton2, Qt::LeftButton);
    QCOMPARE(m_ui->prompts.size(), 1);
    QCOMPARE(m_ui->prompts[0].buttons, MsgButtons::YesNo);
    // Three entries go: Ann's, Ben's and Cal's P, which counts as the second entry of one student.
    QCOMPARE(m_ui->prompts[0].text,
             "Saving removes 3 attendance entries of 5/17/2024 (1 of them a second entry of its "
             "student). Do you want to remove them?");
    if (yes) {
        QCOMPARE(m_class->stored(), "Cal U, Dee U, Eve P");
        QVERIFY(!m_window->Roll->roll().hasChanges());
    } else {
        // No writes nothing at all, not even Eve's new entry, and the choices stay unsaved.
        QCOMPARE(m_class->stored(), "Ann P, Ben E, Cal P+U, Dee U");
        QVERIFY(m_window->Roll->roll().hasChanges());
    }
    // Either way the list keeps what was chosen; only the register differs.
    QCOMPARE(listed(), chosen);
}

void TestRollCallWindow::closingWithUnsavedChoicesAsks_data()
{
    QTest::addColumn<Closing>("how");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    // Three ways of closing times three answers give nine rows, each named by the way and the
    // answer.
    for (const auto& [name, how] :
         {std::pair{"Close", Closing::Button}, std::pair{"Esc", Closing::Escape},
          std::pair{"close box", Closing::CloseBox}}) {
        // Yes saves Ann's U before closing; Ben's stored E is there in each row.
        QTest::addRow("%s, Yes saves", name) << how << QMessageBox::Yes << true << "Ann U, Ben E";
        QTest::addRow("%s, No drops", name) << how << QMessageBox::No << true << "Ben E";
        QTest::addRow("%s, Cancel stays", name) << how << QMessageBox::Cancel << false << "Ben E";
    }
}

void TestRollCallWindow::closingWithUnsavedChoicesAsks()
{
    QFETCH(Closing, how);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    m_class->enterBefore("Ben E");
    open();
    // U on the first row, Ann, is the one unsaved choice in each row.
    key(Qt::Key_U);
    answerUnsaved(answer);
    switch (how) {
    case Closing::Button:
        QTest::mouseClick(m_window->PushButton3, Qt::LeftButton);
        break;
    case Closing::Escape:
        QTest::keyClick(m_window->List1, Qt::Key_Escape);
        break;
    case Closing::CloseBox:
        m_window->close();
        break;
    }
    // Whatever the way of closing, the question is asked exactly once and names the day.
    QCOMPARE(m_questions,
             QStringList({"The attendance of 5/17/2024 has changes that are not saved. Do you "
                          "want to save them?"}));
    QCOMPARE(m_window->isVisible(), !closed);
    QCOMPARE(m_class->stored(), stored);
    // Cancel keeps the window and Ann's unsaved U, beside Ben's stored E.
    if (!closed)
        QCOMPARE(listed(), "Ann U, Ben E, Dee -, Eve -, Cal -");
}

void TestRollCallWindow::anotherDayOrClassAsksFirst()
{
    m_class->enterBefore("Ben E");
    open();
    key(Qt::Key_P);
    // Cancel: the class box goes back, the choices stay.
    answerUnsaved(QMessageBox::Cancel);
    // Cancel puts the class box back on Grade 3, and the unsaved choice for Ann stays.
    m_window->Combo1->setCurrentText("Level: Grade 4");
    QCOMPARE(m_window->Combo1->currentText(), "Level: Grade 3");
    QCOMPARE(listed(), "Ann P, Ben E, Dee -, Eve -, Cal -");
    // No: the other class, nothing saved.
    answerUnsaved(QMessageBox::No);
    // No drops Ann's choice and shows Room 14, where only Fay is.
    m_window->Combo1->setCurrentText("Room: Room 14");
    QCOMPARE(listed(), "Fay P");
    QCOMPARE(m_class->stored(), "Ben E");
    // A day picked without changes asks nothing.
    m_window->Combo1->setCurrentText("Level: Grade 3");
    // Switching back with nothing unsaved asks nothing: still the two questions from before.
    QCOMPARE(m_questions.size(), 2);
    key(Qt::Key_E);
    // Yes: saved, then the next day shown.
    answerUnsaved(QMessageBox::Yes);
    // Yes saves Ann's E, then shows the next day, on which nobody has an entry.
    m_window->DateTimePicker1->setDate(m_class->day.addDays(1));
    QCOMPARE(m_questions.size(), 3);
    QCOMPARE(m_class->stored(), "Ann E, Ben E");
    QCOMPARE(listed(), "Ann -, Ben -, Dee -, Eve -, Cal -");
    // A day typed into the box counts when it is complete.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_window->DateTimePicker1->setFocus();
    QVERIFY(m_window->DateTimePicker1->hasFocus());
    // Home goes to the box's first section, so the typed date replaces the whole date.
    QTest::keyClick(m_window->DateTimePicker1, Qt::Key_Home);
    QTest::keyClicks(m_window->DateTimePicker1, "5/17/2024");
    // Typing alone does not change the day shown; Return does, and then the saved E of the 17th is
    // back.
    QCOMPARE(listed(), "Ann -, Ben -, Dee -, Eve -, Cal -");
    QTest::keyClick(m_window->DateTimePicker1, Qt::Key_Return);
    QCOMPARE(listed(), "Ann E, Ben E, Dee -, Eve -, Cal -");
}

void TestRollCallWindow::lockedRegisterRefusesTheWholeSave()
{
    m_class->enterBefore("Ann P, Ben E");
    open();
    // U changes Ann's stored P and moves to Ben; Down skips him and P adds Dee.
    key(Qt::Key_U); // Ann changed
    key(Qt::Key_Down);
    key(Qt::Key_P); // Dee added
    const QString chosen = listed();
    const QString before = m_class->stored();

    // Another program holds the register; the wait for it is cut short here.
    sqlite3* other = nullptr;
    QCOMPARE(
        sqlite3_open_v2(m_db->path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // The exclusive transaction keeps the program's save from writing.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The short wait makes the save fail quickly; the usual 5000 ms is set back once the lock is
    // released.
    sqlite3_busy_timeout(m_db->conn()->handle(), 200);
    QTest::mouseClick(m_window->PushButton2, Qt::LeftButton);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    sqlite3_busy_timeout(m_db->conn()->handle(), 5000);

    QCOMPARE(m_ui->errors().size(), 1);
    QVERIFY2(m_ui->errors()[0].startsWith("The database is in use by another program"),
             qPrintable(m_ui->errors()[0]));
    // The error names the place of the failure, frmRollCall.SaveRoll.
    QVERIFY(m_ui->errors()[0].contains("frmRollCall.SaveRoll"));
    QVERIFY(!m_db->conn()->inTransaction());
    // The whole save is refused: no transaction is left open and not one of the two changes was
    // written.
    QCOMPARE(m_class->stored(), before);
    QCOMPARE(listed(), chosen);
    QVERIFY(m_window->Roll->roll().hasChanges());

    // Once the other program is done, the same choices are saved.
    QTest::mouseClick(m_window->PushButton2, Qt::LeftButton);
    QCOMPARE(m_class->stored(), "Ann U, Ben E, Dee P");
    QCOMPARE(m_ui->errors().size(), 1);
}

void TestRollCallWindow::entryMadeElsewhereKeepsTheChoices()
{
    open();
    key(Qt::Key_P); // Ann
    key(Qt::Key_U); // Ben
    // Ben gets an entry behind the window's back, after the list was loaded.
    m_db->insert("Student Attendance", {{"Student", m_class->ids["Ben"]},
                                        {"Attendance Date", "2024-05-17"},
                                        {"Status", "Absent - Excused"}});
    QTest::mouseClick(m_window->PushButton2, Qt::LeftButton);
    // Nothing of the save is written, not even Ann's P, because the day changed since it was
    // shown.
    QCOMPARE(m_class->stored(), "Ben E");
    QCOMPARE(m_ui->messages(),
             QStringList({"The attendance of 5/17/2024 was changed elsewhere after this list "
                          "was shown, so nothing was saved. The list now shows what is stored, "
                          "with your choices kept; save again to store them."}));
    // The reloaded list keeps the choices made, Ben's U over the stored E.
    QCOMPARE(listed(), "Ann P, Ben U, Dee -, Eve -, Cal -");
    // The second save works on the reloaded register and replaces Ben's E with U.
    QTest::mouseClick(m_window->PushButton2, Qt::LeftButton);
    QCOMPARE(m_class->stored(), "Ann P, Ben U");
}

void TestRollCallWindow::tabAndReportShowWhatWasSaved()
{
    m_class->enterBefore("Ann P, Ben E, Cal U+P, Dee Late");
    // An entry of the day before, which the roll call of the 17th must leave alone and Eve's tab
    // must still show.
    m_db->insert("Student Attendance", {{"Student", m_class->ids["Eve"]},
                                        {"Attendance Date", "2024-05-16"},
                                        {"Status", "Present"}});
    open();
    // Each key chooses and moves down the list in its order: Ann, Ben, Dee, Eve, Cal.
    key(Qt::Key_E); // Ann changed
    key(Qt::Key_N); // Ben removed
    key(Qt::Key_P); // Dee's other text replaced
    key(Qt::Key_U); // Eve added
    key(Qt::Key_P); // Cal: the second entry stays
    // Ben's entry and Cal's U are removed, so the save asks and Yes is queued.
    m_ui->messageAnswers.push_back(MsgResult::Yes);
    QTest::keyClick(m_window->List1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_class->stored(), "Ann E, Cal P, Dee P, Eve U");

    // Each student's Attendance tab.
    const QMap<QString, QStringList> tabs = {
        {"Ann", {"5/17/2024|Absent - Excused"}},
        {"Ben", {}},
        {"Cal", {"5/17/2024|Present"}},
        {"Dee", {"5/17/2024|Present"}},
        {"Eve", {"5/17/2024|Absent - Unexcused", "5/16/2024|Present"}},
        {"Fay", {"5/17/2024|Present"}},
    };
    for (auto it = tabs.begin(); it != tabs.end(); ++it) {
        frmStudentInformation student;
        student.SelectedID = QString::number(m_class->ids[it.key()]);
        QStringList shown;
        // The handler reads the grid while the window is shown modally; it captures student and
        // shown by reference, both alive until showModal returns.
        m_ui->modalHandlers.push_back([&](QWidget*) {
            DataGrid* grid = student.AttendanceTab->DataGrid1;
            for (int row = 0; row < student.AttendanceTab->AttendanceRows->recordCount(); ++row)
                shown << grid->model()->index(row, 2).data().toString() + "|" +
                             grid->model()->index(row, 3).data().toString();
        });
        interaction().showModal(&student, nullptr);
        QCOMPARE(shown, it.value());
    }

    // The "Student Attendance by Date" report of that day.
    const PreparedReport report =
        prepareAttendanceReport(DateRange{m_class->day, m_class->day}, [](const auto& step) {
            // The callback runs each step it is given and returns true.
            step();
            return true;
        });
    QVERIFY(report.data.rows);
    const reports::ReportRows& rows = *report.data.rows;
    QStringList printed;
    for (int r = 0; r < rows.rowCount(); ++r)
        printed << rows.value(r, rows.fieldIndex("Student Name")).toString() + "|" +
                       rows.value(r, rows.fieldIndex("Student ID")).toString() + "|" +
                       rows.value(r, rows.fieldIndex("Status")).toString();
    // Sorted, so the comparison does not depend on the report's own order.
    printed.sort();
    QCOMPARE(printed, QStringList({"Ann Adams|S001|Absent - Excused", "Cal Zhou|S003|Present",
                                   "Dee Diaz|S004|Present", "Eve Élan|S005|Absent - Unexcused",
                                   "Fay Fox|S006|Present"}));
}

void TestRollCallWindow::mainWindowOpensItsShownStudents()
{
    Form1 form;
    // The search for "Room 12" makes the main list show exactly the five students of the class.
    form.SearchText = "Room 12";
    form.SearchFilter = composeSearchFilter(form.SearchText);
    form.BindToGrid(form.SearchText);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.mnuTakeAttendance->text(), QString("&Take Attendance\u2026"));
    QString shown;
    QString chosenClass;
    // The handler reads the roll call window while it is modal, then resets m_window so cleanup
    // neither asks about it nor deletes it.
    m_ui->modalHandlers.push_back([&](QWidget* window) {
        m_window = qobject_cast<frmRollCall*>(window);
        QVERIFY(m_window);
        chosenClass = m_window->Combo1->currentText();
        shown = listed();
        m_window = nullptr;
    });
    // Ctrl+T opens the window modally, with the main list's students as its class.
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_ui->prompts.size(), 1);
    // The one prompt recorded is the modal window itself, named by its class.
    QCOMPARE(m_ui->prompts[0].text, "corvane::frmRollCall");
    // The class offered counts the five students of the main list.
    QCOMPARE(chosenClass, "Students in the main list (5)");
    QCOMPARE(shown, "Ann -, Ben -, Dee -, Eve -, Cal -");
    QVERIFY(m_ui->errors().isEmpty());
}

// Makes the main function that creates the application and runs every private slot in turn.
QTEST_MAIN(TestRollCallWindow)
#include "tst_frmrollcall.moc"

// The attendance tab: entries changed through the date and status buttons in
// the list, with the dialogs answered as a user would and the rows read back
// from the database.
#include "attendancetab.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "frmattendancestatus.h"
#include "frmselectdate.h"
#include "recordsetmodel.h"
#include "scriptedinteraction.h"
#include "testdb.h"
#include "teststudent.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Fixed date that initTestCase installs as the program's today. It is also the default date of
// answer(), so confirming the date dialog on the new-row line stores "2024-05-17", and the US
// locale set in init shows it as "5/17/2024".
const QDate today(2024, 5, 17);
// Model column indexes of the date and status cells. press() clicks the buttons in these cells and
// shown() reads its text from them.
constexpr int dateColumn = 2;
constexpr int statusColumn = 3;

// The exact text the tab must show when a cell button is pressed for a student who has not been
// saved.
const QString guardMessage = "Please save the student information first";
// Expected ending of every reported error. refusedWriteIsReportedAndLeavesEntry expects a single
// error, made of the refusal's description followed by this tail.
const QString errorTail = "\r\nin Tessivar2021/08/31.frmStudentInformation.DataGrid1_ButtonClick "
                          "at line 102\r\n\r\nPlease email screenshot of this message to "
                          "support@brevant.com";

// How the user answers the dialog a cell button opens.
enum class Answer {
    Confirm,        // "Select" / "OK" on the day or option of the row
    Cancel,         // "Cancel" / "Close"
    CloseBox,       // the window's close box
    // For ConfirmNothing and Nonsense, answer() overwrites the dialog's answer after the confirm
    // click. The tab therefore gets back an empty value or a text that is no date, not the day
    // picked in the calendar.
    ConfirmNothing, // confirmed, but the answer is empty
    Nonsense,       // confirmed with a date text that is no date
};

} // namespace

// Registers Answer so it can be a column of QTest data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(Answer)

class TestAttendanceTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void buttonOnNewRowLineCreatesOneEntry_data();
    void buttonOnNewRowLineCreatesOneEntry();
    void redatingKeepsStatusAndSelectionFollows_data();
    void redatingKeepsStatusAndSelectionFollows();
    void statusButtonChangesOnlyTheStatus();
    void unansweredDialogChangesNothing_data();
    void unansweredDialogChangesNothing();
    void unsavedStudentGetsGuardMessageAndNoDialog_data();
    void unsavedStudentGetsGuardMessageAndNoDialog();
    void rowDeletedInListIsGoneAtOnce();
    void refusedWriteIsReportedAndLeavesEntry_data();
    void refusedWriteIsReportedAndLeavesEntry();

private:
    // Three entries, newest first in the list: 0 Present on 3/1, 1 Absent -
    // Excused on 2/1, 2 Absent - Unexcused on 1/1 of 2024.
    void addThreeEntries();
    // Queues the user's answer to the dialog the next cell button opens.
    void answer(Answer how, const QDate& day = today, int option = 0);
    // Rows count from 0 in list order. With three entries, row 3 is the new-row line. Any dialog
    // the click opens is handled by the answer queued before it.
    void press(int row, int column) { m_tab->DataGrid1->clickCellButton(row, column); }
    // Every stored entry, in ID order, as "ID|Student|Attendance Date|Status".
    QStringList stored() const;
    // The entries as the list shows them, as "date|status".
    QStringList shown() const;
    // ID of the recordset's current record. Tests use it to check which entry the selection ends
    // up on after a write.
    qint64 currentId() const;

    TestDb* m_db = nullptr;
    ScriptedInteraction* m_ui = nullptr;
    TestStudentWindow* m_window = nullptr;
    StudentAttendanceTab* m_tab = nullptr;
    qint64 m_student = 0;
    // IDs of the entries addThreeEntries inserted, in insert order. The redating test maps listed
    // IDs back to indexes in this list.
    QList<qint64> m_entries;
    // Parent of the last dialog an answer handled. It is reset in init so each test sees only its
    // own dialog.
    QWidget* m_dialogOwner = nullptr;
};

void TestAttendanceTab::initTestCase()
{
    // Must be in place before any tab is built. cleanupTestCase removes it again by passing an
    // empty function.
    env::setToday([] { return today; });
    // One database serves every test. init empties its two tables instead of creating a new
    // database.
    m_db = new TestDb;
}

void TestAttendanceTab::init()
{
    // US English, so the list shows dates as month/day/year, e.g. "3/1/2024".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Removes the rows left by the previous test, so IDs and row counts start from a known state.
    m_db->conn()->execScript("DELETE FROM \"Student Attendance\"; DELETE FROM Students;");
    m_ui = new ScriptedInteraction;
    m_student = m_db->addStudent({{"First Name", "Ann"}});
    // Another student's entry, which no change may touch.
    const qint64 other = m_db->addStudent({{"First Name", "Bob"}});
    // Bob's entry shares the 2/1/2024 date with one of Ann's. It is inserted before any of Ann's,
    // so it has the lowest ID and is the first line of stored(). Tests that expect it unchanged
    // see any stray write.
    m_db->insert("Student Attendance",
                 {{"Student", other}, {"Attendance Date", "2024-02-01"}, {"Status", "Present"}});
    m_window = new TestStudentWindow;
    // The window reports itself saved with Ann's ID before the tab is built, so each test starts
    // in the edit state.
    m_window->save(m_student);
    m_tab = new StudentAttendanceTab(*m_window, m_window);
    // The window is sized and shown so the cell buttons are laid out where clickCellButton expects
    // them.
    m_window->showOnScreen(m_tab);
    m_entries.clear();
    m_dialogOwner = nullptr;
}

void TestAttendanceTab::cleanup()
{
    // A refusal test may fail before dropping its trigger. Dropping it here keeps the trigger from
    // refusing writes in later tests.
    m_db->conn()->exec("DROP TRIGGER IF EXISTS refuse");
    // The tab is a child of the window, so deleting the window also deletes the tab. The
    // interaction object goes last, after any dialog it drove.
    delete m_window;
    delete m_ui;
}

void TestAttendanceTab::cleanupTestCase()
{
    delete m_db;
    env::setToday({});
}

void TestAttendanceTab::addThreeEntries()
{
    const struct {
        const char* date;
        const char* status;
    } entries[] = {{"2024-03-01", "Present"},
                   {"2024-02-01", "Absent - Excused"},
                   {"2024-01-01", "Absent - Unexcused"}};
    // Inserted newest date first, so IDs rise as dates fall. The list shows newest first, so list
    // row n holds m_entries[n].
    for (const auto& e : entries)
        m_entries << m_db->insert(
            "Student Attendance",
            {{"Student", m_student}, {"Attendance Date", e.date}, {"Status", e.status}});
    // Reloads the list so the three new entries are shown and the new-row line moves to row 3.
    m_tab->FillAttendance();
}

void TestAttendanceTab::answer(Answer how, const QDate& day, int option)
{
    // how, day and option are captured by value because the handler runs later, when press() opens
    // a dialog.
    m_ui->modalHandlers.push_back([=, this](QWidget* window) {
        m_dialogOwner = window->parentWidget();
        if (auto* date = qobject_cast<frmSelectDate*>(window)) {
            // The day is set before any button is clicked. Cancel and the close box therefore
            // leave a date selected that still must not be stored.
            date->MonthCalendar1->setSelectedDate(day);
            switch (how) {
            case Answer::Confirm:
                date->PushButton1->click();
                break;
            case Answer::Cancel:
                date->PushButton2->click();
                break;
            case Answer::CloseBox:
                date->close();
                break;
            case Answer::ConfirmNothing:
            case Answer::Nonsense:
                date->PushButton1->click();
                date->DateSelected = how == Answer::Nonsense ? "nonsense" : "";
                break;
            }
        } else if (auto* status = qobject_cast<frmAttendanceStatus*>(window)) {
            // The option is clicked before every kind of answer. After Cancel or the close box, a
            // chosen option exists that must not reach the database.
            status->Option1[size_t(option)]->click();
            switch (how) {
            case Answer::Confirm:
                status->PushButton1->click();
                break;
            case Answer::Cancel:
                status->PushButton2->click();
                break;
            case Answer::CloseBox:
                status->close();
                break;
            case Answer::ConfirmNothing:
            case Answer::Nonsense:
                status->PushButton1->click();
                // Same as for the date dialog: the confirm click happens first, then the selection
                // it left is emptied.
                status->SelectedStatus.clear();
                break;
            }
        }
    });
}

QStringList TestAttendanceTab::stored() const
{
    QStringList out;
    // Reads every row of every student, ordered by ID, so Bob's entry is also compared and any
    // change to it fails the test.
    auto rs = SelectRecords("[Student Attendance]", m_db->conn(), "ORDER BY ID", "*", 3, 3, 1);
    for (int p = 0; p < rs->recordCount(); ++p) {
        QStringList fields;
        // Only the first four columns are read, matching the "ID|Student|Attendance Date|Status"
        // format.
        for (int c = 0; c < 4; ++c) {
            const QVariant v = rs->valueAt(p, c);
            // An entry made from the status button alone has no date, so its line holds "null" in
            // the date field.
            fields << (v.isValid() ? v.toString() : "null");
        }
        out << fields.join('|');
    }
    return out;
}

QStringList TestAttendanceTab::shown() const
{
    QStringList out;
    RecordsetModel* model = m_tab->DataGrid1->model();
    // Counts rows from the recordset rather than the model, so the model's trailing new-row line
    // is left out.
    for (int row = 0; row < m_tab->AttendanceRows->recordCount(); ++row)
        out << model->index(row, dateColumn).data().toString() + "|" +
                   model->index(row, statusColumn).data().toString();
    return out;
}

qint64 TestAttendanceTab::currentId() const
{
    return m_tab->AttendanceRows->value(QStringLiteral("ID")).toLongLong();
}

void TestAttendanceTab::buttonOnNewRowLineCreatesOneEntry_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<QString>("storedStatus");
    QTest::addColumn<QString>("shownEntry");
    // The date dialog on the new-row line creates an entry whose status is option 0, "Present".
    // The status dialog creates one without a date, which the list shows as an empty date before
    // the "|".
    QTest::newRow("date: Present") << dateColumn << 0 << "Select Date"
                                   << "2024-05-17"
                                   << "Present"
                                   << "5/17/2024|Present";
    QTest::newRow("status before any date") << statusColumn << 1 << "Status"
                                            << "null"
                                            << "Absent - Excused"
                                            << "|Absent - Excused";
}

void TestAttendanceTab::buttonOnNewRowLineCreatesOneEntry()
{
    QFETCH(int, column);
    QFETCH(int, option);
    QFETCH(QString, dialog);
    QFETCH(QString, storedDate);
    QFETCH(QString, storedStatus);
    QFETCH(QString, shownEntry);
    m_tab->FillAttendance();
    // With no entries the model has just the new-row line at row 0, so press(0, …) hits it.
    QCOMPARE(m_tab->DataGrid1->model()->rowCount(), 1); // the new-row line only
    const QStringList before = stored();

    answer(Answer::Confirm, today, option);
    press(0, column);

    QCOMPARE(m_ui->prompts.size(), 1);
    QCOMPARE(m_ui->prompts[0].title, dialog);
    // The dialog must open over the window that ownerWindow returns.
    QCOMPARE(m_dialogOwner, m_window);
    const QStringList after = stored();
    QCOMPARE(after.size(), before.size() + 1);
    const QStringList entry = after.last().split('|');
    // The new ID is not known in advance, so only student, date and status are compared.
    QCOMPARE(entry.mid(1), QStringList({QString::number(m_student), storedDate, storedStatus}));
    QCOMPARE(shown(), QStringList({shownEntry}));
    // The new entry becomes the current record and its row the view's current row.
    QCOMPARE(currentId(), entry[0].toLongLong());
    QCOMPARE(m_tab->DataGrid1->view()->currentIndex().row(), 0);
}

void TestAttendanceTab::redatingKeepsStatusAndSelectionFollows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QList<int>>("order"); // the three entries as the list shows them now
    QTest::addColumn<int>("selected");
    // "to the top": entry 2, dated 1/1, moves to 4/1 and goes above 3/1, so the list order is 2,
    // 0, 1 and the selection is on row 0. "same place": entry 1 moves from 2/1 to 2/2 and stays
    // between the other two.
    QTest::newRow("to the top") << 2 << QDate(2024, 4, 1) << QList<int>{2, 0, 1} << 0;
    QTest::newRow("to the middle") << 0 << QDate(2024, 1, 15) << QList<int>{1, 0, 2} << 1;
    QTest::newRow("to the bottom") << 0 << QDate(2023, 12, 1) << QList<int>{1, 2, 0} << 2;
    QTest::newRow("same place") << 1 << QDate(2024, 2, 2) << QList<int>{0, 1, 2} << 1;
}

void TestAttendanceTab::redatingKeepsStatusAndSelectionFollows()
{
    QFETCH(int, row);
    QFETCH(QDate, day);
    QFETCH(QList<int>, order);
    QFETCH(int, selected);
    addThreeEntries();
    QStringList expected = stored();
    const qint64 moved = m_entries[row];
    // Finds the moved entry's line by its "ID|" prefix. Only its date field is changed, so the
    // other lines, including Bob's, must stay as they were.
    const int index = expected.indexOf(QRegularExpression("^" + QString::number(moved) + "\\|.*"));
    QStringList fields = expected[index].split('|');
    // Stored dates are ISO text, e.g. "2024-04-01".
    fields[2] = day.toString(Qt::ISODate);
    expected[index] = fields.join('|');

    answer(Answer::Confirm, day);
    press(row, dateColumn);

    QCOMPARE(stored(), expected);
    QList<int> listed;
    for (int p = 0; p < m_tab->AttendanceRows->recordCount(); ++p)
        listed << int(m_entries.indexOf(m_tab->AttendanceRows->valueAt(p, 0).toLongLong()));
    QCOMPARE(listed, order);
    QCOMPARE(currentId(), moved);
    // Both the recordset position and the view's current row must follow the redated entry to its
    // new place.
    QCOMPARE(m_tab->AttendanceRows->position(), selected);
    QCOMPARE(m_tab->DataGrid1->view()->currentIndex().row(), selected);
    QVERIFY(m_ui->errors().isEmpty());
}

// The dialog opens on "Present" even for an entry that is "Absent - Excused".
void TestAttendanceTab::statusButtonChangesOnlyTheStatus()
{
    addThreeEntries();
    QStringList expected = stored();
    expected[2].replace("Absent - Excused", "Absent - Unexcused"); // the other student comes first
    QList<bool> checkedAtOpening;
    m_ui->modalHandlers.push_back([&](QWidget* window) {
        auto* dialog = qobject_cast<frmAttendanceStatus*>(window);
        QVERIFY(dialog);
        for (QRadioButton* option : dialog->Option1)
            checkedAtOpening << option->isChecked();
        dialog->Option1[2]->click();
        dialog->PushButton1->click();
    });
    press(1, statusColumn);

    // Only the first option is checked when the dialog opens, whatever the entry's stored status.
    QCOMPARE(checkedAtOpening, QList<bool>({true, false, false}));
    QCOMPARE(stored(), expected);
    QCOMPARE(shown(), QStringList({"3/1/2024|Present", "2/1/2024|Absent - Unexcused",
                                   "1/1/2024|Absent - Unexcused"}));
    // After the write, the selection stays on the changed entry at row 1.
    QCOMPARE(currentId(), m_entries[1]);
    QCOMPARE(m_tab->DataGrid1->view()->currentIndex().row(), 1);
}

void TestAttendanceTab::unansweredDialogChangesNothing_data()
{
    // With three entries, row 3 is the new-row line, where no entry exists yet.
    QTest::addColumn<int>("row"); // 3: the new-row line
    QTest::addColumn<int>("column");
    QTest::addColumn<Answer>("how");
    QTest::newRow("date, Cancel") << 1 << dateColumn << Answer::Cancel;
    QTest::newRow("date, close box") << 1 << dateColumn << Answer::CloseBox;
    QTest::newRow("date, empty answer") << 1 << dateColumn << Answer::ConfirmNothing;
    QTest::newRow("new line, date, Cancel") << 3 << dateColumn << Answer::Cancel;
    QTest::newRow("status, Close") << 1 << statusColumn << Answer::Cancel;
    QTest::newRow("status, close box") << 2 << statusColumn << Answer::CloseBox;
    QTest::newRow("status, empty answer") << 1 << statusColumn << Answer::ConfirmNothing;
    QTest::newRow("new line, status, close box") << 3 << statusColumn << Answer::CloseBox;
}

void TestAttendanceTab::unansweredDialogChangesNothing()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(Answer, how);
    addThreeEntries();
    const QStringList before = stored();
    const QStringList listed = shown();

    // The 4/4 date and option 2 differ from every stored value, so any write would show up in
    // stored().
    answer(how, QDate(2024, 4, 4), 2);
    press(row, column);

    // The only prompt is the dialog itself. No message may follow it.
    QCOMPARE(m_ui->prompts.size(), 1); // the dialog, and no message
    QCOMPARE(stored(), before);
    QCOMPARE(shown(), listed);
    // No edit may be left pending. The model keeps its three entries plus the new-row line, so
    // pressing the new-row line added no row.
    QCOMPARE(m_tab->AttendanceRows->editMode(), Recordset::EditMode::None);
    QCOMPARE(m_tab->DataGrid1->model()->rowCount(), 4);
}

void TestAttendanceTab::unsavedStudentGetsGuardMessageAndNoDialog_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("date") << dateColumn;
    QTest::newRow("status") << statusColumn;
}

// A new student's list is empty and refuses its buttons; once the student is
// saved they work in the same showing of the window.
void TestAttendanceTab::unsavedStudentGetsGuardMessageAndNoDialog()
{
    QFETCH(int, column);
    // Makes the window look like one holding a new, unsaved student.
    m_window->id.clear();
    m_window->saved = false;
    m_tab->FillAttendance();
    // Reloading for an unsaved student sets the selected ID to "0".
    QCOMPARE(m_window->id, QString("0"));
    const QStringList before = stored();
    // This answer is queued, but the guard message must appear instead of a dialog. The same
    // answer later confirms the dialog opened after the student is saved.
    answer(Answer::Confirm);

    press(0, column);

    QCOMPARE(m_ui->prompts.size(), 1);
    const Prompt& p = m_ui->prompts[0];
    QCOMPARE(p.kind, Prompt::Kind::Message);
    QCOMPARE(p.text, guardMessage);
    QCOMPARE(p.title, QString("Corvane"));
    QCOMPARE(p.buttons, MsgButtons::Ok);
    QCOMPARE(p.icon, MsgIcon::None);
    QCOMPARE(stored(), before);
    QCOMPARE(m_tab->AttendanceRows->editMode(), Recordset::EditMode::None);
    // Only the new-row line is listed, because the unsaved student's list is empty.
    QCOMPARE(m_tab->DataGrid1->model()->rowCount(), 1);

    // Saving only switches the window's state. The tab is not rebuilt or reloaded, so the same
    // showing must now open the dialog and store one entry.
    m_window->save(m_student);
    press(0, column);
    QCOMPARE(m_ui->prompts.size(), 2);
    QCOMPARE(m_ui->prompts[1].kind, Prompt::Kind::Modal);
    QCOMPARE(stored().size(), before.size() + 1);
    QCOMPARE(m_tab->AttendanceRows->recordCount(), 1);
}

void TestAttendanceTab::rowDeletedInListIsGoneAtOnce()
{
    addThreeEntries();
    QStringList expected = stored();
    expected.removeAt(2); // the middle entry; the other student's comes first
    m_tab->DataGrid1->selectRow(1);
    m_tab->DataGrid1->deleteSelectedRow();
    QCOMPARE(stored(), expected);
    QCOMPARE(shown(), QStringList({"3/1/2024|Present", "1/1/2024|Absent - Unexcused"}));
    // Deleting from the list must not ask for confirmation.
    QVERIFY(m_ui->prompts.isEmpty()); // no question asked
}

void TestAttendanceTab::refusedWriteIsReportedAndLeavesEntry_data()
{
    QTest::addColumn<int>("row"); // 3: the new-row line
    QTest::addColumn<int>("column");
    QTest::addColumn<Answer>("how");
    // The kind of write the trigger aborts, "UPDATE" or "INSERT". Empty means no trigger is
    // created.
    QTest::addColumn<QString>("refusal"); // a trigger refusing writes, or none
    QTest::addColumn<QString>("description");
    const QString nonsense =
        "The value 'nonsense' cannot be stored in the field 'Attendance Date'.";
    // Without a trigger, the text that is no date is refused and reported with this description,
    // both on an existing row and on the new-row line.
    QTest::newRow("date that is no date") << 1 << dateColumn << Answer::Nonsense << "" << nonsense;
    QTest::newRow("new line, date that is no date")
        << 3 << dateColumn << Answer::Nonsense << "" << nonsense;
    QTest::newRow("database refuses the date") << 1 << dateColumn << Answer::Confirm << "UPDATE"
                                               << "the disk is full";
    QTest::newRow("database refuses the status") << 2 << statusColumn << Answer::Confirm << "UPDATE"
                                                 << "the disk is full";
    // On the new-row line the tab inserts, so the INSERT trigger refuses it.
    QTest::newRow("database refuses a new entry") << 3 << dateColumn << Answer::Confirm << "INSERT"
                                                  << "the disk is full";
}

void TestAttendanceTab::refusedWriteIsReportedAndLeavesEntry()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(Answer, how);
    QFETCH(QString, refusal);
    QFETCH(QString, description);
    addThreeEntries();
    // The trigger aborts every write of that kind with the message the rows expect as the
    // description.
    if (!refusal.isEmpty())
        m_db->conn()->exec("CREATE TRIGGER refuse BEFORE " + refusal +
                           " ON \"Student Attendance\" BEGIN SELECT RAISE(ABORT, 'the disk is "
                           "full'); END");
    const QStringList before = stored();
    const QStringList listed = shown();

    answer(how, QDate(2024, 4, 4), 1);
    press(row, column);

    // Exactly one error, so the refusal is reported once and nothing else goes wrong afterwards.
    QCOMPARE(m_ui->errors(), QStringList({description + errorTail}));
    QCOMPARE(stored(), before);
    QCOMPARE(shown(), listed);
    QCOMPARE(m_tab->AttendanceRows->editMode(), Recordset::EditMode::None);
    // On an existing row the pressed entry stays current. The new-row line has no entry to check.
    if (row < 3)
        QCOMPARE(currentId(), m_entries[row]);

    // The program goes on: once the database takes writes again, so does the list.
    m_db->conn()->exec("DROP TRIGGER IF EXISTS refuse");
    // Sets row 0, the 3/1 entry, to option 2. The error count stays at 1, and the list's first
    // line shows the new status.
    answer(Answer::Confirm, today, 2);
    press(0, statusColumn);
    QCOMPARE(m_ui->errors().size(), 1);
    QCOMPARE(shown().first(), QString("3/1/2024|Absent - Unexcused"));
}

QTEST_MAIN(TestAttendanceTab)
#include "tst_attendancetab.moc"

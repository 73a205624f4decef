// The main window on a register kept on a PostgreSQL server (a throw-away
// cluster): start-up, the list, search, new, edit and delete, guardians,
// attendance and financial entries, the roll call, and a change made at
// another desk.
#include "appinfo.h"
#include "attendancetab.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "financialtab.h"
#include "flatedit.h"
#include "form1.h"
#include "frmfinancial.h"
#include "frmguardianinformation.h"
#include "frmguardianselect.h"
#include "frmimport.h"
#include "frmrollcall.h"
#include "frmselectdate.h"
#include "frmstaffaccess.h"
#include "frmstudentinformation.h"
#include "guardianstab.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "rollcallmodel.h"
#include "scriptedinteraction.h"
#include "serverroles.h"
#include "startup.h"
#include "testserver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>

using namespace corvane;
using namespace corvane::test;

// QtTest runs initTestCase() once, then each private slot in the order declared, with init()
// before it and cleanup() after it. A case that fails inside a modal handler still counts as
// failed, because QtTest records the failure even though the check only returns from the handler.
class TestForm1Server : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsOnTheServerAndSaysSo();
    void searchEditAndDeleteWorkOnTheServer();
    void reloadShowsAnEditFromAnotherDesk();
    void newStudentIsSavedAndListed();
    void guardiansAreLinkedThroughTheirWindows();
    void attendanceAndFinancialEntriesAreSaved();
    void takeAttendanceSavesTheDay();
    void unreachableServerAtStartIsToldAndCanBeLeft();
    void connectFromTheMenuAndBackToTheFile();
    void importBacksUpTheServerNotTheLocalFile();
    // The case below runs once for each row added here, and QFETCH reads that row's values.
    void rolesGreyOutWhatTheServerRefuses_data();
    void rolesGreyOutWhatTheServerRefuses();
    void aRefusedChangeIsToldPlainly();
    void staffAccessGivesARole();

private:
    // prepare(), with staff roles set up and a login of each role on it;
    // CORVANE_DATABASE names the register for `login`.
    QString prepareWithRoles(const QString& login);
    // A fresh register on the server, holding three students, chosen for the run.
    QString prepare();
    // One server serves the whole run; each case gets its own register from createDatabase() in
    // prepare(), so cases do not see each other's students.
    std::unique_ptr<TestServer> m_server;
    // Its path becomes CORVANE_APPDATA, so the program's data folder and Backups live here. It
    // also holds the import CSV and the missing socket directory of the unreachable-server case.
    QTemporaryDir m_appData;
    // Holds settings.ini, named through CORVANE_SETTINGS_FILE; the connect case removes it to
    // start without a stored server address.
    QTemporaryDir m_settings;
    // Rebuilt in init(), so queued answers, modal handlers, prompts and messages start empty in
    // each case.
    std::unique_ptr<ScriptedInteraction> m_ui;
};

void TestForm1Server::initTestCase()
{
    // An empty error() means the server started; otherwise QVERIFY2 prints the reason and the
    // whole run stops here.
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    // The four logins are made once, on the postgres database, because roles belong to the whole
    // cluster. None gets a staff role here: prepareWithRoles() assigns three of them, and
    // newcomer1 is left for staffAccessGivesARole().
    for (const char* login : {"teacher1", "accounts1", "office1", "newcomer1"})
        QVERIFY(m_server->psql("postgres", QString("CREATE ROLE %1 LOGIN").arg(login)));
    // Both variables are set before any Form1 exists, so every case reads its data folder and
    // settings from the temporary directories.
    qputenv("CORVANE_APPDATA", m_appData.path().toUtf8());
    qputenv("CORVANE_SETTINGS_FILE", (m_settings.path() + "/settings.ini").toUtf8());
    // The lambda ignores its argument and returns the same value on every call.
    env::setRandomSource([](unsigned) { return 0.5; }); // no home page
}

void TestForm1Server::init()
{
    // A fresh ScriptedInteraction means a handler or answer left unused by the last case cannot be
    // consumed by this one.
    m_ui = std::make_unique<ScriptedInteraction>();
    resetApplicationEnded();
    // With no connection left over, each case's Form_Load opens the register it was given.
    DbConnection.reset();
}

void TestForm1Server::cleanup()
{
    // Cached rows are dropped before the connection they came from. The instance lock is released
    // afterwards, so the next case's Form_Load can take it again.
    releaseCachedRows();
    DbConnection.reset();
    releaseInstanceLock();
    // Cases that do not call prepare() then start without a server address from the environment.
    qunsetenv("CORVANE_DATABASE");
    m_ui.reset();
}

QString TestForm1Server::prepare()
{
    // qFatal is used instead of QVERIFY because QVERIFY's early return cannot compile in a
    // function that returns QString. Without a register, no case that calls this can run.
    const QString uri = m_server->createDatabase();
    if (uri.isEmpty())
        qFatal("no database on the test server: %s", qPrintable(m_server->error()));
    // The rows go in through a connection of their own, before any Form1 exists, so the form reads
    // them as it would on a fresh start.
    auto conn = Connection::openServer(uri);
    // Ann and Cy have 2011 birth dates and no city, while Bob has only City = Dublin. The search
    // case depends on this: "DUBLIN" finds Bob alone, and "2011" finds Ann and Cy. The doubled
    // quote in 'O''Neil' is SQL escaping for O'Neil.
    conn->exec("INSERT INTO Students ([First Name], [Last Name], [Date of Birth]) VALUES "
               "('Ann', 'Smith', '2011-11-01'), ('Cy', 'Young', '2011-01-11')");
    conn->exec("INSERT INTO Students ([First Name], [Last Name], City) VALUES "
               "('Bob', 'O''Neil', 'Dublin')");
    // The next Form_Load opens this register on the server.
    qputenv("CORVANE_DATABASE", uri.toUtf8());
    return uri;
}

void TestForm1Server::startsOnTheServerAndSaysSo()
{
    const QString uri = prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(DbConnection && DbConnection->isServer());
    const QString database = uri.section('/', 3).section('?', 0, 0);
    QCOMPARE(form.windowTitle(), "Corvane — " + database + " on this computer's server");
    // The expected order, O'Neil, Smith, Young, follows the last names rather than the insert
    // order Ann, Cy, Bob.
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smith", "Cy Young"}));
    // No register file is made beside the program when it works on a server.
    QVERIFY(!QFile::exists(env::databasePath()));
    // On a server, the file's Back Up and Restore entries are offered to nobody.
    QVERIFY(!form.mnuFileBackUp->isEnabled());
    QVERIFY(!form.mnuFileRestore->isEnabled());
    // aboutText() uses the scripted interaction to read the About window's text, which must name
    // both the server version and the register.
    const QString about = aboutText(form, *m_ui);
    QVERIFY2(about.contains("PostgreSQL 15"), qPrintable(about));
    QVERIFY(about.contains(database));
    QVERIFY(m_ui->errors().isEmpty());
}

void TestForm1Server::searchEditAndDeleteWorkOnTheServer()
{
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    // The queued answer is read by the search prompt that PushButton7 opens. The second click,
    // with nothing queued, goes back to the full list.
    m_ui->inputAnswers = {"DUBLIN"};
    form.PushButton7_Click();
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil"}));
    form.PushButton7_Click(); // Show All
    m_ui->inputAnswers = {"2011"};
    form.PushButton7_Click();
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Cy Young"}));
    // Row 1 of the filtered list, Ann then Cy, is Cy Young.
    form.DataGrid1->selectRow(1); // Cy Young
    // Runs when Edit shows the student window modally. It checks that the window opened on Cy,
    // changes his last name, and saves.
    m_ui->modalHandlers.push_back([](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QCOMPARE(student->FlatEdit1[0]->text(), QString("Cy"));
        student->FlatEdit1[1]->setText("Youngblood");
        student->PushButton2->click(); // "Save and Exit"
    });
    form.PushButton2_Click();
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Cy Youngblood"}));
    // Counting on the server shows that the save reached the database, not only the list.
    QCOMPARE(DbConnection->scalar("SELECT count(*) FROM Students WHERE [Last Name] = 'Youngblood'")
                 .toInt(),
             1);
    // Yes answers the delete confirmation; one of the three students is gone afterwards.
    m_ui->messageAnswers = {MsgResult::Yes};
    form.PushButton3_Click();
    QCOMPARE(DbConnection->scalar("SELECT count(*) FROM Students").toInt(), 2);
    QVERIFY(m_ui->errors().isEmpty());
}

void TestForm1Server::reloadShowsAnEditFromAnotherDesk()
{
    const QString uri = prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    // A second connection to the same register plays the other desk; the form's own connection
    // does not make this change.
    auto otherDesk = Connection::openServer(uri);
    otherDesk->exec("UPDATE Students SET [Last Name] = 'Smythe' WHERE [First Name] = 'Ann'");
    // The form is not told about the update; the list shows it only because BindToGrid reads the
    // rows again.
    form.BindToGrid(QString());
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smythe", "Cy Young"}));
}

namespace {

// A modal handler for a window of the given class; any other window fails the test.
template <class Window> std::function<void(QWidget*)> on(std::function<void(Window&)> body)
{
    // body is captured by value, so the handler stays valid after on() returns and while it waits
    // in the queue. qobject_cast yields null for any other window class, and QVERIFY2 then names
    // the class that was shown.
    return [body](QWidget* shown) {
        auto* window = qobject_cast<Window*>(shown);
        QVERIFY2(window, shown->metaObject()->className());
        body(*window);
    };
}

// Selects the listed student of that name in the main list.
void selectStudent(Form1& form, const QString& name)
{
    // The names come in grid row order, so a name's index is its row. If the name is missing, the
    // failure prints the whole list joined by '|'.
    const QStringList names = listedNames(form);
    QVERIFY2(names.contains(name), qPrintable(names.join('|')));
    // indexOf returns a qsizetype, which is cast to the int that selectRow takes.
    form.DataGrid1->selectRow(int(names.indexOf(name)));
}

qint64 studentId(const QString& firstName)
{
    // The first name is bound to the '?' placeholder. A QVariant with no row converts to 0, so an
    // unknown name gives ID 0.
    return DbConnection->scalar("SELECT ID FROM Students WHERE [First Name] = ?", {firstName})
        .toLongLong();
}

} // namespace

void TestForm1Server::newStudentIsSavedAndListed()
{
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    m_ui->modalHandlers.push_back(on<frmStudentInformation>([](frmStudentInformation& student) {
        // New opens the student window with SelectedID "0", compared as a string.
        QCOMPARE(student.SelectedID, QString("0"));
        student.FlatEdit1[0]->setText("Dee");
        student.FlatEdit1[1]->setText("Diaz");
        // The main list is reloaded after this save, so Dee can be checked there once the window
        // closes.
        student.PushButton2->click(); // "Save and Exit"
    }));
    form.PushButton1_Click(); // "New"
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('|')));
    // Diaz sorts before O'Neil, so the new student heads the list.
    QCOMPARE(listedNames(form), QStringList({"Dee Diaz", "Bob O'Neil", "Ann Smith", "Cy Young"}));
    QCOMPARE(
        DbConnection->scalar("SELECT [Last Name] FROM Students WHERE ID = ?", {studentId("Dee")})
            .toString(),
        QString("Diaz"));
}

// A new guardian made from the student's guardian list is linked to the
// student; an existing one is linked through View/Select Guardian. The list
// shows them in the order of their IDs, as on the file, however the server
// happens to keep the rows.
void TestForm1Server::guardiansAreLinkedThroughTheirWindows()
{
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    // The guardians are written through the form's own connection after Form_Load, so the guardian
    // windows opened later see them.
    DbConnection->exec("INSERT INTO Guardians ([First Name], [Last Name]) VALUES ('Hal', 'Hart')");
    DbConnection->exec("INSERT INTO Guardians ([First Name], [Last Name]) VALUES ('Ivy', 'Ito')");
    const qint64 hal =
        DbConnection->scalar("SELECT ID FROM Guardians WHERE [First Name] = 'Hal'").toLongLong();
    const qint64 ivy =
        DbConnection->scalar("SELECT ID FROM Guardians WHERE [First Name] = 'Ivy'").toLongLong();
    // Hal's row is written again after Ivy's, and Ivy is linked first.
    DbConnection->exec("UPDATE Guardians SET Notes = 'changed' WHERE ID = ?", {hal});
    // Ivy is linked before Hal, and Hal's row was rewritten after Ivy's. Neither the link order
    // nor the row order then matches the ID order the list must show.
    DbConnection->exec("INSERT INTO [Students and Guardians] (StudentID, GuardianID) VALUES (?, ?)",
                       {studentId("Ann"), ivy});
    selectStudent(form, "Ann Smith");
    QList<qint64> listedGuardians;
    // Each inner handler is pushed just before the click that opens its window. The queue then
    // holds only the handler for the next window shown, and the order matches the order in which
    // the windows appear.
    m_ui->modalHandlers.push_back(on<frmStudentInformation>([&](frmStudentInformation& student) {
        student.TabControl1->setCurrentWidget(student.GuardianTab);
        StudentGuardiansTab& tab = *student.GuardianTab;
        m_ui->modalHandlers.push_back(on<frmGuardianInformation>([](frmGuardianInformation& g) {
            // keyClicks types into the FlatEdit's inner editor the way a user would, rather than
            // setting the text.
            QTest::keyClicks(g.FlatEdit1[0]->editor(), "Gail");
            QTest::keyClicks(g.FlatEdit1[1]->editor(), "Smith");
            g.PushButton2->click(); // "Save and Exit"
        }));
        tab.PushButton5->click(); // "New"
        m_ui->modalHandlers.push_back(on<frmGuardianSelect>([&](frmGuardianSelect& select) {
            // The dialog's rows are scanned for Hal's ID, because his position in the list depends
            // on how the server returns the rows.
            Recordset& rows = *select.guardianRows();
            for (int p = 0; p < rows.recordCount(); ++p)
                if (rows.valueAt(p, rows.fieldIndex("ID")).toLongLong() == hal)
                    select.DataGrid1->selectRow(p);
            select.PushButton4->click(); // "Select"
        }));
        tab.PushButton8->click(); // "View/Select Guardian"
        // The links are read while the student window is still open, after both guardian windows
        // have closed.
        Recordset& links = *tab.GuardianRows;
        for (int p = 0; p < links.recordCount(); ++p)
            listedGuardians << links.valueAt(p, links.fieldIndex("GuardianID")).toLongLong();
        student.PushButton9->click(); // "Close"
    }));
    form.PushButton2_Click(); // "Edit"
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('|')));
    // No message may be shown at all, so no link was refused or questioned along the way.
    QCOMPARE(m_ui->messages(), QStringList());
    const qint64 gail =
        DbConnection->scalar("SELECT ID FROM Guardians WHERE [First Name] = 'Gail'").toLongLong();
    QVERIFY(gail > 0);
    // Hal, Ivy and Gail were made in that order, and the expected list is taken as their ID order,
    // whatever order the rows or the links were written in.
    QCOMPARE(listedGuardians, QList<qint64>({hal, ivy, gail}));
    // All three guardians are bound as parameters, and a count of 3 shows that each one is linked
    // to Ann on the server.
    QCOMPARE(DbConnection
                 ->scalar("SELECT count(*) FROM [Students and Guardians] WHERE StudentID = ? AND "
                          "GuardianID IN (?, ?, ?)",
                          {studentId("Ann"), gail, hal, ivy})
                 .toInt(),
             3);
}

void TestForm1Server::attendanceAndFinancialEntriesAreSaved()
{
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    selectStudent(form, "Cy Young");
    const QDate day(2024, 5, 17);
    int attendanceListed = 0, financialListed = 0;
    m_ui->modalHandlers.push_back(on<frmStudentInformation>([&](frmStudentInformation& student) {
        student.TabControl1->setCurrentWidget(student.AttendanceTab);
        m_ui->modalHandlers.push_back(on<frmSelectDate>([&](frmSelectDate& date) {
            date.MonthCalendar1->setSelectedDate(day);
            date.PushButton1->click(); // "Select"
        }));
        // Clicking the button in row 0, column 2 opens the date window, and the handler queued
        // above picks the day. This is how the first attendance line gets its date.
        student.AttendanceTab->DataGrid1->clickCellButton(0, 2); // the new line's date
        // Read while the window is open, so the count is what the Attendance tab lists, not what
        // the server holds.
        attendanceListed = student.AttendanceTab->AttendanceRows->recordCount();

        student.TabControl1->setCurrentWidget(student.FinancialTab);
        m_ui->modalHandlers.push_back(on<frmFinancial>([](frmFinancial& entry) {
            entry.txtDescription->setText("Books");
            entry.txtIncome->setText("250.5");
            entry.txtExpenses->setText("80");
            entry.PushButton2->click(); // "Save and Exit"
        }));
        // New opens frmFinancial, answered by the handler just queued. The tab's rows are counted
        // right after that window saves and closes.
        student.FinancialTab->PushButton10->click(); // "New"
        financialListed = student.FinancialTab->FinancialRows->recordCount();
        student.PushButton9->click(); // "Close"
    }));
    form.PushButton2_Click(); // "Edit"
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('|')));
    QCOMPARE(attendanceListed, 1);
    QCOMPARE(financialListed, 1);
    const qint64 cy = studentId("Cy");
    // One query checks both the stored date and the status given to a line that was only dated,
    // joined with '|'.
    QCOMPARE(DbConnection
                 ->scalar("SELECT [Attendance Date] || '|' || Status FROM [Student Attendance] "
                          "WHERE Student = ?",
                          {cy})
                 .toString(),
             QString("2024-05-17|Present"));
    // Statement is used here to read three typed columns from one row; step() returns true for
    // each row found.
    Statement entry(*DbConnection,
                    "SELECT Description, Income, Expenses FROM Financial WHERE StudentID = ?");
    entry.bindAll({cy});
    QVERIFY(entry.step());
    QCOMPARE(entry.column(0).toString(), QString("Books"));
    // The exact compare is sound because 250.5 can be represented exactly as a double.
    QCOMPARE(entry.column(1).toDouble(), 250.5);
    QCOMPARE(entry.column(2).toDouble(), 80.0);
    // A second false step() shows that only one financial entry was stored for Cy.
    QVERIFY(!entry.step());
}

// Tools ▸ Take Attendance on the students the main list shows: every one
// present but Bob, saved in one go.
void TestForm1Server::takeAttendanceSavesTheDay()
{
    prepare();
    const QDate day(2024, 5, 17);
    // The roll call should open on this fixed day. It is reset with an empty function after the
    // menu returns, so later cases get the real date.
    env::setToday([day] { return day; });
    Form1 form;
    QVERIFY(form.Form_Load());
    QString chosenClass;
    m_ui->modalHandlers.push_back(on<frmRollCall>([&](frmRollCall& roll) {
        // The class the roll call picks by default is kept for the check after the window closes.
        chosenClass = roll.Combo1->currentText();
        QCOMPARE(roll.DateTimePicker1->date(), day);
        roll.PushButton1->click(); // "All Present"
        // Roll rows name students as "Last, First", so Bob is found as "O'Neil, Bob" and set apart
        // from the all-present default.
        for (int row = 0; row < roll.Roll->rowCount(); ++row)
            if (roll.Roll->roll().rows()[size_t(row)].name == "O'Neil, Bob")
                roll.Roll->setChoice(row, RollStatus::Unexcused);
        roll.PushButton2->click(); // "Save"
        // After Save the roll holds no unsaved changes, so closing it cannot prompt.
        QVERIFY(!roll.Roll->roll().hasChanges());
    }));
    form.mnuTakeAttendance->trigger();
    env::setToday({});
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('|')));
    QCOMPARE(m_ui->messages(), QStringList());
    // The 3 in the class name is the number of students the main list held.
    QCOMPARE(chosenClass, QString("Students in the main list (3)"));
    QStringList stored;
    // Ordering by first name gives Ann, Bob, Cy, matching the expected list.
    Statement st(*DbConnection, "SELECT s.[First Name], a.Status FROM [Student Attendance] AS a "
                                "JOIN Students AS s ON s.ID = a.Student WHERE a.[Attendance "
                                "Date] = ? ORDER BY s.[First Name]");
    // The day is bound as an ISO date string, such as "2024-05-17".
    st.bindAll({day.toString(Qt::ISODate)});
    while (st.step())
        stored << st.column(0).toString() + " " + st.column(1).toString();
    QCOMPARE(stored, QStringList({"Ann Present", "Bob Absent - Unexcused", "Cy Present"}));
}

void TestForm1Server::unreachableServerAtStartIsToldAndCanBeLeft()
{
    // A host beginning with '/' is a Unix socket directory in libpq. This directory does not
    // exist, and port 1 is given as well, so no server can answer.
    qputenv("CORVANE_DATABASE",
            "postgresql://corvane@/none?host=" + m_appData.path().toUtf8() + "/nowhere&port=1");
    // Cancel answers the Retry/Cancel prompt, so Form_Load gives up and returns false.
    m_ui->messageAnswers = {MsgResult::Cancel};
    Form1 form;
    QVERIFY(!form.Form_Load());
    // Only one answer is queued, so a single prompt means Retry was never taken.
    QCOMPARE(m_ui->prompts.size(), 1);
    QVERIFY2(m_ui->prompts[0].text.startsWith("The database server cannot be reached: "),
             qPrintable(m_ui->prompts[0].text));
    QVERIFY(m_ui->prompts[0].buttons == MsgButtons::RetryCancel);
    // Giving up on the server must not fall back to making a local register file.
    QVERIFY(!QFile::exists(env::databasePath()));
}

// File ▸ Connect to Server… switches the open window to the server and keeps
// the address (never its password) for the next start; File ▸ Use Local File
// goes back to the file. A server that cannot be reached leaves the register
// in use open.
void TestForm1Server::connectFromTheMenuAndBackToTheFile()
{
    const QString uri = prepare();
    // The server register stays ready to connect to, but the form starts without its address.
    qunsetenv("CORVANE_DATABASE");
    const QString settings = m_settings.path() + "/settings.ini";
    // Removing the settings makes sure no server address stored by an earlier case opens the
    // server at start.
    QFile::remove(settings);
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(DbConnection && !DbConnection->isServer());
    // The local file holds none of the three students, so an empty list shows the file is in use.
    QCOMPARE(listedNames(form), QStringList());
    QVERIFY(!form.mnuFileUseLocalFile->isEnabled());

    // A password typed into the address is used once and stored nowhere.
    QUrl withPassword(uri);
    // The password goes into the address the user types, to show it is used but not stored.
    withPassword.setPassword("not-kept");
    m_ui->inputAnswers.push_back(withPassword.toString());
    form.mnuFileConnectServer->trigger();
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('|')));
    QVERIFY(DbConnection && DbConnection->isServer());
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smith", "Cy Young"}));
    QVERIFY(form.windowTitle().startsWith("Corvane — "));
    QVERIFY(!form.mnuFileBackUp->isEnabled());
    QVERIFY(form.mnuFileUseLocalFile->isEnabled());
    // The lambda runs at once and reads the whole settings file; the QFile closes when it returns.
    const QByteArray stored = [&] {
        QFile f(settings);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QVERIFY2(stored.contains("Server="), stored.constData());
    QVERIFY2(!stored.contains("not-kept"), stored.constData());
    // The stored address is the typed one without its password.
    QCOMPARE(startup::serverAddress(), withoutPassword(withPassword.toString()));
    // Nor is it shown anywhere.
    QVERIFY(!form.windowTitle().contains("not-kept"));
    const QString about = aboutText(form, *m_ui);
    QVERIFY2(about.contains(uri.section('/', 3).section('?', 0, 0)) && !about.contains("not-kept"),
             qPrintable(about));

    // The next start opens the server without being told.
    {
        // A second window in its own scope plays the next start. The lock held by the first window
        // is released first, as cleanup() does between cases.
        Form1 second;
        releaseInstanceLock();
        QVERIFY(second.Form_Load());
        QVERIFY(DbConnection && DbConnection->isServer());
        // Three listed rows show that the stored address opened the server.
        QCOMPARE(listed(second), 3);
    }

    form.mnuFileUseLocalFile->trigger();
    QVERIFY(DbConnection && !DbConnection->isServer());
    QCOMPARE(listedNames(form), QStringList());
    QCOMPARE(form.windowTitle(), QString("Corvane"));
    QVERIFY(form.mnuFileBackUp->isEnabled());
    // Going back to the file clears the stored address, so the next start opens the file.
    QCOMPARE(startup::serverAddress(), QString());

    // Nobody answers there: said, and the file stays open.
    m_ui->prompts.clear();
    // connect_timeout=2 is a libpq setting in seconds; it keeps this failed attempt short.
    m_ui->inputAnswers.push_back("postgresql://nobody@127.0.0.1:1/nothing?connect_timeout=2");
    form.mnuFileConnectServer->trigger();
    // The file connection stays in use, the failure is told as a message, and no address is
    // stored.
    QVERIFY(DbConnection && !DbConnection->isServer());
    QVERIFY2(m_ui->messages().join('|').contains("The database server cannot be reached"),
             qPrintable(m_ui->messages().join('|')));
    QCOMPARE(startup::serverAddress(), QString());
}

// File ▸ Import Students… on a server: the copy made first is one of the
// server's register (a local file of it in the data folder's Backups), and
// the local register file is neither needed nor made.
void TestForm1Server::importBacksUpTheServerNotTheLocalFile()
{
    const QString uri = prepare();
    // No local file (an earlier case may have gone back to one).
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(env::databasePath() + suffix);
    const QString backups = env::dataFolder() + "/Backups";
    // The existing file backups are listed beforehand, so the case can show that the import added
    // none of them.
    const QStringList fileBackups = QDir(backups).entryList({"Database-*"}, QDir::Files);
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(!QFile::exists(env::databasePath()));
    const QString csv = m_appData.path() + "/in.csv";
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A header and one row add a single student, Li Kim, with the student ID S9.
        f.write("Student ID,Last Name,First Name\nS9,Kim,Li\n");
    }
    // The queued path answers the file dialog that the import opens.
    m_ui->fileAnswers.push_back(csv);
    m_ui->modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmImport*>(w);
        QVERIFY(window);
        // Import must be enabled once the CSV has been read.
        QVERIFY(window->cmdImport->isEnabled());
        window->cmdImport->click();
    });
    form.mnuFileImportStudents->trigger();
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('|')));
    QCOMPARE(m_ui->messages().last(), QString("1 student added, 0 updated, 0 rejected."));
    QCOMPARE(DbConnection->scalar("SELECT count(*) FROM Students").toInt(), 4);
    QVERIFY(!QFile::exists(env::databasePath()));
    const QString database = uri.section('/', 3).section('?', 0, 0);
    // Exactly one server backup for this register, named with the "-import.mdb" ending, must have
    // been made.
    const QStringList made =
        QDir(backups).entryList({"Server-" + database + "-*-import.mdb"}, QDir::Files);
    QCOMPARE(made.size(), 1);
    QCOMPARE(QDir(backups).entryList({"Database-*"}, QDir::Files), fileBackups);
    // The copy is opened read-only and holds the original 3 students, so it was made before Li Kim
    // was added.
    auto copy = Connection::open(backups + "/" + made.first(), Connection::Access::ReadOnly);
    QCOMPARE(copy->scalar("SELECT count(*) FROM Students").toInt(), 3);
}

QString TestForm1Server::prepareWithRoles(const QString& login)
{
    const QString uri = prepare();
    const QString database = uri.section('/', 3).section('?', 0, 0);
    {
        auto owner = Connection::openServer(uri);
        serverroles::setUp(*owner);
        serverroles::assign(*owner, "teacher1", StaffRole::Teacher);
        serverroles::assign(*owner, "accounts1", StaffRole::Accounts);
        // newcomer1 gets no role, so it appears in Staff Access with no access.
        serverroles::assign(*owner, "office1", StaffRole::Office);
    }
    // uriAs builds the address of the same register for the given login, so Form_Load connects
    // with only that login's rights.
    qputenv("CORVANE_DATABASE", m_server->uriAs(login, database).toUtf8());
    return uri;
}

namespace {
FlatEdit* boxTagged(frmStudentInformation& w, const QString& tag)
{
    // Returns the first box whose tag matches, or nullptr when none does.
    for (FlatEdit* box : w.FlatEdit1)
        if (box->tag() == tag)
            return box;
    return nullptr;
}
} // namespace

// Corvane shows each role the register without what it may not see, and
// offers nothing the server would refuse it.
void TestForm1Server::rolesGreyOutWhatTheServerRefuses_data()
{
    QTest::addColumn<QString>("login");
    // Each row gives the state expected for one login: true means the areas in the column's
    // comment are enabled.
    QTest::addColumn<bool>("edits");      // new, delete, save, levels, import
    QTest::addColumn<bool>("medical");    // report 2, the medical tab
    QTest::addColumn<bool>("money");      // fees and the rest, the financial tab
    QTest::addColumn<bool>("attendance"); // the roll call, the attendance tab
    QTest::addColumn<bool>("history");
    QTest::addColumn<QString>("city"); // a contact, as the student window shows it
    // The teacher row expects the City box to show nothing for Bob, though his City on the server
    // is Dublin.
    QTest::newRow("teacher") << "teacher1" << false << false << false << true << false << "";
    QTest::newRow("accounts") << "accounts1" << false << false << true << false << false
                              << "Dublin";
    QTest::newRow("office") << "office1" << true << true << true << true << true << "Dublin";
}

void TestForm1Server::rolesGreyOutWhatTheServerRefuses()
{
    QFETCH(QString, login);
    QFETCH(bool, edits);
    QFETCH(bool, medical);
    QFETCH(bool, money);
    QFETCH(bool, attendance);
    QFETCH(bool, history);
    QFETCH(QString, city);
    prepareWithRoles(login);
    Form1 form;
    QVERIFY(form.Form_Load());
    // Every role sees the list of students.
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smith", "Cy Young"}));
    // PushButton1, PushButton3, PushButton6 and Import all follow the edits column.
    QCOMPARE(form.PushButton1->isEnabled(), edits);
    QCOMPARE(form.PushButton3->isEnabled(), edits);
    QCOMPARE(form.PushButton6->isEnabled(), edits);
    QCOMPARE(form.mnuFileImportStudents->isEnabled(), edits);
    QCOMPARE(form.submnuReport[2]->isEnabled(), medical);
    QCOMPARE(form.mnuToolsFees->isEnabled(), money);
    QCOMPARE(form.mnuToolsInvoices->isEnabled(), money);
    QCOMPARE(form.mnuTakeAttendance->isEnabled(), attendance);
    QCOMPARE(form.mnuEditRecentlyDeleted->isEnabled(), history);
    // Only the owner gives roles.
    QVERIFY(!form.mnuToolsStaffAccess->isEnabled());
    // Bob is row 0 because the list is ordered by last name.
    form.DataGrid1->selectRow(0); // Bob O'Neil, of Dublin
    m_ui->modalHandlers.push_back([&](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QVERIFY(student);
        QCOMPARE(student->FlatEdit1[0]->text(), QString("Bob"));
        QCOMPARE(boxTagged(*student, "City")->text(), city);
        // In the student window the save buttons follow edits.
        QCOMPARE(student->PushButton2->isEnabled(), edits);
        QCOMPARE(student->PushButton21->isEnabled(), edits);
        QTabWidget* tabs = student->TabControl1;
        // The medical tab is checked by its position, 2, while the financial and attendance tabs
        // are looked up by their widgets.
        QCOMPARE(tabs->isTabEnabled(2), medical);
        QCOMPARE(tabs->isTabEnabled(tabs->indexOf(student->FinancialTab)), money);
        QCOMPARE(tabs->isTabEnabled(tabs->indexOf(student->AttendanceTab)), attendance);
        QCOMPARE(student->HistoryButton->isEnabled(), history);
        student->PushButton9->click(); // "Close"
    });
    // Edit opens the student window for every role here, even one without edits, so its controls
    // can be checked.
    form.PushButton2_Click();
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('\n')));
}

// A change the role may not make, reached all the same (a window opened
// before the role changed), is refused by the server and told as such.
void TestForm1Server::aRefusedChangeIsToldPlainly()
{
    // Delete is greyed out for a teacher, so PushButton3_Click is called directly, as a window
    // opened before the role changed could do.
    const QString uri = prepareWithRoles("teacher1");
    Form1 form;
    QVERIFY(form.Form_Load());
    form.DataGrid1->selectRow(0);
    m_ui->messageAnswers = {MsgResult::Yes}; // "delete this student?"
    form.PushButton3_Click();
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('\n')));
    const QString told = m_ui->messages().join('\n');
    // The refusal must be shown as a message that points to Staff Access, not raised as an error.
    QVERIFY2(told.contains("Staff Access"), qPrintable(told));
    // A fresh owner connection counts the students, showing that the server refused the delete.
    QCOMPARE(Connection::openServer(uri)->scalar("SELECT count(*) FROM Students").toInt(), 3);
}

void TestForm1Server::staffAccessGivesARole()
{
    prepareWithRoles("corvane"); // the cluster's owner owns the register
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(form.mnuToolsStaffAccess->isEnabled());
    m_ui->modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmStaffAccess*>(w);
        QVERIFY(window);
        // Apply stays disabled until a role is changed.
        QVERIFY(!window->ApplyButton->isEnabled());
        int row = -1;
        // The list includes logins without a role. The row for newcomer1 is found by its name in
        // column 0.
        for (int r = 0; r < window->List->rowCount(); ++r)
            if (window->List->item(r, 0)->text() == "newcomer1")
                row = r;
        QVERIFY(row >= 0);
        // Column 1 holds each login's role as a combo box; newcomer1 starts at "No access".
        auto* box = qobject_cast<QComboBox*>(window->List->cellWidget(row, 1));
        QCOMPARE(box->currentText(), QString("No access"));
        box->setCurrentText("Teacher");
        QVERIFY(window->ApplyButton->isEnabled());
        window->ApplyButton->click();
        // After Apply the status reports one changed login, and Apply is disabled again until the
        // next change.
        QVERIFY(window->StatusLabel->text().startsWith("1 login changed"));
        QVERIFY(!window->ApplyButton->isEnabled());
        window->CloseButton->click();
    });
    form.mnuToolsStaffAccess->trigger();
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('\n')));
    QString role;
    // The role is read back from the server's members. It is optional, and the login counts only
    // when one is set.
    for (const serverroles::Member& m : serverroles::members(*DbConnection))
        if (m.login == "newcomer1" && m.role)
            role = staffRoleName(*m.role);
    QCOMPARE(role, QString("Teacher"));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestForm1Server)
#include "tst_form1server.moc"

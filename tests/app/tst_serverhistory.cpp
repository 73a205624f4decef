// The history's windows on a register kept on a PostgreSQL server (a
// throw-away cluster): a student deleted from the main list comes back whole
// from Edit ▸ Recently Deleted, and Help ▸ About tells the history's size.
#include "connection.h"
#include "environment.h"
#include "form1.h"
#include "frmrecentlydeleted.h"
#include "history.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "scriptedinteraction.h"
#include "testserver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

// Qt Test runs initTestCase once, then each test slot between init and cleanup; each of the two
// cases builds its own database and window.
class TestServerHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deletedStudentIsRestoredFromTheMenu();
    void aboutShowsTheHistorySize();

private:
    // A fresh register on the server, holding three students, chosen for the run.
    void prepare();
    // Created once for the whole run; each case asks it for a new database in prepare.
    std::unique_ptr<TestServer> m_server;
    // Both folders live as long as the test object, so the paths put into the environment stay
    // valid for every case.
    QTemporaryDir m_appData;
    QTemporaryDir m_settings;
    // Replaced in init, so answers and modal handlers queued by one case never reach the next.
    std::unique_ptr<ScriptedInteraction> m_ui;
};

void TestServerHistory::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    // No server is a failure, never a skip.
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    qputenv("CORVANE_APPDATA", m_appData.path().toUtf8());
    qputenv("CORVANE_SETTINGS_FILE", (m_settings.path() + "/settings.ini").toUtf8());
    env::setRandomSource([](unsigned) { return 0.5; }); // no home page
}

void TestServerHistory::init()
{
    m_ui = std::make_unique<ScriptedInteraction>();
    // With the ended state and the connection reset, no case inherits what the previous one left.
    resetApplicationEnded();
    DbConnection.reset();
}

void TestServerHistory::cleanup()
{
    // Cached rows, the connection and the instance lock are let go, and the database variable is
    // removed so it cannot point a later case at this case's database.
    releaseCachedRows();
    DbConnection.reset();
    releaseInstanceLock();
    qunsetenv("CORVANE_DATABASE");
    m_ui.reset();
}

void TestServerHistory::prepare()
{
    const QString uri = m_server->createDatabase();
    // qFatal stops the whole run, not just the case, since no later step can work without a
    // database.
    if (uri.isEmpty())
        qFatal("no database on the test server: %s", qPrintable(m_server->error()));
    auto conn = Connection::openServer(uri);
    // Ann Smith, Cy Young and Bob O'Neil; the doubled quote is the SQL escape for the apostrophe.
    conn->exec("INSERT INTO Students ([First Name], [Last Name], [Student ID]) VALUES "
               "('Ann', 'Smith', 'S-1'), ('Cy', 'Young', 'S-2'), ('Bob', 'O''Neil', 'S-3')");
    // Form_Load opens the database named here, which the case then checks is the server.
    qputenv("CORVANE_DATABASE", uri.toUtf8());
}

void TestServerHistory::deletedStudentIsRestoredFromTheMenu()
{
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(DbConnection && DbConnection->isServer());
    form.show(); // what it deletes is named after it while it is shown
    // Smith gets a guardian link and an attendance row, so the deletion has dependent rows for the
    // window to count and restore.
    const qint64 id =
        DbConnection->scalar("SELECT ID FROM Students WHERE [Last Name] = 'Smith'").toLongLong();
    const qint64 guardian =
        DbConnection->scalar("INSERT INTO Guardians ([First Name]) VALUES ('Gail') RETURNING ID")
            .toLongLong();
    DbConnection->exec("INSERT INTO [Students and Guardians] (StudentID, GuardianID, Relationship) "
                       "VALUES (?, ?, 'Aunt')",
                       {id, guardian});
    DbConnection->exec("INSERT INTO [Student Attendance] (Student, Status) VALUES (?, 'Late')",
                       {id});
    form.SearchBox->setText("smith");
    QTRY_COMPARE(listedNames(form), QStringList{"Ann Smith"});
    // The Yes answers the delete confirmation; with three students and one deleted, two stay
    // listed.
    m_ui->messageAnswers = {MsgResult::Yes};
    form.PushButton3_Click(); // "Delete"
    QCOMPARE(listedNames(form).size(), 2);
    QCOMPARE(
        DbConnection->scalar("SELECT Origin FROM History WHERE [Action] = 'delete'").toString(),
        QString("main list"));
    // Another desk takes the student's attendance away as well.
    QVERIFY(m_server->psql(DbConnection->scalar("SELECT current_database()").toString(),
                           "DELETE FROM \"Student Attendance\" WHERE \"Student\" = " +
                               QString::number(id)));

    // Runs when the Recently Deleted window opens modally; it checks the one deleted entry, then
    // restores it from inside the window, which then lists nothing.
    m_ui->modalHandlers.push_back([&](QWidget* shown) {
        auto* w = qobject_cast<frmRecentlyDeleted*>(shown);
        QVERIFY(w);
        QCOMPARE(w->List->rowCount(), 1);
        QCOMPARE(w->List->item(0, 1)->text(), QString("Smith, Ann"));
        QCOMPARE(w->List->item(0, 2)->text(), QString("S-1"));
        QCOMPARE(w->List->item(0, 3)->text(), QString("1")); // its guardian link
        QCOMPARE(w->List->item(0, 4)->text(), QString("1")); // its attendance
        w->RestoreButton->click();
        QCOMPARE(w->List->rowCount(), 0);
    });
    form.mnuEditRecentlyDeleted->trigger();
    QVERIFY(m_ui->errors().isEmpty());
    QCOMPARE(listedNames(form).size(), 3);
    QCOMPARE(
        DbConnection->scalar("SELECT [Student ID] FROM Students WHERE ID = ?", {id}).toString(),
        QString("S-1"));
    QCOMPARE(DbConnection->scalar("SELECT Status FROM [Student Attendance] WHERE Student = ?", {id})
                 .toString(),
             QString("Late"));
    QCOMPARE(
        DbConnection
            ->scalar("SELECT Relationship FROM [Students and Guardians] WHERE StudentID = ?", {id})
            .toString(),
        QString("Aunt"));
    // The newest history entry is the restore, tagged with the window it came from.
    QCOMPARE(DbConnection->scalar("SELECT Origin FROM History ORDER BY ID DESC LIMIT 1").toString(),
             QString("recently deleted window"));
}

void TestServerHistory::aboutShowsTheHistorySize()
{
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    // The About text must state the same entry count as sizeOf and the server's major version.
    const QString about = aboutText(form, *m_ui);
    QCOMPARE(history::sizeOf(*DbConnection).entries, 3); // the three students added
    QVERIFY2(about.contains("History of changes: 3 entries, "), qPrintable(about));
    QVERIFY2(about.contains("PostgreSQL 15"), qPrintable(about));
}

QTEST_MAIN(TestServerHistory)
#include "tst_serverhistory.moc"

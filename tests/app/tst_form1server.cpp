// The main window on a register kept on a PostgreSQL server (a throw-away
// cluster): start-up, the list, search, edit and delete, and a change made
// at another desk.
#include "appinfo.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "flatedit.h"
#include "form1.h"
#include "frmstudentinformation.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "scriptedinteraction.h"
#include "startup.h"
#include "testserver.h"

#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

class TestForm1Server : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsOnTheServerAndSaysSo();
    void searchEditAndDeleteWorkOnTheServer();
    void reloadShowsAnEditFromAnotherDesk();
    void unreachableServerAtStartIsToldAndCanBeLeft();
    void connectFromTheMenuAndBackToTheFile();

private:
    // A fresh register on the server, holding three students, chosen for the run.
    QString prepare();
    std::unique_ptr<TestServer> m_server;
    QTemporaryDir m_appData;
    QTemporaryDir m_settings;
    std::unique_ptr<ScriptedInteraction> m_ui;
};

void TestForm1Server::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    qputenv("CORVANE_APPDATA", m_appData.path().toUtf8());
    qputenv("CORVANE_SETTINGS_FILE", (m_settings.path() + "/settings.ini").toUtf8());
    env::setRandomSource([](unsigned) { return 0.5; }); // no home page
}

void TestForm1Server::init()
{
    m_ui = std::make_unique<ScriptedInteraction>();
    resetApplicationEnded();
    DbConnection.reset();
}

void TestForm1Server::cleanup()
{
    releaseCachedRows();
    DbConnection.reset();
    releaseInstanceLock();
    qunsetenv("CORVANE_DATABASE");
    m_ui.reset();
}

QString TestForm1Server::prepare()
{
    const QString uri = m_server->createDatabase();
    if (uri.isEmpty())
        qFatal("no database on the test server: %s", qPrintable(m_server->error()));
    auto conn = Connection::openServer(uri);
    conn->exec("INSERT INTO Students ([First Name], [Last Name], [Date of Birth]) VALUES "
               "('Ann', 'Smith', '2011-11-01'), ('Cy', 'Young', '2011-01-11')");
    conn->exec("INSERT INTO Students ([First Name], [Last Name], City) VALUES "
               "('Bob', 'O''Neil', 'Dublin')");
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
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smith", "Cy Young"}));
    // No register file is made beside the program when it works on a server.
    QVERIFY(!QFile::exists(env::databasePath()));
    QVERIFY(!form.mnuFileBackUp->isEnabled());
    QVERIFY(!form.mnuFileRestore->isEnabled());
    const QString about = aboutText(form, *m_ui);
    QVERIFY2(about.contains("PostgreSQL 15"), qPrintable(about));
    QVERIFY(about.contains(database));
    // The roll call says it works on a file only, rather than failing.
    m_ui->prompts.clear();
    form.mnuTakeAttendance->trigger();
    QCOMPARE(m_ui->messages().size(), 1);
    QVERIFY(m_ui->messages()[0].startsWith("Taking a class's attendance works on a register file"));
    QVERIFY(m_ui->errors().isEmpty());
}

void TestForm1Server::searchEditAndDeleteWorkOnTheServer()
{
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    m_ui->inputAnswers = {"DUBLIN"};
    form.PushButton7_Click();
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil"}));
    form.PushButton7_Click(); // Show All
    m_ui->inputAnswers = {"2011"};
    form.PushButton7_Click();
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Cy Young"}));
    form.DataGrid1->selectRow(1); // Cy Young
    m_ui->modalHandlers.push_back([](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QCOMPARE(student->FlatEdit1[0]->text(), QString("Cy"));
        student->FlatEdit1[1]->setText("Youngblood");
        student->PushButton2->click(); // "Save and Exit"
    });
    form.PushButton2_Click();
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Cy Youngblood"}));
    QCOMPARE(DbConnection->scalar("SELECT count(*) FROM Students WHERE [Last Name] = 'Youngblood'")
                 .toInt(),
             1);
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
    auto otherDesk = Connection::openServer(uri);
    otherDesk->exec("UPDATE Students SET [Last Name] = 'Smythe' WHERE [First Name] = 'Ann'");
    form.BindToGrid(QString());
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smythe", "Cy Young"}));
}

void TestForm1Server::unreachableServerAtStartIsToldAndCanBeLeft()
{
    qputenv("CORVANE_DATABASE",
            "postgresql://corvane@/none?host=" + m_appData.path().toUtf8() + "/nowhere&port=1");
    m_ui->messageAnswers = {MsgResult::Cancel};
    Form1 form;
    QVERIFY(!form.Form_Load());
    QCOMPARE(m_ui->prompts.size(), 1);
    QVERIFY2(m_ui->prompts[0].text.startsWith("The database server cannot be reached: "),
             qPrintable(m_ui->prompts[0].text));
    QVERIFY(m_ui->prompts[0].buttons == MsgButtons::RetryCancel);
    QVERIFY(!QFile::exists(env::databasePath()));
}

// File ▸ Connect to Server… switches the open window to the server and keeps
// the address (never its password) for the next start; File ▸ Use Local File
// goes back to the file. A server that cannot be reached leaves the register
// in use open.
void TestForm1Server::connectFromTheMenuAndBackToTheFile()
{
    const QString uri = prepare();
    qunsetenv("CORVANE_DATABASE");
    const QString settings = m_settings.path() + "/settings.ini";
    QFile::remove(settings);
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(DbConnection && !DbConnection->isServer());
    QCOMPARE(listedNames(form), QStringList());
    QVERIFY(!form.mnuFileUseLocalFile->isEnabled());

    // A password typed into the address is used once and stored nowhere.
    QUrl withPassword(uri);
    withPassword.setPassword("not-kept");
    m_ui->inputAnswers.push_back(withPassword.toString());
    form.mnuFileConnectServer->trigger();
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors().join('|')));
    QVERIFY(DbConnection && DbConnection->isServer());
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smith", "Cy Young"}));
    QVERIFY(form.windowTitle().startsWith("Corvane — "));
    QVERIFY(!form.mnuFileBackUp->isEnabled());
    QVERIFY(form.mnuFileUseLocalFile->isEnabled());
    const QByteArray stored = [&] {
        QFile f(settings);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QVERIFY2(stored.contains("Server="), stored.constData());
    QVERIFY2(!stored.contains("not-kept"), stored.constData());
    QCOMPARE(startup::serverAddress(), withoutPassword(withPassword.toString()));

    // The next start opens the server without being told.
    {
        Form1 second;
        releaseInstanceLock();
        QVERIFY(second.Form_Load());
        QVERIFY(DbConnection && DbConnection->isServer());
        QCOMPARE(listed(second), 3);
    }

    form.mnuFileUseLocalFile->trigger();
    QVERIFY(DbConnection && !DbConnection->isServer());
    QCOMPARE(listedNames(form), QStringList());
    QCOMPARE(form.windowTitle(), QString("Corvane"));
    QVERIFY(form.mnuFileBackUp->isEnabled());
    QCOMPARE(startup::serverAddress(), QString());

    // Nobody answers there: said, and the file stays open.
    m_ui->prompts.clear();
    m_ui->inputAnswers.push_back("postgresql://nobody@127.0.0.1:1/nothing?connect_timeout=2");
    form.mnuFileConnectServer->trigger();
    QVERIFY(DbConnection && !DbConnection->isServer());
    QVERIFY2(m_ui->messages().join('|').contains("The database server cannot be reached"),
             qPrintable(m_ui->messages().join('|')));
    QCOMPARE(startup::serverAddress(), QString());
}

QTEST_MAIN(TestForm1Server)
#include "tst_form1server.moc"

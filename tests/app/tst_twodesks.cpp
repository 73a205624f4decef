// Two desks on one register kept on a PostgreSQL server (a throw-away
// cluster): this test is one desk, with its windows; the other desk is a
// second process (corvane_otherdesk) with windows of its own, on its own
// connection.
#include "connection.h"
#include "flatedit.h"
#include "form1.h"
#include "frmstudentinformation.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "runningprogram.h"
#include "scriptedinteraction.h"
#include "testserver.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// What the other desk's process did.
struct DeskRun {
    int code = -1;
    QString out;
};

QString lastNameOf(Connection& conn, int id)
{
    return conn.scalar("SELECT [Last Name] FROM Students WHERE ID = ?", {id}).toString();
}

FlatEdit* box(frmStudentInformation& student, const QString& field)
{
    for (FlatEdit* b : student.FlatEdit1)
        if (b->tag() == field)
            return b;
    return nullptr;
}

} // namespace

class TestTwoDesks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listShowsAnEditSavedAtTheOtherDesk();
    void sameStudentSavedAtBothDesks_data();
    void sameStudentSavedAtBothDesks();
    void studentDeletedAtTheOtherDeskWhileOpenHere();

private:
    // A fresh register on the server: Ann Smith (ID 1), Bob O'Neil (2), Cy
    // Young (3), then `more` students of one family; chosen for both desks.
    QString prepare(int more = 0);
    // Starts the other desk on the register with the given work.
    std::unique_ptr<QProcess> startOtherDesk(const QStringList& work);
    DeskRun otherDesk(const QStringList& work);
    static QString programFolderFile();
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ProgramFixture> m_desk;
    QTemporaryDir m_otherFolder;
    QString m_uri;
};

void TestTwoDesks::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    QVERIFY2(QFile::exists(programFolderFile()), qPrintable(programFolderFile()));
}

void TestTwoDesks::init()
{
    m_desk = std::make_unique<ProgramFixture>();
}

void TestTwoDesks::cleanup()
{
    m_desk.reset();
    qunsetenv("CORVANE_DATABASE");
}

QString TestTwoDesks::prepare(int more)
{
    m_uri = m_server->createDatabase();
    if (m_uri.isEmpty())
        qFatal("no database on the test server: %s", qPrintable(m_server->error()));
    auto conn = Connection::openServer(m_uri);
    conn->exec("INSERT INTO Students ([First Name], [Last Name], City) VALUES "
               "('Ann', 'Smith', 'Leeds'), ('Bob', 'O''Neil', 'Dublin'), "
               "('Cy', 'Young', 'York')");
    if (more > 0)
        conn->exec("INSERT INTO Students ([First Name], [Last Name]) SELECT 'Kid' || "
                   "lpad(n::text, 5, '0'), 'Many' FROM generate_series(1, ?) AS n",
                   {more});
    qputenv("CORVANE_DATABASE", m_uri.toUtf8());
    return m_uri;
}

QString TestTwoDesks::programFolderFile()
{
    return env::programFolder() + "/corvane_otherdesk";
}

std::unique_ptr<QProcess> TestTwoDesks::startOtherDesk(const QStringList& work)
{
    QProcessEnvironment environment =
        programEnvironment(m_otherFolder.path(), m_otherFolder.path() + "/settings.ini");
    environment.insert("CORVANE_DATABASE", m_uri);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(programFolderFile(), work);
    return process;
}

DeskRun TestTwoDesks::otherDesk(const QStringList& work)
{
    auto process = startOtherDesk(work);
    DeskRun run;
    if (!process->waitForFinished(120000) || process->exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process->exitCode();
    run.out = QString::fromUtf8(process->readAllStandardOutput());
    return run;
}

// The main list keeps a large selection's rows while the register is
// unchanged; a change saved at another desk must make it read afresh.
void TestTwoDesks::listShowsAnEditSavedAtTheOtherDesk()
{
    prepare(6000);
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(listedNames(form).contains("Ann Smith"));
    const auto loaded = form.StudentRecord->rows();
    form.BindToGrid(QString());
    QVERIFY2(form.StudentRecord->rows() == loaded, "the unchanged list was read again");

    const DeskRun other = otherDesk({"edit", "1", "Last Name", "Smythe"});
    QCOMPARE(other.code, 0);
    form.BindToGrid(QString());
    const QStringList names = listedNames(form);
    QVERIFY(names.contains("Ann Smythe"));
    QVERIFY(!names.contains("Ann Smith"));
    QCOMPARE(names.size(), 6003);

    // A student the other desk deletes leaves this desk's list as well.
    QCOMPARE(otherDesk({"delete", "3"}).code, 0);
    form.BindToGrid(QString());
    QVERIFY(!listedNames(form).contains("Cy Young"));
    QCOMPARE(listed(form), 6002);
}

void TestTwoDesks::sameStudentSavedAtBothDesks_data()
{
    // Whether the other desk's save is committed before this desk saves, or
    // is still being written while this desk saves.
    QTest::addColumn<bool>("meanwhile");
    QTest::newRow("other desk saved first") << false;
    QTest::newRow("other desk saving at the same moment") << true;
}

// Both desks open Ann; the other saves first. This desk's save is refused
// with a clear message, what was typed here stays on screen, and the other
// desk's save is what the server holds.
void TestTwoDesks::sameStudentSavedAtBothDesks()
{
    QFETCH(bool, meanwhile);
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    MoveRecordsetToCondition("ID = 1", form.StudentRecord.get());
    QString typedAfter;
    int otherCode = -1;
    m_desk->ui.modalHandlers.push_back([&](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QVERIFY(student);
        QCOMPARE(box(*student, "Last Name")->text(), QString("Smith"));
        box(*student, "Last Name")->setText("Smithson");
        box(*student, "City")->setText("Hull");
        std::unique_ptr<QProcess> other =
            startOtherDesk({meanwhile ? "edit-held" : "edit", "1", "Last Name", "Smythe"});
        if (meanwhile) {
            // Its save is written and not yet committed; it commits once
            // this desk's save waits for the row.
            QVERIFY(other->waitForReadyRead(120000));
            QCOMPARE(QString::fromUtf8(other->readLine()).trimmed(), QString("holding"));
        } else {
            QVERIFY(other->waitForFinished(120000));
        }
        student->PushButton3->click(); // "Save": the window stays open
        QVERIFY(other->state() == QProcess::NotRunning || other->waitForFinished(120000));
        otherCode = other->exitCode();
        typedAfter = box(*student, "Last Name")->text() + "|" + box(*student, "City")->text();
        student->PushButton9->click(); // "Close"
    });
    form.PushButton2_Click();
    QCOMPARE(otherCode, 0);
    const QStringList errors = m_desk->ui.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("changed or deleted by someone else"), qPrintable(errors[0]));
    QCOMPARE(typedAfter, QString("Smithson|Hull"));
    auto server = Connection::openServer(m_uri);
    QCOMPARE(lastNameOf(*server, 1), QString("Smythe"));
    QCOMPARE(server->scalar("SELECT City FROM Students WHERE ID = 1").toString(), QString("Leeds"));
    // Reloaded, this desk's list shows what the server holds.
    QVERIFY(listedNames(form).contains("Ann Smythe"));
}

// The other desk deletes Bob while he is open here: saving says so plainly,
// nothing is written back, and the program goes on.
void TestTwoDesks::studentDeletedAtTheOtherDeskWhileOpenHere()
{
    prepare();
    Form1 form;
    QVERIFY(form.Form_Load());
    MoveRecordsetToCondition("ID = 2", form.StudentRecord.get());
    QString typedAfter;
    m_desk->ui.modalHandlers.push_back([&](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QVERIFY(student);
        box(*student, "City")->setText("Cork");
        const DeskRun other = otherDesk({"delete", "2"});
        QCOMPARE(other.code, 0);
        student->PushButton2->click(); // "Save and Exit": refused, the window stays
        typedAfter = box(*student, "City")->text();
        QVERIFY(student->isVisible());
        student->PushButton9->click(); // "Close"
    });
    form.PushButton2_Click();
    const QStringList errors = m_desk->ui.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("changed or deleted by someone else"), qPrintable(errors[0]));
    QCOMPARE(typedAfter, QString("Cork"));
    auto server = Connection::openServer(m_uri);
    QCOMPARE(server->scalar("SELECT count(*) FROM Students WHERE ID = 2 OR City = 'Cork'").toInt(),
             0);
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Cy Young"}));
    // This desk goes on working: another student is saved as usual.
    MoveRecordsetToCondition("ID = 3", form.StudentRecord.get());
    m_desk->ui.modalHandlers.push_back([&](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        box(*student, "City")->setText("Selby");
        student->PushButton2->click();
    });
    form.PushButton2_Click();
    QCOMPARE(m_desk->ui.errors().size(), 1);
    QCOMPARE(server->scalar("SELECT City FROM Students WHERE ID = 3").toString(), QString("Selby"));
}

QTEST_MAIN(TestTwoDesks)
#include "tst_twodesks.moc"

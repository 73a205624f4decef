// The student window's history: the button, the list of changes and undoing
// one, driven through the scripted interaction service, on a register file
// and on a server (a throw-away cluster).
#include "connection.h"
#include "flatedit.h"
#include "frmstudenthistory.h"
#include "frmstudentinformation.h"
#include "history.h"
#include "levelorder.h"
#include "schoolyears.h"
#include "scriptedinteraction.h"
#include "testdb.h"
#include "testserver.h"
#include "yearstep.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

// The register the window works on: a file, or a database on the server
// when `uri` names one.
struct Fixture {
    // Opened on the uri the server created for this row, or as the default TestDb, which is a file
    // register, when the uri is empty.
    TestDb db;
    // Holds the settings file pointed at below; it is removed together with the fixture.
    QTemporaryDir files;
    ScriptedInteraction ui;
    // Every open call in a test shows this same window object.
    frmStudentInformation window;
    explicit Fixture(const QString& uri = QString()) : db(uri.isEmpty() ? TestDb() : TestDb(uri))
    {
        // Points the settings at a file in this fixture's own folder, so no test reads settings
        // another test left. This is set before any window is shown.
        qputenv("CORVANE_SETTINGS_FILE", (files.path() + "/settings.ini").toUtf8());
        // Called on the register's connection before the test writes anything to it.
        history::identifyProgram(*db.conn());
    }
    void open(qint64 id, const std::function<void(frmStudentInformation&)>& body)
    {
        window.SelectedID = QString::number(id);
        // Queues body as the handler for the next modal showing. The handler holds body by
        // reference, and body lives until showModal returns.
        ui.modalHandlers.push_back([&](QWidget*) { body(window); });
        interaction().showModal(&window, nullptr);
    }
    QString city(qint64 id)
    {
        // Reads City straight from the table, so the check does not rest on what the window shows.
        return db.scalar("SELECT City FROM Students WHERE ID = ?", {id}).toString();
    }
};

QPushButton* revertButton(frmStudentHistory& h, int row)
{
    // A history row's revert button is the widget in column 5 of that row. The result is null if
    // the cell holds no widget or a widget that is not a push button.
    return qobject_cast<QPushButton*>(h.List->cellWidget(row, 5));
}

} // namespace

class TestStudentHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void historyButtonSitsRightOfClose();
    void saveIsRecordedAndRevertedFromTheWindow_data();
    void saveIsRecordedAndRevertedFromTheWindow();
    void revertAsksWhenChangedSince_data();
    void revertAsksWhenChangedSince();
    void linksAttendanceAndMoneyAreListed_data();
    void linksAttendanceAndMoneyAreListed();
    void levelAndRoomByYearAreListed_data();
    void levelAndRoomByYearAreListed();

private:
    void addEngines();
    // Where the row's register lives: empty for a file, else a new database
    // on the server.
    QString registerUri();
    // Started once, in initTestCase, for the whole run. Each server row gets a fresh database from
    // it.
    std::unique_ptr<TestServer> m_server;
};

void TestStudentHistory::initTestCase()
{
    // Starting the server is checked once here, before any row that needs it runs.
    m_server = std::make_unique<TestServer>();
    // No server is a failure, never a skip.
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
}

void TestStudentHistory::addEngines()
{
    // A test fed by this runs twice, on a file register and on a server database. registerUri
    // reads its "server" column.
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

QString TestStudentHistory::registerUri()
{
    // QFETCH needs a "server" column in the current data table. Only tests whose _data adds one
    // may call this.
    QFETCH(bool, server);
    if (!server)
        return QString();
    const QString uri = m_server->createDatabase();
    // qFatal ends the whole run, not just this row.
    if (uri.isEmpty())
        qFatal("no database on the test server: %s", qPrintable(m_server->error()));
    return uri;
}

void TestStudentHistory::historyButtonSitsRightOfClose()
{
    Fixture fx;
    // PushButton9 is Close. History must match its size and top, start right of it and end inside
    // the window.
    const QRect close = fx.window.PushButton9->geometry();
    const QRect history = fx.window.HistoryButton->geometry();
    QCOMPARE(fx.window.HistoryButton->text(), QString("History"));
    QCOMPARE(history.size(), close.size());
    QCOMPARE(history.top(), close.top());
    QVERIFY(history.left() > close.right());
    QVERIFY(history.right() < fx.window.width());
}

void TestStudentHistory::saveIsRecordedAndRevertedFromTheWindow_data()
{
    addEngines();
}

void TestStudentHistory::saveIsRecordedAndRevertedFromTheWindow()
{
    Fixture fx(registerUri());
    const qint64 id = fx.db.addStudent({{"First Name", "Ann"}, {"City", "Lyon"}});
    fx.open(id, [&](frmStudentInformation& w) {
        // The box at index 7 holds City.
        w.FlatEdit1[7]->setText("Nantes"); // City
        w.PushButton3->click();            // "Save"
    });
    QCOMPARE(fx.city(id), QString("Nantes"));
    // Nothing else changed, so the save is one entry, named after the window.
    const auto entries = history::forStudent(*fx.db.conn(), id);
    QCOMPARE(entries.size(), 2); // the change, then the insert below it
    QCOMPARE(entries[0].field, QString("City"));
    QCOMPARE(entries[0].origin, QString("student window"));
    QCOMPARE(entries[1].action, QString("insert"));

    fx.open(id, [&](frmStudentInformation& w) {
        // Queued inside the student window's handler, so it runs for the next modal showing. That
        // showing is the history window the click below opens.
        fx.ui.modalHandlers.push_back([&](QWidget* shown) {
            auto* h = qobject_cast<frmStudentHistory*>(shown);
            QVERIFY(h);
            QCOMPARE(h->List->rowCount(), 2);
            // The columns are: 1 field, 2 old value, 3 new value, 4 origin, 5 revert button.
            QCOMPARE(h->List->item(0, 1)->text(), QString("City"));
            QCOMPARE(h->List->item(0, 2)->text(), QString("Lyon"));
            QCOMPARE(h->List->item(0, 3)->text(), QString("Nantes"));
            // On a server the login that made it is named beside the window.
            const QString by =
                fx.db.conn()->isServer() ? QStringLiteral(", ") + entries[0].user : QString();
            // A file register records no user and a server does. The undo row is expected to carry
            // the same login.
            QCOMPARE(entries[0].user.isEmpty(), !fx.db.conn()->isServer());
            QCOMPARE(h->List->item(0, 4)->text(), QString("student window") + by);
            // Reverting row 0 writes Lyon back as a new entry, so 2 rows become 3. Row 0 is now
            // Lyon with the history window as its origin.
            revertButton(*h, 0)->click();
            // The undo is listed first now, and can itself be undone.
            QCOMPARE(h->List->rowCount(), 3);
            QCOMPARE(h->List->item(0, 3)->text(), QString("Lyon"));
            QCOMPARE(h->List->item(0, 4)->text(), QString("history window") + by);
            QVERIFY(revertButton(*h, 0)->isEnabled());
        });
        // The queued handler runs while the history window is open. When it returns, the student
        // window must already show the reverted value.
        w.HistoryButton->click();
        // The window shows the value put back.
        QCOMPARE(w.FlatEdit1[7]->text(), QString("Lyon"));
    });
    // The revert reached the register, not only the window.
    QCOMPARE(fx.city(id), QString("Lyon"));
    QVERIFY(fx.ui.errors().isEmpty());
}

void TestStudentHistory::revertAsksWhenChangedSince_data()
{
    // Adds its own "server" column, because each row also carries the answer and the City it
    // should end with.
    QTest::addColumn<bool>("server");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("expected");
    // Four rows in all: file and server, each answered Yes and then No.
    for (const bool server : {false, true}) {
        const QByteArray engine = server ? "server: " : "file: ";
        QTest::newRow(engine + "yes") << server << MsgResult::Yes << "Lyon";
        QTest::newRow(engine + "no") << server << MsgResult::No << "Brest";
    }
}

void TestStudentHistory::revertAsksWhenChangedSince()
{
    QFETCH(MsgResult, answer);
    QFETCH(QString, expected);
    Fixture fx(registerUri());
    const qint64 id = fx.db.addStudent({{"City", "Lyon"}});
    // The history, newest first, is row 0 Nantes to Brest and row 1 Lyon to Nantes.
    fx.db.conn()->exec("UPDATE Students SET City = 'Nantes' WHERE ID = ?", {id});
    fx.db.conn()->exec("UPDATE Students SET City = 'Brest' WHERE ID = ?", {id});
    // Built directly, not shown modally; the list is already filled when the constructor returns.
    frmStudentHistory h(fx.db.conn(), id);
    QCOMPARE(h.List->item(1, 2)->text(), QString("Lyon"));
    fx.ui.messageAnswers.push_back(answer);
    // Undoing row 1 would put Lyon back, but City now holds Brest, not the Nantes that entry
    // wrote, so one question is asked. Yes gives Lyon; No leaves Brest.
    revertButton(h, 1)->click();
    QCOMPARE(fx.ui.messages().size(), 1);
    QVERIFY2(fx.ui.messages()[0].contains("changed again since"), qPrintable(fx.ui.messages()[0]));
    QCOMPARE(fx.city(id), expected);
    // True only when the revert was carried out.
    QCOMPARE(h.changed(), answer == MsgResult::Yes);
}

void TestStudentHistory::linksAttendanceAndMoneyAreListed_data()
{
    addEngines();
}

void TestStudentHistory::linksAttendanceAndMoneyAreListed()
{
    Fixture fx(registerUri());
    const qint64 id = fx.db.addStudent({{"First Name", "Ann"}});
    const qint64 other = fx.db.addStudent({{"First Name", "Bob"}});
    const qint64 g = fx.db.addGuardian({{"First Name", "Gail"}});
    fx.db.insert("Students and Guardians", {{"StudentID", id}, {"GuardianID", g}});
    fx.db.insert("Student Attendance", {{"Student", id}, {"Status", "Late"}});
    const qint64 f = fx.db.insert("Financial", {{"StudentID", id}, {"Income", 10}});
    fx.db.insert("Financial", {{"StudentID", other}, {"Income", 99}});
    fx.db.conn()->exec("UPDATE Financial SET Income = 15 WHERE id = ?", {f});
    // A change to the guardian's own record belongs to the guardian.
    fx.db.conn()->exec("UPDATE Guardians SET City = 'Oslo' WHERE ID = ?", {g});
    // Of the nine writes above, five reach Ann's history. Bob's insert and his Financial row
    // belong to another student, and the guardian's insert and City change belong to the guardian.
    frmStudentHistory h(fx.db.conn(), id);
    QStringList shown;
    // Column 1 holds each entry's description.
    for (int r = 0; r < h.List->rowCount(); ++r)
        shown << h.List->item(r, 1)->text();
    // Newest first: the Income change from 10 to 15, its Financial insert, the attendance, the
    // guardian link, then Ann's own insert.
    QCOMPARE(shown, QStringList({"Financial entry: Income", "Financial entry added",
                                 "Attendance added", "Guardian link added", "Student added"}));
}

void TestStudentHistory::levelAndRoomByYearAreListed_data()
{
    addEngines();
}

// Each school year with the level and room the student had in it, the year
// under way as the student is now; a move to a new year undone is gone again.
void TestStudentHistory::levelAndRoomByYearAreListed()
{
    Fixture fx(registerUri());
    Connection& c = *fx.db.conn();
    const qint64 g1 = fx.db.insert("Levels", {{"Title", "Grade 1"}});
    const qint64 g2 = fx.db.insert("Levels", {{"Title", "Grade 2"}});
    // The level order is written inside a transaction that the test opens and commits itself.
    c.begin();
    // Grade 1 points on to g2 and Grade 2 carries room R2. The year step below moves the student
    // to exactly that level and room.
    years::saveLevelOrder(c,
                          {{g1, "Grade 1", 1, g2, false, {}}, {g2, "Grade 2", 2, 0, true, "R2"}});
    c.commit();
    const qint64 id =
        fx.db.addStudent({{"First Name", "Ann"}, {"Level", "Grade 1"}, {"Room", "A"}});
    const years::SchoolYear first = years::currentYear(c, QDate(2026, 9, 1));
    // Builds a new history window on each call, so every list reflects the register at that
    // moment. Each row reads year|level|room.
    const auto shown = [&] {
        frmStudentHistory h(fx.db.conn(), id);
        QStringList rows;
        for (int r = 0; r < h.YearList->rowCount(); ++r)
            rows << QStringList({h.YearList->item(r, 0)->text(), h.YearList->item(r, 1)->text(),
                                 h.YearList->item(r, 2)->text()})
                        .join(u'|');
        return rows;
    };
    QCOMPARE(shown(), QStringList({"2026-2027|Grade 1|A"}));
    // Passed unchanged to both takeYearStep and undoYearStep; it always returns an empty string.
    const auto made = [] { return QString(); };
    // Plans and takes the step into the year after first. Ann moves from Grade 1, room A, to Grade
    // 2, room R2.
    years::takeYearStep(c, years::planYearStep(c, years::yearAfter(first), QDate(2027, 8, 20)),
                        made);
    QCOMPARE(fx.db.scalar("SELECT Room FROM Students WHERE ID = ?", {id}).toString(),
             QString("R2"));
    QCOMPARE(shown(), QStringList({"2026-2027|Grade 1|A", "2027-2028|Grade 2|R2"}));
    // The undone step takes its year row away again and puts Level back.
    years::undoYearStep(c, made);
    QCOMPARE(shown(), QStringList({"2026-2027|Grade 1|A"}));
    QCOMPARE(fx.db.scalar("SELECT Level FROM Students WHERE ID = ?", {id}).toString(),
             QString("Grade 1"));
}

// QTEST_MAIN creates the application object that the widgets need, then runs every private slot.
QTEST_MAIN(TestStudentHistory)
#include "tst_studenthistory.moc"

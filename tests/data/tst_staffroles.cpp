// Staff roles on a real PostgreSQL cluster: what each login reads and writes
// through psql and through Corvane, as the server itself enforces it.
#include "apperror.h"
#include "connection.h"
#include "history.h"
#include "registerbackup.h"
#include "serverroles.h"
#include "serverschema.h"
#include "testserver.h"

#include <QtTest>
#include <memory>

using namespace corvane;
using corvane::test::TestServer;

// All slots share one server, one owner connection and one student, and they rely on Qt Test's
// declaration order: initTestCase makes the logins and the student,
// settingUpNeedsALoginThatMakesRoles gives alice, bob and carol their roles, and later slots
// expect the rows and roles that earlier ones left behind.
class TestStaffRoles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void settingUpNeedsALoginThatMakesRoles();
    void psqlSeesWhatTheRoleAllows_data();
    void psqlSeesWhatTheRoleAllows();
    void corvaneReadsItsRole_data();
    void corvaneReadsItsRole();
    void teacherThroughCorvane();
    void historyNamesTheLogin();
    void membersAndWithdrawing();
    void onlyTheOwnerGivesRoles();
    void anUpgradeKeepsTheRoles();
    void aLinkMadeAgainKeepsTheRolesView();
    void onlyOfficeCopiesTheWholeRegister_data();
    void onlyOfficeCopiesTheWholeRegister();

private:
    // Each call opens a new server connection as that login to the school database, so a role
    // change is seen by the next call.
    std::shared_ptr<Connection> as(const QString& login)
    {
        return Connection::openServer(m_server->uriAs(login, QStringLiteral("school")));
    }
    // Made in initTestCase and kept for the whole run, because every slot talks to the same
    // cluster.
    std::unique_ptr<TestServer> m_server;
    // The owner's connection, used to set up rows and roles and to check from outside what other
    // logins changed.
    std::shared_ptr<Connection> m_owner;
    // The ID of the student inserted in initTestCase, which every later read and history check
    // looks up; it is 0 until then.
    qint64 m_student = 0;
};

void TestStaffRoles::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    // The server's error text is empty when it came up, and it is printed if it did not.
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    // An owner that is no superuser (a superuser passes every grant), and
    // members of staff.
    for (const char* sql :
         {"CREATE ROLE own LOGIN", "CREATE ROLE alice LOGIN", "CREATE ROLE bob LOGIN",
          "CREATE ROLE carol LOGIN", "CREATE ROLE dave LOGIN", "CREATE DATABASE school OWNER own"})
        QVERIFY2(m_server->psql(QStringLiteral("postgres"), QString::fromLatin1(sql)),
                 qPrintable(m_server->error()));
    // The owner's connection is opened on the database created just above, and must report the
    // Owner role.
    m_owner = as(QStringLiteral("own"));
    QCOMPARE(m_owner->staffRole(), StaffRole::Owner);
    // The student carries a medical value, an insurance number and a note, so the role checks can
    // see whether each is shown or hidden.
    m_owner->exec(QStringLiteral("INSERT INTO Students (\"Last Name\", \"First Name\", Allergies, "
                                 "\"Insurance Number\", Notes) VALUES ('Okafor', 'Ada', 'peanuts', "
                                 "'INS-77', 'private note')"));
    // Taken as the highest ID straight after the insert.
    m_student = m_owner->scalar(QStringLiteral("SELECT max(ID) FROM Students")).toLongLong();
    // This one Financial row is what the owner later counts as 1 and a teacher as 0.
    m_owner->exec(QStringLiteral("INSERT INTO Financial (StudentID, Description, Income) VALUES "
                                 "(?, 'Term fee', 120)"),
                  {m_student});
}

// own starts without CREATEROLE, so setting up must fail with NotAllowed, and the message must
// name the exact ALTER ROLE statement that would allow it.
void TestStaffRoles::settingUpNeedsALoginThatMakesRoles()
{
    try {
        serverroles::setUp(*m_owner);
        QFAIL("roles were set up by a login that may not make them");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::NotAllowed);
        QVERIFY2(e.description().contains(QLatin1String("ALTER ROLE \"own\" CREATEROLE")),
                 qPrintable(e.description()));
    }
    // A refused setup must leave the roles not set up.
    QVERIFY(!serverroles::areSetUp(*m_owner));
    QVERIFY(
        m_server->psql(QStringLiteral("postgres"), QStringLiteral("ALTER ROLE own CREATEROLE")));
    serverroles::setUp(*m_owner);
    QVERIFY(serverroles::areSetUp(*m_owner));
    // The group name is built from the database name and the role, so the teacher group for the
    // school database reads "school teacher".
    QCOMPARE(serverroles::groupName(*m_owner, StaffRole::Teacher),
             QStringLiteral("school teacher"));
    // dave is deliberately left without a role, for the no-role rows below.
    serverroles::assign(*m_owner, QStringLiteral("alice"), StaffRole::Teacher);
    serverroles::assign(*m_owner, QStringLiteral("bob"), StaffRole::Accounts);
    serverroles::assign(*m_owner, QStringLiteral("carol"), StaffRole::Office);
    // Setting up again (as after an upgrade) keeps every member's role.
    serverroles::setUp(*m_owner);
}

// The output column is compared only when the statement is allowed and a text is given.
void TestStaffRoles::psqlSeesWhatTheRoleAllows_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("output"); // when allowed
    // The output defaults to empty, which means the printed result is not checked for that row.
    const auto row = [](const char* name, const char* login, const char* sql, bool allowed,
                        const char* output = "") {
        QTest::newRow(name) << QString::fromLatin1(login) << QString::fromLatin1(sql) << allowed
                            << QString::fromLatin1(output);
    };
    // A teacher: names and classes, attendance; nothing medical, no money,
    // no history, not even through the register's own tables.
    row("teacher: medical column", "alice", "SELECT \"Allergies\" FROM public.\"Students\"", false);
    // The teacher may not read the public Students table at all, not even the non-medical columns,
    // so every read goes through the corvane_teacher schema.
    row("teacher: whole students table", "alice", "SELECT * FROM public.\"Students\"", false);
    row("teacher: money", "alice", "SELECT * FROM \"Financial\"", false);
    row("teacher: fees", "alice", "SELECT * FROM \"Account Invoices\"", false);
    row("teacher: history", "alice", "SELECT * FROM \"History\"", false);
    row("teacher: view of everything", "alice", "SELECT * FROM public.\"Students Extended\"",
        false);
    row("teacher: guardians", "alice", "SELECT * FROM \"Guardians\"", false);
    row("teacher: names", "alice", "SELECT \"Last Name\" FROM corvane_teacher.\"Students\"", true,
        "Okafor");
    // The teacher's view keeps the medical and notes columns but leaves them NULL: coalesce turns
    // a NULL Allergies into "none" and a NULL Notes into "", so the output is exactly "none" only
    // when both are NULL.
    row("teacher: medical is null", "alice",
        "SELECT coalesce(\"Allergies\", 'none') || coalesce(\"Notes\", '') FROM "
        "corvane_teacher.\"Students Extended\"",
        true, "none");
    // The teacher's History view exists and can be read, but holds no rows.
    row("teacher: no history rows", "alice", "SELECT count(*) FROM corvane_teacher.\"History\"",
        true, "0");
    // The attendance table is named without a schema and the student is taken from the teacher's
    // own view; only the statement's success is checked.
    row("teacher: takes the roll", "alice",
        "INSERT INTO \"Student Attendance\" (\"Student\", \"Attendance Date\", \"Status\") "
        "SELECT max(\"ID\"), DATE '2026-09-01', 'Present' FROM corvane_teacher.\"Students\"",
        true);
    // The teacher's view of students cannot be written, not even a harmless column.
    row("teacher: changes a student", "alice",
        "UPDATE corvane_teacher.\"Students\" SET \"Room\" = 'B'", false);
    row("teacher: writes history", "alice",
        "INSERT INTO public.\"History\" (\"Table\", \"Action\") VALUES ('Students', 'insert')",
        false);
    // The levels' order and the school years serve the roll call and the
    // reports; the year step's own record of its moves is the office's.
    row("teacher: levels' order", "alice", "SELECT count(*) FROM public.\"Level Order\"", true,
        "0");
    // Only the right to read matters here; a count of 0 through the join is what this register
    // holds.
    row("teacher: school years", "alice",
        "SELECT count(*) FROM public.\"School Years\" JOIN public.\"Student Years\" ON true", true,
        "0");
    // Unlike the levels and years, the year step's record of moves stays closed to a teacher.
    row("teacher: year step's moves", "alice", "SELECT * FROM public.\"Year Step Students\"",
        false);
    row("accounts: school years", "bob", "SELECT count(*) FROM public.\"Student Years\"", true,
        "0");
    // Accounts: money and contacts, nothing medical.
    row("accounts: money", "bob", "SELECT \"Description\" FROM \"Financial\"", true, "Term fee");
    row("accounts: medical column", "bob", "SELECT \"Allergies\" FROM public.\"Students\"", false);
    // Accounts sees students through its own schema, where the insurance number is NULL and reads
    // as "none".
    row("accounts: medical is null", "bob",
        "SELECT coalesce(\"Insurance Number\", 'none') FROM corvane_accounts.\"Students\"", true,
        "none");
    row("accounts: contacts", "bob", "SELECT \"Last Name\" FROM corvane_accounts.\"Students\"",
        true, "Okafor");
    // Accounts has no attendance and no history, the mirror of a teacher having no money.
    row("accounts: attendance", "bob", "SELECT * FROM public.\"Student Attendance\"", false);
    row("accounts: history", "bob", "SELECT * FROM public.\"History\"", false);
    // Office: everything.
    row("office: medical", "carol", "SELECT \"Allergies\" FROM \"Students\"", true, "peanuts");
    // History already holds rows for Students from the insert in initTestCase; psql prints a
    // boolean true as "t".
    row("office: history", "carol",
        "SELECT count(*) > 0 FROM \"History\" WHERE \"Table\" = 'Students'", true, "t");
    // A login without a role sees nothing.
    row("no role: names", "dave", "SELECT \"Last Name\" FROM public.\"Students\"", false);
    // A login without a role is refused even through the teacher's schema.
    row("no role: teacher's view", "dave", "SELECT \"Last Name\" FROM corvane_teacher.\"Students\"",
        false);
}

void TestStaffRoles::psqlSeesWhatTheRoleAllows()
{
    QFETCH(QString, login);
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    QFETCH(QString, output);
    QString printed;
    // psqlAs returns whether the statement succeeded and leaves psql's output in printed, which is
    // shown when the outcome differs from the one expected.
    const bool ok = m_server->psqlAs(login, QStringLiteral("school"), sql, &printed);
    QVERIFY2(ok == allowed, qPrintable(printed));
    if (allowed && !output.isEmpty())
        QCOMPARE(printed, output);
    // A refusal must be PostgreSQL's own permission error, so a statement that fails for another
    // reason, such as a typo, does not pass as denied.
    if (!allowed)
        QVERIFY2(printed.contains(QLatin1String("permission denied")), qPrintable(printed));
}

void TestStaffRoles::corvaneReadsItsRole_data()
{
    QTest::addColumn<QString>("login");
    // The role travels as a plain int in the data table and is turned back into a StaffRole in the
    // test.
    QTest::addColumn<int>("given");
    QTest::newRow("owner") << QStringLiteral("own") << int(StaffRole::Owner);
    QTest::newRow("office") << QStringLiteral("carol") << int(StaffRole::Office);
    QTest::newRow("teacher") << QStringLiteral("alice") << int(StaffRole::Teacher);
    QTest::newRow("accounts") << QStringLiteral("bob") << int(StaffRole::Accounts);
}

void TestStaffRoles::corvaneReadsItsRole()
{
    QFETCH(QString, login);
    QFETCH(int, given);
    const auto role = StaffRole(given);
    const auto conn = as(login);
    // The role Corvane reads from the server must be the one given to that login.
    QCOMPARE(int(conn->staffRole()), given);
    // Every role reads the main list's rows through the same statement.
    Statement st(*conn, QStringLiteral("SELECT \"Student Name\", Allergies FROM [Students "
                                       "Extended] WHERE ID = ?"));
    // The same bracket-quoted statement is used for every role, so each one reads the main list
    // through its own views without changing the SQL.
    st.bindAll({m_student});
    QVERIFY(st.step());
    QCOMPARE(st.column(0).toString(), QStringLiteral("Ada Okafor"));
    // Allergies is NULL exactly when the role has no medical right, and history is kept exactly
    // when the role has the history right.
    QCOMPARE(st.column(1).isNull(), !rightsOf(role).medical);
    QCOMPARE(history::isKept(*conn), rightsOf(role).history);
}

void TestStaffRoles::teacherThroughCorvane()
{
    // A new teacher connection, separate from the owner's, so the owner's counts below are read
    // independently.
    const auto teacher = as(QStringLiteral("alice"));
    // Attendance is the teacher's to keep.
    teacher->exec(QStringLiteral("INSERT INTO [Student Attendance] (Student, [Attendance Date], "
                                 "Status) VALUES (?, '2026-09-02', 'Absent')"),
                  {m_student});
    // The teacher must see every attendance row of the student that the owner sees, including the
    // one just written.
    QCOMPARE(teacher
                 ->scalar(QStringLiteral("SELECT count(*) FROM [Student Attendance] WHERE "
                                         "Student = ?"),
                          {m_student})
                 .toInt(),
             m_owner
                 ->scalar(QStringLiteral("SELECT count(*) FROM [Student Attendance] WHERE "
                                         "Student = ?"),
                          {m_student})
                 .toInt());
    // Money reads as nothing at all; writes the role may not make are refused
    // plainly and change nothing.
    QCOMPARE(teacher->scalar(QStringLiteral("SELECT count(*) FROM Financial")).toInt(), 0);
    // Each statement writes where a teacher has no right: a medical column, money, and history.
    const QStringList refused = {
        QStringLiteral("UPDATE Students SET Allergies = 'none' WHERE ID = 1"),
        QStringLiteral("INSERT INTO Financial (StudentID, Description) VALUES (1, 'x')"),
        QStringLiteral("DELETE FROM History"),
    };
    for (const QString& sql : refused) {
        try {
            teacher->exec(sql);
            QFAIL(qPrintable(QStringLiteral("allowed: ") + sql));
        } catch (const AppError& e) {
            // Each refusal must come back as NotAllowed with a description that mentions Staff
            // Access, not as a general failure.
            QVERIFY2(e.kind() == AppError::Kind::NotAllowed, qPrintable(e.description()));
            QVERIFY2(e.description().contains(QLatin1String("Staff Access")),
                     qPrintable(e.description()));
        }
    }
    // Seen by the owner afterwards, the medical value and the one Financial row are unchanged.
    QCOMPARE(
        m_owner->scalar(QStringLiteral("SELECT Allergies FROM Students WHERE ID = ?"), {m_student})
            .toString(),
        QStringLiteral("peanuts"));
    QCOMPARE(m_owner->scalar(QStringLiteral("SELECT count(*) FROM Financial")).toInt(), 1);
}

void TestStaffRoles::historyNamesTheLogin()
{
    // carol's change is the one whose author the history must record.
    const auto office = as(QStringLiteral("carol"));
    office->exec(QStringLiteral("UPDATE Students SET Room = 'C4' WHERE ID = ?"), {m_student});
    const QVector<history::Entry> entries = history::forStudent(*m_owner, m_student);
    QHash<QString, QString> userOf; // what changed, by whom
    for (const history::Entry& e : entries)
        userOf.insert(e.table + QLatin1Char('/') + e.field + QLatin1Char('/') + e.action, e.user);
    QCOMPARE(userOf.value(QStringLiteral("Students/Room/update")), QStringLiteral("carol"));
    // The teacher's attendance inserts from the earlier slots must be recorded under alice.
    QCOMPARE(userOf.value(QStringLiteral("Student Attendance//insert")), QStringLiteral("alice"));
    // The student's insert in initTestCase must be recorded under the owner.
    QCOMPARE(userOf.value(QStringLiteral("Students//insert")), QStringLiteral("own"));
}

void TestStaffRoles::membersAndWithdrawing()
{
    QHash<QString, QString> roles;
    for (const serverroles::Member& m : serverroles::members(*m_owner))
        roles.insert(m.login, m.role ? staffRoleName(*m.role) : QStringLiteral("none"));
    QCOMPARE(roles.value(QStringLiteral("alice")), QStringLiteral("Teacher"));
    QCOMPARE(roles.value(QStringLiteral("bob")), QStringLiteral("Accounts"));
    QCOMPARE(roles.value(QStringLiteral("carol")), QStringLiteral("Office"));
    QCOMPARE(roles.value(QStringLiteral("dave")), QStringLiteral("none"));
    // The owner and the superuser login named corvane must not be listed among the members.
    QVERIFY(!roles.contains(QStringLiteral("own")));     // the owner
    QVERIFY(!roles.contains(QStringLiteral("corvane"))); // a superuser

    // Giving dave the Teacher role must let him read the teacher's view at once.
    serverroles::assign(*m_owner, QStringLiteral("dave"), StaffRole::Teacher);
    QString printed;
    QVERIFY2(
        m_server->psqlAs(QStringLiteral("dave"), QStringLiteral("school"),
                         QStringLiteral("SELECT \"Last Name\" FROM corvane_teacher.\"Students\""),
                         &printed),
        qPrintable(printed));
    // Moved to another role: the first one's rights go with it.
    serverroles::assign(*m_owner, QStringLiteral("dave"), StaffRole::Accounts);
    // Moving dave to Accounts must take away the teacher's right to read attendance.
    QVERIFY(!m_server->psqlAs(QStringLiteral("dave"), QStringLiteral("school"),
                              QStringLiteral("SELECT count(*) FROM \"Student Attendance\""),
                              &printed));
    // Passing no role removes dave's role, and with it the Accounts right to read money.
    serverroles::assign(*m_owner, QStringLiteral("dave"), std::nullopt);
    QVERIFY(!m_server->psqlAs(QStringLiteral("dave"), QStringLiteral("school"),
                              QStringLiteral("SELECT count(*) FROM \"Financial\""), &printed));
    // A login that does not exist must be refused with an AppError.
    QVERIFY_THROWS_EXCEPTION(
        AppError, serverroles::assign(*m_owner, QStringLiteral("nobody here"), StaffRole::Office));
}

void TestStaffRoles::onlyTheOwnerGivesRoles()
{
    const auto office = as(QStringLiteral("carol"));
    // An Office connection may not give a role through Corvane, and must be refused with
    // NotAllowed.
    try {
        serverroles::assign(*office, QStringLiteral("dave"), StaffRole::Office);
        QFAIL("an office login gave a role");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::NotAllowed);
    }
    QString printed;
    // Nor may the office login grant the office group itself through psql.
    QVERIFY(!m_server->psqlAs(QStringLiteral("carol"), QStringLiteral("school"),
                              QStringLiteral("GRANT \"school office\" TO dave"), &printed));
}

void TestStaffRoles::aLinkMadeAgainKeepsTheRolesView()
{
    // The teacher's connection is opened before the restart and kept open across it.
    const auto teacher = as(QStringLiteral("alice"));
    QVERIFY(m_server->stop());
    QVERIFY(m_server->start());
    // The first statement finds the link gone; the next makes it again and
    // reads through the teacher's views as before.
    try {
        // The failure of the first statement on the broken link is expected and swallowed; only
        // the statements after it are checked.
        teacher->scalar(QStringLiteral("SELECT 1"));
    } catch (const AppError&) {
    }
    // On the remade link the teacher still reads the student with Allergies NULL and sees no
    // money.
    QVERIFY(
        teacher->scalar(QStringLiteral("SELECT Allergies FROM Students WHERE ID = ?"), {m_student})
            .isNull());
    QCOMPARE(teacher->scalar(QStringLiteral("SELECT count(*) FROM Financial")).toInt(), 0);
}

// An upgrade may remake what the roles' views stand on; the owner's desk
// that makes it gives the roles their views again.
void TestStaffRoles::anUpgradeKeepsTheRoles()
{
    // The recorded schema version is set to 8; the checks below expect a teacher's connection to
    // leave it as it is and a new owner connection to bring it to the current version.
    m_owner->exec(QStringLiteral("UPDATE [Corvane Schema] SET \"Version\" = 8"));
    // A teacher's desk may not upgrade, and works on the register as it is.
    QCOMPARE(as(QStringLiteral("alice"))->staffRole(), StaffRole::Teacher);
    QCOMPARE(serverSchemaVersion(*m_owner), 8);
    // A new owner connection upgrades the register to the current version.
    const auto owner = as(QStringLiteral("own"));
    QCOMPARE(serverSchemaVersion(*owner), currentServerSchemaVersion());
    // After the upgrade a new teacher connection still has its role and its views: Allergies NULL,
    // and the last name readable.
    const auto teacher = as(QStringLiteral("alice"));
    QCOMPARE(teacher->staffRole(), StaffRole::Teacher);
    QVERIFY(
        teacher->scalar(QStringLiteral("SELECT Allergies FROM Students WHERE ID = ?"), {m_student})
            .isNull());
    QCOMPARE(
        teacher
            ->scalar(QStringLiteral("SELECT [Last Name] FROM Students WHERE ID = ?"), {m_student})
            .toString(),
        QStringLiteral("Okafor"));
}

// A backup, or the copy before an import, made by a role that reads only
// part of the register would be taken for the whole: it is refused.
void TestStaffRoles::onlyOfficeCopiesTheWholeRegister_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("allowed");
    // Only Office may copy the register; Teacher and Accounts are refused.
    QTest::newRow("teacher") << QStringLiteral("alice") << false;
    QTest::newRow("accounts") << QStringLiteral("bob") << false;
    QTest::newRow("office") << QStringLiteral("carol") << true;
}

void TestStaffRoles::onlyOfficeCopiesTheWholeRegister()
{
    QFETCH(QString, login);
    QFETCH(bool, allowed);
    QTemporaryDir dir;
    // The copy goes into a temporary directory, so whether the file exists afterwards shows
    // whether anything was written.
    const QString path = dir.filePath(QStringLiteral("copy.mdb"));
    const auto conn = as(login);
    try {
        // An allowed copy must leave the file in place; a refused one must fail with NotAllowed,
        // name the login's role in its description, and leave no file behind.
        writeRegisterFile(*conn, path);
        QVERIFY(allowed);
        QVERIFY(QFile::exists(path));
    } catch (const AppError& e) {
        QVERIFY2(!allowed, qPrintable(e.description()));
        QCOMPARE(e.kind(), AppError::Kind::NotAllowed);
        QVERIFY2(e.description().contains(staffRoleName(conn->staffRole())),
                 qPrintable(e.description()));
        QVERIFY(!QFile::exists(path));
    }
}

// QTEST_GUILESS_MAIN runs the slots with a core application and no GUI.
QTEST_GUILESS_MAIN(TestStaffRoles)
#include "tst_staffroles.moc"

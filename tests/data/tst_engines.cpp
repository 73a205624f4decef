// The data layer on both engines: the same cases on a SQLite file and on a
// real PostgreSQL server (a throw-away cluster), and what only the server has.
#include "apperror.h"
#include "connection.h"
#include "moddatabase.h"
#include "serverdialect.h"
#include "serverschema.h"
#include "testdb.h"
#include "testserver.h"

#include <QtTest>
#include <memory>

using namespace corvane;
using namespace corvane::test;

class TestEngines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void textAndPicturesRoundTripExactly_data();
    void textAndPicturesRoundTripExactly();
    void savedQueriesComputeTheirColumns_data();
    void savedQueriesComputeTheirColumns();
    void duplicateStudentIdIsRefused_data();
    void duplicateStudentIdIsRefused();
    void likeIgnoresCase_data();
    void likeIgnoresCase();
    void executeSqlCountsItsOwnRows_data();
    void executeSqlCountsItsOwnRows();
    void linkWrittenThroughViewIsReadBack_data();
    void linkWrittenThroughViewIsReadBack();
    void editAtAnotherDeskIsNotOverwritten_data();
    void editAtAnotherDeskIsNotOverwritten();
    void deleteAtAnotherDeskIsReported_data();
    void deleteAtAnotherDeskIsReported();
    void largeListSeesAChangeFromAnotherDesk_data();
    void largeListSeesAChangeFromAnotherDesk();
    void savedQueryOrderIsKept_data();
    void savedQueryOrderIsKept();

    void dialectRewritesOnlyWhatDiffers_data();
    void dialectRewritesOnlyWhatDiffers();
    void emptyDatabaseGetsTheSchemaOnce();
    void foreignDatabaseIsRefused();
    void passwordIsNeverKept_data();
    void passwordIsNeverKept();
    void serverGoneIsToldAndComesBack();

private:
    void addEngines();
    // A fresh register on the engine the row names; the second desk (when
    // wanted) is another connection to the same register.
    std::unique_ptr<TestDb> makeDb();
    ConnectionPtr secondDesk(const TestDb& db);
    std::unique_ptr<TestServer> m_server;
    QString m_lastUri;
};

void TestEngines::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    // No server is a failure, never a skip.
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
}

void TestEngines::addEngines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

std::unique_ptr<TestDb> TestEngines::makeDb()
{
    QFETCH(bool, server);
    if (!server)
        return std::make_unique<TestDb>();
    m_lastUri = m_server->createDatabase();
    if (m_lastUri.isEmpty())
        qFatal("no database on the test server: %s", qPrintable(m_server->error()));
    return std::make_unique<TestDb>(m_lastUri);
}

ConnectionPtr TestEngines::secondDesk(const TestDb& db)
{
    return db.conn()->isServer() ? Connection::openServer(m_lastUri) : Connection::open(db.path());
}

void TestEngines::textAndPicturesRoundTripExactly_data()
{
    addEngines();
}

void TestEngines::textAndPicturesRoundTripExactly()
{
    auto db = makeDb();
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    everyByte.append(everyByte); // a nul, a backslash and the high bytes, twice
    const QString text = QStringLiteral("Ñandú 'O''Neil' \"q\" \\ ?  漢字 🙂\n2nd line ");
    auto rs = SelectRecords("Students", db->conn(), "WHERE ID = 0", "*", 3, 3, 3);
    rs->addNew();
    rs->setValue("Last Name", text);
    rs->setValue("First Name", QString(""));
    rs->setValue("Date of Birth", QDate(1999, 12, 31));
    rs->setValue("Attachments", everyByte);
    rs->update();
    const qint64 id = rs->value("ID").toLongLong();
    QVERIFY(id > 0);
    auto back =
        SelectRecords("Students", db->conn(), "WHERE ID = " + QString::number(id), "*", 3, 3, 3);
    QCOMPARE(back->recordCount(), 1);
    QCOMPARE(back->value("Last Name").toString(), text);
    // The empty text is not null, and an untouched column is.
    QVERIFY(back->value("First Name").isValid());
    QCOMPARE(back->value("First Name").toString(), QString(""));
    QVERIFY(!back->value("Room").isValid());
    QCOMPARE(back->value("Date of Birth").toDate(), QDate(1999, 12, 31));
    QCOMPARE(back->value("Attachments").toByteArray(), everyByte);
    // An empty picture stays empty, not null.
    db->conn()->exec("UPDATE Students SET Attachments = ? WHERE ID = ?", {QByteArray("", 0), id});
    const QVariant empty = db->scalar("SELECT Attachments FROM Students WHERE ID = ?", {id});
    QVERIFY(empty.isValid());
    QCOMPARE(empty.toByteArray().size(), 0);
}

void TestEngines::savedQueriesComputeTheirColumns_data()
{
    addEngines();
}

void TestEngines::savedQueriesComputeTheirColumns()
{
    auto db = makeDb();
    db->addStudent(
        {{"Last Name", "Smith"}, {"First Name", "Ann"}, {"Date of Birth", QDate(2001, 1, 11)}});
    db->addStudent({{"First Name", "Solo"}});
    auto rs =
        SelectRecords("[Students Extended]", db->conn(), "ORDER BY [First Name]", "*", 3, 3, 3);
    QCOMPARE(rs->recordCount(), 2);
    QCOMPARE(rs->value("File As").toString(), QString("Smith, Ann"));
    QCOMPARE(rs->value("Student Name").toString(), QString("Ann Smith"));
    QCOMPARE(rs->value("DOBStr").toString(), QString("2001111"));
    rs->moveNext();
    QCOMPARE(rs->value("File As").toString(), QString("Solo"));
    QCOMPARE(rs->value("DOBStr").toString(), QString(""));
    // A change through the saved query reaches the table.
    rs->setValue("Room", QString("B2"));
    rs->update();
    QCOMPARE(db->scalar("SELECT Room FROM Students WHERE [First Name] = 'Solo'").toString(),
             QString("B2"));
}

void TestEngines::duplicateStudentIdIsRefused_data()
{
    addEngines();
}

void TestEngines::duplicateStudentIdIsRefused()
{
    auto db = makeDb();
    db->addStudent({{"First Name", "Ann"}, {"Student ID", "S-1"}});
    db->addStudent({{"First Name", "B"}, {"Student ID", ""}});
    db->addStudent({{"First Name", "C"}, {"Student ID", ""}});
    auto rs = SelectRecords("Students", db->conn(), "WHERE ID = 0", "*", 3, 3, 3);
    rs->addNew();
    rs->setValue("First Name", "Bob");
    rs->setValue("Student ID", "S-1");
    try {
        rs->update();
        QFAIL("a duplicate student number was stored");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::DuplicateStudentId);
    }
    QCOMPARE(db->count("Students"), 3);
    QVERIFY(!db->conn()->inTransaction());
    // The same record set saves once the number is changed.
    rs->setValue("Student ID", "S-2");
    rs->update();
    QCOMPARE(db->count("Students"), 4);
}

void TestEngines::likeIgnoresCase_data()
{
    addEngines();
}

void TestEngines::likeIgnoresCase()
{
    auto db = makeDb();
    db->addStudent({{"Last Name", "McDonald"}});
    db->addStudent({{"Last Name", "Other"}});
    QCOMPARE(
        db->scalar("SELECT count(*) FROM Students WHERE [Last Name] LIKE ?", {"%MCD%"}).toInt(), 1);
    QCOMPARE(db->scalar("SELECT count(*) FROM students WHERE [last name] like 'mc%'").toInt(), 1);
}

void TestEngines::executeSqlCountsItsOwnRows_data()
{
    addEngines();
}

void TestEngines::executeSqlCountsItsOwnRows()
{
    auto db = makeDb();
    db->addStudent({{"Level", "A"}});
    db->addStudent({{"Level", "A"}});
    QCOMPARE(ExecuteSql("UPDATE Students SET Room = 'X' WHERE Level = 'A'", db->conn()), 2);
    QCOMPARE(ExecuteSql("SELECT * FROM Students", db->conn()), 0);
    // A failure is 0 and leaves the connection usable.
    QCOMPARE(ExecuteSql("UPDATE NoSuchTable SET a = 1", db->conn()), 0);
    QVERIFY(!db->conn()->inTransaction());
    QCOMPARE(db->count("Students", "Room = 'X'"), 2);
}

void TestEngines::linkWrittenThroughViewIsReadBack_data()
{
    addEngines();
}

void TestEngines::linkWrittenThroughViewIsReadBack()
{
    auto db = makeDb();
    const qint64 s = db->addStudent({{"First Name", "Kid"}});
    const qint64 g = db->addGuardian({{"First Name", "Mum"}, {"Last Name", "Kay"}});
    auto rs = SelectRecords("[Students and Guardians Extended]", db->conn(),
                            "WHERE StudentID = " + QString::number(s), "*", 3, 3, 3);
    rs->addNew();
    rs->setValue("StudentID", s);
    rs->setValue("GuardianID", g);
    rs->setValue("Relationship", "Mother");
    rs->update();
    QCOMPARE(rs->value("Guardian Name").toString(), QString("Mum Kay"));
    QCOMPARE(db->count("Students and Guardians"), 1);
    // A link without a guardian is refused by the saved query's rule.
    rs->addNew();
    rs->setValue("StudentID", s);
    QVERIFY_THROWS_EXCEPTION(AppError, rs->update());
    rs->cancelUpdate();
    rs->moveFirst();
    rs->deleteCurrent();
    QCOMPARE(db->count("Students and Guardians"), 0);
}

void TestEngines::editAtAnotherDeskIsNotOverwritten_data()
{
    addEngines();
}

void TestEngines::editAtAnotherDeskIsNotOverwritten()
{
    auto db = makeDb();
    const qint64 id = db->addStudent({{"First Name", "Ann"}, {"Room", "A1"}});
    const QString where = "WHERE ID = " + QString::number(id);
    auto mine = SelectRecords("Students", db->conn(), where, "*", 3, 3, 3);
    ConnectionPtr other = secondDesk(*db);
    auto theirs = SelectRecords("Students", other, where, "*", 3, 3, 3);
    theirs->setValue("Room", "B2");
    theirs->update();
    mine->setValue("Room", "C3");
    try {
        mine->update();
        QFAIL("a change made at another desk was overwritten");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::RowChanged);
        QVERIFY(e.description().contains("changed or deleted by someone else"));
    }
    QCOMPARE(db->scalar("SELECT Room FROM Students " + where).toString(), QString("B2"));
    // What was typed is still there to keep.
    QCOMPARE(mine->value("Room").toString(), QString("C3"));
    QVERIFY(!db->conn()->inTransaction());
    // A column the other desk did not touch can still be saved.
    mine->cancelUpdate();
    mine->setValue("First Name", "Anne");
    mine->update();
    QCOMPARE(db->scalar("SELECT [First Name] FROM Students " + where).toString(), QString("Anne"));
}

void TestEngines::deleteAtAnotherDeskIsReported_data()
{
    addEngines();
}

void TestEngines::deleteAtAnotherDeskIsReported()
{
    auto db = makeDb();
    const qint64 id = db->addStudent({{"First Name", "Gone"}});
    const QString where = "WHERE ID = " + QString::number(id);
    auto mine = SelectRecords("[Students Extended]", db->conn(), where, "*", 3, 3, 3);
    ConnectionPtr other = secondDesk(*db);
    other->exec("DELETE FROM Students " + where);
    mine->setValue("Room", "R");
    try {
        mine->update();
        QFAIL("a deleted student was written");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::RowChanged);
    }
    mine->cancelUpdate();
    try {
        mine->deleteCurrent();
        QFAIL("a deleted student was deleted again without a word");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::RowChanged);
    }
    QCOMPARE(db->count("Students"), 0);
}

void TestEngines::largeListSeesAChangeFromAnotherDesk_data()
{
    addEngines();
}

void TestEngines::largeListSeesAChangeFromAnotherDesk()
{
    auto db = makeDb();
    // Enough rows for the main list to keep them between opens.
    db->conn()->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "6000) INSERT INTO Students ([Last Name]) SELECT 'S' || i FROM n");
    auto open = [&] { return SelectRecords("[Students Extended]", db->conn(), "", "*", 3, 3, 3); };
    auto first = open();
    QCOMPARE(first->recordCount(), 6000);
    auto again = open();
    QCOMPARE(again->recordCount(), 6000);
    ConnectionPtr other = secondDesk(*db);
    other->exec("UPDATE Students SET Room = 'Z9' WHERE [Last Name] = 'S17'");
    auto after = open();
    after->setFilter("Room = 'Z9'");
    QCOMPARE(after->recordCount(), 1);
    other->exec("DELETE FROM Students WHERE [Last Name] = 'S18'");
    QCOMPARE(open()->recordCount(), 5999);
    releaseCachedRows();
}

void TestEngines::savedQueryOrderIsKept_data()
{
    addEngines();
}

void TestEngines::savedQueryOrderIsKept()
{
    auto db = makeDb();
    db->addStudent({{"Last Name", "baker"}, {"First Name", "Al"}});
    db->addStudent({{"Student ID", "X1"}});
    db->addStudent({{"Last Name", "Adams"}, {"First Name", "Zoe"}});
    db->addStudent({{"Last Name", "Émile"}, {"First Name", "B"}});
    auto rs = SelectRecords("[Students Extended]", db->conn(), "", "*", 3, 3, 3);
    QStringList got;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        got << rs->value("File As").toString();
    QCOMPARE(got, QStringList({"", "Adams, Zoe", "baker, Al", "Émile, B"}));
}

void TestEngines::dialectRewritesOnlyWhatDiffers_data()
{
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("parameters");
    QTest::newRow("brackets and marks")
        << "SELECT * FROM [Students Extended] WHERE [Last Name] = ? AND ID = ?"
        << "SELECT * FROM \"Students Extended\" WHERE \"Last Name\" = $1 AND \"ID\" = $2" << 2;
    QTest::newRow("case of a name") << "SELECT [last name] FROM students"
                                    << "SELECT \"Last Name\" FROM \"Students\"" << 0;
    QTest::newRow("financial's own key")
        << "SELECT id FROM Financial WHERE ID = 1"
        << "SELECT \"id\" FROM \"Financial\" WHERE \"id\" = 1" << 0;
    QTest::newRow("null-safe compare")
        << "SELECT 1 FROM Students WHERE Room IS ? AND Level IS NOT ? AND Notes IS NULL"
        << "SELECT 1 FROM \"Students\" WHERE \"Room\" IS NOT DISTINCT FROM $1 AND \"Level\" IS "
           "DISTINCT FROM $2 AND \"Notes\" IS NULL"
        << 2;
    QTest::newRow("like and nocase")
        << "SELECT 1 FROM Students WHERE City LIKE ? ORDER BY City COLLATE NOCASE"
        << "SELECT 1 FROM \"Students\" WHERE \"City\" ILIKE $1 ORDER BY \"City\"" << 1;
    QTest::newRow("names that are words of SQL")
        << "SELECT CASE WHEN [Row] = 1 THEN \"Old\" END, [When], [new] FROM History"
        << "SELECT CASE WHEN \"Row\" = 1 THEN \"Old\" END, \"When\", \"New\" FROM \"History\"" << 0;
    QTest::newRow("functions the server calls otherwise")
        << "SELECT group_concat(Title, ', '), julianday(\"When\") - JULIANDAY(?) FROM Levels, "
           "History"
        << "SELECT string_agg(\"Title\", ', '), corvane_julianday(\"When\") - "
           "corvane_julianday($1) FROM \"Levels\", \"History\""
        << 1;
    QTest::newRow("exact spellings beside financial")
        << "SELECT m.\"id\", h.\"ID\" FROM Financial AS m, History AS h WHERE h.[Table] = "
           "'Financial'"
        << "SELECT m.\"id\", h.\"ID\" FROM \"Financial\" AS m, \"History\" AS h WHERE "
           "h.\"Table\" = 'Financial'"
        << 0;
    QTest::newRow("quotes and comments untouched")
        << "SELECT 'Is it ? [x] like id' -- ? [y]\nFROM Levels /* ? */"
        << "SELECT 'Is it ? [x] like id' -- ? [y]\nFROM \"Levels\" /* ? */" << 0;
}

void TestEngines::dialectRewritesOnlyWhatDiffers()
{
    QFETCH(QString, sqlite);
    QFETCH(QString, server);
    QFETCH(int, parameters);
    int counted = -1;
    QCOMPARE(toServerSql(sqlite, &counted), server);
    QCOMPARE(counted, parameters);
}

void TestEngines::emptyDatabaseGetsTheSchemaOnce()
{
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    {
        auto conn = Connection::openServer(uri);
        QVERIFY(conn->isServer());
        QVERIFY(conn->hasTable("Students"));
        QVERIFY(conn->viewDefinition("Students Extended").isValid());
        QCOMPARE(conn->primaryKey("Students"), QStringList({"ID"}));
        QVERIFY(conn->primaryKey("Students and Guardians").isEmpty());
        // Made at the current version, history and all: nothing to upgrade.
        QVERIFY(conn->hasTable("History"));
        QCOMPARE(serverSchemaVersion(*conn), currentServerSchemaVersion());
        conn->exec("INSERT INTO Levels (Title) VALUES ('One')");
    }
    // Opening again keeps what is there.
    auto again = Connection::openServer(uri);
    QCOMPARE(again->scalar("SELECT Title FROM Levels").toString(), QString("One"));
    QVERIFY(again->displayName().startsWith(uri.section('/', 3).section('?', 0, 0)));
}

void TestEngines::foreignDatabaseIsRefused()
{
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    const QString name = uri.section('/', 3).section('?', 0, 0);
    QVERIFY(m_server->psql(name, "CREATE TABLE invoices (n integer)"));
    try {
        Connection::openServer(uri);
        QFAIL("a database holding other tables was taken");
    } catch (const AppError& e) {
        QVERIFY2(e.description().contains("invoices") &&
                     e.description().contains("not a Corvane register"),
                 qPrintable(e.description()));
    }
    // Nothing of the register was added to it.
    QVERIFY(m_server->psql(name, "DO $$ BEGIN IF to_regclass('\"Students\"') IS NOT NULL THEN "
                                 "RAISE EXCEPTION 'made'; END IF; END $$"));
}

void TestEngines::passwordIsNeverKept_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");
    QTest::newRow("in the address") << "postgresql://clerk:s3cret@db.school:5433/register"
                                    << "postgresql://clerk@db.school:5433/register";
    QTest::newRow("as a parameter")
        << "postgresql://clerk@db/register?password=s3cret&sslmode=require"
        << "postgresql://clerk@db/register?sslmode=require";
    QTest::newRow("key and value") << "host=db dbname=register password='s 3cret' user=clerk"
                                   << "host=db dbname=register user=clerk";
    QTest::newRow("none") << "postgresql://clerk@db/register"
                          << "postgresql://clerk@db/register";
}

void TestEngines::passwordIsNeverKept()
{
    QFETCH(QString, given);
    QFETCH(QString, kept);
    QCOMPARE(withoutPassword(given), kept);
    QVERIFY(!withoutPassword(given).contains("3cret"));
}

void TestEngines::serverGoneIsToldAndComesBack()
{
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    TestDb db(uri);
    const qint64 id = db.addStudent({{"First Name", "Ann"}});
    auto rs =
        SelectRecords("Students", db.conn(), "WHERE ID = " + QString::number(id), "*", 3, 3, 3);
    QVERIFY2(m_server->stop(), qPrintable(m_server->error()));
    rs->setValue("Room", "Typed while away");
    try {
        rs->update();
        m_server->start();
        QFAIL("a save reached a stopped server");
    } catch (const AppError& e) {
        QVERIFY2(e.description().startsWith("The database server cannot be reached: "),
                 qPrintable(e.description()));
    }
    // Nothing typed is lost, and the same save goes through once it is back.
    QCOMPARE(rs->value("Room").toString(), QString("Typed while away"));
    QVERIFY(!db.conn()->inTransaction());
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    try {
        rs->update();
    } catch (const AppError& e) {
        QFAIL(qPrintable("the server is back, but: " + e.description()));
    }
    QCOMPARE(db.scalar("SELECT Room FROM Students WHERE ID = ?", {id}).toString(),
             QString("Typed while away"));
}

QTEST_MAIN(TestEngines)
#include "tst_engines.moc"

// The history of changes: what the triggers record on a file and on a
// server (a throw-away cluster), what this program adds, undoing a change,
// bringing a deleted student back, and an older register gaining a history.
#include "apperror.h"
#include "connection.h"
#include "history.h"
#include "historyrevert.h"
#include "moddatabase.h"
#include "safekeeping.h"
#include "serverschema.h"
#include "testdb.h"
#include "testserver.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

// The one change recorded for a field, the newest first.
history::Entry latestChange(Connection& conn, qint64 student, const QString& field)
{
    // Walks the entries forStudent returns and hands back the first one that names the field. If
    // none does, a default-constructed Entry comes back, so the callers' comparisons on its fields
    // fail instead of throwing.
    for (const auto& e : history::forStudent(conn, student))
        if (e.field == field)
            return e;
    return {};
}

QVariant lastValue(TestDb& db, const QString& column)
{
    // Reads one column of the History row with the highest ID, which the tests take as the change
    // just made. The column name is quoted because names such as Table and New are also SQL words.
    return db.scalar("SELECT " + quoteIdentifier(column) +
                     " FROM History ORDER BY ID DESC LIMIT 1");
}

QString databaseName(const QString& uri)
{
    return uri.section('/', 3).section('?', 0, 0);
}

// The server's schema as Corvane made it before it kept a history.
QString olderServerSchema()
{
    // CORVANE_TEST_FIXTURES expands to a string literal joined to the file name at compile time. A
    // missing file stops the whole run with qFatal, not just one test.
    QFile f(QStringLiteral(CORVANE_TEST_FIXTURES "/schema-postgresql-before-history.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("the older server schema is missing from the fixtures");
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Slots paired with a _data slot run once per engine row: once against a SQLite file and once
// against a database on the test server.
class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void everyTableRecordsAChange_data();
    void everyTableRecordsAChange();
    void saveThroughRecordSetIsNamed_data();
    void saveThroughRecordSetIsNamed();
    void unchangedFieldsAreNotRecorded_data();
    void unchangedFieldsAreNotRecorded();
    void pictureIsRecordedBySizeAndDigest_data();
    void pictureIsRecordedBySizeAndDigest();
    void revertAsksWhenTheFieldChangedSince_data();
    void revertAsksWhenTheFieldChangedSince();
    void revertOfAnInsertAndADeletion_data();
    void revertOfAnInsertAndADeletion();
    void deletedStudentComesBackWhole_data();
    void deletedStudentComesBackWhole();
    void sizeCountsTheChanges_data();
    void sizeCountsTheChanges();

    void olderFileGetsTheHistoryOnUpgrade();
    void sqliteShellStillWritesAndIsNamed();

    void serverNamesEachDesksChanges();
    void psqlWritesAndIsNamed();
    void originIsToldAgainAfterTheServerWasAway();
    void olderServerRegisterGetsTheHistory();
    void interruptedServerUpgradeLeavesItAsItWas_data();
    void interruptedServerUpgradeLeavesItAsItWas();

private:
    void addEngines();
    // A fresh register on the engine the row names, opened as the program
    // opens it.
    std::unique_ptr<TestDb> makeDb();
    // Started once in initTestCase and shared by every slot; each server test makes its own
    // database on it.
    std::unique_ptr<TestServer> m_server;
    QString m_lastUri;
};

// Runs before any test, so a server that fails to start fails the run here.
void TestHistory::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    // No server is a failure, never a skip.
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
}

// makeDb fetches the "server" column, so any test that calls it needs this column in its data.
// everyTableRecordsAChange_data adds the column by hand beside its others.
void TestHistory::addEngines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// QFETCH works here because makeDb is called only from test functions while a data row is current.
// A server row gets a new database on each call, so rows never share state.
std::unique_ptr<TestDb> TestHistory::makeDb()
{
    QFETCH(bool, server);
    std::unique_ptr<TestDb> db;
    if (server) {
        m_lastUri = m_server->createDatabase();
        if (m_lastUri.isEmpty())
            qFatal("no database on the test server: %s", qPrintable(m_server->error()));
        db = std::make_unique<TestDb>(m_lastUri);
    } else {
        db = std::make_unique<TestDb>();
    }
    // Names the connection as this program's own, so changes made outside any Origin scope are
    // recorded with the origin Corvane.
    history::identifyProgram(*db->conn());
    return db;
}

// belongsToStudent tells whether the History row carries the student's ID; rows of Guardians and
// Levels carry 0.
void TestHistory::everyTableRecordsAChange_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<bool>("belongsToStudent");
    // The same eight cases are added for the file and for the server, with the row names prefixed
    // by the engine.
    for (const bool server : {false, true}) {
        const QByteArray engine = server ? "server: " : "file: ";
        QTest::newRow(engine + "student")
            << server << "Students"
            << "Last Name" << QVariant("Muller") << QVariant("Müller") << true;
        // The after value is null, to check that clearing a field is recorded with a null New.
        QTest::newRow(engine + "student date")
            << server << "Students"
            << "Date of Birth" << QVariant("2010-01-02") << QVariant() << true;
        QTest::newRow(engine + "guardian")
            << server << "Guardians"
            << "City" << QVariant("Lyon") << QVariant("Nantes") << false;
        QTest::newRow(engine + "link")
            << server << "Students and Guardians"
            << "Relationship" << QVariant("Aunt") << QVariant("Mother") << true;
        QTest::newRow(engine + "attendance")
            << server << "Student Attendance"
            << "Status" << QVariant("Present") << QVariant("Absent") << true;
        QTest::newRow(engine + "attendance date")
            << server << "Student Attendance"
            << "Attendance Date" << QVariant("2024-03-01") << QVariant("2024-03-04") << true;
        QTest::newRow(engine + "money") << server << "Financial"
                                        << "Income" << QVariant(12.5) << QVariant(20) << true;
        QTest::newRow(engine + "level")
            << server << "Levels"
            << "Title" << QVariant("Grade 1") << QVariant("Year 1") << false;
    }
}

// First the before value is put in place: by an update for Students and Guardians, by an insert
// for the other tables. Then the after value is written inside an Origin scope, the newest History
// row is checked, and finally that row is undone.
void TestHistory::everyTableRecordsAChange()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(bool, belongsToStudent);
    auto made = makeDb();
    TestDb& db = *made;
    const qint64 student = db.addStudent({{"First Name", "Ann"}});
    const qint64 guardian = db.addGuardian({{"First Name", "Gail"}});
    // The linked tables need their student, and the link table its guardian as well, before a row
    // can be inserted.
    QVariantMap row{{field, before}};
    if (table == "Students and Guardians")
        row.insert({{"StudentID", student}, {"GuardianID", guardian}});
    if (table == "Student Attendance")
        row.insert("Student", student);
    if (table == "Financial")
        row.insert("StudentID", student);
    // Students and Guardians already have their rows. -1 marks the link table, which is found by
    // its two IDs instead. 0 is replaced by the ID the insert returns.
    qint64 id = table == "Students"                 ? student
                : table == "Guardians"              ? guardian
                : table == "Students and Guardians" ? -1
                                                    : 0;
    if (table == "Students" || table == "Guardians") {
        db.conn()->exec("UPDATE " + quoteIdentifier(table) + " SET " + quoteIdentifier(field) +
                            " = ? WHERE ID = ?",
                        {before, id});
    } else {
        const qint64 inserted = db.insert(table, row);
        if (id == 0)
            id = inserted;
    }
    // The WHERE clause for the changed row: both IDs for the link table, the lower-case id column
    // for Financial, and ID elsewhere.
    const QString key = table == "Students and Guardians"
                            ? "StudentID = " + QString::number(student) +
                                  " AND GuardianID = " + QString::number(guardian)
                        : table == "Financial" ? "id = " + QString::number(id)
                                               : "ID = " + QString::number(id);
    {
        // The Origin lives only until the end of this block, so only this update is recorded as
        // "test window".
        history::Origin origin("test window");
        db.conn()->exec("UPDATE " + quoteIdentifier(table) + " SET " + quoteIdentifier(field) +
                            " = ? WHERE " + key,
                        {after});
    }
    QCOMPARE(lastValue(db, "Table").toString(), table);
    QCOMPARE(lastValue(db, "Field").toString(), field);
    // The server keeps every value as text, in the form the file shows it.
    QCOMPARE(lastValue(db, "Old").toString(), before.toString());
    QCOMPARE(lastValue(db, "New").toString(), after.toString());
    // toString gives empty text for a null, so the null case is checked on its own.
    QCOMPARE(lastValue(db, "New").isNull(), after.isNull());
    QCOMPARE(lastValue(db, "Origin").toString(), QString("test window"));
    // 0 when the table's rows have no student.
    QCOMPARE(lastValue(db, "Student").toLongLong(), belongsToStudent ? student : 0);
    const QVariant historyId = lastValue(db, "ID");

    // forStudent is asked only about tables whose rows belong to the student.
    if (belongsToStudent) {
        const history::Entry e = latestChange(*db.conn(), student, field);
        QCOMPARE(e.table, table);
        QCOMPARE(e.origin, QString("test window"));
    }
    // Undone: the old value is back, and the undo is itself recorded.
    history::Entry e;
    e.id = historyId.toLongLong();
    e.table = table;
    e.row = lastValue(db, "Row").toLongLong();
    e.student = lastValue(db, "Student").toLongLong();
    e.action = "update";
    e.field = field;
    e.oldValue = lastValue(db, "Old");
    e.newValue = lastValue(db, "New");
    // Ready because the field still holds the value this change wrote.
    QCOMPARE(history::revertState(*db.conn(), e), history::RevertState::Ready);
    {
        history::Origin origin("history");
        // Undone under the origin "history", which the next checks find on the new History row.
        history::revert(*db.conn(), e);
    }
    QCOMPARE(db.scalar("SELECT " + quoteIdentifier(field) + " FROM " + quoteIdentifier(table) +
                       " WHERE " + key),
             before);
    QVERIFY(lastValue(db, "ID").toLongLong() > e.id);
    QCOMPARE(lastValue(db, "Origin").toString(), QString("history"));
    QCOMPARE(lastValue(db, "New").toString(), before.toString());
}

void TestHistory::saveThroughRecordSetIsNamed_data()
{
    addEngines();
}

void TestHistory::saveThroughRecordSetIsNamed()
{
    auto db = makeDb();
    const qint64 s = db->addStudent({{"First Name", "Ann"}, {"City", "Lyon"}});
    // A record set over the one student row. Its update writes the edited fields back inside the
    // Origin scope below.
    auto rs =
        SelectRecords("Students", db->conn(), "WHERE ID = " + QString::number(s), "*", 3, 3, 3);
    {
        history::Origin origin("student window");
        rs->setValue("City", "Oslo");
        rs->setValue("Date of Birth", QDate(2012, 4, 5));
        // One update records each changed field, City and Date of Birth, as its own entry.
        rs->update();
    }
    history::Entry e = latestChange(*db->conn(), s, "City");
    QCOMPARE(e.origin, QString("student window"));
    QCOMPARE(e.oldValue.toString(), QString("Lyon"));
    QCOMPARE(e.newValue.toString(), QString("Oslo"));
    QCOMPARE(e.action, QString("update"));
    // The time stamp need only fall within ten minutes of now.
    QVERIFY(qAbs(e.when.secsTo(QDateTime::currentDateTime())) < 600);
    // The date is recorded in ISO form.
    QCOMPARE(latestChange(*db->conn(), s, "Date of Birth").newValue.toString(),
             QString("2012-04-05"));
    // The next scope names the next save, on the same connection.
    {
        history::Origin origin("import");
        rs->setValue("City", "Bergen");
        rs->update();
    }
    QCOMPARE(latestChange(*db->conn(), s, "City").origin, QString("import"));
    // A change undone with its transaction does not leave the next one unnamed.
    {
        history::Origin origin("guardian window");
        // The rollback removes the City change. The next update, still in this scope, must carry
        // the origin all the same.
        db->conn()->begin();
        db->conn()->exec("UPDATE Students SET City = 'Nowhere' WHERE ID = ?", {s});
        db->conn()->rollback();
        db->conn()->exec("UPDATE Students SET Room = 'B2' WHERE ID = ?", {s});
    }
    QCOMPARE(latestChange(*db->conn(), s, "Room").origin, QString("guardian window"));
    // City's latest change is still Bergen: the rolled-back update left no entry.
    QCOMPARE(latestChange(*db->conn(), s, "City").newValue.toString(), QString("Bergen"));
    // And outside every scope, the program itself.
    db->conn()->exec("UPDATE Students SET Room = 'C3' WHERE ID = ?", {s});
    // Corvane is the name that identifyProgram gave this connection in makeDb.
    QCOMPARE(latestChange(*db->conn(), s, "Room").origin, QString("Corvane"));
}

void TestHistory::unchangedFieldsAreNotRecorded_data()
{
    addEngines();
}

void TestHistory::unchangedFieldsAreNotRecorded()
{
    auto made = makeDb();
    TestDb& db = *made;
    const qint64 s = db.addStudent({{"First Name", "Ann"}, {"Last Name", "Lee"}});
    const int before = db.count("History");
    // The student window writes every field back, an empty box as the empty
    // text over a null; only a changed one counts.
    db.conn()->exec("UPDATE Students SET [First Name] = 'Ann', [Last Name] = 'Lee', "
                    "Notes = '', City = NULL WHERE ID = ?",
                    {s});
    // Same count: none of the four assignments changed a stored value.
    QCOMPARE(db.count("History"), before);
    db.conn()->exec("UPDATE Students SET [First Name] = 'Anne', [Last Name] = 'Lee' WHERE ID = ?",
                    {s});
    // Two fields are assigned but only First Name differs, so one entry is added.
    QCOMPARE(db.count("History"), before + 1);
}

void TestHistory::pictureIsRecordedBySizeAndDigest_data()
{
    addEngines();
}

void TestHistory::pictureIsRecordedBySizeAndDigest()
{
    auto made = makeDb();
    TestDb& db = *made;
    // The two pictures differ in size and content, so both their sizes and their digests differ.
    const QByteArray first(1000, 'a');
    const QByteArray second(2000, 'b');
    const qint64 s = db.addStudent({{"First Name", "Ann"}, {"Attachments", first}});
    db.conn()->exec("UPDATE Students SET Attachments = ? WHERE ID = ?", {second, s});
    const history::Entry e = latestChange(*db.conn(), s, "Attachments");
    // A picture is recorded as text giving its size and digest, not its bytes.
    QCOMPARE(e.oldValue.toString(), "(picture, 1000 bytes, " + history::pictureDigest(first) + ")");
    QCOMPARE(e.newValue.toString(),
             "(picture, 2000 bytes, " + history::pictureDigest(second) + ")");
    QVERIFY(history::pictureDigest(first) != history::pictureDigest(second));
    // A picture change cannot be undone from such a text.
    QCOMPARE(history::revertState(*db.conn(), e), history::RevertState::NotPossible);
    // Removed: the size before, nothing after.
    db.conn()->exec("UPDATE Students SET Attachments = NULL WHERE ID = ?", {s});
    const history::Entry removed = latestChange(*db.conn(), s, "Attachments");
    // The digest text begins with SHA-256. The new side is null because the picture was removed.
    QVERIFY(removed.oldValue.toString().startsWith("(picture, 2000 bytes, SHA-256 "));
    QVERIFY(removed.newValue.isNull());
}

void TestHistory::revertAsksWhenTheFieldChangedSince_data()
{
    addEngines();
}

void TestHistory::revertAsksWhenTheFieldChangedSince()
{
    auto made = makeDb();
    TestDb& db = *made;
    const qint64 s = db.addStudent({{"City", "Lyon"}});
    db.conn()->exec("UPDATE Students SET City = 'Nantes' WHERE ID = ?", {s});
    // The entry for the change from Lyon to Nantes.
    const history::Entry first = latestChange(*db.conn(), s, "City");
    db.conn()->exec("UPDATE Students SET City = 'Brest' WHERE ID = ?", {s});
    // City has moved on to Brest since that entry, so the first change reports ChangedSince while
    // the newest one is Ready.
    QCOMPARE(history::revertState(*db.conn(), first), history::RevertState::ChangedSince);
    QCOMPARE(history::revertState(*db.conn(), latestChange(*db.conn(), s, "City")),
             history::RevertState::Ready);
    // Undone all the same when the user says so.
    history::revert(*db.conn(), first);
    // Undoing the first change writes its old value, Lyon, over Brest.
    QCOMPARE(db.scalar("SELECT City FROM Students WHERE ID = ?", {s}).toString(), QString("Lyon"));
    db.conn()->exec("DELETE FROM Students WHERE ID = ?", {s});
    // With the row deleted, the entry has nothing left to undo.
    QCOMPARE(history::revertState(*db.conn(), first), history::RevertState::Gone);
}

void TestHistory::revertOfAnInsertAndADeletion_data()
{
    addEngines();
}

void TestHistory::revertOfAnInsertAndADeletion()
{
    auto made = makeDb();
    TestDb& db = *made;
    const qint64 s = db.addStudent({{"First Name", "Ann"}});
    const qint64 g = db.addGuardian({{"First Name", "Gail"}});
    db.insert("Students and Guardians",
              {{"StudentID", s}, {"GuardianID", g}, {"Relationship", "Aunt"}});
    // The newest entry of the given table and action among the student's entries, or an empty one.
    auto entryOf = [&](const QString& table, const QString& action) {
        for (const auto& e : history::forStudent(*db.conn(), s))
            if (e.table == table && e.action == action)
                return e;
        return history::Entry{};
    };
    db.conn()->exec("DELETE FROM [Students and Guardians] WHERE StudentID = ?", {s});
    const history::Entry deletion = entryOf("Students and Guardians", "delete");
    // For the link table, the entry's Row holds the guardian's ID.
    QCOMPARE(deletion.row, g);
    QCOMPARE(history::revertState(*db.conn(), deletion), history::RevertState::Ready);
    // Undoing the deletion inserts the link again, Relationship included.
    history::revert(*db.conn(), deletion);
    QCOMPARE(db.scalar("SELECT Relationship FROM [Students and Guardians] WHERE StudentID = ? "
                       "AND GuardianID = ?",
                       {s, g})
                 .toString(),
             QString("Aunt"));
    // Once the link is back, the same deletion reports Gone.
    QCOMPARE(history::revertState(*db.conn(), deletion), history::RevertState::Gone);

    const qint64 a = db.insert("Student Attendance", {{"Student", s}, {"Status", "Present"}});
    const history::Entry added = entryOf("Student Attendance", "insert");
    QCOMPARE(added.row, a);
    // Undoing an insert deletes the inserted row, which leaves the table empty.
    history::revert(*db.conn(), added);
    QCOMPARE(db.count("Student Attendance"), 0);
}

void TestHistory::deletedStudentComesBackWhole_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("dependentsDeletedToo");
    // This program leaves a deleted student's other rows in place; another
    // program may delete them with it.
    for (const bool server : {false, true}) {
        const QByteArray engine = server ? "server: " : "file: ";
        QTest::newRow(engine + "student row only") << server << false;
        QTest::newRow(engine + "with its links, attendance and money") << server << true;
    }
}

// The student carries a picture and several fields, so restoring must bring them all back. A
// second student is added, so the deleted one must be told apart from it.
void TestHistory::deletedStudentComesBackWhole()
{
    QFETCH(bool, dependentsDeletedToo);
    auto made = makeDb();
    TestDb& db = *made;
    const QByteArray photo(3000, 'p');
    const qint64 s = db.addStudent({{"First Name", "Émile"},
                                    {"Last Name", "Zola"},
                                    {"Student ID", "S-7"},
                                    {"Date of Birth", "2011-05-06"},
                                    {"Attachments", photo}});
    db.addStudent({{"First Name", "Other"}});
    const qint64 g = db.addGuardian({{"First Name", "Gail"}});
    db.insert("Students and Guardians",
              {{"StudentID", s}, {"GuardianID", g}, {"Relationship", "Aunt"}});
    const qint64 a =
        db.insert("Student Attendance",
                  {{"Student", s}, {"Attendance Date", "2024-03-01"}, {"Status", "Late"}});
    const qint64 f =
        db.insert("Financial", {{"StudentID", s}, {"Description", "Fees"}, {"Income", 125.5}});
    // All the deletions are committed together.
    db.conn()->begin();
    db.conn()->exec("DELETE FROM Students WHERE ID = ?", {s});
    if (dependentsDeletedToo) {
        db.conn()->exec("DELETE FROM [Students and Guardians] WHERE StudentID = ?", {s});
        db.conn()->exec("DELETE FROM [Student Attendance] WHERE Student = ?", {s});
        db.conn()->exec("DELETE FROM Financial WHERE StudentID = ?", {s});
    }
    db.conn()->commit();

    // One deleted student is listed. Its counts of links, attendance and money rows are 1 whether
    // those rows were deleted with it or left in place.
    const auto deleted = history::deletedStudents(*db.conn());
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted[0].studentId, s);
    // The name reads last name, a comma, then first name.
    QCOMPARE(deleted[0].name, QString("Zola, Émile"));
    QCOMPARE(deleted[0].studentNo, QString("S-7"));
    QCOMPARE(deleted[0].links, 1);
    QCOMPARE(deleted[0].attendance, 1);
    QCOMPARE(deleted[0].financial, 1);

    // Restored through the History entry that recorded the deletion.
    history::restoreStudent(*db.conn(), deleted[0].entryId);
    // Joining the fields checks four values in one query; the date reads back as ISO text.
    QCOMPARE(db.scalar("SELECT [First Name] || ' ' || [Last Name] || ' ' || [Student ID] || ' ' "
                       "|| [Date of Birth] FROM Students WHERE ID = ?",
                       {s})
                 .toString(),
             QString("Émile Zola S-7 2011-05-06"));
    QCOMPARE(db.scalar("SELECT Attachments FROM Students WHERE ID = ?", {s}).toByteArray(), photo);
    QCOMPARE(db.scalar("SELECT Relationship FROM [Students and Guardians] WHERE StudentID = ? AND "
                       "GuardianID = ?",
                       {s, g})
                 .toString(),
             QString("Aunt"));
    // The attendance and money rows come back under their former IDs.
    QCOMPARE(
        db.scalar("SELECT Status FROM [Student Attendance] WHERE ID = ? AND Student = ?", {a, s})
            .toString(),
        QString("Late"));
    QCOMPARE(
        db.scalar("SELECT Income FROM Financial WHERE id = ? AND StudentID = ?", {f, s}).toDouble(),
        125.5);
    // Where the attendance row was never deleted, the restore must not add a second one.
    QCOMPARE(db.count("Student Attendance"), 1);
    QVERIFY(history::deletedStudents(*db.conn()).isEmpty());
    // The same deletion cannot be restored a second time.
    QVERIFY_THROWS_EXCEPTION(AppError, history::restoreStudent(*db.conn(), deleted[0].entryId));
}

void TestHistory::olderFileGetsTheHistoryOnUpgrade()
{
    TestDb db;
    const qint64 s = db.addStudent({{"First Name", "Ann"}});
    // A register from before the history.
    QStringList objects;
    // Finds the history's triggers, whose names contain " History ", and the History table itself.
    // Each is turned into a DROP target: the upper-cased type followed by the quoted name.
    Statement st(*db.conn(), "SELECT type, name FROM sqlite_master WHERE (type = 'trigger' AND "
                             "name LIKE '% History %') OR name = 'History'");
    while (st.step())
        objects << st.column(0).toString().toUpper() + " " +
                       quoteIdentifier(st.column(1).toString());
    // More than six objects shows the query found the triggers before they are dropped.
    QVERIFY(objects.size() > 6);
    for (const QString& o : objects)
        db.conn()->exec("DROP " + o);
    QVERIFY(!history::isKept(*db.conn()));
    // Made while no history is kept, so it leaves no entry; the upgrade must still take its result
    // as the current value.
    db.conn()->exec("UPDATE Students SET [First Name] = 'Anne' WHERE ID = ?", {s});

    // The upgrade works on the file by its path, while db's own connection stays in use for the
    // checks that follow.
    UpgradeDatabase(db.path());
    QVERIFY(history::isKept(*db.conn()));
    // The structure changed only with a copy of the file as it was.
    const auto backups = safekeeping::listBackups(db.path());
    QCOMPARE(backups.size(), 1);
    QCOMPARE(backups[0].kind, safekeeping::BackupKind::BeforeUpgrade);
    db.conn()->exec("UPDATE Students SET [First Name] = 'Annie' WHERE ID = ?", {s});
    const history::Entry e = latestChange(*db.conn(), s, "First Name");
    // Old is Anne, the value written before the upgrade, so the new triggers record from the
    // file's current state.
    QCOMPARE(e.oldValue.toString(), QString("Anne"));
    QCOMPARE(e.newValue.toString(), QString("Annie"));
    // Once there, a second upgrade leaves it alone.
    const int kept = db.count("History");
    // Run again on a file that already keeps a history, the upgrade must leave the entry count
    // where it was.
    UpgradeDatabase(db.path());
    QCOMPARE(db.count("History"), kept);
}

void TestHistory::sqliteShellStillWritesAndIsNamed()
{
    // The sqlite3 shell plays another program writing to the file. Without it the test is skipped,
    // unlike the server, whose absence is a failure.
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    if (shell.isEmpty())
        QSKIP("the sqlite3 shell is not installed (Debian package sqlite3)");
    TestDb db;
    history::identifyProgram(*db.conn());
    const qint64 s = db.addStudent({{"First Name", "Ann"}, {"Attachments", QByteArray(10, 'x')}});
    QProcess p;
    // -bail stops at the first failing statement, so an error in a trigger gives a non-zero exit
    // code; that code is checked below along with the shell's error output.
    p.start(shell, {"-batch", "-bail", db.path(),
                    "UPDATE Students SET City = 'Oslo', Attachments = x'0102' WHERE ID = " +
                        QString::number(s) +
                        "; INSERT INTO Levels (Title) VALUES ('Grade 2');"
                        " DELETE FROM Students WHERE ID = " +
                        QString::number(s) + ";"});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    // Every entry after the last one named Corvane, which is every entry the shell caused, carries
    // the origin "another program".
    QCOMPARE(db.count("History", "Origin = 'another program'"),
             db.count("History", "ID > (SELECT max(ID) FROM History WHERE Origin = 'Corvane')"));
    QCOMPARE(db.scalar("SELECT New FROM History WHERE Field = 'City'").toString(), QString("Oslo"));
    // Written outside this program, the file records only a picture's size, with no digest.
    QCOMPARE(db.scalar("SELECT Old FROM History WHERE Field = 'Attachments' AND Action = 'update'")
                 .toString(),
             QString("(picture, 10 bytes)"));
    QCOMPARE(db.count("History", "[Table] = 'Levels' AND Action = 'insert'"), 1);
    // Only the addStudent insert, made through the identified connection, is named Corvane.
    QCOMPARE(db.count("History", "Origin = 'Corvane'"), 1);
}

void TestHistory::sizeCountsTheChanges_data()
{
    addEngines();
}

void TestHistory::sizeCountsTheChanges()
{
    auto made = makeDb();
    TestDb& db = *made;
    // A new register has no entries.
    QCOMPARE(history::sizeOf(*db.conn()).entries, 0);
    // The 500-character Notes passes through an insert and a delete, so the recorded values exceed
    // 500 bytes.
    db.addStudent({{"First Name", "Ann"}, {"Notes", QString(500, 'n')}});
    db.conn()->exec("DELETE FROM Students");
    const auto size = history::sizeOf(*db.conn());
    QCOMPARE(size.entries, qint64(db.count("History")));
    QVERIFY(size.bytes > 500);
}

void TestHistory::serverNamesEachDesksChanges()
{
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    TestDb db(uri);
    const qint64 s = db.addStudent({{"First Name", "Ann"}});
    // A second connection to the same database acts as another desk.
    ConnectionPtr other = Connection::openServer(uri);
    {
        history::Origin origin("student window");
        db.conn()->exec("UPDATE Students SET City = 'Lyon' WHERE ID = ?", {s});
    }
    {
        // Each desk says what its own changes come from.
        history::Origin origin("import");
        other->exec("UPDATE Students SET Room = 'A1' WHERE ID = ?", {s});
    }
    // Each change carries the origin named around its own statement.
    QCOMPARE(latestChange(*db.conn(), s, "City").origin, QString("student window"));
    QCOMPARE(latestChange(*db.conn(), s, "Room").origin, QString("import"));
    // Naming the origin is no change: a loaded list stays current until a
    // row changes, and then sees it.
    const QVector<qint64> stamp = db.conn()->changeStamp();
    {
        history::Origin origin("report");
        db.scalar("SELECT count(*) FROM Students");
    }
    // The stamp taken before a read made inside a new Origin scope must be unchanged after it. It
    // changes only once the other connection updates a row.
    QCOMPARE(db.conn()->changeStamp(), stamp);
    {
        history::Origin origin("guardian window");
        other->exec("UPDATE Students SET Room = 'A2' WHERE ID = ?", {s});
    }
    QVERIFY(db.conn()->changeStamp() != stamp);
}

void TestHistory::psqlWritesAndIsNamed()
{
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    TestDb db(uri);
    const qint64 s = db.addStudent({{"First Name", "Ann"}, {"Attachments", QByteArray(10, 'x')}});
    // The entries already there, from addStudent through this program.
    const int before = db.count("History");
    // psql runs the statements outside this program: an update of two fields, an insert, and a
    // delete.
    QVERIFY2(m_server->psql(databaseName(uri),
                            "UPDATE \"Students\" SET \"City\" = 'Oslo', \"Attachments\" = "
                            "'\\x0102'::bytea WHERE \"ID\" = " +
                                QString::number(s) +
                                "; INSERT INTO \"Levels\" (\"Title\") VALUES ('Grade 2');"
                                " DELETE FROM \"Students\" WHERE \"ID\" = " +
                                QString::number(s)),
             qPrintable(m_server->error()));
    // At least four new entries are expected: the two fields, the insert and the deletion.
    QVERIFY(db.count("History") > before + 3);
    // Every new entry carries the origin "another program" and no other.
    QCOMPARE(
        db.count("History", "ID > " + QString::number(before) + " AND Origin <> 'another program'"),
        0);
    // All the entries from before psql carry Corvane.
    QCOMPARE(db.count("History", "ID <= " + QString::number(before) + " AND Origin = 'Corvane'"),
             before);
    QCOMPARE(db.scalar("SELECT [New] FROM History WHERE Field = 'City'").toString(),
             QString("Oslo"));
    // The server takes a picture's digest itself, whoever changes it.
    QCOMPARE(db.scalar("SELECT [Old] FROM History WHERE Field = 'Attachments' AND "
                       "[Action] = 'update'")
                 .toString(),
             "(picture, 10 bytes, " + history::pictureDigest(QByteArray(10, 'x')) + ")");
    QCOMPARE(db.scalar("SELECT [New] FROM History WHERE Field = 'Attachments' AND "
                       "[Action] = 'update'")
                 .toString(),
             "(picture, 2 bytes, " + history::pictureDigest(QByteArray("\x01\x02", 2)) + ")");
    QCOMPARE(db.count("History", "[Table] = 'Levels' AND [Action] = 'insert'"), 1);
    // What another program deleted comes back whole all the same.
    const auto deleted = history::deletedStudents(*db.conn());
    // A student deleted through psql is listed and restored like one deleted here.
    QCOMPARE(deleted.size(), 1);
    history::restoreStudent(*db.conn(), deleted[0].entryId);
    // The restored row holds the values it had when deleted, including City set to Oslo by psql.
    QCOMPARE(db.scalar("SELECT City FROM Students WHERE ID = ?", {s}).toString(), QString("Oslo"));
    QCOMPARE(db.scalar("SELECT Attachments FROM Students WHERE ID = ?", {s}).toByteArray(),
             QByteArray("\x01\x02", 2));
}

void TestHistory::originIsToldAgainAfterTheServerWasAway()
{
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    TestDb db(uri);
    const qint64 s = db.addStudent({{"First Name", "Ann"}});
    // This Origin stays in force until the end of the test, across the server's restart.
    history::Origin origin("student window");
    db.conn()->exec("UPDATE Students SET Room = 'A1' WHERE ID = ?", {s});
    QVERIFY2(m_server->stop(), qPrintable(m_server->error()));
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    // The first statement finds the link broken; the next makes a new session,
    // which knows nothing of what the old one was told.
    try {
        // This update may fail with a connection error. The catch accepts only that message, and a
        // success is accepted too.
        db.conn()->exec("UPDATE Students SET Room = 'A2' WHERE ID = ?", {s});
    } catch (const AppError& e) {
        QVERIFY2(e.description().startsWith("The database server cannot be reached: "),
                 qPrintable(e.description()));
    }
    // Run on the new session, this update must still be recorded as "student window".
    db.conn()->exec("UPDATE Students SET Room = 'A3' WHERE ID = ?", {s});
    const history::Entry e = latestChange(*db.conn(), s, "Room");
    QCOMPARE(e.newValue.toString(), QString("A3"));
    QCOMPARE(e.origin, QString("student window"));
}

void TestHistory::olderServerRegisterGetsTheHistory()
{
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    const QString name = databaseName(uri);
    // The register gets the older schema and a student through psql, before this program connects.
    QVERIFY2(m_server->psql(name, olderServerSchema()), qPrintable(m_server->error()));
    QVERIFY(m_server->psql(name, "INSERT INTO \"Students\" (\"First Name\") VALUES ('Ann')"));

    // Opening the connection brings the older register up to date: it then keeps a history at the
    // current schema version.
    auto conn = Connection::openServer(uri);
    QVERIFY(history::isKept(*conn));
    QCOMPARE(serverSchemaVersion(*conn), currentServerSchemaVersion());
    const qint64 s = conn->scalar("SELECT ID FROM Students").toLongLong();
    {
        history::Origin origin("student window");
        conn->exec("UPDATE Students SET [First Name] = 'Anne' WHERE ID = ?", {s});
    }
    const history::Entry e = latestChange(*conn, s, "First Name");
    // The name before and after the update, recorded by the triggers the upgrade added.
    QCOMPARE(e.oldValue.toString(), QString("Ann"));
    QCOMPARE(e.newValue.toString(), QString("Anne"));
    QCOMPARE(e.origin, QString("student window"));
    QVERIFY(history::sizeOf(*conn).entries > 0);
    // Once there, the next desk to connect leaves it alone.
    const qint64 kept = conn->scalar("SELECT count(*) FROM History").toLongLong();
    // A second connection must find nothing to do: the entry count and the version stay the same.
    auto again = Connection::openServer(uri);
    QCOMPARE(again->scalar("SELECT count(*) FROM History").toLongLong(), kept);
    QCOMPARE(serverSchemaVersion(*again), currentServerSchemaVersion());
}

// Each row creates, before connecting, an object the upgrade would create itself, and gives the
// statement that removes it again.
void TestHistory::interruptedServerUpgradeLeavesItAsItWas_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("removal");
    // Something already in the way of a statement the upgrade runs: among
    // the history's own, or after them, where the version is recorded.
    QTest::newRow("a trigger's function")
        << "CREATE FUNCTION \"corvane_levels_history\"() RETURNS trigger LANGUAGE plpgsql AS $$ "
           "BEGIN RETURN NULL; END $$"
        << "DROP FUNCTION \"corvane_levels_history\"()";
    // A view takes the name that the version table needs.
    QTest::newRow("the version's table")
        << "CREATE VIEW \"Corvane Schema\" AS SELECT 1 AS \"Version\""
        << "DROP VIEW \"Corvane Schema\"";
}

void TestHistory::interruptedServerUpgradeLeavesItAsItWas()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, removal);
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    const QString name = databaseName(uri);
    QVERIFY2(m_server->psql(name, olderServerSchema()), qPrintable(m_server->error()));
    QVERIFY(m_server->psql(name, "INSERT INTO \"Students\" (\"First Name\") VALUES ('Ann')"));
    QVERIFY2(m_server->psql(name, obstacle), qPrintable(m_server->error()));
    // The connection must fail with the upgrade's message; returning normally would mean the
    // half-done upgrade was taken as complete.
    try {
        Connection::openServer(uri);
        QFAIL("an upgrade that failed half-way was taken for done");
    } catch (const AppError& e) {
        QVERIFY2(e.description().contains("could not be brought up to date"),
                 qPrintable(e.description()));
    }
    // Nothing of the upgrade is left, and the register is as it was.
    QVERIFY2(m_server->psql(name, "DO $$ BEGIN IF to_regclass('\"History\"') IS NOT NULL "
                                  "OR EXISTS (SELECT 1 FROM pg_class WHERE relname = 'Corvane "
                                  "Schema' AND relkind = 'r') "
                                  "OR to_regprocedure('\"corvane_students_history\"()') IS NOT "
                                  "NULL OR to_regprocedure('\"corvane_picture\"(bytea)') IS NOT "
                                  "NULL THEN RAISE EXCEPTION 'left behind'; END IF; "
                                  "IF (SELECT count(*) FROM \"Students\") <> 1 THEN RAISE "
                                  "EXCEPTION 'rows changed'; END IF; END $$"),
             qPrintable(m_server->error()));
    // Once the obstacle is gone, the next connection upgrades it.
    QVERIFY(m_server->psql(name, removal));
    // With the obstacle gone, this connection upgrades the same register, and the register keeps
    // its student.
    auto conn = Connection::openServer(uri);
    QVERIFY(history::isKept(*conn));
    QCOMPARE(serverSchemaVersion(*conn), currentServerSchemaVersion());
    QCOMPARE(conn->scalar("SELECT [First Name] FROM Students").toString(), QString("Ann"));
}

// Runs the slots under a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"

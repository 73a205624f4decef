// The history of changes: what the file's triggers record, what this program
// adds, undoing a change and bringing a deleted student back.
#include "apperror.h"
#include "connection.h"
#include "history.h"
#include "historyrevert.h"
#include "moddatabase.h"
#include "safekeeping.h"
#include "testdb.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// The one change recorded for a field, the newest first.
history::Entry latestChange(Connection& conn, qint64 student, const QString& field)
{
    for (const auto& e : history::forStudent(conn, student))
        if (e.field == field)
            return e;
    return {};
}

QVariant lastValue(TestDb& db, const QString& column)
{
    return db.scalar("SELECT " + quoteIdentifier(column) +
                     " FROM History ORDER BY ID DESC LIMIT 1");
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void everyTableRecordsAChange_data();
    void everyTableRecordsAChange();
    void unchangedFieldsAreNotRecorded();
    void pictureIsRecordedBySizeAndDigest();
    void revertAsksWhenTheFieldChangedSince();
    void revertOfAnInsertAndADeletion();
    void deletedStudentComesBackWhole_data();
    void deletedStudentComesBackWhole();
    void olderFileGetsTheHistoryOnUpgrade();
    void sqliteShellStillWritesAndIsNamed();
    void sizeCountsTheChanges();
};

void TestHistory::everyTableRecordsAChange_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<bool>("belongsToStudent");
    QTest::newRow("student") << "Students"
                             << "Last Name" << QVariant("Muller") << QVariant("Müller") << true;
    QTest::newRow("student date") << "Students"
                                  << "Date of Birth" << QVariant("2010-01-02") << QVariant()
                                  << true;
    QTest::newRow("guardian") << "Guardians"
                              << "City" << QVariant("Lyon") << QVariant("Nantes") << false;
    QTest::newRow("link") << "Students and Guardians"
                          << "Relationship" << QVariant("Aunt") << QVariant("Mother") << true;
    QTest::newRow("attendance") << "Student Attendance"
                                << "Status" << QVariant("Present") << QVariant("Absent") << true;
    QTest::newRow("money") << "Financial"
                           << "Income" << QVariant(12.5) << QVariant(20) << true;
    QTest::newRow("level") << "Levels"
                           << "Title" << QVariant("Grade 1") << QVariant("Year 1") << false;
}

void TestHistory::everyTableRecordsAChange()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(bool, belongsToStudent);
    TestDb db;
    history::identifyProgram(*db.conn());
    const qint64 student = db.addStudent({{"First Name", "Ann"}});
    const qint64 guardian = db.addGuardian({{"First Name", "Gail"}});
    QVariantMap row{{field, before}};
    if (table == "Students and Guardians")
        row.insert({{"StudentID", student}, {"GuardianID", guardian}});
    if (table == "Student Attendance")
        row.insert("Student", student);
    if (table == "Financial")
        row.insert("StudentID", student);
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
    const QString key = table == "Students and Guardians"
                            ? "StudentID = " + QString::number(student) +
                                  " AND GuardianID = " + QString::number(guardian)
                        : table == "Financial" ? "id = " + QString::number(id)
                                               : "ID = " + QString::number(id);
    {
        history::Origin origin("test window");
        db.conn()->exec("UPDATE " + quoteIdentifier(table) + " SET " + quoteIdentifier(field) +
                            " = ? WHERE " + key,
                        {after});
    }
    QCOMPARE(lastValue(db, "Table").toString(), table);
    QCOMPARE(lastValue(db, "Field").toString(), field);
    QCOMPARE(lastValue(db, "Old"), before);
    QCOMPARE(lastValue(db, "New").isNull(), after.isNull());
    QCOMPARE(lastValue(db, "Origin").toString(), QString("test window"));
    QCOMPARE(lastValue(db, "Student").toLongLong(), belongsToStudent ? student : 0);
    const QVariant historyId = lastValue(db, "ID");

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
    QCOMPARE(history::revertState(*db.conn(), e), history::RevertState::Ready);
    {
        history::Origin origin("history");
        history::revert(*db.conn(), e);
    }
    QCOMPARE(db.scalar("SELECT " + quoteIdentifier(field) + " FROM " + quoteIdentifier(table) +
                       " WHERE " + key),
             before);
    QVERIFY(lastValue(db, "ID").toLongLong() > e.id);
    QCOMPARE(lastValue(db, "Origin").toString(), QString("history"));
    QCOMPARE(lastValue(db, "New"), before);
}

void TestHistory::unchangedFieldsAreNotRecorded()
{
    TestDb db;
    const qint64 s = db.addStudent({{"First Name", "Ann"}, {"Last Name", "Lee"}});
    const int before = db.count("History");
    // The student window writes every field back, an empty box as the empty
    // text over a null; only a changed one counts.
    db.conn()->exec("UPDATE Students SET [First Name] = 'Ann', [Last Name] = 'Lee', "
                    "Notes = '', City = NULL WHERE ID = ?",
                    {s});
    QCOMPARE(db.count("History"), before);
    db.conn()->exec("UPDATE Students SET [First Name] = 'Anne', [Last Name] = 'Lee' WHERE ID = ?",
                    {s});
    QCOMPARE(db.count("History"), before + 1);
}

void TestHistory::pictureIsRecordedBySizeAndDigest()
{
    TestDb db;
    history::identifyProgram(*db.conn());
    const QByteArray first(1000, 'a');
    const QByteArray second(2000, 'b');
    const qint64 s = db.addStudent({{"First Name", "Ann"}, {"Attachments", first}});
    db.conn()->exec("UPDATE Students SET Attachments = ? WHERE ID = ?", {second, s});
    const history::Entry e = latestChange(*db.conn(), s, "Attachments");
    QCOMPARE(e.oldValue.toString(), "(picture, 1000 bytes, " + history::pictureDigest(first) + ")");
    QCOMPARE(e.newValue.toString(),
             "(picture, 2000 bytes, " + history::pictureDigest(second) + ")");
    QVERIFY(history::pictureDigest(first) != history::pictureDigest(second));
    QCOMPARE(history::revertState(*db.conn(), e), history::RevertState::NotPossible);
    // Removed: the size before, nothing after.
    db.conn()->exec("UPDATE Students SET Attachments = NULL WHERE ID = ?", {s});
    const history::Entry removed = latestChange(*db.conn(), s, "Attachments");
    QVERIFY(removed.oldValue.toString().startsWith("(picture, 2000 bytes, SHA-256 "));
    QVERIFY(removed.newValue.isNull());
}

void TestHistory::revertAsksWhenTheFieldChangedSince()
{
    TestDb db;
    const qint64 s = db.addStudent({{"City", "Lyon"}});
    db.conn()->exec("UPDATE Students SET City = 'Nantes' WHERE ID = ?", {s});
    const history::Entry first = latestChange(*db.conn(), s, "City");
    db.conn()->exec("UPDATE Students SET City = 'Brest' WHERE ID = ?", {s});
    QCOMPARE(history::revertState(*db.conn(), first), history::RevertState::ChangedSince);
    QCOMPARE(history::revertState(*db.conn(), latestChange(*db.conn(), s, "City")),
             history::RevertState::Ready);
    // Undone all the same when the user says so.
    history::revert(*db.conn(), first);
    QCOMPARE(db.scalar("SELECT City FROM Students WHERE ID = ?", {s}).toString(), QString("Lyon"));
    db.conn()->exec("DELETE FROM Students WHERE ID = ?", {s});
    QCOMPARE(history::revertState(*db.conn(), first), history::RevertState::Gone);
}

void TestHistory::revertOfAnInsertAndADeletion()
{
    TestDb db;
    const qint64 s = db.addStudent({{"First Name", "Ann"}});
    const qint64 g = db.addGuardian({{"First Name", "Gail"}});
    db.insert("Students and Guardians",
              {{"StudentID", s}, {"GuardianID", g}, {"Relationship", "Aunt"}});
    auto entryOf = [&](const QString& table, const QString& action) {
        for (const auto& e : history::forStudent(*db.conn(), s))
            if (e.table == table && e.action == action)
                return e;
        return history::Entry{};
    };
    db.conn()->exec("DELETE FROM [Students and Guardians] WHERE StudentID = ?", {s});
    const history::Entry deletion = entryOf("Students and Guardians", "delete");
    QCOMPARE(deletion.row, g);
    QCOMPARE(history::revertState(*db.conn(), deletion), history::RevertState::Ready);
    history::revert(*db.conn(), deletion);
    QCOMPARE(db.scalar("SELECT Relationship FROM [Students and Guardians] WHERE StudentID = ? "
                       "AND GuardianID = ?",
                       {s, g})
                 .toString(),
             QString("Aunt"));
    QCOMPARE(history::revertState(*db.conn(), deletion), history::RevertState::Gone);

    const qint64 a = db.insert("Student Attendance", {{"Student", s}, {"Status", "Present"}});
    const history::Entry added = entryOf("Student Attendance", "insert");
    QCOMPARE(added.row, a);
    history::revert(*db.conn(), added);
    QCOMPARE(db.count("Student Attendance"), 0);
}

void TestHistory::deletedStudentComesBackWhole_data()
{
    QTest::addColumn<bool>("dependentsDeletedToo");
    // This program leaves a deleted student's other rows in place; another
    // program may delete them with it.
    QTest::newRow("student row only") << false;
    QTest::newRow("with its links, attendance and money") << true;
}

void TestHistory::deletedStudentComesBackWhole()
{
    QFETCH(bool, dependentsDeletedToo);
    TestDb db;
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
    db.conn()->begin();
    db.conn()->exec("DELETE FROM Students WHERE ID = ?", {s});
    if (dependentsDeletedToo) {
        db.conn()->exec("DELETE FROM [Students and Guardians] WHERE StudentID = ?", {s});
        db.conn()->exec("DELETE FROM [Student Attendance] WHERE Student = ?", {s});
        db.conn()->exec("DELETE FROM Financial WHERE StudentID = ?", {s});
    }
    db.conn()->commit();

    const auto deleted = history::deletedStudents(*db.conn());
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted[0].studentId, s);
    QCOMPARE(deleted[0].name, QString("Zola, Émile"));
    QCOMPARE(deleted[0].studentNo, QString("S-7"));
    QCOMPARE(deleted[0].links, 1);
    QCOMPARE(deleted[0].attendance, 1);
    QCOMPARE(deleted[0].financial, 1);

    history::restoreStudent(*db.conn(), deleted[0].entryId);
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
    QCOMPARE(
        db.scalar("SELECT Status FROM [Student Attendance] WHERE ID = ? AND Student = ?", {a, s})
            .toString(),
        QString("Late"));
    QCOMPARE(
        db.scalar("SELECT Income FROM Financial WHERE id = ? AND StudentID = ?", {f, s}).toDouble(),
        125.5);
    QCOMPARE(db.count("Student Attendance"), 1);
    QVERIFY(history::deletedStudents(*db.conn()).isEmpty());
    QVERIFY_THROWS_EXCEPTION(AppError, history::restoreStudent(*db.conn(), deleted[0].entryId));
}

void TestHistory::olderFileGetsTheHistoryOnUpgrade()
{
    TestDb db;
    const qint64 s = db.addStudent({{"First Name", "Ann"}});
    // A register from before the history.
    QStringList objects;
    Statement st(*db.conn(), "SELECT type, name FROM sqlite_master WHERE (type = 'trigger' AND "
                             "name LIKE '% History %') OR name = 'History'");
    while (st.step())
        objects << st.column(0).toString().toUpper() + " " +
                       quoteIdentifier(st.column(1).toString());
    QVERIFY(objects.size() > 6);
    for (const QString& o : objects)
        db.conn()->exec("DROP " + o);
    QVERIFY(!history::isKept(*db.conn()));
    db.conn()->exec("UPDATE Students SET [First Name] = 'Anne' WHERE ID = ?", {s});

    UpgradeDatabase(db.path());
    QVERIFY(history::isKept(*db.conn()));
    // The structure changed only with a copy of the file as it was.
    const auto backups = safekeeping::listBackups(db.path());
    QCOMPARE(backups.size(), 1);
    QCOMPARE(backups[0].kind, safekeeping::BackupKind::BeforeUpgrade);
    db.conn()->exec("UPDATE Students SET [First Name] = 'Annie' WHERE ID = ?", {s});
    const history::Entry e = latestChange(*db.conn(), s, "First Name");
    QCOMPARE(e.oldValue.toString(), QString("Anne"));
    QCOMPARE(e.newValue.toString(), QString("Annie"));
    // Once there, a second upgrade leaves it alone.
    const int kept = db.count("History");
    UpgradeDatabase(db.path());
    QCOMPARE(db.count("History"), kept);
}

void TestHistory::sqliteShellStillWritesAndIsNamed()
{
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    if (shell.isEmpty())
        QSKIP("the sqlite3 shell is not installed (Debian package sqlite3)");
    TestDb db;
    history::identifyProgram(*db.conn());
    const qint64 s = db.addStudent({{"First Name", "Ann"}, {"Attachments", QByteArray(10, 'x')}});
    QProcess p;
    p.start(shell, {"-batch", "-bail", db.path(),
                    "UPDATE Students SET City = 'Oslo', Attachments = x'0102' WHERE ID = " +
                        QString::number(s) +
                        "; INSERT INTO Levels (Title) VALUES ('Grade 2');"
                        " DELETE FROM Students WHERE ID = " +
                        QString::number(s) + ";"});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(db.count("History", "Origin = 'another program'"),
             db.count("History", "ID > (SELECT max(ID) FROM History WHERE Origin = 'Corvane')"));
    QCOMPARE(db.scalar("SELECT New FROM History WHERE Field = 'City'").toString(), QString("Oslo"));
    QCOMPARE(db.scalar("SELECT Old FROM History WHERE Field = 'Attachments' AND Action = 'update'")
                 .toString(),
             QString("(picture, 10 bytes)"));
    QCOMPARE(db.count("History", "[Table] = 'Levels' AND Action = 'insert'"), 1);
    QCOMPARE(db.count("History", "Origin = 'Corvane'"), 1);
}

void TestHistory::sizeCountsTheChanges()
{
    TestDb db;
    QCOMPARE(history::sizeOf(*db.conn()).entries, 0);
    db.addStudent({{"First Name", "Ann"}, {"Notes", QString(500, 'n')}});
    db.conn()->exec("DELETE FROM Students");
    const auto size = history::sizeOf(*db.conn());
    QCOMPARE(size.entries, qint64(db.count("History")));
    QVERIFY(size.bytes > 500);
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"

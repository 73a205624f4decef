// The schema, the database routines and the record set over a real SQLite file.
#include "apperror.h"
#include "connection.h"
#include "moddatabase.h"
#include "scriptedinteraction.h"
#include "testdb.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <sqlite3.h>

using namespace corvane;
using namespace corvane::test;

// Tests the schema, the database routines and the record set against a real SQLite file. Each test
// builds a fresh TestDb and fills it with addStudent, addGuardian or insert. It then reads the
// data back through SelectRecords or OpenRecordset and checks what was stored with scalar and
// count. Data-driven tests pair a _data function that fills QTest rows with a test that fetches
// them by column name. ScriptedInteraction records the prompts, messages and errors that routines
// such as ExecuteSql, OpenConnection and MoveRecordsetToCondition would show, so a test can
// require none of them or a particular one. The two tests that build 6,000-row lists end with
// releaseCachedRows.
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void studentNames_data();
    void studentNames();
    void dobStrJoinsDigitsWithoutZeros();
    void nullNamesSortFirst();
    void duplicateStudentIdIsRefused();
    void emptyStudentIdsMayRepeat();
    void deletingStudentLeavesItsOtherRows();
    void emptySelectionTakesANewRow();
    void executeSqlFailuresReturnZero_data();
    void executeSqlFailuresReturnZero();
    void executeSqlCountsOnlyItsOwnStatement_data();
    void executeSqlCountsOnlyItsOwnStatement();
    void moveToCondition_data();
    void moveToCondition();
    void moveToConditionOnAListThatIsNotThere_data();
    void moveToConditionOnAListThatIsNotThere();
    void upgradeShowsLinksWhoseGuardianIsGone();
    void lockedDatabaseIsReportedAsInUse();
    void upgradeRewritesOnlyOldDefinitions();
    void upgradeWithoutTheQueryFails();
    void openConnectionKinds();
    void openRefusesMissingAndForeignFiles();
    void checkedIdAcceptsOnlyWholeNumbers_data();
    void checkedIdAcceptsOnlyWholeNumbers();
    void textRoundTripsExactly_data();
    void textRoundTripsExactly();
    void everyCellOfALongListReadsAsStored();
    void optimisticLockRefusesLostUpdate();
    void optimisticLockAllowsOtherColumns();
    void clonesShareRowsButNotPositionOrFilter();
    void linkWrittenThroughViewIsReadBack();
    void relationshipTypedInListIsStored();
    void dateColumnsRoundTripAndRefuseNonsense();
    void largeSelectionsFollowEveryChange();
    void picturesStayInTheDatabaseUntilRead();
    void statementsOrderTextAsAReaderExpects_data();
    void statementsOrderTextAsAReaderExpects();
    void orderFollowsTheLocale();
    void sqliteShellReadsEveryTableAndView();
    void listingReadsNoPicture_data();
    void listingReadsNoPicture();
    void longListStampsAPictureWhenItChangesIt();
    void rolledBackWriteLeavesTheRecordSetAsItWas_data();
    void rolledBackWriteLeavesTheRecordSetAsItWas();
};

// Each row gives the stored last and first names and the File As and Student Name the view must
// compute from them. A default QVariant stands for null, so the view is checked on nulls as well
// as on text.
void TestDatabase::studentNames_data()
{
    QTest::addColumn<QVariant>("last");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("fileAs");
    QTest::addColumn<QVariant>("studentName");
    const QVariant null;
    QTest::newRow("both") << QVariant("Smith") << QVariant("Ann") << QVariant("Smith, Ann")
                          << QVariant("Ann Smith");
    QTest::newRow("last only") << QVariant("Smith") << null << QVariant("Smith")
                               << QVariant("Smith");
    QTest::newRow("first only") << null << QVariant("Ann") << QVariant("Ann") << QVariant("Ann");
    QTest::newRow("neither") << null << null << null << null;
    // An empty last name is text, not null, so it stays in both results. This gives a leading
    // comma in File As and a trailing blank in Student Name.
    QTest::newRow("empty last") << QVariant("") << QVariant("Ann") << QVariant(", Ann")
                                << QVariant("Ann ");
}

void TestDatabase::studentNames()
{
    QFETCH(QVariant, last);
    QFETCH(QVariant, first);
    QFETCH(QVariant, fileAs);
    QFETCH(QVariant, studentName);
    TestDb db;
    // addStudent returns the new ID, which is then used to select just this row from the view.
    qint64 id = db.addStudent({{"Last Name", last}, {"First Name", first}});
    auto rs = SelectRecords("[Students Extended]", db.conn(), "WHERE ID = " + QString::number(id),
                            "*", 3, 3, 3);
    QCOMPARE(rs->recordCount(), 1);
    // isValid and toString are compared separately because toString turns null and empty text
    // alike into an empty string. Only isValid tells them apart.
    QCOMPARE(rs->value("File As").isValid(), fileAs.isValid());
    QCOMPARE(rs->value("File As").toString(), fileAs.toString());
    QCOMPARE(rs->value("Student Name").isValid(), studentName.isValid());
    QCOMPARE(rs->value("Student Name").toString(), studentName.toString());
}

void TestDatabase::dobStrJoinsDigitsWithoutZeros()
{
    TestDb db;
    db.addStudent({{"First Name", "Nov"}, {"Date of Birth", QDate(2001, 11, 1)}});
    db.addStudent({{"First Name", "Jan"}, {"Date of Birth", QDate(2001, 1, 11)}});
    db.addStudent({{"First Name", "None"}});
    auto rs =
        SelectRecords("[Students Extended]", db.conn(), "ORDER BY [First Name]", "*", 3, 3, 3);
    QStringList got;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        got << rs->value("First Name").toString() + "=" + rs->value("DOBStr").toString();
    // DOBStr joins year, month and day as plain numbers without leading zeros. So month 11, day 1
    // and month 1, day 11 of year 2001 both become 2001111. A student with no birth date gets an
    // empty text. Rows come in First Name order: Jan, None, Nov.
    QCOMPARE(got, QStringList({"Jan=2001111", "None=", "Nov=2001111"}));
    // The birth date itself reads back as a date.
    rs->moveFirst();
    QCOMPARE(rs->value("Date of Birth").toDate(), QDate(2001, 1, 11));
}

void TestDatabase::nullNamesSortFirst()
{
    TestDb db;
    db.addStudent({{"Last Name", "Adams"}, {"First Name", "Zoe"}});
    // This student has neither name, so its File As is null.
    db.addStudent({{"Student ID", "X1"}});
    db.addStudent({{"Last Name", "baker"}, {"First Name", "Al"}});
    auto rs = SelectRecords("[Students Extended]", db.conn(), "", "*", 3, 3, 3);
    // No ORDER BY is given, so the order comes from the view: the null File As first, then Adams,
    // then baker.
    QCOMPARE(rs->recordCount(), 3);
    QVERIFY(!rs->value("File As").isValid());
    rs->moveNext();
    QCOMPARE(rs->value("File As").toString(), QString("Adams, Zoe"));
    rs->moveNext();
    QCOMPARE(rs->value("File As").toString(), QString("baker, Al"));
}

void TestDatabase::duplicateStudentIdIsRefused()
{
    TestDb db;
    db.addStudent({{"First Name", "Ann"}, {"Student ID", "S-1"}});
    // The filter matches no row here, which gives an empty set to add a new row to.
    auto rs = SelectRecords("Students", db.conn(), "WHERE ID = 0", "*", 3, 3, 3);
    rs->addNew();
    rs->setValue("First Name", "Bob");
    rs->setValue("Student ID", "S-1");
    try {
        // The second S-1 is refused with DuplicateStudentId. The counts below show Ann's row is
        // untouched and nothing new was stored.
        rs->update();
        QFAIL("a duplicate student number was stored");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::DuplicateStudentId);
    }
    QCOMPARE(db.count("Students"), 1);
    QCOMPARE(db.scalar("SELECT [First Name] FROM Students WHERE [Student ID] = 'S-1'").toString(),
             QString("Ann"));
    // The typed values are still pending; dropping them leaves nothing behind.
    QCOMPARE(rs->value("First Name").toString(), QString("Bob"));
    rs->cancelUpdate();
    // After cancelUpdate nothing is pending, and the set is empty again.
    QCOMPARE(rs->recordCount(), 0);
    // Other unique failures are not mistaken for a duplicate student number.
    try {
        db.conn()->exec(
            "INSERT INTO [Students and Guardians] (StudentID, GuardianID) VALUES (1,1)");
        db.conn()->exec(
            "INSERT INTO [Students and Guardians] (StudentID, GuardianID) VALUES (1,1)");
        QFAIL("a duplicate link was stored");
    } catch (const AppError& e) {
        // Only a clash on the student number is reported as DuplicateStudentId. Any other refused
        // insert keeps the General kind.
        QCOMPARE(e.kind(), AppError::Kind::General);
    }
}

void TestDatabase::emptyStudentIdsMayRepeat()
{
    TestDb db;
    // Two empty texts and two nulls are all accepted, so uniqueness of Student ID does not cover
    // empty or missing numbers.
    db.addStudent({{"First Name", "A"}, {"Student ID", ""}});
    db.addStudent({{"First Name", "B"}, {"Student ID", ""}});
    db.addStudent({{"First Name", "C"}});
    db.addStudent({{"First Name", "D"}});
    QCOMPARE(db.count("Students"), 4);
}

void TestDatabase::deletingStudentLeavesItsOtherRows()
{
    TestDb db;
    qint64 s = db.addStudent({{"First Name", "Gone"}});
    qint64 g = db.addGuardian({{"First Name", "Stays"}});
    db.insert("Students and Guardians", {{"StudentID", s}, {"GuardianID", g}});
    db.insert("Student Attendance", {{"Student", s}, {"Attendance Date", QDate(2024, 1, 2)}});
    db.insert("Financial", {{"StudentID", s}, {"Description", "Fee"}});
    auto rs = SelectRecords("[Students Extended]", db.conn(), "", "*", 3, 3, 3);
    // Deleting through the Extended view removes the student row only. The counts show that no
    // link, attendance or financial row goes with it.
    rs->deleteCurrent();
    QCOMPARE(rs->recordCount(), 0);
    QCOMPARE(db.count("Students"), 0);
    QCOMPARE(db.count("Students and Guardians"), 1);
    QCOMPARE(db.count("Student Attendance"), 1);
    QCOMPARE(db.count("Financial"), 1);
}

void TestDatabase::emptySelectionTakesANewRow()
{
    TestDb db;
    auto rs = SelectRecords("Students", db.conn(), "WHERE ID = 0", "*", 3, 3, 3);
    QCOMPARE(rs->recordCount(), 0);
    // An empty set is at both ends at once and has no current row.
    QVERIFY(rs->bof() && rs->eof());
    rs->addNew();
    rs->setValue("First Name", "New");
    rs->update();
    // After update the set holds the new row, and its ID is read back from the file.
    QCOMPARE(rs->recordCount(), 1);
    const qint64 id = rs->value("ID").toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(db.scalar("SELECT [First Name] FROM Students WHERE ID = ?", {id}).toString(),
             QString("New"));
    // A deleted student's number is never handed out again.
    db.conn()->exec("DELETE FROM Students");
    qint64 next = db.addStudent({{"First Name", "Next"}});
    // Even after the table is emptied, the next ID is larger than the last one given out.
    QVERIFY(next > id);
}

void TestDatabase::executeSqlFailuresReturnZero_data()
{
    QTest::addColumn<QString>("sql");
    // Of these, only the first is valid SQL, and it changes no row. The other two are errors
    // SQLite reports. All three must come back as 0.
    QTest::newRow("missing key") << "DELETE FROM Financial WHERE id = 999";
    QTest::newRow("no key at all") << "DELETE FROM Financial WHERE id = ";
    QTest::newRow("unknown table") << "DELETE FROM Nowhere";
}

void TestDatabase::executeSqlFailuresReturnZero()
{
    QFETCH(QString, sql);
    TestDb db;
    db.insert("Financial", {{"StudentID", 1}, {"Description", "Keep"}});
    ScriptedInteraction ui;
    // Each failure must return 0, leave no transaction open, keep the Financial row, and show no
    // prompt.
    QCOMPARE(ExecuteSql(sql, db.conn()), 0);
    QVERIFY(!db.conn()->inTransaction());
    QCOMPARE(db.count("Financial"), 1);
    QVERIFY(ui.prompts.isEmpty());
    // The same connection still works afterwards: a real delete reports exactly 1.
    QCOMPARE(ExecuteSql("DELETE FROM Financial WHERE id = 1", db.conn()), 1);
}

void TestDatabase::executeSqlCountsOnlyItsOwnStatement_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("left"); // Financial rows afterwards
    // changed is what ExecuteSql must report. left is how many of the two Financial rows remain.
    QTest::newRow("select") << "SELECT * FROM Financial" << 0 << 2;
    QTest::newRow("create") << "CREATE TABLE Scratch (x)" << 0 << 2;
    QTest::newRow("update of none")
        << "UPDATE Financial SET Description = 'x' WHERE id = 99" << 0 << 2;
    QTest::newRow("delete of one") << "DELETE FROM Financial WHERE id = 2" << 1 << 1;
    // Neither DELETE runs: both rows remain and the result is 0, so a text holding two statements
    // is refused as a whole.
    QTest::newRow("two statements")
        << "DELETE FROM Financial WHERE id = 1; DELETE FROM Financial" << 0 << 2;
    // A trailing semicolon, blanks and a line comment do not count as a second statement, so the
    // one delete runs and reports 1.
    QTest::newRow("one statement, trailing blanks")
        << "DELETE FROM Financial WHERE id = 1 ;  -- done\n"
        << 1 << 1;
}

void TestDatabase::executeSqlCountsOnlyItsOwnStatement()
{
    QFETCH(QString, sql);
    QFETCH(int, changed);
    QFETCH(int, left);
    TestDb db;
    for (const char* d : {"Keep", "Also"})
        db.insert("Financial", {{"StudentID", 1}, {"Description", d}});
    // An earlier change leaves SQLite's own count at 3.
    for (const char* n : {"A", "B", "C"})
        db.addStudent({{"First Name", n}});
    // If ExecuteSql reported the connection's running count, the SELECT, the CREATE and the
    // two-statement rows would give 3 here instead of 0.
    QCOMPARE(db.conn()->exec("UPDATE Students SET Notes = 'n'"), 3);
    QCOMPARE(ExecuteSql(sql, db.conn()), changed);
    QCOMPARE(db.count("Financial"), left);
    // Whatever the statement did, no transaction may stay open afterwards.
    QVERIFY(!db.conn()->inTransaction());
}

void TestDatabase::moveToConditionOnAListThatIsNotThere_data()
{
    QTest::addColumn<bool>("missing"); // no record set at all, else a closed one
    QTest::newRow("closed") << false;
    QTest::newRow("missing") << true;
}

// A list whose reload failed is reported, step by step, and nothing crashes.
void TestDatabase::moveToConditionOnAListThatIsNotThere()
{
    QFETCH(bool, missing);
    TestDb db;
    db.addStudent({{"First Name", "A"}});
    ScriptedInteraction ui;
    auto rs = SelectRecords("Students", db.conn(), "", "*", 3, 3, 3);
    // The closed row runs against this set.
    rs->close();
    // The missing row passes a null pointer in its place.
    MoveRecordsetToCondition("ID = 1", missing ? nullptr : rs.get());
    // At least one error must be shown, and each one must name the routine.
    QVERIFY(!ui.errors().isEmpty());
    for (const QString& e : ui.errors())
        QVERIFY2(e.contains("ModDatabase.MoveRecordsetToCondition"), qPrintable(e));
}

void TestDatabase::upgradeShowsLinksWhoseGuardianIsGone()
{
    TestDb db;
    const qint64 s = db.addStudent({{"First Name", "Ann"}});
    const qint64 g = db.addGuardian({{"First Name", "Gone"}});
    db.insert("Students and Guardians",
              {{"StudentID", s}, {"GuardianID", g}, {"Relationship", "Aunt"}});
    // The guardian goes, but nothing removes the link row that points at it.
    db.conn()->exec("DELETE FROM Guardians WHERE ID = ?", {g});
    const QString links =
        "SELECT count(*) FROM [Students and Guardians Extended] WHERE StudentID = " +
        QString::number(s);
    // The current view still lists the link whose guardian is gone.
    QCOMPARE(db.scalar(links).toInt(), 1);
    // A register made before still hides it, until the upgrade.
    db.conn()->exec("DROP VIEW [Students and Guardians Extended]");
    // This older definition uses an inner JOIN, which drops any link without a guardian row, so
    // the count falls to 0.
    db.conn()->exec("CREATE VIEW [Students and Guardians Extended] AS SELECT l.StudentID, "
                    "l.GuardianID, l.Relationship FROM [Students and Guardians] l JOIN Guardians "
                    "g ON g.ID = l.GuardianID");
    QCOMPARE(db.scalar(links).toInt(), 0);
    // The upgrade replaces the older definition, and the orphaned link is listed again.
    UpgradeDatabase(db.path());
    QCOMPARE(db.scalar(links).toInt(), 1);
    // With no guardian row, the computed name is null while the link's own Relationship is kept.
    QVERIFY(db.scalar("SELECT [Guardian Name] FROM [Students and Guardians Extended]").isNull());
    QCOMPARE(db.scalar("SELECT Relationship FROM [Students and Guardians Extended]").toString(),
             QString("Aunt"));
    // Its triggers came back: the leftover link can be deleted through the list.
    db.conn()->exec("DELETE FROM [Students and Guardians Extended] WHERE GuardianID = ?", {g});
    // The delete through the view reached the link table.
    QCOMPARE(db.count("Students and Guardians"), 0);
}

void TestDatabase::lockedDatabaseIsReportedAsInUse()
{
    TestDb db;
    // Another program takes the file and keeps it past the wait.
    sqlite3* other = nullptr;
    // A second, raw connection through the SQLite C API, outside the Connection wrapper.
    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the file's exclusive lock at once and holds it until the ROLLBACK
    // below.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        Connection::open(db.path());
        QFAIL("a locked database was opened");
    } catch (const AppError& e) {
        QVERIFY2(e.description().contains("in use by another program"),
                 qPrintable(e.description()));
        // The lock must not be mistaken for a file of the wrong kind. It must carry the
        // DatabaseInUse kind.
        QVERIFY2(!e.description().contains("not a Corvane database"), qPrintable(e.description()));
        QCOMPARE(e.kind(), AppError::Kind::DatabaseInUse);
    }
    // Once the other connection rolls back and closes, the same file opens normally.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY(Connection::open(db.path()) != nullptr);
}

void TestDatabase::moveToCondition_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("expected"); // First Name of the current row, "-" for no row
    QTest::newRow("match") << ""
                           << "ID = 2"
                           << "B";
    // No row has ID 99, so the set moves to its first row, A.
    QTest::newRow("no match goes to first") << ""
                                            << "ID = 99"
                                            << "A";
    // The filter leaves only C visible. The row with ID 2 is hidden, so the move lands on the
    // first visible row.
    QTest::newRow("hidden by own filter goes to first") << "[First Name] Like '*C*'"
                                                        << "ID = 2"
                                                        << "C";
    // No name contains zzz, so the set stays without a current row.
    QTest::newRow("empty set stays") << "[First Name] Like '*zzz*'"
                                     << "ID = 1"
                                     << "-";
}

void TestDatabase::moveToCondition()
{
    QFETCH(QString, filter);
    QFETCH(QString, condition);
    QFETCH(QString, expected);
    TestDb db;
    for (const char* n : {"A", "B", "C"})
        db.addStudent({{"First Name", n}});
    ScriptedInteraction ui;
    auto rs = SelectRecords("Students", db.conn(), "ORDER BY ID", "*", 3, 3, 3);
    rs->setFilter(filter);
    // The set starts from its last row, so landing on the first row is a real move rather than a
    // leftover position. This is guarded because moveLast needs at least one row.
    if (rs->recordCount() > 0)
        rs->moveLast();
    MoveRecordsetToCondition(condition, rs.get());
    QCOMPARE(rs->hasCurrent() ? rs->value("First Name").toString() : QString("-"), expected);
    QCOMPARE(rs->filter(), filter); // the record set's own filter is untouched
    // None of these cases is an error, not even the one with no match.
    QVERIFY(ui.errors().isEmpty());
}

void TestDatabase::upgradeRewritesOnlyOldDefinitions()
{
    TestDb db;
    db.addStudent({{"First Name", "Old"}, {"Date of Birth", QDate(1999, 3, 4)}});
    // An old definition without the birth-date text.
    db.conn()->exec("DROP VIEW [Students Extended]");
    // This old definition lacks the DOBStr column, so the upgrade must rewrite it.
    db.conn()->exec("CREATE VIEW [Students Extended] AS SELECT [First Name] AS [Student Name], "
                    "* FROM Students");
    UpgradeDatabase(db.path());
    QVariant sql =
        db.scalar("SELECT sql FROM sqlite_master WHERE type='view' AND name='Students Extended'");
    QVERIFY(sql.toString().contains("DOBStr"));
    // Year 1999, month 3, day 4 is joined without leading zeros into 199934.
    QCOMPARE(db.scalar("SELECT DOBStr FROM [Students Extended]").toString(), QString("199934"));
    // Its delete trigger came back with it.
    QVERIFY(db.scalar("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND "
                      "tbl_name='Students Extended'")
                .toInt() >= 1);
    // A second run, and a definition spelling dobstr in small letters, change nothing.
    db.conn()->exec("DROP VIEW [Students Extended]");
    // The column is already there, spelled in small letters.
    db.conn()->exec("CREATE VIEW [Students Extended] AS SELECT '' AS dobstr, * FROM Students");
    UpgradeDatabase(db.path());
    UpgradeDatabase(db.path());
    // The definition survives both runs word for word. So the check for DOBStr ignores case, and a
    // repeated run finds nothing to do.
    QVERIFY(db.scalar("SELECT sql FROM sqlite_master WHERE name='Students Extended'")
                .toString()
                .contains("'' AS dobstr"));
}

void TestDatabase::upgradeWithoutTheQueryFails()
{
    TestDb db;
    db.conn()->exec("DROP VIEW [Students Extended]");
    // With the view gone entirely, the upgrade throws rather than building one from scratch, as
    // the count below shows.
    QVERIFY_THROWS_EXCEPTION(AppError, UpgradeDatabase(db.path()));
    QCOMPARE(db.scalar("SELECT count(*) FROM sqlite_master WHERE name='Students Extended'").toInt(),
             0);
}

void TestDatabase::openConnectionKinds()
{
    TestDb db;
    ScriptedInteraction ui;
    // Kinds 0, 1 and 6 each give a connection without any prompt.
    for (int kind : {0, 1, 6})
        QVERIFY(OpenConnection(db.path(), "", kind, 3) != nullptr);
    QVERIFY(ui.prompts.isEmpty());
    // Kind 2 yields a null pointer and exactly one message, shown under the program's title.
    QVERIFY(OpenConnection(db.path(), "", 2, 3) == nullptr);
    QCOMPARE(ui.messages(),
             QStringList("Invalid Database or database is not yet supported with the code!"));
    QCOMPARE(ui.prompts.last().title, QString("Corvane"));
}

void TestDatabase::openRefusesMissingAndForeignFiles()
{
    QTemporaryDir dir;
    // Nothing exists at this path when open is called.
    const QString missing = dir.path() + "/Database.mdb";
    QVERIFY_THROWS_EXCEPTION(AppError, Connection::open(missing));
    QVERIFY(!QFile::exists(missing)); // never creates a database
    const QString text = dir.path() + "/notes.mdb";
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4,096 bytes of 'x', so the file has no SQLite header.
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        Connection::open(text);
        QFAIL("a text file was opened as a database");
    } catch (const AppError& e) {
        // Such a file is refused as not being a database of the program, not with some other
        // message.
        QVERIFY2(e.description().contains("not a Corvane database"), qPrintable(e.description()));
    }
}

void TestDatabase::checkedIdAcceptsOnlyWholeNumbers_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("number") << "42"
                            << "42";
    // An empty input is taken as 0.
    QTest::newRow("empty is zero") << ""
                                   << "0";
    // Surrounding blanks are trimmed off before the number is checked.
    QTest::newRow("blanks around") << " 7 "
                                   << "7";
    // Input holding more than a whole number is refused rather than returned, whatever else it
    // contains.
    QTest::newRow("injection") << "1 OR 1=1"
                               << "";
    QTest::newRow("text") << "abc"
                          << "";
    // A decimal is not a whole number and is also refused.
    QTest::newRow("decimal") << "1.5"
                             << "";
}

void TestDatabase::checkedIdAcceptsOnlyWholeNumbers()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // An empty expected value marks a row whose input must throw.
    if (expected.isEmpty())
        QVERIFY_THROWS_EXCEPTION(AppError, checkedId(input));
    else
        QCOMPARE(checkedId(input), expected);
}

void TestDatabase::textRoundTripsExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophes") << "O'Neil's ''quoted''";
    QTest::newRow("double quotes") << "say \"hi\"";
    QTest::newRow("wildcards") << "100% _done_ *really* ?";
    QTest::newRow("emoji") << QString::fromUtf8(
        "Zo\xC3\xAB \xF0\x9F\x98\x80\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8E\x93");
    QTest::newRow("right to left")
        << QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85");
    // Text shaped like SQL must be stored as data, exactly as given.
    QTest::newRow("sql") << "'); DROP TABLE Students; --";
    // The empty text must come back as empty, not as null.
    QTest::newRow("empty") << "";
}

void TestDatabase::textRoundTripsExactly()
{
    QFETCH(QString, text);
    TestDb db;
    // An empty set to add to; the row's ID is read back after the first update.
    auto rs = SelectRecords("Students", db.conn(), "WHERE ID = 0", "*", 3, 3, 3);
    rs->addNew();
    rs->setValue("Notes", text);
    rs->update();
    const qint64 id = rs->value("ID").toLongLong();
    // Changed again through the update path.
    rs->setValue("Allergies", text);
    // The second update goes to the same row, so there is still only one student afterwards.
    rs->update();
    auto back =
        SelectRecords("Students", db.conn(), "WHERE ID = " + QString::number(id), "*", 3, 3, 3);
    QCOMPARE(back->value("Notes").toString(), text);
    QCOMPARE(back->value("Allergies").toString(), text);
    QVERIFY(back->value("Notes").isValid()); // the empty text is not null
    QCOMPARE(db.count("Students"), 1);
}

// A long list's texts are held several to a block; each cell still reads
// as what is stored (texts of every kind, an empty text apart from a null,
// bytes that are no UTF-8 read as a text of their own would be), ends where
// a text ends, and changes alone.
void TestDatabase::everyCellOfALongListReadsAsStored()
{
    TestDb db;
    const QString emoji = QString::fromUtf8("Zo\xC3\xAB \xF0\x9F\x98\x80 ");
    // Nine bytes that, per the note above, are not valid UTF-8.
    const QByteArray broken("caf\xC3 \xFF\x80x", 9);
    // All 150 rows are written in a single transaction.
    db.conn()->begin();
    for (int i = 0; i < 150; ++i) {
        // Row i gets a Notes text of 40 + i copies of one letter; row 27, for example, gets 67
        // copies of 'b', since 27 % 26 is 1. Medications is empty text on odd rows and null on
        // even ones.
        const qint64 id = db.addStudent({{"First Name", "Kid" + QString::number(i)},
                                         {"Notes", QString(40 + i, QChar(u'a' + i % 26))},
                                         {"Allergies", emoji + QString::number(i)},
                                         {"Medications", i % 2 ? QVariant("") : QVariant()}});
        // Every third row, starting at 0, gets the broken bytes in Address. CAST AS TEXT makes
        // SQLite store them with the text type, not as a blob.
        if (i % 3 == 0)
            db.conn()->exec("UPDATE Students SET Address = CAST(? AS TEXT) WHERE ID = ?",
                            {QVariant(broken), QVariant(id)});
    }
    db.conn()->commit();
    auto rs = SelectRecords("Students", db.conn(), "ORDER BY ID", "*", 3, 3, 3);
    QCOMPARE(rs->recordCount(), 150);
    const int notes = rs->fieldIndex("Notes"), allergies = rs->fieldIndex("Allergies");
    for (int i = 0; i < 150; ++i) {
        rs->moveTo(i);
        const QString note = rs->value("Notes").toString();
        QCOMPARE(note, QString(40 + i, QChar(u'a' + i % 26)));
        // The element at index size must be the terminating zero, so the text ends exactly where
        // the stored text ends and does not run on into the next cell of its block.
        QCOMPARE(note.utf16()[note.size()], u'\0');
        QCOMPARE(rs->value("Allergies").toString(), emoji + QString::number(i));
        // Odd rows hold empty text, which is valid, and even rows hold null. Both read as an empty
        // string.
        QCOMPARE(rs->value("Medications").isValid(), bool(i % 2));
        QCOMPARE(rs->value("Medications").toString(), QString());
        // The broken bytes must read exactly as QString::fromUtf8 of the same bytes would. Rows
        // without the bytes read as empty.
        QCOMPARE(rs->value("Address").toString(),
                 i % 3 == 0 ? QString::fromUtf8(broken) : QString());
        // A copy changed in place leaves its neighbours in the row alone.
        QString changed = rs->valueAt(i, notes).toString();
        changed.append(u"tail"_qs);
        changed[0] = u'#';
        // The appended tail and the changed first character stay in the copy. The stored cell and
        // its neighbour read as before.
        QCOMPARE(rs->valueAt(i, notes).toString(), note);
        QCOMPARE(rs->valueAt(i, allergies).toString(), emoji + QString::number(i));
    }
}

void TestDatabase::optimisticLockRefusesLostUpdate()
{
    TestDb db;
    qint64 id = db.addStudent({{"First Name", "Ann"}});
    const QString where = "WHERE ID = " + QString::number(id);
    auto mine = SelectRecords("Students", db.conn(), where, "*", 3, 3, 3);
    // Two sets on the same row of the same connection, each with its own copy of what it read.
    auto theirs = SelectRecords("Students", db.conn(), where, "*", 3, 3, 3);
    theirs->setValue("First Name", "Anna");
    theirs->update();
    mine->setValue("First Name", "Annie");
    try {
        // mine still holds Ann as it was read, while the file now holds Anna. Its change to the
        // same column is refused with RowChanged, and Anna stays.
        mine->update();
        QFAIL("a change stored by someone else was overwritten");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::RowChanged);
    }
    QCOMPARE(db.scalar("SELECT [First Name] FROM Students").toString(), QString("Anna"));
}

void TestDatabase::optimisticLockAllowsOtherColumns()
{
    TestDb db;
    qint64 id = db.addStudent({{"First Name", "Ann"}, {"Room", "1"}});
    const QString where = "WHERE ID = " + QString::number(id);
    auto mine = SelectRecords("Students", db.conn(), where, "*", 3, 3, 3);
    auto theirs = SelectRecords("Students", db.conn(), where, "*", 3, 3, 3);
    theirs->setValue("Room", "2");
    theirs->update();
    mine->setValue("First Name", "Annie");
    // theirs changed only Room, so mine's change to First Name is accepted, and both changes end
    // up in the row.
    mine->update();
    QCOMPARE(db.scalar("SELECT [First Name] || '/' || Room FROM Students").toString(),
             QString("Annie/2"));
}

void TestDatabase::clonesShareRowsButNotPositionOrFilter()
{
    TestDb db;
    for (const char* n : {"A", "B", "C"})
        db.addStudent({{"First Name", n}});
    auto rs = SelectRecords("Students", db.conn(), "ORDER BY ID", "*", 3, 3, 3);
    // The clone shares its rows with rs but keeps its own position and filter.
    auto clone = rs->clone();
    clone->setFilter("[First Name] = 'B'");
    QCOMPARE(clone->recordCount(), 1);
    QCOMPARE(rs->recordCount(), 3);
    // Moving rs leaves the clone on its own current row, the only B under its filter.
    rs->moveLast();
    QCOMPARE(clone->value("First Name").toString(), QString("B"));
    // A bookmark taken from the clone moves rs to that same row.
    rs->setBookmark(clone->bookmark());
    QCOMPARE(rs->value("First Name").toString(), QString("B"));
    // A row added through one is seen by the other when its filter lets it through.
    rs->addNew();
    rs->setValue("First Name", "B");
    rs->update();
    // The new B row passes the clone's filter, so the clone now counts 2.
    QCOMPARE(clone->recordCount(), 2);
    // A row deleted through the clone leaves both.
    clone->moveFirst();
    clone->deleteCurrent();
    // The clone's first B row is deleted for both. rs goes from 4 back to 3: three at the start,
    // plus one added, minus one deleted.
    QCOMPARE(rs->recordCount(), 3);
    QCOMPARE(db.count("Students"), 3);
    // A malformed filter is refused and the old one stays.
    QVERIFY_THROWS_EXCEPTION(AppError, clone->setFilter("[First Name] = 'B"));
    QCOMPARE(clone->filter(), QString("[First Name] = 'B'"));
    QCOMPARE(clone->recordCount(), 1);
}

void TestDatabase::linkWrittenThroughViewIsReadBack()
{
    TestDb db;
    qint64 s = db.addStudent({{"First Name", "Kid"}});
    qint64 g = db.addGuardian({{"First Name", "Pat"}, {"Last Name", "Lee"}});
    auto rs = SelectRecords("[Students and Guardians Extended]", db.conn(),
                            "WHERE StudentID = " + QString::number(s), "*", 3, 3, 3);
    rs->addNew();
    rs->setValue("StudentID", s);
    rs->setValue("GuardianID", g);
    // Written through the view into the link table.
    rs->update();
    QCOMPARE(rs->recordCount(), 1);
    QCOMPARE(rs->value("GuardianID").toLongLong(), g);
    QCOMPARE(rs->value("Guardian Name").toString(), QString("Pat Lee")); // computed by the view
    QCOMPARE(db.count("Students and Guardians"), 1);
    // A link without a guardian is refused with a clear message.
    rs->addNew();
    rs->setValue("Relationship", "Aunt");
    QVERIFY_THROWS_EXCEPTION(AppError, rs->update());
    rs->cancelUpdate();
    QCOMPARE(db.count("Students and Guardians"), 1);
}

void TestDatabase::relationshipTypedInListIsStored()
{
    TestDb db;
    qint64 s = db.addStudent({{"First Name", "Kid"}});
    qint64 g = db.addGuardian({{"First Name", "Pat"}});
    db.insert("Students and Guardians", {{"StudentID", s}, {"GuardianID", g}});
    auto rs = SelectRecords("[Students and Guardians Extended]", db.conn(),
                            "WHERE StudentID = " + QString::number(s), "*", 3, 3, 3);
    // The list's column positions are checked: Relationship at index 3 and Business Phone at 5 or
    // later.
    QCOMPARE(rs->fieldIndex("Relationship"), 3);
    QVERIFY(rs->fieldIndex("Business Phone") >= 5);
    rs->setValue("Relationship", "Mother");
    // A Relationship typed in the view's list is stored in the link table itself.
    rs->update();
    QCOMPARE(db.scalar("SELECT Relationship FROM [Students and Guardians]").toString(),
             QString("Mother"));
    // Deleting in the list removes only the link.
    rs->deleteCurrent();
    QCOMPARE(db.count("Students and Guardians"), 0);
    // The guardian row is still there.
    QCOMPARE(db.count("Guardians"), 1);
}

void TestDatabase::dateColumnsRoundTripAndRefuseNonsense()
{
    TestDb db;
    // No attendance rows exist yet, so this gives an empty set to add to.
    auto rs = SelectRecords("[Student Attendance]", db.conn(), "WHERE Student = 1", "*", 3, 3, 3);
    rs->addNew();
    // The text "1" is accepted for the Student column.
    rs->setValue("Student", "1");
    rs->setValue("Attendance Date", QDate(2026, 2, 28));
    rs->update();
    // A QDate is stored as year-month-day text.
    QCOMPARE(db.scalar("SELECT [Attendance Date] FROM [Student Attendance]").toString(),
             QString("2026-02-28"));
    // Nonsense is refused by setValue at once, before any update, and the last valid date stays
    // pending.
    QVERIFY_THROWS_EXCEPTION(AppError, rs->setValue("Attendance Date", "not a day"));
    QCOMPARE(rs->value("Attendance Date").toDate(), QDate(2026, 2, 28));
}

void TestDatabase::largeSelectionsFollowEveryChange()
{
    // Large selections are kept between opens; every kind of change must show.
    TestDb db;
    // One statement adds 6,000 students through a recursive common table expression.
    db.conn()->exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
        "INSERT INTO Students ([First Name]) SELECT 'S' || i FROM n");
    // Each call opens a new set, so each count is a fresh load that may draw on rows kept from the
    // previous one.
    auto count = [&] {
        return SelectRecords("[Students Extended]", db.conn(), "", "*", 3, 3, 3)->recordCount();
    };
    QCOMPARE(count(), 6000);
    // Through a record set of this connection.
    auto one = SelectRecords("Students", db.conn(), "WHERE ID = 1", "*", 3, 3, 3);
    one->deleteCurrent();
    QCOMPARE(count(), 5999);
    // A statement on this connection.
    QCOMPARE(ExecuteSql("DELETE FROM Students WHERE ID = 2", db.conn()), 1);
    QCOMPARE(count(), 5998);
    // Another connection to the same file.
    {
        auto other = Connection::open(db.path());
        // A row added on a second connection, which closes at the end of the block. The next count
        // must still include it.
        other->exec("INSERT INTO Students ([First Name]) VALUES ('Elsewhere')");
    }
    QCOMPARE(count(), 5999);
    // A change of a value, not of the number of rows.
    db.conn()->exec("UPDATE Students SET [First Name] = 'Renamed' WHERE ID = 3");
    auto rs = SelectRecords("[Students Extended]", db.conn(), "", "*", 3, 3, 3);
    // Filtering the freshly loaded list down to row 3 must show its new value.
    rs->setFilter("ID = 3");
    QCOMPARE(rs->value("First Name").toString(), QString("Renamed"));
    // Drops the kept rows once the test is done.
    releaseCachedRows();
}

void TestDatabase::picturesStayInTheDatabaseUntilRead()
{
    TestDb db;
    const QByteArray photo(200000, 'p');
    const qint64 a = db.addStudent({{"First Name", "A"}, {"Attachments", photo}});
    db.addStudent({{"First Name", "B"}});
    // An attachment of zero bytes, which is not null.
    db.addStudent({{"First Name", "C"}, {"Attachments", QByteArray("", 0)}});
    auto rs = SelectRecords("[Students Extended]", db.conn(), "", "*", 3, 3, 3);
    const int column = rs->fieldIndex("Attachments");
    // The list holds only a marker; reading the value fetches the exact bytes.
    QCOMPARE(rs->valueAt(0, column).userType(), qMetaTypeId<DeferredBlob>());
    QCOMPARE(rs->valueAt(0, column).value<DeferredBlob>().size, qint64(photo.size()));
    QCOMPARE(rs->value("Attachments").toByteArray(), photo);
    rs->moveNext();
    QVERIFY(!rs->value("Attachments").isValid()); // null stays null
    rs->moveNext();
    QVERIFY(rs->value("Attachments").isValid()); // zero bytes are not null
    QCOMPARE(rs->value("Attachments").toByteArray().size(), 0);

    // Changing another column, and the picture itself, through the list.
    rs->moveFirst();
    rs->setValue("Room", "7");
    // Changing Room through the list leaves the photo's bytes as they were.
    rs->update();
    QCOMPARE(db.scalar("SELECT Attachments FROM Students WHERE ID = ?", {a}).toByteArray(), photo);
    rs->setValue("Attachments", QByteArray("new"));
    // The new picture replaces the photo in the file.
    rs->update();
    QCOMPARE(db.scalar("SELECT Attachments FROM Students WHERE ID = ?", {a}).toByteArray(),
             QByteArray("new"));

    // The lock still sees a picture changed by someone else since the read.
    auto mine = SelectRecords("[Students Extended]", db.conn(), "", "*", 3, 3, 3);
    // (of the same size: the stamp holds more than the size)
    db.conn()->exec("UPDATE Students SET Attachments = X'010203' WHERE ID = ?", {a});
    mine->setValue("Attachments", QVariant());
    try {
        // Clearing the picture is refused with RowChanged, and the other writer's three bytes
        // stay.
        mine->update();
        QFAIL("a picture changed by someone else was overwritten");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::RowChanged);
    }
    QCOMPARE(db.scalar("SELECT Attachments FROM Students WHERE ID = ?", {a}).toByteArray(),
             QByteArray::fromHex("010203"));
}

// Listing rows must not read the pages that hold the pictures: a register
// with large photos then starts as fast as one without. The pages a fresh
// connection has to read are counted by SQLite itself.
void TestDatabase::listingReadsNoPicture_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("lockType");
    // The pictures total 4,000,000 bytes whatever the row count: 40,000 bytes each for 100 rows,
    // 400,000 each for 10.
    QTest::newRow("main list (a view that sorts)") << "[Students Extended]" << 100 << 3;
    QTest::newRow("the table") << "Students" << 100 << 3;
    QTest::newRow("read-only, short") << "[Students Extended]" << 10 << 1;
    QTest::newRow("guardian list") << "[Guardians Extended]" << 100 << 3;
}

void TestDatabase::listingReadsNoPicture()
{
    QFETCH(QString, source);
    QFETCH(int, students);
    QFETCH(int, lockType);
    TestDb db;
    // The table to fill is chosen from the name of the source.
    const QString table = source.contains("Guardians") ? "Guardians" : "Students";
    db.conn()->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO " +
                        table +
                        " ([First Name], Attachments) SELECT 'P' || i, randomblob(?) FROM n",
                    {students, 4000000 / students});
    // A fresh connection starts with an empty page cache, so each page the listing needs counts as
    // a miss.
    auto fresh = Connection::open(db.path());
    int misses = 0, highest = 0;
    // With the reset flag at 1, the miss counter is zeroed. The call after SelectRecords, with the
    // flag at 0, reads only the misses the listing caused.
    sqlite3_db_status(fresh->handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    auto rs = SelectRecords(source, fresh, "", "*", 3, 3, lockType);
    sqlite3_db_status(fresh->handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
    QCOMPARE(rs->recordCount(), students);
    // 4 MB of pictures fill about 1,000 pages; the rows themselves a few dozen.
    QVERIFY2(misses < 150, qPrintable(QString("%1 pages read").arg(misses)));
    // The pictures are still there to be read.
    rs->moveLast();
    // The last row's picture is still read in full, 4,000,000 / students bytes.
    QCOMPARE(rs->value("Attachments").toByteArray().size(), 4000000 / students);
}

// A long list holds no stamp of its pictures; one that changes a picture
// stamps it when the change begins, and the lock then guards it as usual.
void TestDatabase::longListStampsAPictureWhenItChangesIt()
{
    TestDb db;
    db.conn()->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                    "INSERT INTO Students ([First Name], Attachments) "
                    "SELECT 'P' || i, CASE WHEN i > 1 THEN zeroblob(1000) END FROM n");
    auto list = SelectRecords("Students", db.conn(), "ORDER BY ID", "*", 3, 3, 3);
    QVERIFY(!list->value("Attachments").isValid()); // the first student has none
    list->moveNext();
    // setValue begins the change and takes the stamp of the picture as it is now.
    list->setValue("Attachments", QByteArray("mine"));
    // Someone else replaces the picture with one of the same size.
    db.conn()->exec("UPDATE Students SET Attachments = randomblob(1000) WHERE ID = 2");
    try {
        // The other writer's picture has the same length as the old one. The update is still
        // refused with RowChanged, and after cancelUpdate the file keeps a 1,000-byte picture.
        list->update();
        QFAIL("a picture changed by someone else was overwritten");
    } catch (const AppError& e) {
        QCOMPARE(e.kind(), AppError::Kind::RowChanged);
    }
    list->cancelUpdate();
    QCOMPARE(db.scalar("SELECT length(Attachments) FROM Students WHERE ID = 2").toInt(), 1000);
    // Unhindered, the change is written.
    list->moveNext();
    list->setValue("Attachments", QByteArray("mine"));
    // No one intervenes for row 3, so its new picture is written.
    list->update();
    QCOMPARE(db.scalar("SELECT Attachments FROM Students WHERE ID = 3").toByteArray(),
             QByteArray("mine"));
}

// Changes written inside a transaction that is then rolled back must not
// stay in the record set either: the next change would otherwise be checked
// against values the file never held.
void TestDatabase::rolledBackWriteLeavesTheRecordSetAsItWas_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("a changed row") << false;
    QTest::newRow("an added row") << true;
}

void TestDatabase::rolledBackWriteLeavesTheRecordSetAsItWas()
{
    QFETCH(bool, adding);
    TestDb db;
    const qint64 a = db.addStudent({{"First Name", "Ann"}});
    auto rs =
        SelectRecords("Students", db.conn(), "WHERE ID = " + QString::number(a), "*", 3, 3, 3);
    {
        WriteTransaction write(*db.conn());
        // keep ties rs to the transaction. The checks after the block show the set is put back
        // when the transaction ends uncommitted.
        write.keep(*rs);
        if (adding)
            rs->addNew();
        rs->setValue("First Name", "Written");
        rs->update();
        // Inside the transaction the set shows the change: 2 rows when one was added, else 1.
        QCOMPARE(rs->recordCount(), adding ? 2 : 1);
    } // not committed
    QVERIFY(!db.conn()->inTransaction());
    QCOMPARE(db.count("Students"), 1);
    QCOMPARE(db.scalar("SELECT [First Name] FROM Students").toString(), QString("Ann"));
    QCOMPARE(rs->recordCount(), 1);
    QVERIFY(rs->editMode() == Recordset::EditMode::None);
    // The set is back to one row, not in edit mode, and holds the value the file holds.
    QCOMPARE(rs->value("First Name").toString(), QString("Ann"));
    // The row is changed again without the lock taking it for someone else's work.
    rs->setValue("First Name", "Anna");
    // Had the set kept Written, this update would have been refused as someone else's change.
    rs->update();
    QCOMPARE(db.scalar("SELECT [First Name] FROM Students").toString(), QString("Anna"));
    // Committed, a change stays.
    {
        WriteTransaction write(*db.conn());
        write.keep(*rs);
        rs->setValue("Room", "9");
        rs->update();
        // Committed, the change to Room stays both in the set and in the file.
        write.commit();
    }
    QCOMPARE(rs->value("Room").toString(), QString("9"));
    QCOMPARE(db.scalar("SELECT Room FROM Students").toString(), QString("9"));
}

QTEST_MAIN(TestDatabase)
void TestDatabase::statementsOrderTextAsAReaderExpects_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("expected");
    // Case is ignored, and É sorts with E. By code point the order would be Ann, Zoë, bob, Émile,
    // because 'b' follows every capital letter and É follows Z.
    const QStringList byName = {"Ann", "bob", "Émile", "Zoë"};
    // The view's own order, with a trailing blank in the statement.
    QTest::newRow("a view's own order") << "SELECT * FROM [Students Extended] "
                                        << "Student Name" << byName;
    QTest::newRow("a view's own order, narrowed")
        << "SELECT * FROM [Students Extended] WHERE ID > 0"
        << "Student Name" << byName;
    // SQLite's NOCASE folds only ASCII letters, which would leave Émile after Zoë. The expected
    // list still requires the reader's order.
    QTest::newRow("ORDER BY with COLLATE and ASC")
        << "SELECT [Student Name] FROM [Students Extended] "
           "ORDER BY [Student Name] COLLATE NOCASE ASC"
        << "Student Name" << byName;
    // ORDER BY names an alias given in the statement, which also ends with a semicolon.
    QTest::newRow("ORDER BY a name given in the statement")
        << "SELECT [First Name] AS Name FROM Students ORDER BY Name;"
        << "Name" << byName;
    // DESC reverses the reader's order exactly.
    QTest::newRow("DESC") << "SELECT * FROM Students ORDER BY \"First Name\" DESC"
                          << "First Name" << QStringList{"Zoë", "Émile", "bob", "Ann"};
    // Ann has no birth date, so she comes first. The others follow by year: 2010, 2011, 2012.
    QTest::newRow("a date orders as a date, a null first")
        << "SELECT * FROM [Students Extended] ORDER BY [Date of Birth]"
        << "Student Name" << QStringList{"Ann", "Zoë", "bob", "Émile"};
}

void TestDatabase::statementsOrderTextAsAReaderExpects()
{
    QFETCH(QString, sql);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    TestDb db;
    db.addStudent({{"First Name", "Zoë"}, {"Date of Birth", "2010-05-01"}});
    db.addStudent({{"First Name", "Émile"}, {"Date of Birth", "2012-05-01"}});
    db.addStudent({{"First Name", "bob"}, {"Date of Birth", "2011-05-01"}});
    db.addStudent({{"First Name", "Ann"}});
    // OpenRecordset takes a whole statement, whereas SelectRecords builds one from a source and a
    // clause.
    auto rs = OpenRecordset(sql, db.conn(), 3, 3, 1);
    QStringList names;
    for (int p = 0; p < rs->recordCount(); ++p)
        names << rs->valueAt(p, rs->fieldIndex(column)).toString();
    QCOMPARE(names, expected);
}

// The rules of the user's locale: in Swedish, Ö is a letter of its own after
// Z. A large list is kept between loads, so the kept rows must follow too.
void TestDatabase::orderFollowsTheLocale()
{
    TestDb db;
    // 6,000 filler rows make this a large list. order skips them by their "Name " prefix.
    db.conn()->exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
        "INSERT INTO Students ([Last Name]) SELECT 'Name ' || i FROM n");
    for (const char* name : {"Zuniga", "Öztürk", "Wiśniewski"})
        db.addStudent({{"Last Name", name}});
    auto order = [&] {
        auto rs = SelectRecords("[Students Extended]", db.conn(), "", "*", 3, 3, 3);
        QStringList names;
        for (int p = 0; p < rs->recordCount(); ++p) {
            const QString name = rs->valueAt(p, rs->fieldIndex("Last Name")).toString();
            if (!name.startsWith("Name "))
                names << name;
        }
        return names;
    };
    // The default locale as it was, restored once the test is done.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // In US English, Ö sorts as O, so Öztürk comes before Wiśniewski and Zuniga.
    QCOMPARE(order(), QStringList({"Öztürk", "Wiśniewski", "Zuniga"}));
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    // In Swedish, Ö comes after Z, so Öztürk moves to the end even though the list is kept between
    // loads.
    QCOMPARE(order(), QStringList({"Wiśniewski", "Zuniga", "Öztürk"}));
    // Under the C locale the root rules of Unicode apply, not the code points.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(order(), QStringList({"Öztürk", "Wiśniewski", "Zuniga"}));
    QLocale::setDefault(before);
    // Drops the rows kept for the large list.
    releaseCachedRows();
}

// Ordinary SQLite tools read every table and view of a database the program
// made: its schema names no collation of the program's own.
void TestDatabase::sqliteShellReadsEveryTableAndView()
{
    // findExecutable returns an empty path when no sqlite3 is on the PATH, and the test is then
    // skipped.
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    if (shell.isEmpty())
        QSKIP("the sqlite3 shell is not installed (Debian package sqlite3)");
    TestDb db;
    const qint64 ann = db.addStudent({{"First Name", "Émile"}, {"Last Name", "Zoë"}});
    const qint64 gail = db.addGuardian({{"First Name", "Łoś"}});
    db.insert("Students and Guardians", {{"StudentID", ann}, {"GuardianID", gail}});
    db.insert("Student Attendance",
              {{"Student", ann}, {"Attendance Date", "2024-03-01"}, {"Status", "Present"}});
    QStringList names;
    // Lists every table and view, leaving out SQLite's own internal tables.
    Statement st(*db.conn(), "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                             "AND name NOT LIKE 'sqlite_%'");
    while (st.step())
        names << st.column(0).toString();
    // 13 of the register, 13 of the accounts, the mail outbox and its students, the leavers,
    // and 5 of the school years
    QCOMPARE(names.size(), 34);
    for (const QString& name : names) {
        QProcess p;
        // quoteIdentifier is needed because many names contain blanks. -bail stops at the first
        // error, and -batch keeps the shell from waiting for input.
        p.start(shell, {"-batch", "-bail", db.path(), "SELECT * FROM " + quoteIdentifier(name)});
        // Each read must finish within 30 seconds.
        QVERIFY(p.waitForFinished(30000));
        // The shell knows only SQLite's built-in collations, so a table or view whose schema named
        // another would fail to read with an error and a nonzero exit code.
        QVERIFY2(p.exitCode() == 0, qPrintable(name + ": " + p.readAllStandardError()));
        QCOMPARE(p.readAllStandardError(), QByteArray());
    }
}

#include "tst_database.moc"

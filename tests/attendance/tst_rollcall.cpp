// The roll call without its window: what a day shows for the class, what
// saving writes, and what it refuses to write; each case on a register file
// and on a PostgreSQL server (a throw-away cluster).
#include "connection.h"
#include "moddatabase.h"
#include "rollcall.h"
#include "rollfixture.h"
#include "searchfilter.h"
#include "testdb.h"
#include "testserver.h"

#include <QtTest>
#include <chrono>
#include <memory>
#include <thread>

using namespace corvane;
using namespace corvane::test;

// Checks what a roll call loads for a day and a group (a level, a room, or a list of student IDs),
// what plan and removal question the user's choices and notes produce, and what saving stores or
// refuses to store. Most cases run once per engine through a bool "server" data column.
// initTestCase builds one shared register per engine, each with its RollFixture, and onEngine
// points m_db and m_class at the row's pair before entering the class. Cases that change the
// structure (dropping tables, lowering the schema version) take a register of their own from
// freshRegister. cleanup runs after every row and drops the trigger that refuses deletes, so a
// case that fails midway cannot leave later saves refused.
class TestRollCall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    // Builds its own columns rather than calling addEngines, because each row also carries the
    // day's entries, the choices, and the expected plan, question and result.
    void takingTheDay_data();
    void takingTheDay();
    // Each of these _data functions only adds the engine rows, so its test function runs twice:
    // once on the register file and once on the server database.
    void movedStudentIsAMemberOfTheNewClass_data() { addEngines(); }
    void movedStudentIsAMemberOfTheNewClass();
    void roomAndMainListClasses_data() { addEngines(); }
    void roomAndMainListClasses();
    void longListOfStudentsIsReadWhole_data() { addEngines(); }
    void longListOfStudentsIsReadWhole();
    void classesOffered_data();
    void classesOffered();
    void nameWithABlankPart_data();
    void nameWithABlankPart();
    void studentsWhoHaveLeftAreNotCalled_data() { addEngines(); }
    void studentsWhoHaveLeftAreNotCalled();
    void notesAreKeptWithTheEntry_data() { addEngines(); }
    void notesAreKeptWithTheEntry();
    void noteWithoutItsTableIsRefusedWhole_data() { addEngines(); }
    void noteWithoutItsTableIsRefusedWhole();
    void failedWriteLeavesNothingAndKeepsChoices_data() { addEngines(); }
    void failedWriteLeavesNothingAndKeepsChoices();
    void entryMadeElsewhereIsNeverDoubled_data() { addEngines(); }
    void entryMadeElsewhereIsNeverDoubled();
    void entryBeingWrittenAtAnotherDeskIsNeverDoubled_data() { addEngines(); }
    void entryBeingWrittenAtAnotherDeskIsNeverDoubled();
    void olderRegisterGetsTheTableOnUpgrade_data();
    void olderRegisterGetsTheTableOnUpgrade();
    void registerThatCannotBeWrittenIsUsedAsItIs_data() { addEngines(); }
    void registerThatCannotBeWrittenIsUsedAsItIs();
    void shownStudentsOfAList_data() { addEngines(); }
    void shownStudentsOfAList();

private:
    // Adds the bool "server" column and a "file" row and a "server" row. onEngine and
    // freshRegister read that column with QFETCH, so a test function may call them only when its
    // _data adds the column.
    static void addEngines();
    // Chooses the shared register of the row's engine and enters the class there.
    void onEngine();
    // Asks the connection of the register chosen by onEngine. m_db is null until onEngine runs, so
    // this may only be used after it.
    bool onServer() const { return m_db->conn()->isServer(); }
    // A register of its own for a case that changes its structure, with the
    // class entered; its address in `uri` on a server.
    std::unique_ptr<TestDb> freshRegister(QString* uri);
    // A second desk on the shared register of the row's engine.
    ConnectionPtr secondDesk() const;
    // The next delete from the attendance table fails, or no longer does.
    void refuseDeletes(TestDb& db, bool refuse);
    // Tells whether the register has the table where a roll call records the class in which each
    // entry was taken.
    bool hasClassesTable(TestDb& db) const;
    bool hasNotesTable(TestDb& db) const { return db.conn()->hasTable("Student Attendance Notes"); }
    // The notes stored for the class's entries of the day, by first name.
    QString storedNotes(TestDb& db, const RollFixture& klass) const;

    // Kept for the whole run, because freshRegister creates further databases on the same cluster.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<TestDb> m_fileDb;
    std::unique_ptr<TestDb> m_serverDb;
    // Address of the shared server database. secondDesk opens it again to act as another desk.
    QString m_serverUri;
    // Each fixture holds a reference to its register, so it is created after the register and
    // reset before it.
    std::unique_ptr<RollFixture> m_fileClass;
    std::unique_ptr<RollFixture> m_serverClass;
    // Non-owning pointers to the row's register and fixture, set by onEngine. They stay null in
    // cases that use freshRegister.
    TestDb* m_db = nullptr;
    RollFixture* m_class = nullptr;
};

void TestRollCall::initTestCase()
{
    // Fixes the default locale so that texts built from it do not depend on the machine running
    // the tests; the removal questions expect dates written as 5/17/2024.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_server = std::make_unique<TestServer>();
    // No server is a failure, never a skip.
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    // An empty address means no database could be made; error() then holds the reason.
    m_serverUri = m_server->createDatabase();
    QVERIFY2(!m_serverUri.isEmpty(), qPrintable(m_server->error()));
    // Constructed without an address, a TestDb is a register file; constructed with one, it is a
    // database on the server. onEngine maps server=false to the file register.
    m_fileDb = std::make_unique<TestDb>();
    m_serverDb = std::make_unique<TestDb>(m_serverUri);
    m_fileClass = std::make_unique<RollFixture>(*m_fileDb);
    m_serverClass = std::make_unique<RollFixture>(*m_serverDb);
}

void TestRollCall::addEngines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestRollCall::onEngine()
{
    QFETCH(bool, server);
    // Both pointers are switched together, so the fixture always works on the register the case is
    // using.
    m_db = server ? m_serverDb.get() : m_fileDb.get();
    m_class = server ? m_serverClass.get() : m_fileClass.get();
    m_class->enterClass();
}

// On the file engine, `uri` is left untouched, so the caller's string stays empty. Callers build
// their own RollFixture on the returned register to get its IDs and day.
std::unique_ptr<TestDb> TestRollCall::freshRegister(QString* uri)
{
    QFETCH(bool, server);
    std::unique_ptr<TestDb> db;
    if (server) {
        *uri = m_server->createDatabase();
        if (uri->isEmpty())
            qFatal("no database on the test server: %s", qPrintable(m_server->error()));
        db = std::make_unique<TestDb>(*uri);
    } else {
        db = std::make_unique<TestDb>();
    }
    // The temporary fixture only enters the class; it is destroyed before the register is handed
    // back.
    RollFixture(*db).enterClass();
    return db;
}

ConnectionPtr TestRollCall::secondDesk() const
{
    // On a file, the same path is opened on a new connection; on the server, the shared address is
    // used. Either way the second desk sees only the shared register, not one made by
    // freshRegister.
    return onServer() ? Connection::openServer(m_serverUri) : Connection::open(m_db->path());
}

void TestRollCall::refuseDeletes(TestDb& db, bool refuse)
{
    // A TEMP trigger on the file engine exists only on this connection. Its RAISE message
    // "refused" is the text failedWriteLeavesNothingAndKeepsChoices looks for in the error.
    if (!db.conn()->isServer()) {
        db.conn()->exec(refuse ? "CREATE TEMP TRIGGER refuse BEFORE DELETE ON \"Student "
                                 "Attendance\" BEGIN SELECT RAISE(ABORT, 'refused'); END"
                               : "DROP TRIGGER IF EXISTS refuse");
        return;
    }
    // PostgreSQL needs a plpgsql function behind its trigger. Both are stored in the database and
    // refuse deletes from any connection, so the IF EXISTS drops in cleanup must run even when no
    // trigger was made.
    db.conn()->execScript(
        refuse ? "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                 "EXCEPTION 'refused'; END $$; CREATE TRIGGER refuse BEFORE DELETE ON \"Student "
                 "Attendance\" FOR EACH ROW EXECUTE FUNCTION refuse();"
               : "DROP TRIGGER IF EXISTS refuse ON \"Student Attendance\"; DROP FUNCTION IF "
                 "EXISTS refuse();");
}

bool TestRollCall::hasClassesTable(TestDb& db) const
{
    return db.conn()->hasTable("Student Attendance Classes");
}

// Joins notes to their entries by the entry's ID, so a note whose entry is gone is never listed.
// Filters on the fixture's day only, and sorts by note text rather than by name. Example: Ben
// "Dentist", Ann "Late, 10 minutes" and Cal "Sick" come out in that order.
QString TestRollCall::storedNotes(TestDb& db, const RollFixture& klass) const
{
    Statement st(*db.conn(),
                 "SELECT a.\"Student\", n.\"Note\" FROM \"Student Attendance Notes\" AS n JOIN "
                 "\"Student Attendance\" AS a ON a.\"ID\" = n.\"Attendance\" WHERE "
                 "a.\"Attendance Date\" = ? ORDER BY n.\"Note\"");
    // The day is bound as ISO text, the same form the fixture stores in "Attendance Date".
    st.bindAll({RollFixture::iso(klass.day)});
    QStringList out;
    while (st.step())
        out << klass.firstName(st.column(0).toLongLong()) + ": " + st.column(1).toString();
    return out.join(" | ");
}

// Runs after every row. It clears both shared registers because it cannot tell which engine the
// row used.
void TestRollCall::cleanup()
{
    refuseDeletes(*m_fileDb, false);
    refuseDeletes(*m_serverDb, false);
}

// Releases in dependency order: fixtures before the registers they refer to, and registers before
// the server that holds the server database.
void TestRollCall::cleanupTestCase()
{
    m_fileClass.reset();
    m_serverClass.reset();
    m_fileDb.reset();
    m_serverDb.reset();
    m_server.reset();
}

// Entries are written "Name L". The letter P is present, E excused, U unexcused, and N in actions
// means no status. "-" marks a student with no entry. "?" marks a status the roll call cannot show
// as one choice (two entries of the day, or a status text it does not know). A trailing "*" marks
// a student listed only through his entry of that day. "P+E" means two entries of the day.
void TestRollCall::takingTheDay_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("before");  // the day's entries before
    QTest::addColumn<QString>("moved");   // who moved to Grade 4 since
    QTest::addColumn<QString>("shown");   // the list as it opens
    QTest::addColumn<QString>("actions"); // choices, in order; "all" is "All Present"
    QTest::addColumn<QString>("plan");    // inserts/updates/removals
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("after"); // the day's entries after saving

    // Every case is added once per engine, with names prefixed "file:" or "server:".
    for (const bool server : {false, true}) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", server ? "server" : "file", name) << server;
        };
        // The whole Grade 3 class in the order the roll call shows it, with Cal last.
        const QString all = "Ann -, Ben -, Dee -, Eve -, Cal -";
        // Three choices on an empty day produce three inserts and no question.
        row("fresh day") << ""
                         << "" << all << "Ann P, Ben E, Cal U"
                         << "3/0/0"
                         << ""
                         << "Ann P, Ben E, Cal U";
        row("fresh day, nothing chosen") << ""
                                         << "" << all << ""
                                         << "0/0/0"
                                         << ""
                                         << "";
        // Ann's choice equals her entry, so it adds nothing. Ben's E to P is an update and Cal's U
        // is an insert, giving 1/1/0.
        row("day partly taken") << "Ann P, Ben E"
                                << ""
                                << "Ann P, Ben E, Dee -, Eve -, Cal -"
                                << "Ben P, Cal U, Ann P"
                                << "1/1/0"
                                << ""
                                << "Ann P, Ben P, Cal U";
        // Ben's stored E and Dee's U, chosen first, are kept. All Present fills only Ann, Cal and
        // Eve, so with Dee the plan has 4 inserts.
        row("All Present") << "Ben E"
                           << ""
                           << "Ann -, Ben E, Dee -, Eve -, Cal -"
                           << "Dee U, all"
                           << "4/0/0"
                           << ""
                           << "Ann P, Ben E, Cal P, Dee U, Eve P";
        // Two cleared entries produce two removals and the plural form of the question.
        row("back to none")
            << "Ann P, Ben E, Cal U"
            << ""
            << "Ann P, Ben E, Dee -, Eve -, Cal U"
            << "Ben N, Cal N"
            << "0/0/2"
            << "Saving removes 2 attendance entries of 5/17/2024. Do you want to remove them?"
            << "Ann P";
        // Clearing Ann and then choosing again produces a single update, not a removal followed by
        // an insert.
        row("back to none and taken again") << "Ann P"
                                            << ""
                                            << "Ann P, Ben -, Dee -, Eve -, Cal -"
                                            << "Ann N, Ann E"
                                            << "0/1/0"
                                            << ""
                                            << "Ann E";
        // One removal uses the singular wording, "entry" and "it".
        row("one back to none")
            << "Ann P"
            << ""
            << "Ann P, Ben -, Dee -, Eve -, Cal -"
            << "Ann N"
            << "0/0/1"
            << "Saving removes 1 attendance entry of 5/17/2024. Do you want to remove it?"
            << "";
        // Ben has moved to Grade 4 but still has an entry that day, so he is shown with "*". His U
        // is an update, and All Present inserts Cal, Dee and Eve, giving 3/1/0.
        row("left the level since") << "Ann P, Ben E"
                                    << "Ben"
                                    << "Ann P, Ben E*, Dee -, Eve -, Cal -"
                                    << "Ben U, all"
                                    << "3/1/0"
                                    << ""
                                    << "Ann P, Ben U, Cal P, Dee P, Eve P";
        // Once his entry is removed, Ben has no reason to be listed; takingTheDay checks that
        // reloading no longer shows him.
        row("left the level, entry removed")
            << "Ann P, Ben E"
            << "Ben"
            << "Ann P, Ben E*, Dee -, Eve -, Cal -"
            << "Ben N"
            << "0/0/1"
            << "Saving removes 1 attendance entry of 5/17/2024. Do you want to remove it?"
            << "Ann P";
        // After Ben is cleared, All Present marks only Cal, Dee and Eve, so he ends up with no
        // entry: 3 inserts and 1 removal.
        row("left the level, cleared, All Present")
            << "Ann P, Ben E"
            << "Ben"
            << "Ann P, Ben E*, Dee -, Eve -, Cal -"
            << "Ben N, all"
            << "3/0/1"
            << "Saving removes 1 attendance entry of 5/17/2024. Do you want to remove it?"
            << "Ann P, Cal P, Dee P, Eve P";
        // Cal's two entries show as "?" and are left alone by All Present, which inserts only Ben,
        // Dee and Eve.
        row("two entries, untouched") << "Ann P, Cal P+E"
                                      << ""
                                      << "Ann P, Ben -, Dee -, Eve -, Cal ?"
                                      << "all"
                                      << "3/0/0"
                                      << ""
                                      << "Ann P, Ben P, Cal P+E, Dee P, Eve P";
        // Choosing E for Cal keeps his E entry and removes the P one. The question names it as a
        // second entry of the day.
        row("two entries, the second stays")
            << "Cal P+E"
            << ""
            << "Ann -, Ben -, Dee -, Eve -, Cal ?"
            << "Cal E"
            << "0/0/1"
            << "Saving removes 1 attendance entry of 5/17/2024, a second entry of its student on "
               "that day. Do you want to remove it?"
            << "Cal E";
        // Here the first entry matches the choice (U), so the E entry is the one removed.
        row("two entries, the first stays")
            << "Cal U+E"
            << ""
            << "Ann -, Ben -, Dee -, Eve -, Cal ?"
            << "Cal U"
            << "0/0/1"
            << "Saving removes 1 attendance entry of 5/17/2024, a second entry of its student on "
               "that day. Do you want to remove it?"
            << "Cal U";
        // Neither entry matches U, so one entry is updated and the other removed, giving 0/1/1.
        row("two entries, another status")
            << "Cal P+E"
            << ""
            << "Ann -, Ben -, Dee -, Eve -, Cal ?"
            << "Cal U"
            << "0/1/1"
            << "Saving removes 1 attendance entry of 5/17/2024, a second entry of its student on "
               "that day. Do you want to remove it?"
            << "Cal U";
        // Ann's entry and both of Cal's go, making 3 removals. The question counts how many of
        // them are second entries.
        row("two entries, both removed")
            << "Ann P, Cal P+E"
            << ""
            << "Ann P, Ben -, Dee -, Eve -, Cal ?"
            << "Cal N, Ann N"
            << "0/0/3"
            << "Saving removes 3 attendance entries of 5/17/2024 (1 of them a second entry of its "
               "student). Do you want to remove them?"
            << "";
        // A status in another text shows as "?", so All Present skips Dee and inserts 4. Choosing
        // E for her then updates that entry.
        row("status in another text") << "Dee Late"
                                      << ""
                                      << "Ann -, Ben -, Dee ?, Eve -, Cal -"
                                      << "all, Dee E"
                                      << "4/1/0"
                                      << ""
                                      << "Ann P, Ben P, Cal P, Dee E, Eve P";
        // With nothing chosen, the unknown status text stays exactly as stored.
        row("status in another text, untouched") << "Dee Late"
                                                 << ""
                                                 << "Ann -, Ben -, Dee ?, Eve -, Cal -"
                                                 << ""
                                                 << "0/0/0"
                                                 << ""
                                                 << "Dee Late";
    }
}

void TestRollCall::takingTheDay()
{
    onEngine();
    QFETCH(QString, before);
    QFETCH(QString, moved);
    QFETCH(QString, shown);
    QFETCH(QString, actions);
    QFETCH(QString, plan);
    QFETCH(QString, question);
    QFETCH(QString, after);
    m_class->enterBefore(before);
    if (!moved.isEmpty())
        m_class->moveToGrade4(moved);
    // Entries outside the class, such as Fay's in Grade 4, are read before and compared after the
    // save: a Grade 3 roll call must never change them.
    const QString fay = m_class->others();
    // Every entry stored before, with its ID: entries of students nobody
    // touches must stay exactly as they were.
    QMap<qint64, QString> entriesBefore;
    {
        Statement st(*m_db->conn(), "SELECT ID, \"Student\", \"Status\" FROM \"Student "
                                    "Attendance\"");
        st.bindAll({});
        while (st.step())
            entriesBefore[st.column(0).toLongLong()] =
                m_class->firstName(st.column(1).toLongLong()) + " " + st.column(2).toString();
    }

    RollCall roll = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    QCOMPARE(m_class->shown(roll), shown);
    // A freshly loaded day has no changes until a choice is made.
    QVERIFY(!roll.hasChanges());

    QStringList touched;
    // Actions run in the given order, since later choices may undo earlier ones ("Ann N, Ann E").
    for (const QString& action : RollFixture::items(actions)) {
        // All Present may change any of the five, so all of them count as touched and are left out
        // of the check for untouched entries.
        if (action == "all") {
            roll.allPresent();
            touched << "Ann"
                    << "Ben"
                    << "Cal"
                    << "Dee"
                    << "Eve";
            continue;
        }
        const QString name = action.section(' ', 0, 0);
        // statusOfLetter is dereferenced directly, so every letter used in actions must be one it
        // knows.
        roll.setChoice(roll.rowOfStudent(m_class->ids.value(name)),
                       *RollFixture::statusOfLetter(action.section(' ', 1)));
        touched << name;
    }
    const RollPlan p = roll.plan();
    // Written as inserts/updates/removals so it compares against the "plan" column.
    QCOMPARE(QString("%1/%2/%3").arg(p.inserts.size()).arg(p.updates.size()).arg(p.removals.size()),
             plan);
    QCOMPARE(roll.hasChanges(), !p.isEmpty());
    // A question is produced only when the plan removes something; otherwise an empty string is
    // expected.
    QCOMPARE(p.removals.empty() ? QString() : removalQuestion(p, m_class->day), question);

    // A copy of the choices made before saving. After the save, the rows must show the same as
    // what was chosen.
    const RollCall chosen = roll;
    roll.save(m_db->conn());

    QCOMPARE(m_class->stored(), after);
    QCOMPARE(m_class->others(), fay);
    // Compares only the status part, because the stored value begins with the student ID rather
    // than the first name. Comparing by ID also proves the entry still exists: a removed one would
    // yield an empty value.
    for (auto it = entriesBefore.begin(); it != entriesBefore.end(); ++it) {
        if (touched.contains(it.value().section(' ', 0, 0)))
            continue;
        QCOMPARE(m_db->scalar("SELECT \"Student\" || ' ' || \"Status\" FROM \"Student "
                              "Attendance\" WHERE ID = ?",
                              {it.key()})
                     .toString()
                     .section(' ', 1),
                 it.value().section(' ', 1));
    }
    // The saved rows show what is stored, and reading the day again shows the
    // same, but for a student who has left and no longer has an entry that day.
    QVERIFY(!roll.hasChanges());
    QCOMPARE(m_class->shown(roll), m_class->shown(chosen));
    QStringList expected = RollFixture::items(m_class->shown(roll));
    // A student shown as "-*" after saving (he left the level and his entry was just removed)
    // disappears on reload, as in "left the level, entry removed".
    expected.removeIf([](const QString& item) { return item.endsWith("-*"); });
    const RollCall again = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    QCOMPARE(m_class->shown(again), expected.join(", "));
    QVERIFY(!again.hasChanges());
}

void TestRollCall::movedStudentIsAMemberOfTheNewClass()
{
    onEngine();
    m_class->enterBefore("Ann P, Ben E");
    m_class->moveToGrade4("Ben");
    RollCall grade4 = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 4"));
    // Grade 4 now lists Ben through his move, along with Fay, who is in Grade 4 with her own entry
    // of the day.
    QCOMPARE(m_class->shown(grade4), "Ben E, Fay P");
    // Taken again in the new class, the entry still counts for the class it
    // was first taken in.
    grade4.setChoice(grade4.rowOfStudent(m_class->ids["Ben"]), RollStatus::Present);
    grade4.save(m_db->conn());
    const RollCall grade3 = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    // The entry still belongs to Grade 3 for that day, so Ben stays in that list with his new P,
    // marked with "*".
    QCOMPARE(m_class->shown(grade3), "Ann P, Ben P*, Dee -, Eve -, Cal -");
    // Another day of the old class does not list him.
    const RollCall nextDay =
        RollCall::load(m_db->conn(), m_class->day.addDays(1), RollGroup::level("Grade 3"));
    QCOMPARE(m_class->shown(nextDay), "Ann -, Dee -, Eve -, Cal -");
    // The roll call of the room he left lists him too: the level and the room
    // he was taken in are both remembered.
    const RollCall room12 = RollCall::load(m_db->conn(), m_class->day, RollGroup::room("Room 12"));
    QCOMPARE(m_class->shown(room12), "Ann P, Ben P*, Dee -, Eve -, Cal -");
}

// Checks a room roll call and a roll call of an explicit ID list, including an ID whose student no
// longer exists.
void TestRollCall::roomAndMainListClasses()
{
    onEngine();
    m_class->enterBefore("Dee U");
    const RollCall room = RollCall::load(m_db->conn(), m_class->day, RollGroup::room("Room 12"));
    QCOMPARE(m_class->shown(room), "Ann -, Ben -, Dee U, Eve -, Cal -");
    // A list of students, in any order, with one that has been deleted since.
    const qint64 gone = m_db->addStudent({{"First Name", "Gus"}});
    // Deleting the student leaves its ID in the list, so load must skip IDs that match no student.
    m_db->conn()->exec("DELETE FROM \"Students\" WHERE ID = ?", {gone});
    RollCall list = RollCall::load(
        m_db->conn(), m_class->day,
        RollGroup::of({m_class->ids["Fay"], gone, m_class->ids["Dee"], m_class->ids["Cal"]}));
    // The rows come out sorted by shown name, not in the order of the IDs given (Fay, the deleted
    // one, Dee, Cal), and the deleted student is dropped.
    QCOMPARE(m_class->shown(list), "Dee U, Fay P, Cal -");
    const RollRow& fay = list.rows()[1];
    QCOMPARE(fay.name, "Fox, Fay");
    QCOMPARE(fay.studentNumber, "S006");
    QCOMPARE(fay.level, "Grade 4");
    QCOMPARE(fay.room, "Room 14");
    // Row 2 is Cal, who has no entry, so the save inserts his E. Fay's stored P is outside what
    // stored() lists.
    list.setChoice(2, RollStatus::Excused);
    list.save(m_db->conn());
    QCOMPARE(m_class->stored(), "Cal E, Dee U");
}

// Levels are offered in the order of the "Levels" rows. Blank titles are dropped, duplicates keep
// their first place, and levels that only students use follow in name order. That order is
// numeric-aware: "Grade 10" comes after "Grade 4" in the last row, although plain text comparison
// would put it first.
void TestRollCall::classesOffered_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QStringList>("levelsList"); // titles in the order they were added
    QTest::addColumn<QString>("renamed");        // "old>new", renamed afterwards
    QTest::addColumn<QString>("studentLevel");   // a student's besides Grade 3 and Grade 4
    QTest::addColumn<QStringList>("expected");
    for (const bool server : {false, true}) {
        auto row = [&](const char* name) {
            return &(QTest::newRow(qPrintable(QString(server ? "server: " : "file: ") + name))
                     << server);
        };
        *row("the levels list's order, not the alphabet's")
            << QStringList{"Kindergarten", "Grade 1", "Grade 2", "Grade 3", "Grade 4"} << QString()
            << QString() << QStringList{"Kindergarten", "Grade 1", "Grade 2", "Grade 3", "Grade 4"};
        *row("levels only students are in follow, by name")
            << QStringList{"Grade 10", "Grade 3", ""} << QString() << "Grade 2"
            << QStringList{"Grade 10", "Grade 3", "Grade 2", "Grade 4"};
        *row("a title listed twice comes once, at its first place")
            << QStringList{"Grade 4", "Kindergarten", "Grade 4"} << QString() << QString()
            << QStringList{"Grade 4", "Kindergarten", "Grade 3"};
        *row("a renamed level keeps its place")
            << QStringList{"Year 1", "Year 2", "Year 3"} << "Year 1>First Year" << QString()
            << QStringList{"First Year", "Year 2", "Year 3", "Grade 3", "Grade 4"};
        *row("an empty levels list: the students' levels by name")
            << QStringList{} << QString() << "Grade 10"
            << QStringList{"Grade 3", "Grade 4", "Grade 10"};
    }
}

void TestRollCall::classesOffered()
{
    QFETCH(QStringList, levelsList);
    QFETCH(QString, renamed);
    QFETCH(QString, studentLevel);
    QFETCH(QStringList, expected);
    onEngine();
    // Levels are cleared first so that only the row's list, in insertion order, decides the order
    // offered.
    m_db->conn()->exec("DELETE FROM \"Levels\"");
    for (const QString& title : levelsList)
        m_db->insert("Levels", {{"Title", title}});
    if (!renamed.isEmpty())
        m_db->conn()->exec("UPDATE \"Levels\" SET \"Title\" = ? WHERE \"Title\" = ?",
                           {renamed.section('>', 1), renamed.section('>', 0, 0)});
    // Hal's blank room must not appear among the rooms offered, which stay Room 12 and Room 14.
    if (!studentLevel.isEmpty())
        m_db->addStudent({{"First Name", "Hal"}, {"Level", studentLevel}, {"Room", ""}});
    // Ivy, given only a first name, must add nothing to either list.
    m_db->addStudent({{"First Name", "Ivy"}});
    const RollClasses classes = rollClasses(m_db->conn());
    QCOMPARE(classes.levels, expected);
    QCOMPARE(classes.rooms, QStringList({"Room 12", "Room 14"}));
}

// An empty or all-space string and a NULL value all count as a blank part. The shown name then
// drops the comma and keeps the other part.
void TestRollCall::nameWithABlankPart_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QVariant>("last");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QString>("shown");
    for (const bool server : {false, true}) {
        const QString engine = server ? "server: " : "file: ";
        auto row = [&](const char* name) {
            return &(QTest::newRow(qPrintable(engine + name)) << server);
        };
        *row("both names") << QVariant("Baker") << QVariant("Amelia") << "Baker, Amelia";
        *row("blank last name") << QVariant("") << QVariant("Amelia") << "Amelia";
        *row("blank first name") << QVariant("Baker") << QVariant("") << "Baker";
        *row("spaces for a last name") << QVariant("  ") << QVariant("Amelia") << "Amelia";
        *row("no last name") << QVariant() << QVariant("Amelia") << "Amelia";
        *row("no first name") << QVariant("Baker") << QVariant() << "Baker";
    }
}

void TestRollCall::nameWithABlankPart()
{
    QFETCH(QVariant, last);
    QFETCH(QVariant, first);
    QFETCH(QString, shown);
    onEngine();
    const qint64 id = m_db->addStudent(
        {{"Last Name", last}, {"First Name", first}, {"Level", "Grade 3"}, {"Room", "Room 12"}});
    // The same name rule must hold whether the student is reached by level, by room or by ID.
    for (const RollGroup& group :
         {RollGroup::level("Grade 3"), RollGroup::room("Room 12"), RollGroup::of({id})}) {
        const RollCall roll = RollCall::load(m_db->conn(), m_class->day, group);
        const int row = roll.rowOfStudent(id);
        QVERIFY(row >= 0);
        QCOMPARE(roll.rows()[size_t(row)].name, shown);
    }
    // Filed by the name shown: after Adams, before "Baker, Ben".
    const RollCall roll = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    // Each shown name tried ("Baker, Amelia", "Amelia", "Baker") sorts after the first row and
    // before "Baker, Ben", so the index is 1 for every row.
    QCOMPARE(roll.rowOfStudent(id), 1);
}

// A student who has left by the day is not called, by level, by room or
// picked out by a search; one who leaves later still is.
void TestRollCall::studentsWhoHaveLeftAreNotCalled()
{
    onEngine();
    const QDate day = m_class->day;
    const qint64 gone =
        m_db->addStudent({{"First Name", "Gus"}, {"Level", "Grade 3"}, {"Room", "Room 12"}});
    const qint64 leaving =
        m_db->addStudent({{"First Name", "Lou"}, {"Level", "Grade 3"}, {"Room", "Room 12"}});
    // A "Left On" date equal to the day already counts as gone on that day.
    m_db->insert("Students Left", {{"Student", gone}, {"Left On", day.toString(Qt::ISODate)}});
    m_db->insert("Students Left",
                 {{"Student", leaving}, {"Left On", day.addDays(1).toString(Qt::ISODate)}});
    // Nor when the main list's search picked the students out.
    for (const RollGroup& group : {RollGroup::level("Grade 3"), RollGroup::room("Room 12"),
                                   RollGroup::of({gone, leaving})}) {
        const RollCall roll = RollCall::load(m_db->conn(), day, group);
        QCOMPARE(roll.rowOfStudent(gone), -1);
        // Lou leaves only the next day, so he is still called on this day.
        QVERIFY(roll.rowOfStudent(leaving) >= 0);
        // On a day before, the student was still at the school.
        const RollCall before = RollCall::load(m_db->conn(), day.addDays(-1), group);
        // The day before Gus left, every group lists him.
        QVERIFY(before.rowOfStudent(gone) >= 0);
    }
}

// A note typed beside a student's status is stored with the day's entry,
// changed and removed with it, and never written to an entry gone elsewhere.
void TestRollCall::notesAreKeptWithTheEntry()
{
    onEngine();
    QVERIFY(hasNotesTable(*m_db));
    m_class->enterBefore("Ann P, Cal P+E");
    RollCall roll = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    QVERIFY(roll.keepsNotes());
    auto rowOf = [&](const RollCall& r, const char* name) {
        return r.rowOfStudent(m_class->ids[name]);
    };
    // The note is stored trimmed, as the reload below shows. A note alone marks the row changed
    // while Ann's status stays P.
    roll.setNote(rowOf(roll, "Ann"), "  Late, 10 minutes "); // the status stays
    roll.setChoice(rowOf(roll, "Ben"), RollStatus::Excused);
    roll.setNote(rowOf(roll, "Ben"), "Dentist");
    // A note on a row with no status chosen changes nothing and is never stored.
    roll.setNote(rowOf(roll, "Dee"), "No entry, no note"); // no status chosen
    roll.setChoice(rowOf(roll, "Cal"), RollStatus::Unexcused);
    roll.setNote(rowOf(roll, "Cal"), "Sick");
    QVERIFY(roll.rows()[size_t(rowOf(roll, "Ann"))].changed());
    QVERIFY(!roll.rows()[size_t(rowOf(roll, "Dee"))].changed());
    const RollPlan plan = roll.plan();
    // Notes on existing entries are planned separately. Ben's note travels with his new entry's
    // insert instead.
    QCOMPARE(plan.notes.size(), size_t(2)); // Ann's, and Cal's on the entry that stays
    QCOMPARE(plan.inserts.size(), size_t(1));
    QCOMPARE(plan.inserts[0].note, "Dentist");
    roll.save(m_db->conn());
    QVERIFY(!roll.hasChanges());
    QCOMPARE(m_class->stored(), "Ann P, Ben E, Cal U");
    // In note-text order, because storedNotes sorts by the note.
    QCOMPARE(storedNotes(*m_db, *m_class), "Ben: Dentist | Ann: Late, 10 minutes | Cal: Sick");

    RollCall again = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    QVERIFY(!again.hasChanges());
    QCOMPARE(again.rows()[size_t(rowOf(again, "Ann"))].note, "Late, 10 minutes");
    QCOMPARE(again.rows()[size_t(rowOf(again, "Cal"))].note, "Sick");
    QCOMPARE(again.rows()[size_t(rowOf(again, "Dee"))].note, "");
    // A blank note removes it; an entry removed takes its note along.
    again.setNote(rowOf(again, "Ann"), " ");
    // Removing Ben's entry also takes his note with it, leaving one note in the table.
    again.setChoice(rowOf(again, "Ben"), RollStatus::None);
    again.save(m_db->conn());
    QCOMPARE(m_class->stored(), "Ann P, Cal U");
    QCOMPARE(storedNotes(*m_db, *m_class), "Cal: Sick");
    QCOMPARE(m_db->count("Student Attendance Notes"), 1);

    // A note for an entry removed elsewhere since is refused with the rest.
    RollCall stale = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    stale.setNote(rowOf(stale, "Cal"), "Sent home");
    stale.setChoice(rowOf(stale, "Eve"), RollStatus::Present);
    // Cal's entry disappears after the day was loaded, so the note planned for it has no entry to
    // attach to.
    m_db->conn()->exec("DELETE FROM \"Student Attendance\" WHERE \"Student\" = ?",
                       {m_class->ids["Cal"]});
    // The conflict rolls back the whole save, including Eve's insert: only Ann's entry remains,
    // and the choices are still pending.
    QVERIFY_THROWS_EXCEPTION(RollCallConflict, stale.save(m_db->conn()));
    QVERIFY(!m_db->conn()->inTransaction());
    QCOMPARE(m_class->stored(), "Ann P");
    // storedNotes only lists notes joined to an entry of the day, so this shows that no note
    // reached any entry.
    QCOMPARE(storedNotes(*m_db, *m_class), "");
    QVERIFY(stale.hasChanges());
}

// A register without the notes' table (one this desk may use but not
// upgrade) shows no notes, and a save that would write one writes nothing.
void TestRollCall::noteWithoutItsTableIsRefusedWhole()
{
    QString uri;
    const auto db = freshRegister(&uri);
    RollFixture klass(*db);
    klass.enterClass();
    // Dropping the table makes this register look like one that lacks it.
    db->conn()->exec("DROP TABLE \"Student Attendance Notes\"");
    RollCall roll = RollCall::load(db->conn(), klass.day, RollGroup::level("Grade 3"));
    QVERIFY(!roll.keepsNotes());
    roll.setChoice(roll.rowOfStudent(klass.ids["Ann"]), RollStatus::Present);
    roll.setChoice(roll.rowOfStudent(klass.ids["Ben"]), RollStatus::Excused);
    roll.setNote(roll.rowOfStudent(klass.ids["Ben"]), "Dentist");
    // The save must fail with an error that mentions notes, and it must leave even Ann's and Ben's
    // entries unwritten.
    try {
        roll.save(db->conn());
        QFAIL("the save went through");
    } catch (const AppError& e) {
        QVERIFY2(e.description().contains("notes"), qPrintable(e.description()));
    }
    QVERIFY(!db->conn()->inTransaction());
    QCOMPARE(klass.stored(), "");
    // Without the note the rest is saved.
    roll.setNote(roll.rowOfStudent(klass.ids["Ben"]), QString());
    roll.save(db->conn());
    QCOMPARE(klass.stored(), "Ann P, Ben E");
}

void TestRollCall::failedWriteLeavesNothingAndKeepsChoices()
{
    onEngine();
    m_class->enterBefore("Ann P, Ben E, Cal U");
    const QString before = m_class->stored();
    // Rows recording the class of each entry are counted too, since a rolled-back save must not
    // leave any of those behind either.
    const int classesBefore = m_db->count("Student Attendance Classes");
    RollCall roll = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    roll.allPresent();                                                           // Dee, Eve added
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ben"]), RollStatus::None);    // removed
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ann"]), RollStatus::Excused); // changed
    // The last write of the plan is refused.
    refuseDeletes(*m_db, true);
    const QString chosen = m_class->shown(roll);
    // Two inserts come before the refused delete, so the test shows that writes made earlier in
    // the same save are undone.
    const RollPlan plan = roll.plan();
    QCOMPARE(plan.inserts.size(), size_t(2));
    try {
        roll.save(m_db->conn());
        QFAIL("the save went through");
    } catch (const AppError& e) {
        // The text comes from the trigger's "refused" message.
        QVERIFY(e.description().contains("refused"));
    }
    QVERIFY(!m_db->conn()->inTransaction());
    QCOMPARE(m_class->stored(), before);
    QCOMPARE(m_db->count("Student Attendance Classes"), classesBefore);
    // After the failure, the rows and the plan are unchanged, so saving again writes the same
    // thing.
    QCOMPARE(m_class->shown(roll), chosen);
    QCOMPARE(roll.plan().inserts.size(), plan.inserts.size());
    QCOMPARE(roll.plan().updates.size(), plan.updates.size());
    QCOMPARE(roll.plan().removals.size(), plan.removals.size());

    refuseDeletes(*m_db, false);
    // With the trigger gone, the same roll call saves as planned: Ben's entry is removed, Ann's is
    // changed, and Dee and Eve are added.
    roll.save(m_db->conn());
    QCOMPARE(m_class->stored(), "Ann E, Cal U, Dee P, Eve P");
}

void TestRollCall::entryMadeElsewhereIsNeverDoubled()
{
    onEngine();
    RollCall roll = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ann"]), RollStatus::Present);
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ben"]), RollStatus::Present);
    // Meanwhile Ben's entry of the day is made in his Attendance tab.
    m_db->insert("Student Attendance", {{"Student", m_class->ids["Ben"]},
                                        {"Attendance Date", "2024-05-17"},
                                        {"Status", "Absent - Excused"}});
    // This desk meant to insert an entry for Ben, but one now exists. The whole save is refused,
    // and Ann's insert is not written either.
    QVERIFY_THROWS_EXCEPTION(RollCallConflict, roll.save(m_db->conn()));
    QCOMPARE(m_class->stored(), "Ben E");
    QVERIFY(roll.hasChanges());

    // Read again with the choices kept, the save changes his entry instead.
    RollCall fresh = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    // The reload sees Ben's new entry, so the choices taken over turn his P into an update of that
    // entry.
    fresh.takeChoicesFrom(roll);
    QCOMPARE(m_class->shown(fresh), "Ann P, Ben P, Dee -, Eve -, Cal -");
    fresh.save(m_db->conn());
    QCOMPARE(m_class->stored(), "Ann P, Ben P");

    // An entry removed elsewhere cannot be changed: that too is refused.
    RollCall stale = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    stale.setChoice(stale.rowOfStudent(m_class->ids["Ann"]), RollStatus::Unexcused);
    m_db->conn()->exec("DELETE FROM \"Student Attendance\" WHERE \"Student\" = ?",
                       {m_class->ids["Ann"]});
    // Updating an entry that no longer exists is refused in the same way, and Ben's entry is left
    // as it was.
    QVERIFY_THROWS_EXCEPTION(RollCallConflict, stale.save(m_db->conn()));
    QCOMPARE(m_class->stored(), "Ben P");
}

// Two desks take the same day: the second save waits for the first desk's
// write and then finds the entry, rather than adding a second one.
void TestRollCall::entryBeingWrittenAtAnotherDeskIsNeverDoubled()
{
    onEngine();
    RollCall roll = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ann"]), RollStatus::Present);
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ben"]), RollStatus::Present);
    // The other desk has written Ann's entry of the day (the first this desk
    // writes) and commits a moment after this desk starts saving.
    const ConnectionPtr other = secondDesk();
    // The other desk's insert stays uncommitted until the thread commits 300 ms later, so this
    // desk's save starts while that write is still open.
    other->begin();
    other->exec("INSERT INTO \"Student Attendance\" (\"Student\", \"Attendance Date\", "
                "\"Status\") VALUES (?, ?, 'Absent - Excused')",
                {m_class->ids["Ann"], RollFixture::iso(m_class->day)});
    // The thread uses `other` by reference, so it is joined before any check and before `other`
    // goes out of scope.
    std::thread committing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->commit();
    });
    bool refused = false;
    try {
        roll.save(m_db->conn());
    } catch (const RollCallConflict&) {
        refused = true;
    }
    committing.join();
    QVERIFY(refused);
    QVERIFY(!m_db->conn()->inTransaction());
    // Only the other desk's entry is stored. This desk wrote neither Ann nor Ben, and its choices
    // remain pending.
    QCOMPARE(m_class->stored(), "Ann E");
    QVERIFY(roll.hasChanges());
}

void TestRollCall::olderRegisterGetsTheTableOnUpgrade_data()
{
    QTest::addColumn<bool>("server");
    // When false, the register predates both the classes table and the notes table. When true, it
    // has the classes table but not the notes table.
    QTest::addColumn<bool>("notesOnly"); // made after the roll call, before its notes
    for (const bool server : {false, true}) {
        const QString engine = server ? "server: " : "file: ";
        QTest::newRow(qPrintable(engine + "before the roll call")) << server << false;
        QTest::newRow(qPrintable(engine + "before the roll call's notes")) << server << true;
    }
}

void TestRollCall::olderRegisterGetsTheTableOnUpgrade()
{
    QFETCH(bool, notesOnly);
    QString uri;
    const auto db = freshRegister(&uri);
    RollFixture klass(*db);
    klass.enterClass();
    db->conn()->exec("DROP TABLE \"Student Attendance Notes\"");
    if (db->conn()->isServer()) {
        // As the version before the roll call's table (or its notes) left it.
        if (notesOnly)
            db->conn()->exec("UPDATE \"Corvane Schema\" SET \"Version\" = 3");
        else
            db->conn()->execScript("DROP TABLE \"Student Attendance Classes\"; "
                                   "UPDATE \"Corvane Schema\" SET \"Version\" = 2;");
        QCOMPARE(hasClassesTable(*db), notesOnly);
        QVERIFY(!hasNotesTable(*db));
        // The next desk to connect adds it.
        Connection::openServer(uri);
    } else {
        // An older file register also lacked the three indexes, so they are dropped along with the
        // classes table.
        if (!notesOnly)
            db->conn()->execScript("DROP INDEX \"Students Level\"; DROP INDEX \"Students "
                                   "Room\"; DROP INDEX \"Student Attendance Day\"; DROP TABLE "
                                   "\"Student Attendance Classes\";");
        QCOMPARE(hasClassesTable(*db), notesOnly);
        QVERIFY(!hasNotesTable(*db));
        UpgradeDatabase(db->path());
        // The day's lookup goes through the index again (on a connection
        // that reads the new structure: a plan is not checked against it).
        const ConnectionPtr after = Connection::open(db->path());
        // In SQLite's EXPLAIN QUERY PLAN output, column 3 is the detail text, which names the
        // index a step uses.
        Statement plan(*after, "EXPLAIN QUERY PLAN SELECT \"ID\" FROM \"Student "
                               "Attendance\" WHERE \"Attendance Date\" = ? AND \"Student\" = ?");
        plan.bindAll({"2024-05-17", 1});
        QString steps;
        while (plan.step())
            steps += plan.column(3).toString();
        QVERIFY2(steps.contains("Student Attendance Day"), qPrintable(steps));
    }
    QVERIFY(hasClassesTable(*db));
    QVERIFY(hasNotesTable(*db));
    // A roll call remembers the class again, and keeps notes.
    klass.enterBefore("Ann P, Ben E");
    klass.moveToGrade4("Ben");
    RollCall grade3 = RollCall::load(db->conn(), klass.day, RollGroup::level("Grade 3"));
    QCOMPARE(klass.shown(grade3), "Ann P, Ben E*, Dee -, Eve -, Cal -");
    QVERIFY(grade3.keepsNotes());
    grade3.setNote(0, "Late");
    grade3.save(db->conn());
    QCOMPARE(storedNotes(*db, klass), "Ann: Late");
}

// An older register that this desk cannot change (a file it may only read, a
// role on the server that may not write) is read as it is, and saving on it
// is refused whole.
void TestRollCall::registerThatCannotBeWrittenIsUsedAsItIs()
{
    QString uri;
    const auto db = freshRegister(&uri);
    RollFixture klass(*db);
    klass.enterClass();
    klass.enterBefore("Ann P");
    // Without these tables the register looks like an older one that a desk would normally
    // upgrade.
    db->conn()->exec("DROP TABLE \"Student Attendance Classes\"");
    db->conn()->exec("DROP TABLE \"Student Attendance Notes\"");
    ConnectionPtr reading;
    if (db->conn()->isServer()) {
        // Both connections are made read-only: on the server through the session option in the
        // address, and on the file through query_only. Neither can add the missing tables.
        reading = Connection::openServer(uri + "&options=-c%20default_transaction_read_only%3Don");
    } else {
        reading = Connection::open(db->path());
        reading->exec("PRAGMA query_only = ON");
    }
    QVERIFY(!hasClassesTable(*db));
    RollCall roll = RollCall::load(reading, klass.day, RollGroup::level("Grade 3"));
    QCOMPARE(klass.shown(roll), "Ann P, Ben -, Dee -, Eve -, Cal -");
    QVERIFY(!roll.keepsNotes());
    roll.setChoice(1, RollStatus::Present);
    // Choosing P for Ben on row 1 and saving must fail without leaving a transaction open or
    // writing anything, and without creating the classes table.
    QVERIFY_THROWS_EXCEPTION(AppError, roll.save(reading));
    QVERIFY(!reading->inTransaction());
    QCOMPARE(klass.stored(), "Ann P");
    QVERIFY(!hasClassesTable(*db));
}

// More students than one statement takes: every one is read once, with
// the day's entries, and saved.
void TestRollCall::longListOfStudentsIsReadWhole()
{
    onEngine();
    QList<qint64> ids;
    m_db->conn()->begin();
    // Names are padded to four digits, so sorting by name keeps insertion order: "Pupil 0007"
    // comes before "Pupil 0010". That is why rows()[i] must match ids[i].
    for (int i = 0; i < 1203; ++i)
        ids << m_db->addStudent({{"First Name", QString("Pupil %1").arg(i, 4, 10, QChar('0'))}});
    m_db->conn()->commit();
    m_db->insert("Student Attendance", {{"Student", ids[1000]},
                                        {"Attendance Date", RollFixture::iso(m_class->day)},
                                        {"Status", "Absent - Excused"}});
    // The main list's students, one of them twice.
    RollCall roll =
        RollCall::load(m_db->conn(), m_class->day, RollGroup::of(ids + QList<qint64>{ids[7]}));
    QCOMPARE(roll.rowCount(), 1203);
    for (int i = 0; i < 1203; ++i)
        QCOMPARE(roll.rows()[size_t(i)].student, ids[i]);
    QCOMPARE(*roll.rows()[1000].recorded(), RollStatus::Excused);
    // All Present skips the one student with an excused entry and marks the other 1202.
    QCOMPARE(roll.allPresent(), 1202);
    roll.save(m_db->conn());
    // The extra one is Fay's Present entry from the fixture, which lies outside this list.
    QCOMPARE(m_db->count("Student Attendance", "\"Status\" = 'Present'"), 1202 + 1); // and Fay
    const RollCall again = RollCall::load(m_db->conn(), m_class->day, RollGroup::of(ids));
    QVERIFY(!again.hasChanges());
    // The last row reads back the entry just saved.
    QCOMPARE(*again.rows()[1202].recorded(), RollStatus::Present);
}

void TestRollCall::shownStudentsOfAList()
{
    onEngine();
    // Opens the extended students list, the source the main list's search filters, so the IDs are
    // compared against what that filter really shows.
    auto list = SelectRecords("[Students Extended]", m_db->conn(), QString(), "*", adUseClient,
                              adOpenStatic, adLockOptimistic);
    list->setFilter(composeSearchFilter("Room 12"));
    QList<qint64> expected;
    for (int p = 0; p < list->recordCount(); ++p)
        expected << list->valueAt(p, list->fieldIndex("ID")).toLongLong();
    // The Room 12 search finds exactly the five students of the class, and shownStudentIds must
    // return them in the list's own order.
    QCOMPARE(expected.size(), 5);
    QCOMPARE(shownStudentIds(*list), expected);
    list->setFilter(composeSearchFilter("Zhou"));
    // A last-name search narrows the list to Cal alone.
    QCOMPARE(shownStudentIds(*list), QList<qint64>({m_class->ids["Cal"]}));
}

QTEST_GUILESS_MAIN(TestRollCall)
#include "tst_rollcall.moc"

// The roll call without its window: what a day shows for the class, what
// saving writes, and what it refuses to write.
#include "connection.h"
#include "moddatabase.h"
#include "rollcall.h"
#include "rollfixture.h"
#include "searchfilter.h"
#include "testdb.h"

#include <QtTest>
#include <sqlite3.h>

using namespace corvane;
using namespace corvane::test;

class TestRollCall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void takingTheDay_data();
    void takingTheDay();
    void movedStudentIsAMemberOfTheNewClass();
    void roomAndMainListClasses();
    void classesOffered();
    void failedWriteLeavesNothingAndKeepsChoices();
    void entryMadeElsewhereIsNeverDoubled();
    void olderRegisterGetsIndexesOnFirstUse();
    void readOnlyRegisterIsUsedAsItIs();
    void shownStudentsOfAList();

private:
    TestDb* m_db = nullptr;
    RollFixture* m_class = nullptr;
};

void TestRollCall::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_db = new TestDb;
    prepareRollCall(m_db->conn());
    m_class = new RollFixture(*m_db);
}

void TestRollCall::init()
{
    m_class->enterClass();
}

void TestRollCall::cleanup()
{
    m_db->conn()->exec("DROP TRIGGER IF EXISTS refuse");
}

void TestRollCall::cleanupTestCase()
{
    delete m_class;
    delete m_db;
}

void TestRollCall::takingTheDay_data()
{
    QTest::addColumn<QString>("before");  // the day's entries before
    QTest::addColumn<QString>("moved");   // who moved to Grade 4 since
    QTest::addColumn<QString>("shown");   // the list as it opens
    QTest::addColumn<QString>("actions"); // choices, in order; "all" is "All Present"
    QTest::addColumn<QString>("plan");    // inserts/updates/removals
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("after"); // the day's entries after saving

    const QString all = "Ann -, Ben -, Dee -, Eve -, Cal -";
    QTest::newRow("fresh day") << ""
                               << "" << all << "Ann P, Ben E, Cal U"
                               << "3/0/0"
                               << ""
                               << "Ann P, Ben E, Cal U";
    QTest::newRow("fresh day, nothing chosen") << ""
                                               << "" << all << ""
                                               << "0/0/0"
                                               << ""
                                               << "";
    QTest::newRow("day partly taken") << "Ann P, Ben E"
                                      << ""
                                      << "Ann P, Ben E, Dee -, Eve -, Cal -"
                                      << "Ben P, Cal U, Ann P"
                                      << "1/1/0"
                                      << ""
                                      << "Ann P, Ben P, Cal U";
    QTest::newRow("All Present") << "Ben E"
                                 << ""
                                 << "Ann -, Ben E, Dee -, Eve -, Cal -"
                                 << "Dee U, all"
                                 << "4/0/0"
                                 << ""
                                 << "Ann P, Ben E, Cal P, Dee U, Eve P";
    QTest::newRow("back to none")
        << "Ann P, Ben E, Cal U"
        << ""
        << "Ann P, Ben E, Dee -, Eve -, Cal U"
        << "Ben N, Cal N"
        << "0/0/2"
        << "Saving removes 2 attendance entries of 5/17/2024. Do you want to remove them?"
        << "Ann P";
    QTest::newRow("back to none and taken again") << "Ann P"
                                                  << ""
                                                  << "Ann P, Ben -, Dee -, Eve -, Cal -"
                                                  << "Ann N, Ann E"
                                                  << "0/1/0"
                                                  << ""
                                                  << "Ann E";
    QTest::newRow("one back to none")
        << "Ann P"
        << ""
        << "Ann P, Ben -, Dee -, Eve -, Cal -"
        << "Ann N"
        << "0/0/1"
        << "Saving removes 1 attendance entry of 5/17/2024. Do you want to remove it?"
        << "";
    QTest::newRow("left the level since") << "Ann P, Ben E"
                                          << "Ben"
                                          << "Ann P, Ben E*, Dee -, Eve -, Cal -"
                                          << "Ben U, all"
                                          << "3/1/0"
                                          << ""
                                          << "Ann P, Ben U, Cal P, Dee P, Eve P";
    QTest::newRow("left the level, entry removed")
        << "Ann P, Ben E"
        << "Ben"
        << "Ann P, Ben E*, Dee -, Eve -, Cal -"
        << "Ben N"
        << "0/0/1"
        << "Saving removes 1 attendance entry of 5/17/2024. Do you want to remove it?"
        << "Ann P";
    QTest::newRow("left the level, cleared, All Present")
        << "Ann P, Ben E"
        << "Ben"
        << "Ann P, Ben E*, Dee -, Eve -, Cal -"
        << "Ben N, all"
        << "3/0/1"
        << "Saving removes 1 attendance entry of 5/17/2024. Do you want to remove it?"
        << "Ann P, Cal P, Dee P, Eve P";
    QTest::newRow("two entries, untouched") << "Ann P, Cal P+E"
                                            << ""
                                            << "Ann P, Ben -, Dee -, Eve -, Cal ?"
                                            << "all"
                                            << "3/0/0"
                                            << ""
                                            << "Ann P, Ben P, Cal P+E, Dee P, Eve P";
    QTest::newRow("two entries, the second stays")
        << "Cal P+E"
        << ""
        << "Ann -, Ben -, Dee -, Eve -, Cal ?"
        << "Cal E"
        << "0/0/1"
        << "Saving removes 1 attendance entry of 5/17/2024, a second entry of its student on "
           "that day. Do you want to remove it?"
        << "Cal E";
    QTest::newRow("two entries, the first stays")
        << "Cal U+E"
        << ""
        << "Ann -, Ben -, Dee -, Eve -, Cal ?"
        << "Cal U"
        << "0/0/1"
        << "Saving removes 1 attendance entry of 5/17/2024, a second entry of its student on "
           "that day. Do you want to remove it?"
        << "Cal U";
    QTest::newRow("two entries, another status")
        << "Cal P+E"
        << ""
        << "Ann -, Ben -, Dee -, Eve -, Cal ?"
        << "Cal U"
        << "0/1/1"
        << "Saving removes 1 attendance entry of 5/17/2024, a second entry of its student on "
           "that day. Do you want to remove it?"
        << "Cal U";
    QTest::newRow("two entries, both removed")
        << "Ann P, Cal P+E"
        << ""
        << "Ann P, Ben -, Dee -, Eve -, Cal ?"
        << "Cal N, Ann N"
        << "0/0/3"
        << "Saving removes 3 attendance entries of 5/17/2024 (1 of them a second entry of its "
           "student). Do you want to remove them?"
        << "";
    QTest::newRow("status in another text") << "Dee Late"
                                            << ""
                                            << "Ann -, Ben -, Dee ?, Eve -, Cal -"
                                            << "all, Dee E"
                                            << "4/1/0"
                                            << ""
                                            << "Ann P, Ben P, Cal P, Dee E, Eve P";
    QTest::newRow("status in another text, untouched") << "Dee Late"
                                                       << ""
                                                       << "Ann -, Ben -, Dee ?, Eve -, Cal -"
                                                       << ""
                                                       << "0/0/0"
                                                       << ""
                                                       << "Dee Late";
}

void TestRollCall::takingTheDay()
{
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
    QVERIFY(!roll.hasChanges());

    QStringList touched;
    for (const QString& action : RollFixture::items(actions)) {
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
        roll.setChoice(roll.rowOfStudent(m_class->ids.value(name)),
                       *RollFixture::statusOfLetter(action.section(' ', 1)));
        touched << name;
    }
    const RollPlan p = roll.plan();
    QCOMPARE(QString("%1/%2/%3").arg(p.inserts.size()).arg(p.updates.size()).arg(p.removals.size()),
             plan);
    QCOMPARE(roll.hasChanges(), !p.isEmpty());
    QCOMPARE(p.removals.empty() ? QString() : removalQuestion(p, m_class->day), question);

    const RollCall chosen = roll;
    roll.save(m_db->conn());

    QCOMPARE(m_class->stored(), after);
    QCOMPARE(m_class->others(), fay);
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
    expected.removeIf([](const QString& item) { return item.endsWith("-*"); });
    const RollCall again = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    QCOMPARE(m_class->shown(again), expected.join(", "));
    QVERIFY(!again.hasChanges());
}

void TestRollCall::movedStudentIsAMemberOfTheNewClass()
{
    m_class->enterBefore("Ann P, Ben E");
    m_class->moveToGrade4("Ben");
    RollCall grade4 = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 4"));
    QCOMPARE(m_class->shown(grade4), "Ben E, Fay P");
    // Taken again in the new class, the entry still counts for the class it
    // was first taken in.
    grade4.setChoice(grade4.rowOfStudent(m_class->ids["Ben"]), RollStatus::Present);
    grade4.save(m_db->conn());
    const RollCall grade3 = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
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

void TestRollCall::roomAndMainListClasses()
{
    m_class->enterBefore("Dee U");
    const RollCall room = RollCall::load(m_db->conn(), m_class->day, RollGroup::room("Room 12"));
    QCOMPARE(m_class->shown(room), "Ann -, Ben -, Dee U, Eve -, Cal -");
    // A list of students, in any order, with one that has been deleted since.
    const qint64 gone = m_db->addStudent({{"First Name", "Gus"}});
    m_db->conn()->exec("DELETE FROM \"Students\" WHERE ID = ?", {gone});
    RollCall list = RollCall::load(
        m_db->conn(), m_class->day,
        RollGroup::of({m_class->ids["Fay"], gone, m_class->ids["Dee"], m_class->ids["Cal"]}));
    QCOMPARE(m_class->shown(list), "Dee U, Fay P, Cal -");
    const RollRow& fay = list.rows()[1];
    QCOMPARE(fay.name, "Fox, Fay");
    QCOMPARE(fay.studentNumber, "S006");
    QCOMPARE(fay.level, "Grade 4");
    QCOMPARE(fay.room, "Room 14");
    list.setChoice(2, RollStatus::Excused);
    list.save(m_db->conn());
    QCOMPARE(m_class->stored(), "Cal E, Dee U");
}

void TestRollCall::classesOffered()
{
    m_db->insert("Levels", {{"Title", "Grade 10"}});
    m_db->insert("Levels", {{"Title", "Grade 3"}});
    m_db->insert("Levels", {{"Title", ""}});
    m_db->addStudent({{"First Name", "Hal"}, {"Level", "Grade 2"}, {"Room", ""}});
    m_db->addStudent({{"First Name", "Ivy"}});
    const RollClasses classes = rollClasses(m_db->conn());
    QCOMPARE(classes.levels, QStringList({"Grade 2", "Grade 3", "Grade 4", "Grade 10"}));
    QCOMPARE(classes.rooms, QStringList({"Room 12", "Room 14"}));
    m_db->conn()->exec("DELETE FROM \"Levels\"");
}

void TestRollCall::failedWriteLeavesNothingAndKeepsChoices()
{
    m_class->enterBefore("Ann P, Ben E, Cal U");
    const QString before = m_class->stored();
    const int classesBefore = m_db->count("Student Attendance Classes");
    RollCall roll = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    roll.allPresent();                                                           // Dee, Eve added
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ben"]), RollStatus::None);    // removed
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ann"]), RollStatus::Excused); // changed
    // The last write of the plan is refused.
    m_db->conn()->exec(
        QString("CREATE TEMP TRIGGER refuse BEFORE DELETE ON \"Student Attendance\" BEGIN SELECT "
                "RAISE(ABORT, 'refused'); END"));
    const QString chosen = m_class->shown(roll);
    const RollPlan plan = roll.plan();
    QCOMPARE(plan.inserts.size(), size_t(2));
    try {
        roll.save(m_db->conn());
        QFAIL("the save went through");
    } catch (const AppError& e) {
        QVERIFY(e.description().contains("refused"));
    }
    QVERIFY(!m_db->conn()->inTransaction());
    QCOMPARE(m_class->stored(), before);
    QCOMPARE(m_db->count("Student Attendance Classes"), classesBefore);
    QCOMPARE(m_class->shown(roll), chosen);
    QCOMPARE(roll.plan().inserts.size(), plan.inserts.size());
    QCOMPARE(roll.plan().updates.size(), plan.updates.size());
    QCOMPARE(roll.plan().removals.size(), plan.removals.size());

    m_db->conn()->exec("DROP TRIGGER refuse");
    roll.save(m_db->conn());
    QCOMPARE(m_class->stored(), "Ann E, Cal U, Dee P, Eve P");
}

void TestRollCall::entryMadeElsewhereIsNeverDoubled()
{
    RollCall roll = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ann"]), RollStatus::Present);
    roll.setChoice(roll.rowOfStudent(m_class->ids["Ben"]), RollStatus::Present);
    // Meanwhile Ben's entry of the day is made in his Attendance tab.
    m_db->insert("Student Attendance", {{"Student", m_class->ids["Ben"]},
                                        {"Attendance Date", "2024-05-17"},
                                        {"Status", "Absent - Excused"}});
    QVERIFY_THROWS_EXCEPTION(RollCallConflict, roll.save(m_db->conn()));
    QCOMPARE(m_class->stored(), "Ben E");
    QVERIFY(roll.hasChanges());

    // Read again with the choices kept, the save changes his entry instead.
    RollCall fresh = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    fresh.takeChoicesFrom(roll);
    QCOMPARE(m_class->shown(fresh), "Ann P, Ben P, Dee -, Eve -, Cal -");
    fresh.save(m_db->conn());
    QCOMPARE(m_class->stored(), "Ann P, Ben P");

    // An entry removed elsewhere cannot be changed: that too is refused.
    RollCall stale = RollCall::load(m_db->conn(), m_class->day, RollGroup::level("Grade 3"));
    stale.setChoice(stale.rowOfStudent(m_class->ids["Ann"]), RollStatus::Unexcused);
    m_db->conn()->exec("DELETE FROM \"Student Attendance\" WHERE \"Student\" = ?",
                       {m_class->ids["Ann"]});
    QVERIFY_THROWS_EXCEPTION(RollCallConflict, stale.save(m_db->conn()));
    QCOMPARE(m_class->stored(), "Ben P");
}

void TestRollCall::olderRegisterGetsIndexesOnFirstUse()
{
    m_db->conn()->execScript("DROP INDEX \"Students Level\"; DROP INDEX \"Students Room\"; "
                             "DROP INDEX \"Student Attendance Day\"; DROP TABLE \"Student "
                             "Attendance Classes\";");
    auto made = [&] {
        return m_db
            ->scalar("SELECT count(*) FROM sqlite_master WHERE name IN ('Students Level', "
                     "'Students Room', 'Student Attendance Day', 'Student Attendance Classes')")
            .toInt();
    };
    QCOMPARE(made(), 0);
    auto conn = Connection::open(m_db->path());
    RollCall::load(conn, m_class->day, RollGroup::level("Grade 3"));
    QCOMPARE(made(), 4);
    // The day's lookup goes through the index.
    Statement plan(*conn, "EXPLAIN QUERY PLAN SELECT \"ID\" FROM \"Student Attendance\" WHERE "
                          "\"Attendance Date\" = ? AND \"Student\" = ?");
    plan.bindAll({"2024-05-17", 1});
    QString steps;
    while (plan.step())
        steps += plan.column(3).toString();
    QVERIFY2(steps.contains("Student Attendance Day"), qPrintable(steps));
}

void TestRollCall::readOnlyRegisterIsUsedAsItIs()
{
    m_class->enterBefore("Ann P");
    m_db->conn()->execScript("DROP INDEX \"Student Attendance Day\"; DROP TABLE \"Student "
                             "Attendance Classes\";");
    auto conn = Connection::open(m_db->path());
    conn->exec("PRAGMA query_only = ON");
    RollCall roll = RollCall::load(conn, m_class->day, RollGroup::level("Grade 3"));
    QCOMPARE(m_class->shown(roll), "Ann P, Ben -, Dee -, Eve -, Cal -");
    QVERIFY(!m_db->scalar("SELECT 1 FROM sqlite_master WHERE name = 'Student Attendance Day'")
                 .isValid());
    // Saving is refused whole.
    roll.setChoice(1, RollStatus::Present);
    QVERIFY_THROWS_EXCEPTION(AppError, roll.save(conn));
    QCOMPARE(m_class->stored(), "Ann P");
    // Once it can be written, the next connection makes them.
    conn.reset();
    auto again = Connection::open(m_db->path());
    prepareRollCall(again);
    QVERIFY(m_db->scalar("SELECT 1 FROM sqlite_master WHERE name = 'Student Attendance Day'")
                .isValid());
}

void TestRollCall::shownStudentsOfAList()
{
    auto list = SelectRecords("[Students Extended]", m_db->conn(), QString(), "*", adUseClient,
                              adOpenStatic, adLockOptimistic);
    list->setFilter(composeSearchFilter("Room 12"));
    QList<qint64> expected;
    for (int p = 0; p < list->recordCount(); ++p)
        expected << list->valueAt(p, list->fieldIndex("ID")).toLongLong();
    QCOMPARE(expected.size(), 5);
    QCOMPARE(shownStudentIds(*list), expected);
    list->setFilter(composeSearchFilter("Zhou"));
    QCOMPARE(shownStudentIds(*list), QList<qint64>({m_class->ids["Cal"]}));
}

QTEST_GUILESS_MAIN(TestRollCall)
#include "tst_rollcall.moc"

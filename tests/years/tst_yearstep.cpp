// The move to a new school year: each kind of student (moving up, moving to
// the next level's room, moved by the office, repeating, leaving, at a level
// with no next one, without a level) ends where it should in the register
// and in the reports by level and by room of both years; the undo puts it
// all back, and is refused once a student has changed since.
#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "levelorder.h"
#include "reportcatalogue.h"
#include "reportengine.h"
#include "schoolyears.h"
#include "scriptedinteraction.h"
#include "testdb.h"
#include "testserver.h"
#include "yearstep.h"

#include <QtTest>
#include <map>

using namespace corvane;
using namespace corvane::test;
using years::YearMove;

namespace {

// The school's first year began in 2026; the office moves on in the August
// before the next one begins, so leavers leave on that day.
const QDate kFirstDay(2026, 9, 1);
// Every test fixes today to this day in init, so plans, leaving days and the year called current
// are all worked out as of it; a leaver's "Left On" therefore reads 2027-08-20.
const QDate kToday(2027, 8, 20);

// A report's detail lines, each its fields left to right joined by "|".
QStringList printedLines(int index, const ReportScope& scope)
{
    ScriptedInteraction ui;
    // When preparing the report yields failures, their texts are returned in place of lines, so
    // any comparison against an expected line fails and shows them.
    QStringList failures;
    const PreparedReport report =
        prepareMenuReport(index, QString(), QString(), collectFailures(failures), scope);
    if (!failures.isEmpty())
        return failures;
    QStringList lines;
    for (const reports::Page& page : report.layOut()) {
        // Text items are grouped by their top, then by their left; std::map keeps both keys
        // sorted, so rows come out top to bottom and fields left to right. For example, items at
        // top 100, left 20 "Grade 1" and left 200 "Sam Subject" give "Grade 1|Sam Subject".
        std::map<int, std::map<int, QString>> rows; // top -> left -> text
        // Only text in the detail band counts, so page headers, footers and other kinds of item
        // never reach the lines.
        for (const reports::PageItem& item : page.items)
            if (item.kind == reports::PageItem::Kind::Text &&
                item.band == reports::BandKind::Detail)
                rows[item.rect.top()][item.rect.left()] = item.text;
        for (const auto& [top, fields] : rows) {
            QStringList texts;
            for (const auto& [left, text] : fields)
                texts << text;
            lines << texts.join(u'|');
        }
    }
    return lines;
}

// The subject's line in report 8 (level, name, number, room) or 9 (room,
// name, number, level); empty when the report leaves the subject out.
QString lineOf(int index, const ReportScope& scope)
{
    // The first line naming the subject wins; the other student's line never matches.
    for (const QString& line : printedLines(index, scope))
        if (line.contains(QLatin1String("Sam Subject")))
            return line;
    return QString();
}

// An empty field prints nothing.
QString joined(const QStringList& fields)
{
    QStringList printed = fields;
    // Blank fields are dropped before joining, so byLevel("", "E") gives "Sam Subject|S1|E", the
    // line a report prints for a student with no level.
    printed.removeAll(QString());
    return printed.join(u'|');
}

// The subject's expected line in report 8; its fields are in that report's order.
QString byLevel(const QString& level, const QString& room)
{
    return joined({level, QStringLiteral("Sam Subject"), QStringLiteral("S1"), room});
}

// The subject's expected line in report 9, with room first and level last.
QString byRoom(const QString& level, const QString& room)
{
    return joined({room, QStringLiteral("Sam Subject"), QStringLiteral("S1"), level});
}

// Kindergarten -> Grade 1 (taught in R1) -> Grade 2 -> leaves; Grade 3 has
// no next level.
struct School {
    TestDb db;
    // Student IDs from addStudent; the tests use them to find the subject's move, rows and lines.
    qint64 subject = 0;
    qint64 other = 0;

    // An empty uri gives a plain TestDb, any other connects to that database. The order is saved
    // between begin and commit. Each entry holds the level's ID, title, place, next level's ID (0
    // for none), a flag set only on Grade 2, the one students leave from, and its room.
    School(const QString& level, const QString& room, const QString& uri = QString())
        : db(uri.isEmpty() ? TestDb() : TestDb(uri))
    {
        Connection& c = *db.conn();
        const qint64 k = db.insert("Levels", {{"Title", "Kindergarten"}});
        const qint64 g1 = db.insert("Levels", {{"Title", "Grade 1"}});
        const qint64 g2 = db.insert("Levels", {{"Title", "Grade 2"}});
        const qint64 g3 = db.insert("Levels", {{"Title", "Grade 3"}});
        c.begin();
        years::saveLevelOrder(c, {{k, "Kindergarten", 1, g1, false, {}},
                                  {g1, "Grade 1", 2, g2, false, "R1"},
                                  {g2, "Grade 2", 3, 0, true, {}},
                                  {g3, "Grade 3", 4, 0, false, {}}});
        c.commit();
        // The returned year is not kept; the checks later expect the year holding kFirstDay, named
        // 2026-2027, to be the only row in School Years.
        years::currentYear(c, kFirstDay);
        subject = db.addStudent({{"First Name", "Sam"},
                                 {"Last Name", "Subject"},
                                 {"Student ID", "S1"},
                                 {"Level", level},
                                 {"Room", room}});
        // The other student has no room or student number; "Other" sorts before "Subject", so this
        // one is first in every plan.
        other = db.addStudent(
            {{"First Name", "Olga"}, {"Last Name", "Other"}, {"Level", "Kindergarten"}});
    }
    // The column name is quoted as an identifier because names such as "Home Phone" hold spaces;
    // the subject's ID is bound, not pasted in.
    QString studentText(const char* column) const
    {
        return db
            .scalar(QStringLiteral("SELECT %1 FROM Students WHERE ID = ?")
                        .arg(quoteIdentifier(QString::fromLatin1(column))),
                    {subject})
            .toString();
    }
    // A null QVariant when the subject has no leaving row, so toString gives an empty string.
    QVariant leftOn() const
    {
        return db.scalar("SELECT \"Left On\" FROM \"Students Left\" WHERE Student = ?", {subject});
    }
};

// The year to move to: the one after 2026-2027, which the tests check is named 2027-2028.
years::SchoolYear nextYear()
{
    return years::yearAfter(years::yearHolding(kFirstDay));
}

// A backup step that makes nothing; the step returns its text in YearStepDone.backup, so the tests
// compare it with "(made)".
QString noBackup()
{
    return QStringLiteral("(made)");
}

} // namespace

class TestYearStep : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        env::setToday([] { return kToday; });
    }
    // The fixed day is cleared by passing an empty function.
    void cleanup() { env::setToday({}); }

    void levelsComeInTheSchoolsOrder();
    void yearStep_data();
    void yearStep();
    void stepRefusedWhenTheRegisterChangedSinceTheList();
    void leaverWhoseDayIsSetKeepsIt();
    void historyShowsEachYear();
    void serverMovesAndShowsThePastYear();
};

void TestYearStep::levelsComeInTheSchoolsOrder()
{
    TestDb db;
    Connection& c = *db.conn();
    const qint64 k = db.insert("Levels", {{"Title", "Kindergarten"}});
    const qint64 g10 = db.insert("Levels", {{"Title", "Grade 10"}});
    db.insert("Levels", {{"Title", "grade 2"}});
    db.insert("Levels", {{"Title", "Grade 1"}});
    // "Annex" is only on a student's row, never in Levels.
    db.addStudent({{"Last Name", "X"}, {"Level", "Annex"}});
    // Before any is put in order: the levels list's order.
    QCOMPARE(years::levelTitlesInOrder(c),
             QStringList({"Kindergarten", "Grade 10", "grade 2", "Grade 1", "Annex"}));
    c.begin();
    // Only two levels get a place: Grade 10 first, Kindergarten second, both with no next level.
    years::saveLevelOrder(
        c, {{g10, "Grade 10", 1, 0, true, {}}, {k, "Kindergarten", 2, 0, false, {}}});
    c.commit();
    // Those put in order first, then the rest as a reader sorts them (numbers
    // by value, letter case aside), then levels only students have.
    QCOMPARE(years::levelTitlesInOrder(c),
             QStringList({"Grade 10", "Kindergarten", "Grade 1", "grade 2", "Annex"}));
}

// Each row is one kind of student; outcome and reason are kept as ints so the rows need no enum
// type, and yearStep casts the move's values to compare.
void TestYearStep::yearStep_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("room");
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<QString>("officeRoom"); // the office's own room for the row, if any
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("newLevel");
    QTest::addColumn<QString>("newRoom");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("changeFirst"); // a later change to the student before the undo

    const int moves = int(YearMove::Outcome::Moves);
    const int leaves = int(YearMove::Outcome::Leaves);
    const int stays = int(YearMove::Outcome::Stays);
    const int none = int(YearMove::Reason::None);
    // Grade 1's next level is Grade 2, which has no room of its own, so room B is kept.
    QTest::newRow("normal move") << "Grade 1"
                                 << "B" << false << "" << moves << none << "Grade 2"
                                 << "B" << false << false;
    // Kindergarten's next level, Grade 1, carries room R1, which replaces room A.
    QTest::newRow("room of the next level") << "Kindergarten"
                                            << "A" << false << "" << moves << none << "Grade 1"
                                            << "R1" << false << false;
    // The office's room C is written into the plan after planning and overrides B.
    QTest::newRow("room changed by the office") << "Grade 1"
                                                << "B" << false << "C" << moves << none << "Grade 2"
                                                << "C" << false << false;
    QTest::newRow("repeater") << "Grade 1"
                              << "B" << true << "" << stays << int(YearMove::Reason::Repeats)
                              << "Grade 1"
                              << "B" << false << false;
    // Grade 2 is the leaving level; the new level and room are blank because yearStep checks a
    // leaver against the old ones.
    QTest::newRow("leaver") << "Grade 2"
                            << "A" << false << "" << leaves << none << ""
                            << "" << false << false;
    // Grade 3 has no next level and is not the leaving level, so its students stay.
    QTest::newRow("level with no next one")
        << "Grade 3"
        << "D" << false << "" << stays << int(YearMove::Reason::NoNextLevel) << "Grade 3"
        << "D" << false << false;
    // Grade 9 is in no order at all and gets the same reason as Grade 3.
    QTest::newRow("level not in the list")
        << "Grade 9"
        << "D" << false << "" << stays << int(YearMove::Reason::NoNextLevel) << "Grade 9"
        << "D" << false << false;
    QTest::newRow("no level") << ""
                              << "E" << false << "" << stays << int(YearMove::Reason::NoLevel) << ""
                              << "E" << false << false;
    QTest::newRow("undo of a move") << "Grade 1"
                                    << "B" << false << "" << moves << none << "Grade 2"
                                    << "B" << true << false;
    QTest::newRow("undo of a leaver") << "Grade 2"
                                      << "A" << false << "" << leaves << none << ""
                                      << "" << true << false;
    // As the plain undo of a move, but the student's row is changed after the step and before the
    // undo.
    QTest::newRow("undo refused after a later change")
        << "Grade 1"
        << "B" << false << "" << moves << none << "Grade 2"
        << "B" << true << true;
}

void TestYearStep::yearStep()
{
    QFETCH(QString, level);
    QFETCH(QString, room);
    QFETCH(bool, repeats);
    QFETCH(QString, officeRoom);
    QFETCH(int, outcome);
    QFETCH(int, reason);
    QFETCH(QString, newLevel);
    QFETCH(QString, newRoom);
    QFETCH(bool, undo);
    QFETCH(bool, changeFirst);

    School school(level, room);
    Connection& c = *school.db.conn();
    // Set before planning so the plan sees the repeat.
    if (repeats)
        years::setRepeats(c, school.subject, true, kToday);

    years::YearStepPlan plan = years::planYearStep(c, nextYear(), kToday);
    QCOMPARE(plan.from.name, QString("2026-2027"));
    QCOMPARE(plan.to.name, QString("2027-2028"));
    // One move for each of the two students.
    QCOMPARE(plan.moves.size(), 2);
    // By name: Other before Subject.
    QCOMPARE(plan.moves[1].student, school.subject);
    // A reference, so the office's room changes the plan that takeYearStep is given.
    YearMove& move = plan.moves[1];
    QCOMPARE(int(move.outcome), outcome);
    QCOMPARE(int(move.reason), reason);
    if (!officeRoom.isEmpty())
        move.toRoom = officeRoom;
    // The dry run changed nothing.
    QCOMPARE(school.studentText("Level"), level);
    QCOMPARE(school.db.count("School Years"), 1);

    // Kept before the step, since after it the current year is the new one.
    const qint64 oldYear = plan.from.id;
    const years::YearStepDone done = years::takeYearStep(c, plan, noBackup);
    QCOMPARE(done.backup, QString("(made)"));
    // Each student is counted once, whatever their outcome.
    QCOMPARE(done.moved + done.left + done.stayed, 2);
    const qint64 newYear = years::currentYear(c, kToday).id;
    QVERIFY(newYear != oldYear);
    QCOMPARE(years::currentYear(c, kToday).name, QString("2027-2028"));
    const bool left = outcome == int(YearMove::Outcome::Leaves);

    // The register: the student's own row, the leavers, both years kept.
    QCOMPARE(school.studentText("Level"), left ? level : newLevel);
    QCOMPARE(school.studentText("Room"), left ? room : newRoom);
    QCOMPARE(school.leftOn().toString(), left ? QString("2027-08-20") : QString());
    // The old year's row keeps the level held before the step; the new year has a row for each
    // student still at the school, and none for a leaver.
    QCOMPARE(school.db
                 .scalar("SELECT Level FROM \"Student Years\" WHERE Student = ? AND Year = ?",
                         {school.subject, oldYear})
                 .toString(),
             level);
    QCOMPARE(
        school.db.count("Student Years",
                        QString("Student = %1 AND Year = %2").arg(school.subject).arg(newYear)),
        left ? 0 : 1);
    // The other student moved up with the school.
    QCOMPARE(school.db.scalar("SELECT Level FROM Students WHERE ID = ?", {school.other}).toString(),
             QString("Grade 1"));

    // The reports: the year that ended as it was, the new one as it is.
    QCOMPARE(lineOf(8, {false, oldYear}), byLevel(level, room));
    QCOMPARE(lineOf(9, {false, oldYear}), byRoom(level, room));
    QCOMPARE(lineOf(8, {}), left ? QString() : byLevel(newLevel, newRoom));
    QCOMPARE(lineOf(9, {}), left ? QString() : byRoom(newLevel, newRoom));
    // A leaver is still there when asked for.
    QCOMPARE(lineOf(8, {true, 0}), byLevel(left ? level : newLevel, left ? room : newRoom));

    if (!undo)
        return;
    if (changeFirst) {
        // A change made after the step; lastYearStep reports it as "Last, First: column was
        // changed".
        c.exec("UPDATE Students SET \"Home Phone\" = '555' WHERE ID = ?", {school.subject});
        const years::UndoableStep last = years::lastYearStep(c);
        QCOMPARE(last.changedSince, QStringList({"Subject, Sam: Home Phone was changed"}));
        bool backedUp = false;
        try {
            // The refused undo must throw before calling the backup; afterwards the level and the
            // current year are still the new ones.
            years::undoYearStep(c, [&] {
                backedUp = true;
                return QString();
            });
            QFAIL("the undo went ahead after a later change");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains("Subject, Sam: Home Phone was changed"),
                     qPrintable(e.description()));
        }
        QVERIFY(!backedUp);
        QCOMPARE(school.studentText("Level"), newLevel);
        QCOMPARE(years::currentYear(c, kToday).id, newYear);
        return;
    }
    // With no later change the undo goes ahead, and the checks below find the register, the years
    // and both reports as they were before the step.
    QVERIFY(years::lastYearStep(c).changedSince.isEmpty());
    years::undoYearStep(c, noBackup);
    QCOMPARE(school.studentText("Level"), level);
    QCOMPARE(school.studentText("Room"), room);
    QVERIFY(school.leftOn().isNull());
    QCOMPARE(years::currentYear(c, kToday).id, oldYear);
    // Back to one row: the new year is gone, with its student rows, and no step remains to undo
    // (ID 0).
    QCOMPARE(school.db.count("School Years"), 1);
    QCOMPARE(school.db.count("Student Years", QString("Year = %1").arg(newYear)), 0);
    QCOMPARE(years::lastYearStep(c).id, qint64(0));
    QCOMPARE(lineOf(8, {}), byLevel(level, room));
    QCOMPARE(lineOf(9, {}), byRoom(level, room));
    QCOMPARE(lineOf(8, {false, oldYear}), byLevel(level, room));
}

void TestYearStep::stepRefusedWhenTheRegisterChangedSinceTheList()
{
    // The plan is made, then the subject's room is changed, so the register no longer matches the
    // list the plan was made from.
    School school("Grade 1", "B");
    Connection& c = *school.db.conn();
    const years::YearStepPlan plan = years::planYearStep(c, nextYear(), kToday);
    c.exec("UPDATE Students SET Room = 'Z' WHERE ID = ?", {school.subject});
    bool backedUp = false;
    // Refused before the backup is asked for, so nothing is backed up and nothing written.
    QVERIFY_THROWS_EXCEPTION(AppError, years::takeYearStep(c, plan, [&] {
                                 backedUp = true;
                                 return QString();
                             }));
    QVERIFY(!backedUp);
    QCOMPARE(school.studentText("Level"), QString("Grade 1"));
    QCOMPARE(school.db.count("School Years"), 1);
    // A failing backup stops it too, before anything is written.
    const years::YearStepPlan fresh = years::planYearStep(c, nextYear(), kToday);
    QVERIFY_THROWS_EXCEPTION(AppError, years::takeYearStep(c, fresh, []() -> QString {
                                 throw AppError("no room for the backup");
                             }));
    QCOMPARE(school.studentText("Level"), QString("Grade 1"));
    QCOMPARE(school.db.count("School Years"), 1);
}

// A student at a last level who already has a later day of leaving keeps
// that day, through the move and its undo, and is at the school until then.
void TestYearStep::leaverWhoseDayIsSetKeepsIt()
{
    School school("Grade 2", "A");
    Connection& c = *school.db.conn();
    // A leaving day after today, set before the plan is made.
    school.db.insert("Students Left", {{"Student", school.subject}, {"Left On", "2027-12-31"}});
    const years::YearStepPlan plan = years::planYearStep(c, nextYear(), kToday);
    QCOMPARE(int(plan.moves[1].outcome), int(YearMove::Outcome::Leaves));
    years::takeYearStep(c, plan, noBackup);
    QCOMPARE(school.leftOn().toString(), QString("2027-12-31"));
    // Unlike a plain leaver, this student gets a row in the new year, being at the school until
    // the day set.
    QCOMPARE(school.db.count("Student Years", QString("Student = %1 AND Year = %2")
                                                  .arg(school.subject)
                                                  .arg(years::currentYear(c, kToday).id)),
             1);
    // The undo leaves the day that was already set.
    years::undoYearStep(c, noBackup);
    QCOMPARE(school.leftOn().toString(), QString("2027-12-31"));
}

void TestYearStep::historyShowsEachYear()
{
    School school("Kindergarten", "A");
    Connection& c = *school.db.conn();
    // Two steps in a row. Kindergarten A moves to Grade 1 and takes its room R1; Grade 2 has no
    // room, so R1 is kept.
    years::takeYearStep(c, years::planYearStep(c, nextYear(), kToday), noBackup);
    // The third year is taken from the current year after the first step.
    const years::SchoolYear third = years::yearAfter(years::currentYear(c, kToday));
    years::takeYearStep(c, years::planYearStep(c, third, kToday), noBackup);
    const QList<years::YearPlace> places = years::placesOf(c, school.subject);
    QStringList seen;
    for (const years::YearPlace& p : places)
        seen << p.year.name + ": " + p.level + " " + p.room;
    QCOMPARE(seen, QStringList({"2026-2027: Kindergarten A", "2027-2028: Grade 1 R1",
                                "2028-2029: Grade 2 R1"}));
    // Only the last move can be undone.
    QCOMPARE(years::lastYearStep(c).to.name, QString("2028-2029"));
}

// The same on a server: the move, the reports of both years, the undo.
void TestYearStep::serverMovesAndShowsThePastYear()
{
    TestServer server;
    // The server's error text is shown when it fails to start or to make a database.
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    const QString uri = server.createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(server.error()));
    School school("Kindergarten", "A", uri);
    Connection& c = *school.db.conn();
    QVERIFY(c.isServer());
    const qint64 other = school.other;
    // Moved to the leaving level before planning, so the step moves one student and lets one
    // leave.
    c.exec("UPDATE Students SET Level = 'Grade 2' WHERE ID = ?", {other});
    const years::YearStepPlan plan = years::planYearStep(c, nextYear(), kToday);
    const years::YearStepDone done = years::takeYearStep(c, plan, noBackup);
    QCOMPARE(done.moved, 1);
    QCOMPARE(done.left, 1);
    QCOMPARE(school.studentText("Room"), QString("R1"));
    QCOMPARE(
        school.db.scalar("SELECT \"Left On\" FROM \"Students Left\" WHERE Student = ?", {other})
            .toDate(),
        kToday);
    // The plan's own year ID picks the year that ended.
    QCOMPARE(lineOf(8, {false, plan.from.id}), byLevel("Kindergarten", "A"));
    QCOMPARE(lineOf(9, {false, plan.from.id}), byRoom("Kindergarten", "A"));
    QCOMPARE(lineOf(8, {}), byLevel("Grade 1", "R1"));
    QVERIFY(years::lastYearStep(c).changedSince.isEmpty());
    years::undoYearStep(c, noBackup);
    QCOMPARE(school.studentText("Level"), QString("Kindergarten"));
    // The undo removes the leaving row the step wrote.
    QCOMPARE(school.db.count("Students Left"), 0);
    QCOMPARE(lineOf(9, {}), byRoom("Kindergarten", "A"));
}

// The class is declared in this file with Q_OBJECT, so the moc output included below is needed for
// its slots to be found.
QTEST_MAIN(TestYearStep)
#include "tst_yearstep.moc"

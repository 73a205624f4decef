// Erasing leavers: what goes is listed first and nothing changes then; the
// erasure empties every personal value of the students who left before the
// day and of the guardians linked to no one else, from their rows, their
// history, their messages and the file's free pages, while attendance
// counts and every amount stay to the cent; it is all or nothing, even when
// the process is killed in the middle.
#include "connection.h"
#include "erasure.h"
#include "moddatabase.h"
#include "safekeeping.h"
#include "testdb.h"
#include "testpictures.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace corvane;

namespace {

// Ann (2020-06-30) and Ben (2020-07-01) left before this day; Dan (2024-06-30) did not, so only
// the first two are erased.
const QDate kCut(2021, 1, 1);

// Values only the erased hold; none may be left anywhere in the file.
const QStringList kErased = {"Annabelle",     "ann-secret-note", "ann-old-note", "ann-peanuts",
                             "ann-note-late", "ann-letter",      "Maryanne",     "mary-secret-note",
                             "Benedict",      "ben-secret-note", "Smith family"};
// Values of those who stay.
const QStringList kKept = {"Carabella", "cara-letter", "Daniel", "Peterson", "Jones family"};

// Lets the fixtures name tables with plain string literals.
qint64 insert(Connection& conn, const char* table, const QVariantMap& columns)
{
    return test::insertRow(conn, QString::fromLatin1(table), columns);
}

// Ann and Ben left in 2020, Ben's guardian Pete also has Cara, who stays;
// Dan left in 2024. Ann's mother Mary has no other child. `more` adds that
// many leavers of 2019 with some history each, for a longer erasure.
void makeRegister(const QString& path, int more = 0)
{
    createDatabaseFile(path);
    auto c = Connection::open(path);
    Connection& conn = *c;
    // The whole register is built in one transaction, committed at the end.
    conn.begin();
    const qint64 ann = insert(conn, "Students",
                              {{"Last Name", "Smith"},
                               {"First Name", "Annabelle"},
                               {"Level", "Grade 3"},
                               {"Room", "R1"},
                               {"Notes", "ann-old-note" + QString(3000, 'o')},
                               {"Allergies", "ann-peanuts"},
                               {"Attachments", test::blackPng(30, 40)}});
    // Long enough for pages of their own, which a deletion frees as they are.
    conn.exec("UPDATE Students SET Notes = ? WHERE ID = ?",
              {"ann-secret-note" + QString(3000, 's'), ann});
    // Ben's note is short and stays within his row, unlike Ann's long notes.
    const qint64 ben = insert(conn, "Students",
                              {{"Last Name", "Jones"},
                               {"First Name", "Benedict"},
                               {"Notes", "ben-secret-note"},
                               {"Level", "Grade 4"}});
    const qint64 cara =
        insert(conn, "Students", {{"Last Name", "Jones"}, {"First Name", "Carabella"}});
    const qint64 dan = insert(conn, "Students", {{"Last Name", "Brown"}, {"First Name", "Daniel"}});
    const qint64 mary =
        insert(conn, "Guardians",
               {{"Last Name", "Smith"}, {"First Name", "Maryanne"}, {"Notes", "mary-secret-note"}});
    const qint64 pete =
        insert(conn, "Guardians", {{"Last Name", "Peterson"}, {"First Name", "Pete"}});
    // Mary is linked only to Ann, so she goes with her; Pete is linked to Ben and to Cara, who
    // stays, so Pete is kept.
    for (auto [s, g] : {std::pair{ann, mary}, {ben, pete}, {cara, pete}})
        insert(conn, "Students and Guardians",
               {{"StudentID", s}, {"GuardianID", g}, {"Relationship", "Parent"}});
    for (auto [s, d] :
         {std::pair{ann, QDate(2020, 6, 30)}, {ben, QDate(2020, 7, 1)}, {dan, QDate(2024, 6, 30)}})
        insert(conn, "Students Left", {{"Student", s}, {"Left On", d.toString(Qt::ISODate)}});
    // Four students with two absences each give eight attendance rows; totals records the
    // per-student counts, 2,2,2,2 here.
    for (qint64 s : {ann, ben, cara, dan})
        for (const char* day : {"2020-03-02", "2020-03-03"})
            insert(conn, "Student Attendance",
                   {{"Student", s}, {"Attendance Date", day}, {"Status", "Absent"}});
    // One note per attendance row of Ann, two in all, which the dry run must report as
    // attendanceNotes.
    conn.exec("INSERT INTO \"Student Attendance Notes\" SELECT ID, 'ann-note-late' FROM \"Student "
              "Attendance\" WHERE Student = ?",
              {ann});
    // Incomes sum to 12.5 + 7.25 + 3 = 22.75, which must hold to the cent after erasure.
    insert(conn, "Financial", {{"StudentID", ann}, {"Description", "Fee"}, {"Income", 12.5}});
    insert(conn, "Financial", {{"StudentID", ben}, {"Description", "Fee"}, {"Income", 7.25}});
    insert(conn, "Financial", {{"StudentID", cara}, {"Description", "Fee"}, {"Income", 3}});
    conn.exec("INSERT INTO \"Account Payers\" (ID, Name) VALUES (1, 'Smith family'), (2, 'Jones "
              "family')");
    conn.exec("INSERT INTO \"Account Payer Guardians\" (Payer, Guardian) VALUES (1, ?), (2, ?)",
              {mary, pete});
    conn.exec("INSERT INTO \"Account Students\" (Student, Payer) VALUES (?, 1), (?, 2), (?, 2)",
              {ann, ben, cara});
    // Invoice 2's total of 1700 is the sum of Ben's 900 and Cara's 800 lines.
    conn.exec("INSERT INTO \"Account Invoices\" (ID, Number, Status, Payer, Total) VALUES "
              "(1, 'I-1', 'Issued', 1, 1000), (2, 'I-2', 'Issued', 2, 1700)");
    conn.exec("INSERT INTO \"Account Invoice Lines\" (Invoice, Student, Amount) VALUES "
              "(1, ?, 1000), (2, ?, 900), (2, ?, 800)",
              {ann, ben, cara});
    conn.exec("INSERT INTO \"Account Payments\" (Payer, Amount) VALUES (1, 1000), (2, 450)");
    // Message 1 concerns Ann and goes to Mary, so it is erased; message 2 concerns Cara and keeps
    // "cara-letter".
    conn.exec(
        "INSERT INTO \"Mail Outbox\" (ID, Guardian, Recipient, Body, \"Message-ID\", State) VALUES "
        "(1, ?, 'm@x', 'ann-letter', '<1@x>', 'sent'), (2, ?, 'p@x', 'cara-letter', '<2@x>', "
        "'sent')",
        {mary, pete});
    conn.exec("INSERT INTO \"Mail Outbox Students\" (Message, Student) VALUES (1, ?), (2, ?)",
              {ann, cara});
    // Each extra leaver left on 2019-07-01, before the cut, so with more = 1500 an erasure covers
    // 1502 students; the update gives each row a changed note.
    for (int i = 0; i < more; ++i) {
        const qint64 s = insert(conn, "Students",
                                {{"Last Name", QString("Leaver%1").arg(i)},
                                 {"First Name", "Gone"},
                                 {"Notes", QString(400, 'n')}});
        conn.exec("UPDATE Students SET Notes = ? WHERE ID = ?", {QString(400, 'm'), s});
        insert(conn, "Students Left", {{"Student", s}, {"Left On", "2019-07-01"}});
        insert(conn, "Student Attendance",
               {{"Student", s}, {"Attendance Date", "2019-03-02"}, {"Status", "Present"}});
    }
    conn.commit();
}

// What must not change: attendance per student, every amount's total.
QStringList totals(Connection& conn)
{
    // Compared as an ordered list, so every query keeps its place; the counts of Students and
    // Guardians show that erasure empties rows rather than deleting them.
    QStringList out;
    for (const char* sql :
         {"SELECT group_concat(n) FROM (SELECT count(*) AS n FROM \"Student Attendance\" GROUP BY "
          "Student ORDER BY Student)",
          "SELECT sum(Income) FROM Financial", "SELECT sum(Amount) FROM \"Account Invoice Lines\"",
          "SELECT sum(Total) FROM \"Account Invoices\"",
          "SELECT sum(Amount) FROM \"Account Payments\"", "SELECT count(*) FROM Students",
          "SELECT count(*) FROM Guardians"})
        out << conn.scalar(QString::fromLatin1(sql)).toString();
    return out;
}

// The register's file and its journals, as bytes.
QByteArray fileBytes(const QString& path)
{
    // Files that do not exist fail to open and are skipped, so the result holds whatever of the
    // file and its journals is on disk.
    QByteArray all;
    for (const QString& name : {path, path + "-wal", path + "-journal"}) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

class TestErasure : public QObject {
    Q_OBJECT

private slots:
    void dryRunListsWhatGoesAndChangesNothing();
    void erasureLeavesNoPersonalValue();
    void changedSinceTheDryRunIsRefused();
    void killedMidwayLeavesAllOrNothing();
};

// Planning lists Ann and Ben, Mary, one photo, two attendance notes and one message, and the file
// and journals stay byte for byte the same.
void TestErasure::dryRunListsWhatGoesAndChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Database.mdb");
    makeRegister(path);
    const QByteArray before = fileBytes(path);
    auto conn = Connection::open(path);
    const privacy::ErasurePlan plan = privacy::planErasure(*conn, kCut);
    QStringList students, guardians;
    for (const auto& p : plan.students)
        students << p.name + " " + p.leftOn.toString(Qt::ISODate);
    for (const auto& p : plan.guardians)
        guardians << p.name;
    // Ann must come first; later tests take plan.students[0] as Ann.
    QCOMPARE(students, QStringList({"Smith, Annabelle 2020-06-30", "Jones, Benedict 2020-07-01"}));
    QCOMPARE(guardians, QStringList({"Smith, Maryanne"}));
    // Only Ann has an attachment.
    QCOMPARE(plan.photos, 1);
    QCOMPARE(plan.attendanceNotes, 2);
    QCOMPARE(plan.messages, 1);
    QVERIFY(plan.historyRows > 0);
    // The connection is released before the bytes are read again.
    conn.reset();
    QCOMPARE(fileBytes(path), before);
}

// Runs a real erasure with a verified backup and then searches the raw bytes for every erased
// value and every kept one.
void TestErasure::erasureLeavesNoPersonalValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Database.mdb");
    makeRegister(path);
    auto conn = Connection::open(path);
    const QStringList before = totals(*conn);
    const privacy::ErasurePlan plan = privacy::planErasure(*conn, kCut);
    const privacy::ErasureDone done = privacy::erase(*conn, plan, [&] {
        return safekeeping::makeBackup(path, safekeeping::BackupKind::Manual).path;
    });
    QCOMPARE(done.students, 2);
    QCOMPARE(done.guardians, 1);
    QCOMPARE(totals(*conn), before);
    // Ann, by the order the dry run test requires.
    const qint64 ann = plan.students[0].id;
    // Expected "Former student <id>|-|Grade 3|R1|1": the name replaced, the first name null (shown
    // as "-"), level and room kept, the attachment gone.
    QCOMPARE(
        conn->scalar(
                "SELECT \"Last Name\" || '|' || coalesce(\"First Name\", '-') || '|' || "
                "Level || '|' || Room || '|' || (Attachments IS NULL) FROM Students WHERE ID = ?",
                {ann})
            .toString(),
        QString("Former student %1|-|Grade 3|R1|1").arg(ann));
    QCOMPARE(conn->scalar("SELECT count(*) FROM History WHERE Student = ?", {ann}).toInt(), 0);
    // The payer linked to Mary is renamed too.
    QCOMPARE(conn->scalar("SELECT Name FROM \"Account Payers\" WHERE ID = 1").toString(),
             QString("Former family 1"));
    // A second run finds nothing more to erase.
    QVERIFY(privacy::planErasure(*conn, kCut).students.isEmpty());
    conn.reset();
    const QByteArray bytes = fileBytes(path);
    // A value found anywhere in the file, its free pages or a journal fails the test.
    for (const QString& value : kErased)
        QVERIFY2(!bytes.contains(value.toUtf8()), qPrintable(value + " is still in the file"));
    // Kept values must still be there, so erasing too much also fails; Peterson stays because Pete
    // still has Cara.
    for (const QString& value : kKept)
        QVERIFY2(bytes.contains(value.toUtf8()), qPrintable(value + " is gone"));
    // The verified backup made first holds the register as it was.
    QVERIFY(safekeeping::checkDatabase(done.backup).sound);
    // The backup path comes from the function passed to erase, taken before any change.
    QVERIFY(fileBytes(done.backup).contains("ann-secret-note"));
}

// A plan made before Cara was marked as a leaver of 2020-12-31, before the cut, no longer matches
// the register; erase must throw before asking for a backup and change no student.
void TestErasure::changedSinceTheDryRunIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Database.mdb");
    makeRegister(path);
    auto conn = Connection::open(path);
    const privacy::ErasurePlan plan = privacy::planErasure(*conn, kCut);
    // Another desk marks Cara as having left in 2020.
    conn->exec("INSERT INTO \"Students Left\" (Student, \"Left On\") SELECT ID, '2020-12-31' FROM "
               "Students WHERE "
               "\"First Name\" = 'Carabella'");
    bool backedUp = false;
    QVERIFY_THROWS_EXCEPTION(AppError, privacy::erase(*conn, plan, [&] {
                                 backedUp = true;
                                 return QString();
                             }));
    // The refusal comes before the backup function is called.
    QVERIFY(!backedUp);
    QCOMPARE(
        conn->scalar("SELECT count(*) FROM Students WHERE \"Last Name\" LIKE 'Former%'").toInt(),
        0);
}

// A real process erasing a register with many leavers, killed (SIGKILL) at
// random moments: every time the register is sound, its counts and totals
// are as they were, and the leavers are either all there or all erased.
void TestErasure::killedMidwayLeavesAllOrNothing()
{
    // Kills a separate eraser process at random moments and checks the register after each kill.
    QTemporaryDir dir;
    const QString pristine = dir.filePath("Pristine.mdb");
    // 1500 extra leavers make the erasure long enough for kills to land inside it.
    makeRegister(pristine, 1500);
    QStringList before;
    {
        auto conn = Connection::open(pristine);
        before = totals(*conn);
        // Switching to the DELETE journal mode leaves the pristine file holding the whole
        // register, so copying that file alone gives a complete register.
        conn->scalar("PRAGMA journal_mode = DELETE");
    }
    const QString folder = dir.filePath("run");
    const QString path = folder + "/Database.mdb";
    // Removing the folder also drops any journal a killed run left beside the copy.
    auto fresh = [&] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return QFile::copy(pristine, path);
    };
    // How long a whole erasure takes here, so the kills spread over it.
    QVERIFY(fresh());
    QElapsedTimer clock;
    clock.start();
    QProcess whole;
    whole.start(QStringLiteral(CORVANE_ERASER), {path, kCut.toString(Qt::ISODate)});
    QVERIFY(whole.waitForFinished(120000));
    // 1500 extra leavers plus Ann and Ben.
    QCOMPARE(whole.readAllStandardOutput(), QByteArray("done 1502\n"));
    // A quarter longer than the measured run, at least 20 ms; for example 2000 ms gives 2500, so
    // some kills fall after the erasure has finished.
    const int span = std::max(20, int(clock.elapsed() * 5 / 4));
    // Kill moments differ from one test run to the next.
    QRandomGenerator rng = QRandomGenerator::securelySeeded();
    int erased = 0, untouched = 0;
    for (int run = 0; run < 12; ++run) {
        QVERIFY(fresh());
        QProcess eraser;
        eraser.start(QStringLiteral(CORVANE_ERASER), {path, kCut.toString(Qt::ISODate)});
        QVERIFY(eraser.waitForStarted(10000));
        QThread::msleep(rng.bounded(span));
        eraser.kill();
        eraser.waitForFinished(10000);
        // The register must pass the check after every kill.
        QVERIFY2(safekeeping::checkDatabase(path).sound, qPrintable(QString("run %1").arg(run)));
        // Opened read only, so checking cannot change what the kill left.
        auto conn = Connection::open(path, Connection::Access::ReadOnly);
        QCOMPARE(totals(*conn), before);
        const int former = conn->scalar("SELECT count(*) FROM Students WHERE \"Last Name\" LIKE "
                                        "'Former student %'")
                               .toInt();
        // Any count between 0 and 1502 would mean a partial erasure.
        QVERIFY2(former == 0 || former == 1502,
                 qPrintable(QString("run %1: %2 erased").arg(run).arg(former)));
        (former ? erased : untouched)++;
        // When the erasure committed, no history row of a leaver before the cut may remain.
        if (former)
            QCOMPARE(conn->scalar("SELECT count(*) FROM History WHERE Student IN (SELECT Student "
                                  "FROM \"Students Left\" WHERE \"Left On\" < '2021-01-01')")
                         .toInt(),
                     0);
    }
    // Only reported; the test does not require kills on both sides of the commit.
    qInfo("kills before the erasure committed: %d, after: %d", untouched, erased);
}

QTEST_GUILESS_MAIN(TestErasure)
#include "tst_erasure.moc"

// Letters to families: whom they go to (one message per address, naming the
// children), their fields, and a merged run of a level whose messages and
// attachments arrive at a real SMTP server exactly as previewed.
#include "apperror.h"
#include "connection.h"
#include "ledgerfixture.h"
#include "letters.h"
#include "mailfixture.h"
#include "mailsecret.h"
#include "merge.h"
#include "outbox.h"
#include "recipients.h"
#include "shortdate.h"
#include "smtpsender.h"
#include "testdb.h"
#include "testserver.h"

#include <QJsonArray>
#include <QtTest>

using namespace corvane;
using namespace corvane::mailing;
using namespace corvane::test;

namespace {

// Checks how the mailing code picks families to write to, fills in letters and records what was
// sent, using a seeded School in a fresh TestDb. Students are chosen by list, level, room, arrears
// or absence, and recipientsFor turns them into one message per mailbox, plus lists of who was
// left out and why. Two end-to-end runs go through prepareLetters, queuePrepared and, in the
// first, sendQueued to an SMTP server on this machine, then read the outbox log back. initTestCase
// must run before them, because it prepares the server's certificate and key and sets the settings
// file. kDay is the single day used for balances, attendance and the merged date.
const QDate kDay(2026, 12, 14);

// A small school: siblings with two parents, a family mailbox two parents
// share, guardians without an address, with a wrong one, one who asked not
// to be e-mailed, a student without guardians, and accounts for three
// families (one of them paid up).
struct School {
    // Students are added before guardians because guardian() links children by their ids. The last
    // guardian is deleted by hand, so only its row goes and its two link rows stay, as the
    // QCOMPARE confirms. Every query here must therefore skip links whose guardian no longer
    // exists.
    explicit School(TestDb& db) : db(db), l(db)
    {
        ann = student("Ann", "Smith", "One", "A");
        ben = student("Ben", "Smith", "Two", "B");
        cara = student("Cara", "Jones", "One", "A");
        dan = student("Dan", "Brown", "One", "B");
        eve = student("Eve", "White", "Two", "A");
        finn = student("Finn", "Green", "One", "A");
        gus = student("Gus", "Grey", "Two", "B");
        // Names beyond ASCII, kept exact by QStringLiteral, test names, subjects and the log
        // outside plain ASCII.
        zoe = student(QStringLiteral("Zoë"), QStringLiteral("Łukasiewicz"), "One", "A");
        mary = guardian("Mary", "Smith", "mary@homes.test", {ann, ben});
        tom = guardian("Tom", "Smith", "tom@homes.test", {ann, ben});
        lee = guardian("Lee", "Jones", "lee@homes.test", {cara});
        // The same mailbox as lee, with blanks around it and different case, so recipientsFor is
        // expected to fold both into one family named "Lee Jones and Pat Jones" that carries both
        // guardian ids.
        pat = guardian("Pat", "Jones", " LEE@Homes.test ", {cara});
        // An empty address: this guardian appears in leftOut with "No e-mail address."
        sam = guardian("Sam", "Brown", "", {dan});
        // A malformed address: leftOut gives "Not a valid e-mail address: " followed by the
        // address as stored.
        kim = guardian("Kim", "White", "kim at homes.test", {eve});
        jo = guardian("Jo", "Green", "jo@homes.test", {finn});
        asa = guardian(QStringLiteral("Åsa"), QStringLiteral("Öberg"), "asa@homes.test", {zoe});
        // jo opts out, so jo is left out with "May not be e-mailed." unless includeNotAllowed is
        // set. The change also writes the one History row that lettersOnAServersRegister counts.
        setMayEmail(*db.conn(), jo, false);
        // A guardian deleted since: the links stay behind, and count for nothing.
        const qint64 gone = guardian("Gone", "Away", "gone@homes.test", {ann, gus});
        // After this delete gus is linked only to a guardian who is gone, so gus ends up in
        // withoutGuardian.
        db.conn()->exec("DELETE FROM \"Guardians\" WHERE \"ID\" = ?", {gone});
        QCOMPARE(db.count("Students and Guardians", "\"GuardianID\" = " + QString::number(gone)),
                 2);
    }

    // Returns the new student's id. The level and room strings are what studentsOfLevel and
    // studentsOfRoom match on.
    qint64 student(const QString& first, const QString& last, const QString& level,
                   const QString& room)
    {
        return db.addStudent(
            {{"First Name", first}, {"Last Name", last}, {"Level", level}, {"Room", room}});
    }
    // Adds the guardian, then one "Parent" link row per child, and returns the guardian's id. An
    // empty children list leaves a guardian with no links.
    qint64 guardian(const QString& first, const QString& last, const QString& address,
                    const QList<qint64>& children)
    {
        const qint64 g = db.addGuardian(
            {{"First Name", first}, {"Last Name", last}, {"E-mail Address", address}});
        for (qint64 c : children)
            db.insert("Students and Guardians",
                      {{"StudentID", c}, {"GuardianID", g}, {"Relationship", "Parent"}});
        return g;
    }

    // The Smiths, the Joneses and Åsa's family are billed for the autumn;
    // the Joneses have paid.
    void bill()
    {
        // The term that issueTerm bills below. The single fee added next is what each payer
        // account is charged.
        const qint64 autumn =
            l.term("Autumn 2026", QDate(2026, 9, 1), QDate(2026, 12, 18), QDate(2026, 9, 30));
        l.fee("Tuition", "450.00");
        // A family account groups its guardians, and setPayer charges each child to it. The ids
        // stay 0 until bill() runs, and a later test takes payer != 0 to mean a family is billed.
        smiths = accounts::createFamily(*db.conn(), {mary, tom}, "Smith");
        accounts::setPayer(*db.conn(), ann, smiths);
        accounts::setPayer(*db.conn(), ben, smiths);
        joneses = accounts::createFamily(*db.conn(), {lee, pat}, "Jones");
        accounts::setPayer(*db.conn(), cara, joneses);
        obergs = accounts::createFamily(*db.conn(), {asa}, QStringLiteral("Öberg"));
        accounts::setPayer(*db.conn(), zoe, obergs);
        accounts::issueTerm(*db.conn(), autumn, QDate(2026, 9, 1));
        accounts::PaymentInput paid;
        paid.payer = joneses;
        paid.date = QDate(2026, 9, 20);
        // Pays exactly what the Joneses owe as of kDay, leaving them at zero, so studentsInArrears
        // drops cara and keeps ann, ben and zoe.
        paid.amount = accounts::balanceOf(*db.conn(), joneses, kDay).balance;
        paid.method = "Cash";
        accounts::recordPayment(*db.conn(), paid);
    }

    // Stores one attendance row on kDay. studentsAbsentOn must count both absence statuses and
    // leave out "Present".
    void absent(qint64 student, const QString& status)
    {
        db.insert("Student Attendance", {{"Student", student},
                                         {"Attendance Date", kDay.toString(Qt::ISODate)},
                                         {"Status", status}});
    }

    // A reference: a School must not outlive the TestDb it was built on.
    TestDb& db;
    // Declared after db, so it is built from an already bound reference in the initializer list.
    Ledger l;
    qint64 ann, ben, cara, dan, eve, finn, gus, zoe;
    qint64 mary, tom, lee, pat, sam, kim, jo, asa;
    // Zero until bill() creates the accounts.
    qint64 smiths = 0, joneses = 0, obergs = 0;
};

// Joins each child's full name with ';'. An empty list gives "", which is what the withoutGuardian
// column holds when no one is missing a guardian.
QString names(const QList<Child>& children)
{
    QStringList n;
    for (const Child& c : children)
        n << c.name;
    return n.join(';');
}

} // namespace

// QtTest runs the private slots in the order they are declared, starting with initTestCase. Each
// _data slot supplies the rows for the slot of the same name, and that slot runs once per row.
class TestMailing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recipientsByFamily_data();
    void recipientsByFamily();
    void mayEmailIsOnByDefaultAndKeptInTheHistory();
    void addressesTheServerWouldTake_data();
    void addressesTheServerWouldTake();
    void mergeFields_data();
    void mergeFields();
    void letterMistakesComeBeforeAnythingIsMade_data();
    void letterMistakesComeBeforeAnythingIsMade();
    void mergedRunOfALevelArrivesAsPreviewed();
    void lettersOnAServersRegister();

private:
    // Holds the certificate, the key and the settings file for the whole run, and is removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_certificate, m_key;
};

void TestMailing::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Returns an empty string on success, otherwise a description of what is missing, which
    // QVERIFY2 prints.
    const QString missing = prepareSmtpServer(m_dir.path(), &m_certificate, &m_key);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // Set once, before any test builds settings, so the settings file the program uses during the
    // run lives in the temporary directory.
    qputenv("CORVANE_SETTINGS_FILE", QFile::encodeName(m_dir.path() + "/Corvane.ini"));
}

void TestMailing::recipientsByFamily_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("includeNotAllowed");
    // Each expected family is written as "address|guardian names|children" and each left-out
    // guardian as "name|reason", both sorted, so the order recipientsFor returns them in does not
    // matter.
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QString>("withoutGuardian");

    const QString smithsAnnBen = "Ann Smith;Ben Smith";
    // ann appears twice in the list: she must be named only once, and the siblings share one
    // message per parent's address.
    QTest::newRow("the main list's rows: siblings in one message per parent")
        << "list" << false
        << QStringList{"mary@homes.test|Mary Smith|" + smithsAnnBen,
                       "tom@homes.test|Tom Smith|" + smithsAnnBen}
        << QStringList{} << "";
    // Level One is ann, cara, dan, finn and zoe. The Smith parents get a message naming Ann alone,
    // since Ben is in level Two, and gus is not in level One, so no one is without a guardian.
    QTest::newRow("a level")
        << "level" << false
        << QStringList{"asa@homes.test|" + QStringLiteral("Åsa Öberg|Zoë Łukasiewicz"),
                       "lee@homes.test|Lee Jones and Pat Jones|Cara Jones",
                       "mary@homes.test|Mary Smith|Ann Smith", "tom@homes.test|Tom Smith|Ann Smith"}
        << QStringList{"Jo Green|May not be e-mailed.", "Sam Brown|No e-mail address."} << "";
    // With includeNotAllowed set, jo gets a message and only the guardian without an address is
    // left out.
    QTest::newRow("a level, with those who may not be e-mailed")
        << "level" << true
        << QStringList{"asa@homes.test|" + QStringLiteral("Åsa Öberg|Zoë Łukasiewicz"),
                       "jo@homes.test|Jo Green|Finn Green",
                       "lee@homes.test|Lee Jones and Pat Jones|Cara Jones",
                       "mary@homes.test|Mary Smith|Ann Smith", "tom@homes.test|Tom Smith|Ann Smith"}
        << QStringList{"Sam Brown|No e-mail address."} << "";
    // Room B is ben, dan and gus. gus's only link points at the deleted guardian.
    QTest::newRow("a room, with a student no guardian is linked to")
        << "room" << false
        << QStringList{"mary@homes.test|Mary Smith|Ben Smith", "tom@homes.test|Tom Smith|Ben Smith"}
        << QStringList{"Sam Brown|No e-mail address."} << "Gus Grey";
    // Only unpaid accounts count: the Smiths and the Öbergs, not the Joneses, who paid.
    QTest::newRow("the families in arrears")
        << "arrears" << false
        << QStringList{"asa@homes.test|" + QStringLiteral("Åsa Öberg|Zoë Łukasiewicz"),
                       "mary@homes.test|Mary Smith|" + smithsAnnBen,
                       "tom@homes.test|Tom Smith|" + smithsAnnBen}
        << QStringList{} << "";
    // ann (excused) and eve and gus (unexcused) count as absent, ben does not. eve's guardian has
    // a malformed address and gus has no live guardian.
    QTest::newRow("the absent of a day")
        << "absent" << false
        << QStringList{"mary@homes.test|Mary Smith|Ann Smith", "tom@homes.test|Tom Smith|Ann Smith"}
        << QStringList{"Kim White|Not a valid e-mail address: kim at homes.test"} << "Gus Grey";
}

void TestMailing::recipientsByFamily()
{
    QFETCH(QString, chosen);
    QFETCH(bool, includeNotAllowed);
    QFETCH(QStringList, families);
    QFETCH(QStringList, leftOut);
    QFETCH(QString, withoutGuardian);
    TestDb db;
    School s(db);
    Connection& conn = *db.conn();
    QList<qint64> students;
    // Each branch also pins the selector's own result, in the order the students were added.
    if (chosen == "list") {
        students = {s.ann, s.ben, s.ann};
    } else if (chosen == "level") {
        students = studentsOfLevel(conn, "One");
        QCOMPARE(students, (QList<qint64>{s.ann, s.cara, s.dan, s.finn, s.zoe}));
    } else if (chosen == "room") {
        students = studentsOfRoom(conn, "B");
        QCOMPARE(students, (QList<qint64>{s.ben, s.dan, s.gus}));
    } else if (chosen == "arrears") {
        // Before bill() there are no accounts, so no one can be in arrears.
        QVERIFY(studentsInArrears(conn, kDay).isEmpty()); // no accounts yet
        s.bill();
        students = studentsInArrears(conn, kDay);
    } else if (chosen == "absent") {
        s.absent(s.ann, "Absent - Excused");
        s.absent(s.ben, "Present");
        s.absent(s.eve, "Absent - Unexcused");
        s.absent(s.gus, "Absent - Unexcused");
        students = studentsAbsentOn(conn, kDay);
        // The third argument narrows the search to the given students. ben was present, so only
        // eve remains.
        QCOMPARE(studentsAbsentOn(conn, kDay, {s.eve, s.ben}), QList<qint64>{s.eve});
        // No attendance was stored for the next day.
        QVERIFY(studentsAbsentOn(conn, kDay.addDays(1)).isEmpty());
    }
    const RecipientList list = recipientsFor(conn, students, includeNotAllowed);
    QStringList gotFamilies;
    for (const FamilyRecipient& f : list.families) {
        // The address is lowercased because a shared mailbox can be stored with different spelling
        // and case by each guardian.
        gotFamilies << f.address.toLower() + "|" + f.name + "|" + names(f.children);
        // Each family keeps at least one guardian id, which is what the outbox log is written
        // against.
        QVERIFY(!f.guardians.isEmpty());
    }
    gotFamilies.sort();
    QCOMPARE(gotFamilies, families);
    QStringList gotLeft;
    for (const LeftOut& o : list.leftOut)
        gotLeft << o.name + "|" + o.reason;
    gotLeft.sort();
    QCOMPARE(gotLeft, leftOut);
    // withoutGuardian is compared in the order it is returned, not sorted.
    QCOMPARE(names(list.withoutGuardian), withoutGuardian);
    // The shared mailbox is one message, logged for both parents.
    for (const FamilyRecipient& f : list.families)
        if (f.name.startsWith("Lee"))
            QCOMPARE(f.guardians, (QList<qint64>{s.lee, s.pat}));
}

// A new guardian may be e-mailed by default. Turning that off must write one History row from 1 to
// 0. On this database the values compare as numbers, while lettersOnAServersRegister compares them
// as text.
void TestMailing::mayEmailIsOnByDefaultAndKeptInTheHistory()
{
    TestDb db;
    const qint64 g = db.addGuardian({{"Last Name", "Doe"}, {"E-mail Address", "d@homes.test"}});
    QVERIFY(mayEmail(*db.conn(), g));
    setMayEmail(*db.conn(), g, false);
    QVERIFY(!mayEmail(*db.conn(), g));
    QCOMPARE(db.count("History", "\"Table\" = 'Guardians' AND \"Field\" = 'May E-mail' AND "
                                 "\"Old\" = 1 AND \"New\" = 0"),
             1);
}

void TestMailing::addressesTheServerWouldTake_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "ann.smith+school@homes.example.org" << true;
    // Blanks around the address are allowed.
    QTest::newRow("blanks around") << "  ann@homes.test " << true;
    QTest::newRow("no at") << "ann.homes.test" << false;
    // A domain must contain a dot, so a single-label host is refused.
    QTest::newRow("no dot in the domain") << "ann@localhost" << false;
    // Each recipient takes exactly one bare address, so lists, display names and inner spaces are
    // all refused.
    QTest::newRow("two addresses") << "ann@homes.test, bob@homes.test" << false;
    QTest::newRow("two, by a semicolon") << "ann@homes.test;bob@homes.test" << false;
    QTest::newRow("a name with it") << "Ann <ann@homes.test>" << false;
    QTest::newRow("a space inside") << "ann smith@homes.test" << false;
    // Two dots in a row leave an empty label in the domain.
    QTest::newRow("an empty label") << "ann@homes..test" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMailing::addressesTheServerWouldTake()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    // isValidAddress gives a plain yes or no, with no reason.
    QCOMPARE(isValidAddress(address), valid);
}

void TestMailing::mergeFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("expected"); // "%d" stands for the date as the program writes it
    QTest::addColumn<QString>("problem");  // a part of the mistake said; empty for none

    const QStringList two{"Ann", "Ben"};
    // {Guardian} is the family name, {FirstName} the first child's first name, {Children} the full
    // names joined by "and", {Date} formatShortDate of the day, and {Balance} and {School} the
    // strings passed to mergeValues.
    QTest::newRow("every field")
        << "Dear {Guardian}, {FirstName} ({Children}) on {Date}: {Balance} at {School}." << two
        << "Dear Mary Smith, Ann (Ann Smith and Ben Smith) on %d: $12.50 at Saint Clare's."
        << "";
    // Field names match whatever their case. Three or more children are joined with commas and a
    // final "and".
    QTest::newRow("three children, names without regard to case")
        << "{children} / {FIRSTNAME}" << QStringList{"Ann", "Ben", "Cy"}
        << "Ann Smith, Ben Smith and Cy Smith / Ann"
        << "";
    QTest::newRow("one child") << "{Children}" << QStringList{"Zoë"} << QStringLiteral("Zoë Smith")
                               << "";
    // A doubled brace stands for one literal brace, and a lone closing brace is left as it is.
    QTest::newRow("braces themselves")
        << "{{FirstName}} is {{5}} }" << two << "{FirstName} is {5} }"
        << "";
    QTest::newRow("no fields") << "Plain text." << two << "Plain text."
                               << "";
    // Any name not in the known fields is an error, even a near miss with a space.
    QTest::newRow("a field not known") << "Dear {Teacher}," << two << ""
                                       << "The field {Teacher} is not known.";
    QTest::newRow("a misspelt one") << "{First Name}" << two << ""
                                    << "The field {First Name} is not known.";
    // A field must close before the text ends or another brace opens, so both rows report "not
    // closed".
    QTest::newRow("a brace not closed") << "Dear {FirstName" << two << ""
                                        << "not closed";
    QTest::newRow("a brace inside a field") << "{First{Name}}" << two << ""
                                            << "not closed";
}

void TestMailing::mergeFields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, children);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    FamilyRecipient family;
    family.name = "Mary Smith";
    family.address = "mary@homes.test";
    for (const QString& c : children)
        family.children << Child{0, c, "Smith", c + " Smith"};
    const MergeValues values = mergeValues(family, kDay, "$12.50", "Saint Clare's");
    // mergeProblem gives an empty string exactly when the text has no mistake.
    QCOMPARE(mergeProblem(text).isEmpty(), problem.isEmpty());
    if (problem.isEmpty()) {
        // The expected text uses formatShortDate as well, so the test does not depend on the date
        // format.
        QCOMPARE(merged(text, values), QString(expected).replace("%d", formatShortDate(kDay)));
    } else {
        QVERIFY2(mergeProblem(text).contains(problem), qPrintable(mergeProblem(text)));
        // merged must throw rather than return a partly merged text, and the AppError's
        // description must equal mergeProblem's message.
        try {
            merged(text, values);
            QFAIL("a text with a mistake was merged");
        } catch (const AppError& e) {
            QCOMPARE(e.description(), mergeProblem(text));
        }
    }
    // The window lists every field the merge knows.
    for (const MergeField& f : corvane::mailing::mergeFields())
        QVERIFY2(mergeProblem("{" + f.name + "}").isEmpty(), qPrintable(f.name));
}

void TestMailing::letterMistakesComeBeforeAnythingIsMade_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    // 0 means no report attachment, and an empty file means no file attachment. problem only has
    // to be part of the message.
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem");
    // A subject of blanks counts as no subject.
    QTest::newRow("no subject") << " "
                                << "Hello" << 0 << ""
                                << "no subject";
    // Field mistakes are prefixed with where they were found, "In the subject:" or "In the text:".
    QTest::newRow("a field not known in the subject") << "News for {Kids}"
                                                      << "Hello" << 0 << ""
                                                      << "In the subject: The field {Kids}";
    QTest::newRow("a field not known in the text") << "News"
                                                   << "Dear {Parent}," << 0 << ""
                                                   << "In the text: The field {Parent}";
    QTest::newRow("a report that is not over students") << "News"
                                                        << "Hello" << 4 << ""
                                                        << "Report 4 cannot be attached";
    QTest::newRow("a file that is not there") << "News"
                                              << "Hello" << 0 << "/nonexistent/letter.pdf"
                                              << "/nonexistent/letter.pdf";
}

void TestMailing::letterMistakesComeBeforeAnythingIsMade()
{
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(int, report);
    QFETCH(QString, file);
    QFETCH(QString, problem);
    TestDb db;
    School s(db);
    Letter letter;
    letter.subject = subject;
    letter.text = text;
    // The four values are the kind, the report number, the file path and the name to show.
    if (report > 0)
        letter.attachments << AttachmentChoice{AttachmentChoice::Kind::Report, report, {}, {}};
    if (!file.isEmpty())
        letter.attachments << AttachmentChoice{AttachmentChoice::Kind::File, 0, file, {}};
    // letterProblem checks the letter alone, without the database or any recipients.
    QVERIFY2(letterProblem(letter).contains(problem), qPrintable(letterProblem(letter)));
    mail::MailSettings account;
    account.senderAddress = "office@school.test";
    const RecipientList list = recipientsFor(*db.conn(), studentsOfLevel(*db.conn(), "One"));
    // With a mistake in the letter, prepareLetters throws before building anything for the
    // families, so nothing reaches the outbox.
    QVERIFY_THROWS_EXCEPTION(AppError, prepareLetters(*db.conn(), list.families, letter, account));
    QCOMPARE(db.count("Mail Outbox"), 0);
}

// A letter to level One with its fields, the family's report and statement
// and a calendar with a name beyond ASCII: what the server receives is the
// preview, byte for byte, and each message is in the log of its children
// and guardians.
void TestMailing::mergedRunOfALevelArrivesAsPreviewed()
{
    QTemporaryDir run;
    // The server writes each message it receives as an .eml file in run's directory, with a .rcpt
    // file beside it. received() lists the .eml files.
    SmtpServer server(run.path(), m_certificate, m_key);
    QVERIFY(server.start());
    TestDb db;
    School s(db);
    s.bill();
    Connection& conn = *db.conn();

    // The display name has accents, a dash and an ampersand and differs from the path's file name,
    // so the attachment must carry the name from AttachmentChoice.
    const QString calendarName = QStringLiteral("Calendrier d'été 2027 — Zoë & Łucja.pdf");
    const QByteArray calendar = makePdf(QStringLiteral("Été 2027"));
    const QString calendarPath = run.path() + "/calendar.pdf";
    {
        QFile f(calendarPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(calendar);
    }
    Letter letter;
    letter.subject = "Term report for {Children}";
    letter.text = QStringLiteral("Dear {Guardian},\n\n{FirstName}'s report is attached. Balance: "
                                 "{Balance}.\n\nÀ bientôt,\n{School}\n");
    letter.date = kDay;
    // Attachments keep this order in each message, which the index checks below rely on. Statement
    // and invoice appear only for a family with an account, which drops the count from four to
    // two.
    letter.attachments << AttachmentChoice{AttachmentChoice::Kind::Report, 8, {}, {}}
                       << AttachmentChoice{AttachmentChoice::Kind::Statement, 0, {}, {}}
                       << AttachmentChoice{AttachmentChoice::Kind::Invoice, 0, {}, {}}
                       << AttachmentChoice{AttachmentChoice::Kind::File, 0, calendarPath,
                                           calendarName};
    mail::MailSettings account;
    account.server = "localhost";
    account.port = server.port();
    account.senderName = QStringLiteral("Saint Clare's School Office");
    account.senderAddress = "office@school.test";
    account.user = kUser;
    account.schoolName = QStringLiteral("Saint Clare's School");
    // The password is stored under this account, and credentialsFor reads it back for the sender.
    mail::MailSecret::store(account, kPassword);

    const RecipientList list = recipientsFor(conn, studentsOfLevel(conn, "One"));
    // asa, the shared Jones mailbox, mary and tom. jo and the guardian without an address are left
    // out.
    QCOMPARE(list.families.size(), 4);
    const QList<PreparedMessage> previews = prepareLetters(conn, list.families, letter, account);
    QCOMPARE(previews.size(), 4);
    QCOMPARE(db.count("Mail Outbox"), 0); // a preview queues nothing
    QSet<QByteArray> reports;
    QSet<QString> childrenSets;
    for (const PreparedMessage& p : previews) {
        const mail::OutgoingMail& m = p.mail;
        QVERIFY(m.text.startsWith("Dear " + p.family.name + ",\n\n" +
                                  p.family.children[0].firstName + "'s report"));
        QVERIFY(m.text.endsWith(QStringLiteral("À bientôt,\nSaint Clare's School\n")));
        // The statement and the balance only for a family with an account.
        const bool billed = p.family.payer != 0;
        QCOMPARE(m.text.contains("Balance: ."), !billed);
        QCOMPARE(m.attachments.size(), billed ? 4 : 2);
        if (billed) {
            QVERIFY2(m.attachments[1].fileName.startsWith("Statement"),
                     qPrintable(m.attachments[1].fileName));
            QVERIFY2(m.attachments[2].fileName.startsWith("Invoice"),
                     qPrintable(m.attachments[2].fileName));
            QVERIFY(m.attachments[1].content.startsWith("%PDF"));
            QVERIFY(m.attachments[2].content.startsWith("%PDF"));
        }
        QVERIFY(m.attachments[0].content.startsWith("%PDF"));
        QVERIFY(m.attachments[0].fileName.startsWith("Student By Level - "));
        // Two renderings differ only in the second each was made at.
        static const QRegularExpression made(QStringLiteral("/CreationDate \\([^)]*\\)"));
        // Latin-1 maps each byte to one character and back, so the bytes come through the regex
        // unchanged.
        reports << QString::fromLatin1(m.attachments[0].content).remove(made).toLatin1();
        childrenSets << names(p.family.children);
        QCOMPARE(m.attachments.last().fileName, calendarName);
        QCOMPARE(m.attachments.last().content, calendar);
    }
    // Each family's own report: Ann's two parents get the same one.
    QCOMPARE(childrenSets.size(), 3);
    QCOMPARE(reports.size(), 3);

    // Queuing returns one outbox key per prepared message.
    const QList<qint64> keys = queuePrepared(conn, previews);
    QCOMPARE(keys.size(), 4);
    mail::SmtpSender sender(account, mail::MailSecret::credentialsFor(account));
    const mail::SendReport report = mail::sendQueued(conn, sender);
    QCOMPARE(report.sent, 4);
    // Every message must have been accepted: none left waiting, in doubt or refused.
    QCOMPARE(report.left + report.unsure + report.refused, 0);

    const QStringList files = server.received();
    QCOMPARE(files.size(), 4);
    QHash<QString, QJsonObject> arrived;
    for (const QString& file : files) {
        // parsed reads an .eml back as JSON. A count of 0 defects means the message parsed
        // cleanly.
        const QJsonObject got = parsed(file);
        QCOMPARE(got["defects"].toInt(), 0);
        QFile rcpt(QString(file).replace(".eml", ".rcpt"));
        QVERIFY(rcpt.open(QIODevice::ReadOnly));
        // The recipient given to the server must be the same address as the To header.
        QCOMPARE(QString::fromUtf8(rcpt.readAll()), got["to_address"].toString());
        // Keyed by Message-ID, so each preview finds its message whatever order they arrived in.
        arrived.insert(got["message_id"].toString(), got);
    }
    for (const PreparedMessage& p : previews) {
        const mail::OutgoingMail& m = p.mail;
        QVERIFY(arrived.contains(QString::fromLatin1(m.messageId)));
        const QJsonObject got = arrived[QString::fromLatin1(m.messageId)];
        QCOMPARE(got["to_address"].toString(), m.toAddress);
        QCOMPARE(got["to_name"].toString(), m.toName);
        QCOMPARE(got["from_address"].toString(), m.fromAddress);
        QCOMPARE(got["subject"].toString(), m.subject);
        // Mail travels with CRLF line endings, so they are turned back into "\n" before comparing
        // with the preview.
        QCOMPARE(got["text"].toString().replace("\r\n", "\n"), m.text);
        const QJsonArray attachments = got["attachments"].toArray();
        QCOMPARE(attachments.size(), m.attachments.size());
        for (int i = 0; i < attachments.size(); ++i) {
            QCOMPARE(attachments[i]["name"].toString(), m.attachments[i].fileName);
            // The JSON carries attachments in base64, and the decoded bytes must equal the preview
            // exactly.
            QCOMPARE(QByteArray::fromBase64(attachments[i]["content"].toString().toLatin1()),
                     m.attachments[i].content);
        }
    }

    // The log: Ann's parents got one each, Zoë's guardian one; the shared
    // mailbox's message is in both parents' logs; Dan's guardian had none.
    const QList<mail::OutboxEntry> ann = mail::outboxForStudent(conn, s.ann);
    // One entry per Smith parent, each listing only ann, because only she is in level One.
    QCOMPARE(ann.size(), 2);
    for (const mail::OutboxEntry& e : ann) {
        QCOMPARE(e.state, QString("sent"));
        QCOMPARE(e.subject, QString("Term report for Ann Smith"));
        QCOMPARE(e.students, QList<qint64>{s.ann});
        QCOMPARE(e.attachments.size(), 4);
        QVERIFY(!e.sent.isEmpty());
    }
    // ben is in level Two and got nothing.
    QVERIFY(mail::outboxForStudent(conn, s.ben).isEmpty()); // level Two
    QVERIFY(mail::outboxForStudent(conn, s.dan).isEmpty());
    const QList<mail::OutboxEntry> zoe = mail::outboxForStudent(conn, s.zoe);
    QCOMPARE(zoe.size(), 1);
    QCOMPARE(zoe[0].recipient, QString("asa@homes.test"));
    QCOMPARE(zoe[0].attachments.last(), calendarName);
    QCOMPARE(mail::outboxForGuardian(conn, s.lee).size(), 1);
    QCOMPARE(mail::outboxForGuardian(conn, s.pat).size(), 1);
    // The shared mailbox was sent once, so both guardians point to the same outbox entry.
    QCOMPARE(mail::outboxForGuardian(conn, s.pat)[0].id,
             mail::outboxForGuardian(conn, s.lee)[0].id);
    // This guardian has no address and so no log.
    QVERIFY(mail::outboxForGuardian(conn, s.sam).isEmpty());
    QCOMPARE(mail::outboxForGuardian(conn, s.mary)[0].recipient, QString("mary@homes.test"));
}

// The same families, letters and log on a server's register.
void TestMailing::lettersOnAServersRegister()
{
    // error() is empty once the database server is up.
    TestServer cluster;
    QVERIFY2(cluster.error().isEmpty(), qPrintable(cluster.error()));
    // createDatabase returns an empty URI on failure.
    const QString uri = cluster.createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(cluster.error()));
    // The same TestDb and School code, now on a server database instead of a local one.
    TestDb db(uri);
    QVERIFY(db.conn()->isServer());
    School s(db);
    s.bill();
    Connection& conn = *db.conn();
    QVERIFY(mayEmail(conn, s.mary));
    QVERIFY(!mayEmail(conn, s.jo));
    // On the server the History values compare as text '1' and '0'.
    QCOMPARE(db.count("History", "\"Table\" = 'Guardians' AND \"Field\" = 'May E-mail' AND "
                                 "\"Old\" = '1' AND \"New\" = '0'"),
             1);
    // Only the Smith children and zoe are in arrears, in the order they were added.
    QCOMPARE(studentsInArrears(conn, kDay), (QList<qint64>{s.ann, s.ben, s.zoe}));
    const RecipientList list = recipientsFor(conn, studentsOfLevel(conn, "One"));
    QStringList got;
    for (const FamilyRecipient& f : list.families)
        got << f.address.toLower() + "|" + names(f.children) + "|" + (f.payer ? "billed" : "");
    got.sort();
    QCOMPARE(got,
             (QStringList{"asa@homes.test|" + QStringLiteral("Zoë Łukasiewicz|billed"),
                          "lee@homes.test|Cara Jones|billed", "mary@homes.test|Ann Smith|billed",
                          "tom@homes.test|Ann Smith|billed"}));
    // jo, who opted out, and the guardian with no address.
    QCOMPARE(list.leftOut.size(), 2);

    Letter letter;
    letter.subject = "Statement for {Children}";
    letter.text = "Balance: {Balance}";
    letter.date = kDay;
    letter.attachments << AttachmentChoice{AttachmentChoice::Kind::Report, 8, {}, {}}
                       << AttachmentChoice{AttachmentChoice::Kind::Statement, 0, {}, {}};
    // Only the sender address is set: these messages are prepared and queued but never sent.
    mail::MailSettings account;
    account.senderAddress = "office@school.test";
    const QList<PreparedMessage> previews = prepareLetters(conn, list.families, letter, account);
    QCOMPARE(previews.size(), 4);
    for (const PreparedMessage& p : previews) {
        QCOMPARE(p.mail.attachments.size(), 2);
        QVERIFY(p.mail.attachments[1].content.startsWith("%PDF"));
        // Each family has an account, so {Balance} must fill in something after "Balance: ".
        QVERIFY(p.mail.text.size() > QString("Balance: ").size());
    }
    // The log is checked straight after queuing, with nothing sent.
    queuePrepared(conn, previews);
    QCOMPARE(mail::outboxForStudent(conn, s.ann).size(), 2);
    QCOMPARE(mail::outboxForStudent(conn, s.zoe)[0].students, QList<qint64>{s.zoe});
    QCOMPARE(mail::outboxForGuardian(conn, s.pat).size(), 1);
    QVERIFY(mail::outboxForStudent(conn, s.dan).isEmpty());
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestMailing)
#include "tst_mailing.moc"

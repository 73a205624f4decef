// A person's data on request: the archive holds every row the register has
// about that person, in the PDF, the JSON and the CSV files alike, and
// nothing of anyone else: not a sibling's, though they share a guardian and
// an invoice, nor another family's.
#include "commandrun.h"
#include "connection.h"
#include "frmguardianinformation.h"
#include "frmstudentinformation.h"
#include "moddatabase.h"
#include "personarchive.h"
#include "scriptedinteraction.h"
#include "testdb.h"
#include "testpictures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace corvane;
using corvane::test::ScriptedInteraction;

namespace {

// What an archive says, all of it as text: the PDF's words, the JSON and
// every CSV file.
struct Unpacked {
    // The archive's entry names, one per non-empty line of `unzip -Z1`; the tests look here for
    // photo.png.
    QStringList members;
    // data.json parsed as an object; if it does not parse, this is an empty object, and every
    // `rowsOf` lookup then finds no section.
    QJsonObject json;
    // The raw JSON text, then the PDF's words, then each CSV file's contents, joined into one
    // string so that a single `contains()` covers all three formats. The search is case-sensitive.
    QString text;
};

// Starts the program, waits up to 30 seconds and returns only its standard output. The exit code
// and standard error are not read, so a tool that fails or is not installed gives back little or
// nothing, and that shows up as failed `contains()` checks.
QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Reads the archive with three unzip runs: one lists the entries, one prints data.json, and one
// extracts everything into a temporary folder. pdftotext and the CSV reads then work on that
// folder.
Unpacked unpack(const QString& zip)
{
    Unpacked u;
    // `-Z1` prints bare names, one per line; the final newline leaves an empty piece, which is
    // skipped.
    for (const QByteArray& line :
         run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}).split('\n'))
        if (!line.isEmpty())
            u.members << QString::fromUtf8(line);
    const QByteArray json =
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("data.json")});
    // The same bytes are kept both parsed and as text, so words inside JSON string values are
    // found by the text search too.
    u.json = QJsonDocument::fromJson(json).object();
    u.text = QString::fromUtf8(json);
    // The folder and everything extracted into it are removed when this function returns, so
    // everything must be read before then.
    QTemporaryDir dir;
    run(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), dir.path()});
    // The `-` argument makes pdftotext write to standard output, which `run` captures.
    u.text +=
        QString::fromUtf8(run(QStringLiteral("pdftotext"),
                              {dir.path() + QStringLiteral("/record.pdf"), QStringLiteral("-")}));
    // Only entries ending in .csv are read, each from its path under the extraction folder; a file
    // that cannot be opened adds nothing.
    for (const QString& member : u.members)
        if (member.endsWith(QLatin1String(".csv"))) {
            QFile csv(dir.path() + QLatin1Char('/') + member);
            if (csv.open(QIODevice::ReadOnly))
                u.text += QString::fromUtf8(csv.readAll());
        }
    return u;
}

// Returns the "rows" array of the first entry in "sections" whose title matches exactly, or an
// empty array when no section has that title.
QJsonArray rowsOf(const QJsonObject& json, const QString& title)
{
    for (const QJsonValue& section : json.value(QStringLiteral("sections")).toArray())
        if (section.toObject().value(QStringLiteral("title")).toString() == title)
            return section.toObject().value(QStringLiteral("rows")).toArray();
    return {};
}

} // namespace

// All slots share the one register built in initTestCase and run in declaration order. Rows that
// everyRowOfTheStudentIsThere adds stay there for the slots after it.
class TestPersonExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsThePersonAndNoOneElse_data();
    void holdsThePersonAndNoOneElse();
    void everyRowOfTheStudentIsThere();
    void commandMistakes_data();
    void commandMistakes();
    void unknownPersonFails();
    void windowsSaveThePersonsData();

private:
    // The data folder handed to the commands; it holds the register and every archive the tests
    // write.
    QTemporaryDir m_out;
    // Open for the whole test case, and also made the global DbConnection.
    ConnectionPtr m_conn;
    QString m_path;
    // IDs returned by the inserts. holdsThePersonAndNoOneElse picks Ann, Ben, Mary or Pete by
    // index 0 to 3; Cara is only ever checked as absent.
    qint64 m_ann = 0, m_ben = 0, m_cara = 0, m_mary = 0, m_pete = 0;
    // Ann's attachment, compared byte for byte with the photo the archive gives back.
    QByteArray m_photo;
};

// Two siblings, Ann and Ben, with their mother Mary, billed as one family on
// one invoice; Cara with her father Pete, a family of their own.
void TestPersonExport::initTestCase()
{
    // Set before any command runs, so the commands look for their register under this temporary
    // folder and not the user's.
    qputenv("CORVANE_APPDATA", QFile::encodeName(m_out.path()));
    // The register the commands open: the data folder's.
    QDir().mkpath(m_out.filePath(QStringLiteral("Brevant/Corvane")));
    // The register is created at the very path the commands open inside that data folder.
    m_path = m_out.filePath(QStringLiteral("Brevant/Corvane/Database.mdb"));
    createDatabaseFile(m_path);
    m_conn = Connection::open(m_path);
    // The global connection is pointed at the same register, so code that reads DbConnection sees
    // these rows.
    DbConnection = m_conn;
    Connection& conn = *m_conn;
    // Inserts a row and returns its ID, which the tests keep to name the person.
    auto add = [&](const char* table, const QVariantMap& columns) {
        return test::insertRow(conn, QString::fromLatin1(table), columns);
    };
    // A 40×50 black PNG, stored below as Ann's attachment.
    m_photo = test::blackPng(40, 50);
    m_ann = add("Students", {{"Last Name", "Smith"},
                             {"First Name", "Ann"},
                             {"Notes", "ann-note"},
                             {"Allergies", "ann-peanuts"},
                             {"Attachments", m_photo}});
    // "ben-secret" is a marker that must never appear in Ann's or Mary's archive.
    m_ben =
        add("Students", {{"Last Name", "Smith"}, {"First Name", "Ben"}, {"Notes", "ben-secret"}});
    m_cara =
        add("Students", {{"Last Name", "Jones"}, {"First Name", "Cara"}, {"Notes", "cara-note"}});
    m_mary =
        add("Guardians", {{"Last Name", "Smith"}, {"First Name", "Mary"}, {"Notes", "mary-note"}});
    m_pete =
        add("Guardians", {{"Last Name", "Jones"}, {"First Name", "Pete"}, {"Notes", "pete-note"}});
    // Ann and Ben share Mary, so Mary's archive must name both children, while neither child's
    // archive may name the other.
    for (auto [student, guardian] : {std::pair{m_ann, m_mary}, {m_ben, m_mary}, {m_cara, m_pete}})
        conn.exec("INSERT INTO \"Students and Guardians\" VALUES (?, ?, 'Mother')",
                  {student, guardian});
    // Ann has two absences and the others one each; 2026-01-06 is Ann's alone, so the first data
    // row can demand it.
    for (auto [student, day] : {std::pair{m_ann, "2026-01-05"},
                                {m_ann, "2026-01-06"},
                                {m_ben, "2026-01-05"},
                                {m_cara, "2026-01-05"}})
        conn.exec("INSERT INTO \"Student Attendance\" (Student, \"Attendance Date\", Status) "
                  "VALUES (?, ?, 'Absent')",
                  {student, QString::fromLatin1(day)});
    // Adds a note to each of Ben's attendance rows (he has one), so the note belongs to Ben only.
    conn.exec("INSERT INTO \"Student Attendance Notes\" SELECT ID, 'ben-absent-note' FROM "
              "\"Student Attendance\" WHERE Student = ?",
              {m_ben});
    // The 10 and 20 here print as "10.00" and "20.00"; Ann's archive must show the first and not
    // the second.
    conn.exec("INSERT INTO Financial (StudentID, Description, Income) VALUES (?, 'ann-fee', 10)",
              {m_ann});
    conn.exec("INSERT INTO Financial (StudentID, Description, Income) VALUES (?, 'ben-fee', 20)",
              {m_ben});
    // The rename comes after the other rows, so Ben's archive must carry his current name,
    // "Benjamin".
    conn.exec("UPDATE Students SET \"First Name\" = 'Benjamin' WHERE ID = ?", {m_ben});
    // The accounts: one invoice for both siblings, one for the other family.
    conn.exec("INSERT INTO \"Account Payers\" (ID, Name) VALUES (1, 'Smith family'), (2, 'Jones "
              "family')");
    conn.exec("INSERT INTO \"Account Payer Guardians\" (Payer, Guardian) VALUES (1, ?), (2, ?)",
              {m_mary, m_pete});
    conn.exec("INSERT INTO \"Account Students\" (Student, Payer) VALUES (?, 1), (?, 1), (?, 2)",
              {m_ann, m_ben, m_cara});
    // Account sums are in hundredths: 3000 prints as "30.00" in Mary's archive.
    conn.exec("INSERT INTO \"Account Invoices\" (ID, Number, Status, Payer, Issued, Total) VALUES "
              "(1, 'INV-SMITH', 'Issued', 1, '2026-02-01', 3000), "
              "(2, 'INV-JONES', 'Issued', 2, '2026-02-01', 900)");
    // One invoice carries both siblings' lines; each child's archive must hold only its own line,
    // and neither child's archive holds the other's.
    conn.exec(
        "INSERT INTO \"Account Invoice Lines\" (Invoice, Student, Kind, Description, Quantity, "
        "Unit, Amount) VALUES (1, ?, 'fee', 'Lunch Ann', 1, 1000, 1000), "
        "(1, ?, 'fee', 'Lunch Ben', 2, 1000, 2000), (2, ?, 'fee', 'Lunch Cara', 1, 900, 900)",
        {m_ann, m_ben, m_cara});
    // The payment belongs to the payer, not a child: 1505 appears as "15.05" in Mary's archive,
    // while PAY-SMITH must stay out of Ann's.
    conn.exec("INSERT INTO \"Account Payments\" (Payer, Paid, Amount, Method, Reference) VALUES "
              "(1, '2026-02-10', 1505, 'Card', 'PAY-SMITH'), (2, '2026-02-10', 900, 'Cash', "
              "'PAY-JONES')");
    // A message about Ann, sent to Mary; one about Cara, sent to Pete.
    conn.exec(
        "INSERT INTO \"Mail Outbox\" (ID, Guardian, Recipient, Subject, Body, \"Message-ID\", "
        "State) VALUES (1, ?, 'mary@example.org', 'About Ann', 'ann-letter', '<1@x>', 'sent'), "
        "(2, ?, 'pete@example.org', 'About Cara', 'cara-letter', '<2@x>', 'sent')",
        {m_mary, m_pete});
    // Links each message to the student it concerns; through this link, ann-letter reaches Ann's
    // archive as well as Mary's.
    conn.exec("INSERT INTO \"Mail Outbox Students\" (Message, Student) VALUES (1, ?), (2, ?)",
              {m_ann, m_cara});
}

void TestPersonExport::holdsThePersonAndNoOneElse_data()
{
    QTest::addColumn<QString>("kind");
    // An index into the ID list built in the test: 0 Ann, 1 Ben, 2 Mary, 3 Pete.
    QTest::addColumn<int>("person"); // 0 Ann, 1 Ben, 2 Mary, 3 Pete
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QStringList>("notHeld");
    // Lower-case "cara" catches cara-note and cara-letter. PAY-SMITH is absent because payments
    // stay with the payer, even though the shared invoice INV-SMITH is held.
    QTest::newRow("a student with a sibling")
        << "student" << 0
        << QStringList{"ann-note",   "ann-peanuts", "Mary",  "Lunch Ann", "ann-fee",
                       "ann-letter", "INV-SMITH",   "10.00", "2026-01-06"}
        << QStringList{"ben-secret",      "Benjamin",  "Lunch Ben", "ben-fee",
                       "ben-absent-note", "cara",      "Cara",      "Pete",
                       "mary-note",       "PAY-SMITH", "20.00"};
    QTest::newRow("the sibling, renamed")
        << "student" << 1
        << QStringList{"ben-secret", "Benjamin", "Lunch Ben", "ben-fee", "ben-absent-note", "20.00"}
        << QStringList{"ann-note",   "ann-peanuts", "Lunch Ann", "ann-fee",
                       "ann-letter", "Cara",        "Pete",      "mary-note"};
    // "30.00" is the invoice total 3000 and "15.05" the payment 1505. "Lunch" must be absent, so
    // the children's invoice lines stay out of the guardian's archive.
    QTest::newRow("their guardian")
        << "guardian" << 2
        << QStringList{"mary-note", "Ann",       "Benjamin", "Smith family", "INV-SMITH",
                       "30.00",     "PAY-SMITH", "15.05",    "ann-letter"}
        << QStringList{"ann-note", "ann-peanuts", "ben-secret", "Lunch",      "Cara",
                       "Pete",     "INV-JONES",   "PAY-JONES",  "cara-letter"};
    QTest::newRow("the other family's guardian")
        << "guardian" << 3
        << QStringList{"pete-note", "Cara", "INV-JONES", "PAY-JONES", "cara-letter"}
        << QStringList{"Mary", "Ann", "Ben", "INV-SMITH", "PAY-SMITH", "ann-letter", "cara-note"};
}

void TestPersonExport::holdsThePersonAndNoOneElse()
{
    QFETCH(QString, kind);
    QFETCH(int, person);
    QFETCH(QStringList, held);
    QFETCH(QStringList, notHeld);
    // Maps the row's index to the ID saved in initTestCase.
    const qint64 id = QList<qint64>{m_ann, m_ben, m_mary, m_pete}.at(person);
    // Kind and ID in the file name give each row its own archive in the data folder.
    const QString zip = m_out.filePath(QStringLiteral("%1-%2.zip").arg(kind).arg(id));
    // Runs the command with kind, ID and target path; a non-zero code fails the test and shows the
    // command's error text.
    const Run done = command({"--export-person", kind, QString::number(id), zip});
    QVERIFY2(done.code == 0, qPrintable(done.errors));
    const Unpacked u = unpack(zip);
    for (const QString& word : held)
        QVERIFY2(u.text.contains(word), qPrintable(word + " is missing"));
    for (const QString& word : notHeld)
        QVERIFY2(!u.text.contains(word), qPrintable(word + " belongs to someone else"));
    // Only Ann has an attachment, so photo.png must be in her archive and in no other.
    QCOMPARE(u.members.contains(QStringLiteral("photo.png")), person == 0);
}

// Each section holds as many rows as the register has for the person, and
// the photo comes back byte for byte.
void TestPersonExport::everyRowOfTheStudentIsThere()
{
    // Ann's year at the school, and the day she left.
    m_conn->exec("INSERT INTO \"School Years\" (Name, Starts, Ends) VALUES ('2026-2027', "
                 "'2026-09-01', '2027-08-31')");
    // `max(ID)` picks the school year inserted just above.
    m_conn->exec("INSERT INTO \"Student Years\" (Student, Year, Level, Room) VALUES (?, (SELECT "
                 "max(ID) FROM \"School Years\"), 'Grade 4', 'R4')",
                 {m_ann});
    m_conn->exec("INSERT INTO \"Students Left\" (Student, \"Left On\") VALUES (?, '2027-08-20')",
                 {m_ann});
    const QString zip = m_out.filePath(QStringLiteral("ann.zip"));
    // Calls the archive code directly, skipping the command, and writes Ann's archive.
    privacy::writePersonArchive(
        privacy::collectPerson(*m_conn, privacy::PersonKind::Student, m_ann), zip);
    const Unpacked u = unpack(zip);
    Connection& conn = *m_conn;
    // Runs a count query with Ann's ID bound to its one placeholder.
    auto count = [&](const char* sql) {
        return conn.scalar(QString::fromLatin1(sql), {m_ann}).toInt();
    };
    // Each section's size is compared with a live count of the register, so it stays correct
    // whatever rows earlier slots added.
    QCOMPARE(rowsOf(u.json, "Attendance").size(),
             count("SELECT count(*) FROM \"Student Attendance\" WHERE Student = ?"));
    QCOMPARE(rowsOf(u.json, "Financial entries").size(),
             count("SELECT count(*) FROM Financial WHERE StudentID = ?"));
    QCOMPARE(rowsOf(u.json, "Invoice lines").size(),
             count("SELECT count(*) FROM \"Account Invoice Lines\" WHERE Student = ?"));
    QCOMPARE(rowsOf(u.json, "History of changes").size(),
             count("SELECT count(*) FROM History WHERE Student = ?"));
    // Fixed counts: one message concerns Ann, and Mary is her only guardian.
    QCOMPARE(rowsOf(u.json, "Messages").size(), 1);
    QCOMPARE(rowsOf(u.json, "Guardians linked").size(), 1);
    QCOMPARE(rowsOf(u.json, "School years").size(), 1);
    QCOMPARE(rowsOf(u.json, "School years").first().toObject().value("Level").toString(),
             QStringLiteral("Grade 4"));
    QCOMPARE(rowsOf(u.json, "Left the school").first().toObject().value("Left On").toString(),
             QStringLiteral("2027-08-20"));
    // The invoice line's 1000 hundredths must print as "10.00".
    QCOMPARE(rowsOf(u.json, "Invoice lines").first().toObject().value("Amount").toString(),
             QStringLiteral("10.00"));
    // The photo is embedded in the JSON as base64 under person.photo and is also stored as its own
    // photo.png entry; both must equal the stored bytes.
    const QByteArray photo = QByteArray::fromBase64(u.json.value("person")
                                                        .toObject()
                                                        .value("photo")
                                                        .toObject()
                                                        .value("base64")
                                                        .toString()
                                                        .toLatin1());
    QCOMPARE(photo, m_photo);
    QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("photo.png")}),
             m_photo);
}

void TestPersonExport::commandMistakes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Each row expects exit code 2, the given message and the usage text.
    QTest::newRow("no ID") << QStringList{"--export-person", "student"} << "needs an ID and a file";
    QTest::newRow("no file") << QStringList{"--export-person", "student", "1"}
                             << "needs an ID and a file";
    QTest::newRow("a teacher") << QStringList{"--export-person", "teacher", "1", "x.zip"}
                               << "takes student or guardian";
    QTest::newRow("a name for an ID")
        << QStringList{"--export-person", "student", "Ann", "x.zip"} << "whole number";
    QTest::newRow("not a ZIP") << QStringList{"--export-person", "student", "1", "x.pdf"}
                               << "must end in .zip";
    // "--check" is a second command on the same line, which the command line must refuse.
    QTest::newRow("with another command")
        << QStringList{"--export-person", "student", "1", "x.zip", "--check"} << "only one";
}

void TestPersonExport::commandMistakes()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run done = command(args);
    QCOMPARE(done.code, 2);
    QVERIFY2(done.errors.contains(message), qPrintable(done.errors));
    QVERIFY(done.errors.contains(QStringLiteral("usage:")));
}

void TestPersonExport::unknownPersonFails()
{
    const QString zip = m_out.filePath(QStringLiteral("nobody.zip"));
    const Run done = command({"--export-person", "guardian", "999", zip});
    // Code 1 means the arguments were valid but the run failed, unlike the usage code 2 above.
    QCOMPARE(done.code, 1);
    QVERIFY2(done.errors.contains(QStringLiteral("There is no guardian with ID 999.")),
             qPrintable(done.errors));
    // A failed export leaves neither the archive nor any `*.part` file in the data folder.
    QVERIFY(!QFileInfo::exists(zip));
    QCOMPARE(QDir(m_out.path()).entryList({QStringLiteral("*.part")}), QStringList());
}

// The student window and the guardian window each save their person's
// archive where the office chooses, and say where it went.
void TestPersonExport::windowsSaveThePersonsData()
{
    ScriptedInteraction ui;
    const QString annZip = m_out.filePath(QStringLiteral("from the student window.zip"));
    // Given without ".zip", to check the ending is added.
    const QString maryZip = m_out.filePath(QStringLiteral("from the guardian window"));
    // The save dialogs take these answers in order: the student window's first, then the
    // guardian's.
    ui.fileAnswers = {annZip, maryZip};
    {
        frmStudentInformation student;
        student.SelectedID = QString::number(m_ann);
        // The student window runs modally through the interaction service; this handler presses
        // its button while it is shown.
        ui.modalHandlers.push_back([&](QWidget*) { student.PersonalDataButton->click(); });
        interaction().showModal(&student, nullptr);
    }
    {
        frmGuardianInformation guardian;
        QString id = QString::number(m_mary);
        // The guardian window loads Mary's record and is clicked directly, without being shown.
        guardian.ViewRecord(id);
        guardian.PersonalDataButton->click();
    }
    QCOMPARE(ui.errors(), QStringList());
    QVERIFY(unpack(annZip).text.contains(QStringLiteral("ann-peanuts")));
    // The name given without its ending gets it.
    QVERIFY(unpack(maryZip + QStringLiteral(".zip")).text.contains(QStringLiteral("mary-note")));
    const QStringList told = ui.messages();
    // One message per save. The first must name the person as "Smith, Ann" and give the path used.
    QCOMPARE(told.size(), 2);
    QVERIFY2(told[0].contains(QStringLiteral("Smith, Ann")) && told[0].contains(annZip),
             qPrintable(told[0]));
    QVERIFY2(told[1].contains(QStringLiteral("Smith, Mary")), qPrintable(told[1]));
}

QTEST_MAIN(TestPersonExport)
#include "tst_personexport.moc"

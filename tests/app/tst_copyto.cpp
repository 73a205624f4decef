// Moving a register between the file and a server from the command line:
// --copy-to into an empty server database, and --backup of a server register
// into a local file, against a throw-away PostgreSQL cluster.
#include "commandline.h"
#include "connection.h"
#include "history.h"
#include "historyrevert.h"
#include "moddatabase.h"
#include "registertransfer.h"
#include "runningprogram.h"
#include "testserver.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

class TestCopyTo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fileToServerAndBackIsTheSame();
    void historyGoesAlongBothWaysAndGainsNothing();
    void registerOnAServerMovesToAnother();
    void refusedTargets_data();
    void refusedTargets();
    void reportsReadTheSameOnBothEngines_data();
    void reportsReadTheSameOnBothEngines();
    void cutInTheMiddleLeavesTheTargetEmpty_data();
    void cutInTheMiddleLeavesTheTargetEmpty();
    void backupHoldsTogetherWhileADeskSaves();

private:
    // A register file holding a little of everything, with gaps in its IDs.
    QString makeRegister();
    // makeRegister's, after a while at the desk: its history holds changes of
    // text, dates, numbers and a picture, and a student deleted with his
    // link, attendance and money.
    QString registerWithHistory();
    // A register file large enough that its copy takes a while.
    QString largeRegister();
    std::unique_ptr<TestServer> m_server;
    QTemporaryDir m_dir;
    QByteArray m_photo;
};

void TestCopyTo::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    qputenv("CORVANE_APPDATA", m_dir.path().toUtf8());
    for (int i = 0; i < 3000; ++i)
        m_photo.append(char((i * 7 + i / 256) & 0xff));
}

void TestCopyTo::cleanup()
{
    qunsetenv("CORVANE_DATABASE");
}

QString TestCopyTo::makeRegister()
{
    static int made = 0;
    const QString path = m_dir.path() + QStringLiteral("/register%1.mdb").arg(++made);
    createDatabaseFile(path);
    auto conn = Connection::open(path);
    conn->begin();
    for (int i = 1; i <= 12; ++i)
        conn->exec("INSERT INTO Students ([First Name], [Last Name], [Date of Birth], Notes, "
                   "Attachments) VALUES (?, ?, ?, ?, ?)",
                   {QString("Kid%1").arg(i), QString("Ñandú %1").arg(i),
                    i % 3 ? QVariant(QDate(2010, i, 28)) : QVariant(),
                    i % 4 ? QVariant(QString("line\nnext 'q' \"d\"")) : QVariant(QString("")),
                    i % 2 ? QVariant(m_photo) : QVariant()});
    conn->exec("DELETE FROM Students WHERE ID IN (3, 12)"); // the highest ID goes too
    conn->exec("INSERT INTO Guardians ([First Name], Attachments) VALUES ('Mum', ?)",
               {QByteArray("", 0)});
    conn->exec("INSERT INTO [Students and Guardians] VALUES (1, 1, 'Mother'), (2, 1, NULL)");
    conn->exec("INSERT INTO [Student Attendance] (Student, [Attendance Date], Status) VALUES "
               "(1, '2024-09-02', 'Present'), (2, '2024-09-02', 'Absent')");
    // What a roll call keeps beside its entries.
    conn->exec("INSERT INTO [Student Attendance Classes] VALUES (1, 'One', 'R1')");
    conn->exec("INSERT INTO [Student Attendance Notes] VALUES (2, 'dentist')");
    conn->exec("INSERT INTO Financial (StudentID, Description, Income, Expenses) VALUES "
               "(1, 'Fee', 120.5, NULL), (2, 'Book', NULL, 0.1)");
    conn->exec("INSERT INTO Levels (Title) VALUES ('One'), ('Two')");
    // The accounts, whose amounts are cents on a file and numeric(12,2) on a
    // server: the largest, and a negative one.
    conn->exec("INSERT INTO [Account Payers] (Name) VALUES ('Ñandú family')");
    conn->exec("INSERT INTO [Account Fee Items] (Name, Amount, Frequency) VALUES ('Lunch', 415, "
               "'month'), ('Hall', 999999999999, 'once')");
    conn->exec("INSERT INTO [Account Payments] (Payer, Paid, Amount, Method) VALUES (1, "
               "'2026-01-05', 7055, 'Cash'), (1, '2026-01-06', -7055, 'Cash')");
    conn->commit();
    return path;
}

void TestCopyTo::fileToServerAndBackIsTheSame()
{
    const QString file = makeRegister();
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    QCOMPARE(runCommand({"--copy-to", uri, "--from", file}), 0);

    auto server = Connection::openServer(uri);
    auto original = Connection::open(file);
    // Every table, the history included: each the file holds, none left out.
    QCOMPARE(tallyRegister(*server), tallyRegister(*original));
    QCOMPARE(tallyRegister(*server).size(),
             original
                 ->scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT "
                          "LIKE 'sqlite%' AND name <> 'Corvane Schema'")
                 .toInt());
    // The same IDs, and a new student gets the one the file would give: past
    // every one it has given, the deleted student 12 (whose history is
    // there) included.
    QCOMPARE(server->scalar("SELECT [First Name] FROM Students WHERE ID = 11").toString(),
             QString("Kid11"));
    server->exec("INSERT INTO Students ([First Name]) VALUES ('New')");
    QCOMPARE(server->lastInsertRowId(), 13);
    QCOMPARE(server
                 ->scalar("SELECT count(*) FROM [History] WHERE [Table] = 'Students' AND "
                          "[Row] = 13")
                 .toInt(),
             1);
    server->exec("DELETE FROM Students WHERE ID = 13");

    const QString back = m_dir.path() + "/back.mdb";
    qputenv("CORVANE_DATABASE", uri.toUtf8());
    QCOMPARE(runCommand({"--backup", back}), 0);
    QCOMPARE(QDir(m_dir.path()).entryList({"*.part"}, QDir::Files), QStringList());
    auto copy = Connection::open(back);
    // The records as the file had them (the server's history has grown).
    const QList<TableTally> theirs = tallyRegister(*copy, registerTableNames());
    QCOMPARE(theirs, tallyRegister(*original, registerTableNames()));
    const QStringList accounts = companionTableNames().filter("Account ");
    QCOMPARE(tallyRegister(*copy, accounts), tallyRegister(*original, accounts));
    // Cent for cent, each way.
    QCOMPARE(server->scalar("SELECT CAST(Amount AS text) FROM [Account Payments] ORDER BY ID")
                 .toString(),
             QString("70.55"));
    QCOMPARE(server->scalar("SELECT CAST(max(Amount) AS text) FROM [Account Fee Items]").toString(),
             QString("9999999999.99"));
    QCOMPARE(copy->scalar("SELECT sum(Amount) FROM [Account Payments]").toLongLong(), 0);
    QCOMPARE(
        copy->scalar("SELECT Amount FROM [Account Fee Items] WHERE Name = 'Hall'").toLongLong(),
        999999999999LL);
    // Row for row, photo for photo.
    for (qint64 id : {1, 2, 5, 11}) {
        const QString sql = "SELECT Attachments FROM Students WHERE ID = ?";
        QCOMPARE(copy->scalar(sql, {id}).toByteArray(), original->scalar(sql, {id}).toByteArray());
    }
    QCOMPARE(copy->scalar("SELECT Attachments FROM Students WHERE ID = 1").toByteArray(), m_photo);
    // The copy is a whole register that the program opens as its own.
    QVERIFY(copy->viewDefinition("Students Extended").isValid());
}

QString TestCopyTo::registerWithHistory()
{
    const QString path = makeRegister();
    auto conn = Connection::open(path);
    history::identifyProgram(*conn);
    const history::Origin origin("student window");
    conn->exec("UPDATE Students SET City = 'Oslo', [Date of Birth] = '2011-02-03' WHERE ID = 1");
    conn->exec("UPDATE Students SET Attachments = ? WHERE ID = 2", {QByteArray("new picture")});
    conn->exec("UPDATE Financial SET Income = 99.25, Expenses = 0.3 WHERE id = 1");
    conn->exec("UPDATE Levels SET Title = 'First' WHERE ID = 1");
    conn->exec("UPDATE [Students and Guardians] SET Relationship = 'Mum' WHERE StudentID = 1");
    conn->exec("INSERT INTO [Student Attendance] (Student, [Attendance Date], Status) VALUES "
               "(5, '2024-09-03', 'Late')");
    conn->exec("INSERT INTO Financial (StudentID, Description, Income) VALUES (5, 'Trip', 12)");
    conn->exec("INSERT INTO [Students and Guardians] VALUES (5, 1, 'Aunt')");
    conn->begin();
    conn->exec("DELETE FROM [Students and Guardians] WHERE StudentID = 5");
    conn->exec("DELETE FROM [Student Attendance] WHERE Student = 5");
    conn->exec("DELETE FROM Financial WHERE StudentID = 5");
    conn->exec("DELETE FROM Students WHERE ID = 5");
    conn->commit();
    conn->exec("DELETE FROM Financial WHERE id = 2");
    return path;
}

// The history of a register entry by entry, each value in the server's form
// so that both engines' read alike.
QStringList historyOf(Connection& conn)
{
    QStringList rows;
    Statement st(conn, "SELECT [ID], [When], [Table], [Row], [Student], [Action], [Field], [Old], "
                       "[New], [Origin] FROM History ORDER BY [ID]");
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < 10; ++i) {
            const QVariant v = historyText(st.column(i));
            cells << (v.isValid() ? v.toString() : QString("NULL"));
        }
        rows << cells.join('|');
    }
    return rows;
}

qint64 deletionOf(Connection& conn, qint64 student)
{
    for (const history::DeletedStudent& d : history::deletedStudents(conn))
        if (d.studentId == student)
            return d.entryId;
    return 0;
}

// --copy-to carries the file's history to the server, entry for entry, and
// --backup the server's back to a file; neither adds an entry of its own.
// What the history is for works on each side: a deleted student comes back
// whole, picture and all.
void TestCopyTo::historyGoesAlongBothWaysAndGainsNothing()
{
    const QString file = registerWithHistory();
    const QStringList kept = historyOf(*Connection::open(file));
    for (const char* action : {"|insert|", "|update|", "|delete|"})
        QVERIFY(!kept.filter(action).isEmpty());
    // Students 3 and 5 were deleted with their pictures.
    QCOMPARE(kept.filter("|delete|Attachments|\\x").size(), 2);
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    QCOMPARE(runCommand({"--copy-to", uri, "--from", file}), 0);

    auto server = Connection::openServer(uri);
    QCOMPARE(historyOf(*server), kept);
    const qint64 deletion = deletionOf(*server, 5);
    QVERIFY(deletion > 0);
    history::restoreStudent(*server, deletion);
    QCOMPARE(server->scalar("SELECT Attachments FROM Students WHERE ID = 5").toByteArray(),
             m_photo);
    QCOMPARE(server->scalar("SELECT Income FROM Financial WHERE StudentID = 5").toDouble(), 12.0);
    QCOMPARE(server->scalar("SELECT Status FROM [Student Attendance] WHERE Student = 5").toString(),
             QString("Late"));
    server->exec("UPDATE Students SET City = 'Bergen' WHERE ID = 1");
    const QStringList onServer = historyOf(*server);
    QVERIFY(onServer.size() > kept.size());

    const QString back = m_dir.path() + "/history-back.mdb";
    QFile::remove(back);
    qputenv("CORVANE_DATABASE", uri.toUtf8());
    QCOMPARE(runCommand({"--backup", back}), 0);
    auto copy = Connection::open(back);
    QCOMPARE(historyOf(*copy), onServer);
    // The file keeps the values as its own triggers would: numbers as
    // numbers, a deleted picture as its bytes.
    QCOMPARE(copy->scalar("SELECT typeof([Old]) FROM History WHERE [Table] = 'Financial' AND "
                          "[Field] = 'Income' AND [Action] = 'update'")
                 .toString(),
             QString("real"));
    QCOMPARE(copy->scalar("SELECT typeof([Old]) FROM History WHERE [Table] = 'Students' AND "
                          "[Field] = 'ID' AND [Action] = 'delete' AND [Row] = 3")
                 .toString(),
             QString("integer"));
    const qint64 gone = deletionOf(*copy, 3);
    QVERIFY(gone > 0);
    history::restoreStudent(*copy, gone);
    QCOMPARE(copy->scalar("SELECT Attachments FROM Students WHERE ID = 3").toByteArray(), m_photo);
    // A new student takes the ID the register would have given.
    copy->exec("INSERT INTO Students ([First Name]) VALUES ('Next')");
    QCOMPARE(copy->lastInsertRowId(), 13);
}

// With a server in use, --copy-to moves its register, history and all, to
// another server.
void TestCopyTo::registerOnAServerMovesToAnother()
{
    const QString first = m_server->createDatabase();
    const QString second = m_server->createDatabase();
    QVERIFY2(!first.isEmpty() && !second.isEmpty(), qPrintable(m_server->error()));
    QCOMPARE(runCommand({"--copy-to", first, "--from", registerWithHistory()}), 0);
    auto from = Connection::openServer(first);
    from->exec("UPDATE Students SET Notes = 'moved on' WHERE ID = 2");
    qputenv("CORVANE_DATABASE", first.toUtf8());
    QCOMPARE(runCommand({"--copy-to", second}), 0);
    auto to = Connection::openServer(second);
    QCOMPARE(tallyRegister(*to), tallyRegister(*from));
    QCOMPARE(historyOf(*to), historyOf(*from));
}

void TestCopyTo::refusedTargets_data()
{
    QTest::addColumn<QString>("already"); // what the target holds before the copy
    QTest::newRow("a register") << "register";
    QTest::newRow("other tables") << "CREATE TABLE invoices (n integer); INSERT INTO invoices "
                                     "VALUES (1)";
}

void TestCopyTo::refusedTargets()
{
    QFETCH(QString, already);
    const QString file = makeRegister();
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    const QString database = uri.section('/', 3).section('?', 0, 0);
    if (already == "register") {
        auto target = Connection::openServer(uri);
        target->exec("INSERT INTO Levels (Title) VALUES ('Kept')");
    } else {
        QVERIFY(m_server->psql(database, already));
    }
    QCOMPARE(runCommand({"--copy-to", uri, "--from", file}), 1);
    // Nothing of the file reached the target.
    if (already == "register") {
        auto target = Connection::openServer(uri);
        QCOMPARE(target->scalar("SELECT count(*) FROM Students").toInt(), 0);
        QCOMPARE(target->scalar("SELECT count(*) FROM Levels").toInt(), 1);
    } else {
        QVERIFY(m_server->psql(database, "DO $$ BEGIN IF to_regclass('\"Students\"') IS NOT NULL "
                                         "THEN RAISE EXCEPTION 'made'; END IF; END $$"));
    }
}

void TestCopyTo::reportsReadTheSameOnBothEngines_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("all students") << "1" << QStringList();
    QTest::newRow("guardians") << "4" << QStringList();
    QTest::newRow("address book") << "5" << QStringList();
    QTest::newRow("phone list, searched") << "7" << QStringList({"--search", "ñandú 1"});
    QTest::newRow("by level") << "8" << QStringList();
    QTest::newRow("attendance by date")
        << "6" << QStringList({"--from", "2024-09-01", "--to", "2024-09-30"});
}

void TestCopyTo::reportsReadTheSameOnBothEngines()
{
    QFETCH(QString, index);
    QFETCH(QStringList, options);
    // The program's own register file, and the same register on a server.
    const QString folder = m_dir.path() + "/Brevant/Corvane";
    QDir().mkpath(folder);
    QFile::remove(folder + "/Database.mdb");
    QVERIFY(QFile::copy(makeRegister(), folder + "/Database.mdb"));
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    QCOMPARE(runCommand({"--copy-to", uri}), 0);
    auto textOf = [](const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString onFile = m_dir.path() + "/file.pdf";
    const QString onServer = m_dir.path() + "/server.pdf";
    QCOMPARE(runCommand(QStringList({"--export-pdf", index, onFile}) + options), 0);
    qputenv("CORVANE_DATABASE", uri.toUtf8());
    QCOMPARE(runCommand(QStringList({"--export-pdf", index, onServer}) + options), 0);
    const QString fileText = textOf(onFile);
    QVERIFY(fileText.contains("Ñandú") || fileText.contains("Mum") || fileText.contains("2024"));
    QCOMPARE(textOf(onServer), fileText);
}

QString TestCopyTo::largeRegister()
{
    const QString path = m_dir.path() + "/large.mdb";
    if (QFile::exists(path))
        return path;
    createDatabaseFile(path);
    auto conn = Connection::open(path);
    conn->begin();
    for (int i = 1; i <= 40000; ++i)
        conn->exec("INSERT INTO Students ([First Name], [Last Name], Notes, Attachments) "
                   "VALUES (?, ?, ?, ?)",
                   {QString("Kid%1").arg(i), QString("Many"), QString(200, QChar('a' + i % 26)),
                    i % 10 ? QVariant() : QVariant(m_photo)});
    conn->commit();
    return path;
}

void TestCopyTo::cutInTheMiddleLeavesTheTargetEmpty_data()
{
    QTest::addColumn<bool>("serverStops"); // else only the copy's own link is ended
    QTest::newRow("link ended by the server") << false;
    QTest::newRow("server stopped hard") << true;
}

// The link to the server breaks while the rows are being written: the copy
// is one transaction, so the target keeps nothing, and the command says why
// in one line.
void TestCopyTo::cutInTheMiddleLeavesTheTargetEmpty()
{
    QFETCH(bool, serverStops);
    const QString file = largeRegister();
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    auto watcher = Connection::openServer(uri);

    QProcess copy;
    copy.setProcessEnvironment(programEnvironment(m_dir.path(), m_dir.path() + "/settings.ini"));
    copy.start(programPath(), {"--copy-to", uri, "--from", file});
    QVERIFY(copy.waitForStarted(30000));
    // The moment to cut: the copy's transaction has written rows (the server
    // has given it a transaction number) and is not finished.
    qint64 copying = 0;
    QDeadlineTimer deadline(120000);
    while (copying == 0 && copy.state() == QProcess::Running && !deadline.hasExpired()) {
        copying = watcher
                      ->scalar("SELECT pid FROM pg_stat_activity WHERE datname = "
                               "current_database() AND pid <> pg_backend_pid() AND backend_xid "
                               "IS NOT NULL")
                      .toLongLong();
        if (copying == 0)
            QTest::qWait(5);
    }
    if (copying == 0) {
        copy.waitForFinished(120000);
        QFAIL(qPrintable("the copy was never seen writing, so it could not be cut (it ended with " +
                         QString::number(copy.exitCode()) + "): the register must be larger"));
    }
    if (serverStops)
        QVERIFY2(m_server->stop(), qPrintable(m_server->error()));
    else
        QVERIFY(watcher->scalar("SELECT pg_terminate_backend(?)", {copying}).toBool());
    QVERIFY(copy.waitForFinished(120000));
    const QString errors = QString::fromUtf8(copy.readAllStandardError());
    qInfo().noquote() << "the cut copy said:" << errors.trimmed();
    if (serverStops)
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy.exitCode(), 1);
    QVERIFY2(errors.startsWith("corvane: The database server cannot be reached: ") &&
                 errors.count('\n') == 1 && errors.endsWith('\n'),
             qPrintable(errors));
    QVERIFY2(copy.readAllStandardOutput().isEmpty(), "tallies printed for a copy that failed");

    auto target = Connection::openServer(uri);
    for (const QString& table : registerTableNames())
        QCOMPARE(target->scalar("SELECT count(*) FROM " + quoteIdentifier(table)).toLongLong(), 0);
    // The same file goes across whole once the link holds.
    QCOMPARE(runCommand({"--copy-to", uri, "--from", file}), 0);
    QCOMPARE(target->scalar("SELECT count(*) FROM Students").toLongLong(), 40000);
}

// Another desk commits a new student and his link while --backup is half way
// through the server's tables: the file is the register as it stood when the
// backup began, whole, not a mixture that fails its own check.
void TestCopyTo::backupHoldsTogetherWhileADeskSaves()
{
    const QString file = makeRegister();
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    QCOMPARE(runCommand({"--copy-to", uri, "--from", file}), 0);

    // The desk's save is written and held open, and keeps the last table the
    // backup reads locked until the backup waits for it.
    auto desk = Connection::openServer(uri);
    desk->begin();
    desk->exec("INSERT INTO Students ([First Name]) VALUES ('Late')");
    desk->exec("INSERT INTO [Students and Guardians] VALUES (?, 1, 'Father')",
               {desk->lastInsertRowId()});
    desk->exec("LOCK TABLE Levels IN ACCESS EXCLUSIVE MODE");

    const QString back = m_dir.path() + "/held.mdb";
    QProcessEnvironment environment =
        programEnvironment(m_dir.path(), m_dir.path() + "/settings.ini");
    environment.insert("CORVANE_DATABASE", uri);
    QProcess backup;
    backup.setProcessEnvironment(environment);
    backup.start(programPath(), {"--backup", back});
    QVERIFY(backup.waitForStarted(30000));
    auto watcher = Connection::openServer(uri);
    QDeadlineTimer deadline(120000);
    while (watcher
               ->scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                        "current_database() AND wait_event_type = 'Lock'")
               .toLongLong() == 0) {
        QVERIFY2(backup.state() == QProcess::Running && !deadline.hasExpired(),
                 "the backup never waited for the desk's lock");
        QTest::qWait(10);
    }
    desk->commit();
    QVERIFY(backup.waitForFinished(120000));
    QVERIFY2(backup.exitCode() == 0, backup.readAllStandardError().constData());
    auto copy = Connection::open(back);
    QCOMPARE(tallyRegister(*copy), tallyRegister(*Connection::open(file)));
}

QTEST_MAIN(TestCopyTo)
#include "tst_copyto.moc"

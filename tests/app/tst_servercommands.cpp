// The command line on a register kept on a PostgreSQL server (throw-away
// clusters): --check and --import work on the register in use, --restore
// does not replace the unrelated local file, a password never travels in
// an address and is asked for on the terminal, and a link without
// encryption is warned of once.
#include "commandrun.h"
#include "connection.h"
#include "history.h"
#include "moddatabase.h"
#include "registertransfer.h"
#include "runningprogram.h"
#include "safekeeping.h"
#include "serverschema.h"
#include "testserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QtTest>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace {

// Hashes the whole file with SHA-256; a file that cannot be opened, missing ones included, gives
// an empty array, so two digests of an absent file compare equal.
QByteArray digestOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString databaseOf(const QString& uri)
{
    return uri.section('/', 3).section('?', 0, 0);
}

// A code of -1 means the process did not finish normally within the time allowed; out and errors
// then stay empty.
struct Ran {
    int code = -1;
    QString out;
    QString errors;
};

// The program as its own process, its standard input no terminal.
Ran runProgram(const QStringList& args, const QProcessEnvironment& environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    // Standard input is a pipe, and it is closed at once, so a read from it sees end of file
    // instead of waiting for someone to type.
    p.start(programPath(), args);
    p.closeWriteChannel();
    Ran ran;
    // Two minutes at most. Output is read only once the process has ended, and a timeout or a
    // crash returns the default Ran.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.code = p.exitCode();
    ran.out = QString::fromUtf8(p.readAllStandardOutput());
    ran.errors = QString::fromUtf8(p.readAllStandardError());
    return ran;
}

// A code of -1 means the terminal could not be made, or the child did not exit normally.
struct OnTerminal {
    int code = -1;
    QByteArray shown; // everything the terminal showed
};

// The program with a terminal for its input and output: when it asks for a
// password, `typed` and the Enter key are typed.
OnTerminal runOnTerminal(const QStringList& args, const QProcessEnvironment& environment,
                         const QByteArray& typed)
{
    // All that the child needs is made before it is forked.
    const QByteArray program = programPath().toLocal8Bit();
    // Arguments and environment are encoded before the fork, so the child runs only execve and
    // _exit. The pointers are taken only once both lists are complete, because each points into
    // its own QByteArray's buffer.
    QByteArrayList argText{program};
    for (const QString& a : args)
        argText << a.toLocal8Bit();
    QByteArrayList envText;
    for (const QString& e : environment.toStringList())
        envText << e.toLocal8Bit();
    std::vector<char*> argv, envp;
    for (QByteArray& a : argText)
        argv.push_back(a.data());
    // execve needs both arrays to end with a null pointer.
    argv.push_back(nullptr);
    for (QByteArray& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    OnTerminal result;
    int terminal = -1;
    // The child gets the slave side of a new pseudo-terminal as its standard input, output and
    // error; the parent gets the master side in `terminal`.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return result;
    if (pid == 0) {
        // execve does no PATH search and passes only the given environment. If it fails,
        // _exit(127) ends the forked copy without running the test process's exit handlers.
        execve(program.constData(), argv.data(), envp.data());
        _exit(127);
    }
    bool answered = false;
    // Polling for 200 ms at a time lets the deadline be checked again even while the child shows
    // nothing; a poll that times out or fails goes round the loop again.
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        pollfd watch{terminal, POLLIN, 0};
        if (poll(&watch, 1, 200) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        // Once the child has closed the terminal, the read on the master side gives end of file or
        // an error, and either one ends the loop.
        if (n <= 0)
            break; // the program ended and the terminal closed
        result.shown.append(buffer, int(n));
        // The prompt is looked for in everything shown so far, because it may arrive split across
        // two reads. `answered` makes sure the reply is typed once only.
        if (!answered && result.shown.contains("password for ")) {
            answered = true;
            // Enter on a terminal sends a carriage return, which the terminal's line handling
            // hands to the program as the end of the line.
            const QByteArray line = typed + "\r";
            // If the reply cannot be written in full, the loop stops and the exit status is still
            // collected below.
            if (write(terminal, line.constData(), size_t(line.size())) != line.size())
                break;
        }
    }
    close(terminal);
    int status = 0;
    // The master is closed before waiting. Only a normal exit sets the code; a child ended by a
    // signal leaves it at -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.code = WEXITSTATUS(status);
    return result;
}

} // namespace

// The two servers are started once for all cases. Each case begins with an empty data folder, and
// the case itself sets CORVANE_DATABASE when it needs a server.
class TestServerCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkTellsOfTheServerInUse_data();
    void checkTellsOfTheServerInUse();
    void checkOfAServerThatIsNotThere();
    void importGoesToTheServerInUse_data();
    void importGoesToTheServerInUse();
    void restoreLeavesTheLocalFileWhileAServerIsInUse();
    void passwordInTheCopyAddressIsRefused_data();
    void passwordInTheCopyAddressIsRefused();
    void passwordComesFromLibpqOrTheTerminal_data();
    void passwordComesFromLibpqOrTheTerminal();
    void linkWithoutEncryptionIsWarnedOfOnce_data();
    void linkWithoutEncryptionIsWarnedOfOnce();

private:
    // A new register on the server with two students, as a desk leaves it.
    QString serverRegister();
    QString folder() const { return m_appData.path() + "/Brevant/Corvane"; }
    // The local register that every server command must leave byte for byte as it was; cases
    // compare its digest before and after.
    QString localFile() const { return folder() + "/Database.mdb"; }
    // A local register file of one student, which no server command may touch.
    void makeLocalFile();
    // The environment for the program run as a child process. PGPASSWORD is dropped and PGPASSFILE
    // names a file in the temporary folder, so no password comes from the user's own settings.
    // CORVANE_DATABASE is dropped so that each case chooses the register itself.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment e = programEnvironment(m_appData.path(), m_appData.path() + "/s.ini");
        e.remove("PGPASSWORD");
        e.insert("PGPASSFILE", m_appData.path() + "/no-password-file");
        e.remove("CORVANE_DATABASE");
        return e;
    }
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<TestServer> m_network; // also on 127.0.0.1, with TLS offered
    QTemporaryDir m_appData;
    QString m_passwordUri; // a role that logs in with "its-secret" only
};

// Any server that cannot be started stops the whole run. The variables point the data folder and
// the settings at the temporary folder, and keep libpq from finding a password on its own.
void TestServerCommands::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    m_network = std::make_unique<TestServer>(TestServer::Listening::SocketAndLoopbackTls);
    QVERIFY2(m_network->error().isEmpty(), qPrintable(m_network->error()));
    // The address names the database "postgres"; passwordComesFromLibpqOrTheTerminal swaps in a
    // database of its own.
    m_passwordUri = m_server->passwordRole("keeper", "its-secret", "postgres");
    QVERIFY2(!m_passwordUri.isEmpty(), qPrintable(m_server->error()));
    qputenv("CORVANE_APPDATA", m_appData.path().toUtf8());
    qputenv("CORVANE_SETTINGS_FILE", (m_appData.path() + "/s.ini").toUtf8());
    qputenv("PGPASSFILE", (m_appData.path() + "/no-password-file").toUtf8());
    qunsetenv("PGPASSWORD");
}

void TestServerCommands::init()
{
    // The folder is removed and made again, so backups and the local file of an earlier case are
    // gone; the count of exactly one backup in importGoesToTheServerInUse depends on this.
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
}

void TestServerCommands::cleanup()
{
    // Without this, a later case that sets no server would still reach the register of the one
    // before.
    qunsetenv("CORVANE_DATABASE");
}

QString TestServerCommands::serverRegister()
{
    // A void-returning QVERIFY cannot be used in a helper that returns a QString, so a database
    // that cannot be made ends the run with qFatal.
    const QString uri = m_server->createDatabase();
    if (uri.isEmpty())
        qFatal("no database on the test server: %s", qPrintable(m_server->error()));
    auto conn = Connection::openServer(uri);
    // S2 is already here, so the import case's CSV updates S2 and adds S3, which gives three
    // students in all.
    conn->exec("INSERT INTO Students ([Student ID], [Last Name], [First Name]) VALUES "
               "('S1', 'Dupont', 'Émile'), ('S2', 'Roy', 'Ann')");
    return uri;
}

void TestServerCommands::makeLocalFile()
{
    // One student, L1: when this file is the source of a --copy-to, the target receives exactly
    // one student.
    createDatabaseFile(localFile());
    auto conn = Connection::open(localFile());
    conn->exec("INSERT INTO Students ([Student ID], [Last Name]) VALUES ('L1', 'Local')");
}

void TestServerCommands::checkTellsOfTheServerInUse_data()
{
    // "" leaves the register sound. "empty" makes a bare database with no register, and
    // "empty:SQL" runs the SQL after the colon in that bare database.
    QTest::addColumn<QString>("spoil"); // SQL run on the register first; "empty": no register
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("note"); // on standard error
    QTest::newRow("sound") << ""
                           << "sound"
                           << "";
    // An older schema version is still "sound" and exits 0, with a single note on standard error
    // naming both versions.
    QTest::newRow("an older schema")
        << "UPDATE \"Corvane Schema\" SET \"Version\" = 2"
        << "sound"
        << QString("corvane: the register's schema is version 2, this Corvane's is %1: the first "
                   "desk to connect brings it up to date\n")
               .arg(currentServerSchemaVersion());
    QTest::newRow("the history's trigger dropped")
        << "DROP TRIGGER \"Students History\" ON \"Students\""
        << "damaged: the trigger Students History is missing"
        << "";
    QTest::newRow("the history's trigger switched off")
        << "ALTER TABLE \"Guardians\" DISABLE TRIGGER \"Guardians History\""
        << "damaged: the trigger Guardians History is switched off"
        << "";
    QTest::newRow("a saved query's trigger dropped")
        << "DROP TRIGGER \"Students Extended Write\" ON \"Students Extended\""
        << "damaged: the trigger Students Extended Write is missing"
        << "";
    QTest::newRow("the other desks' trigger dropped")
        << "DROP TRIGGER \"Levels Changed\" ON \"Levels\""
        << "damaged: the trigger Levels Changed is missing"
        << "";
    QTest::newRow("an account table's history trigger dropped")
        << "DROP TRIGGER \"Account Invoices History\" ON \"Account Invoices\""
        << "damaged: the trigger Account Invoices History is missing"
        << "";
    QTest::newRow("an account table gone") << "DROP TABLE \"Account Payments\" CASCADE"
                                           << "damaged: the table Account Payments is missing"
                                           << "";
    // The explicit ID 50 does not move the table's key counter on from where the two rows of
    // serverRegister left it, so the next ID given would be 3, while the highest ID present is 50.
    QTest::newRow("a key counter behind")
        << "INSERT INTO \"Students\" (\"ID\", \"Last Name\") VALUES (50, 'Typed in')"
        << "damaged: the next new row of Students would be given the ID 3, which a row already "
           "has (the highest is 50)"
        << "";
    QTest::newRow("a table gone") << "DROP TABLE \"Levels\" CASCADE"
                                  << "damaged: the table Levels is missing"
                                  << "";
    QTest::newRow("the history gone") << "DROP TABLE \"History\" CASCADE"
                                      << "damaged: the table History is missing"
                                      << "";
    // The change counter table must hold exactly one row; an empty table is reported with its
    // count.
    QTest::newRow("the change counter emptied")
        << "DELETE FROM \"Corvane Changes\""
        << "damaged: the table Corvane Changes holds 0 rows instead of one"
        << "";
    QTest::newRow("an empty database")
        << "empty"
        << "damaged: not a Corvane register: the database holds no register"
        << "";
    // A database holding only another program's table is judged the same as an empty one.
    QTest::newRow("another program's database")
        << "empty:CREATE TABLE invoices (n integer)"
        << "damaged: not a Corvane register: the database holds no register"
        << "";
}

// The server named by CORVANE_DATABASE is checked, not the local file (which
// here is sound while the server's register is not); the line names the
// server without its password; nothing is set up or changed by the check.
void TestServerCommands::checkTellsOfTheServerInUse()
{
    QFETCH(QString, spoil);
    QFETCH(QString, verdict);
    QFETCH(QString, note);
    makeLocalFile();
    // Taken before the check, so the local file can be shown unchanged afterwards.
    const QByteArray local = digestOf(localFile());
    QString uri;
    if (spoil.startsWith("empty")) {
        uri = m_server->createDatabase();
        QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
        // section(':', 1) keeps everything from the first colon to the end, so the SQL is passed
        // to psql whole.
        if (spoil.contains(':'))
            QVERIFY(m_server->psql(databaseOf(uri), spoil.section(':', 1)));
    } else {
        uri = serverRegister();
        if (!spoil.isEmpty())
            QVERIFY(m_server->psql(databaseOf(uri), spoil));
    }
    // A password in the variable (which this cluster does not ask for) is
    // never shown.
    QUrl withPassword(uri);
    // The password is added to the URL only to show that neither the output line nor anything else
    // prints it.
    withPassword.setPassword("never-shown");
    qputenv("CORVANE_DATABASE", withPassword.toString().toUtf8());
    const Run run = command({"--check"});
    QCOMPARE(run.out, withoutPassword(withPassword.toString()) + ": " + verdict + "\n");
    QVERIFY(!run.out.contains("never-shown"));
    QCOMPARE(run.errors, note);
    // The code is 0 only for a "sound" verdict, the older-schema case included; every damaged
    // verdict gives 1.
    QCOMPARE(run.code, verdict == "sound" ? 0 : 1);
    // For a bare database, the DO block below raises if a Students table now exists; psql then
    // fails, and so does the check.
    QCOMPARE(digestOf(localFile()), local);
    // A look only: an empty database is not given a register.
    if (spoil.startsWith("empty"))
        QVERIFY(m_server->psql(databaseOf(uri),
                               "DO $$ BEGIN IF to_regclass('\"Students\"') IS NOT NULL THEN RAISE "
                               "EXCEPTION 'made'; END IF; END $$"));
}

// A server that does not answer is not a damaged register: said on standard
// error, nothing on standard output.
void TestServerCommands::checkOfAServerThatIsNotThere()
{
    // The socket folder given does not exist and the port is 1, so the connection cannot succeed.
    qputenv("CORVANE_DATABASE",
            "postgresql://corvane@/none?host=" + m_appData.path().toUtf8() + "/nowhere&port=1");
    const Run run = command({"--check"});
    QCOMPARE(run.out, QString());
    // The reason must fit on exactly one line of standard error.
    QVERIFY2(run.errors.startsWith("corvane: The database server cannot be reached: ") &&
                 run.errors.count('\n') == 1,
             qPrintable(run.errors));
    QCOMPARE(run.code, 1);
}

void TestServerCommands::importGoesToTheServerInUse_data()
{
    QTest::addColumn<bool>("localFile");
    QTest::newRow("a local file beside") << true;
    QTest::newRow("no local file at all") << false;
}

// --import with a server in use: the students go to the server, the backup
// first made is a local file of the server's register as it was, and the
// local file (or its absence) stays as it is.
void TestServerCommands::importGoesToTheServerInUse()
{
    QFETCH(bool, localFile);
    if (localFile)
        makeLocalFile();
    // With no local file the digest is empty, and it must stay empty, which proves no file was
    // made.
    const QByteArray local = digestOf(this->localFile());
    const QString uri = serverRegister();
    auto server = Connection::openServer(uri);
    // Taken before the import, for comparison with the backup made ahead of it.
    const QList<TableTally> before = tallyRegister(*server);
    qputenv("CORVANE_DATABASE", uri.toUtf8());

    const QString csv = m_appData.path() + "/in.csv";
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Student ID,Last Name,First Name\nS2,Roy-Martin,Ann\nS3,Kim,Li\n");
    }
    // The CSV holds S2, already on the server, and S3, which is new; hence one added and one
    // updated.
    const Run run = command({"--import", "students", csv});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.out, QString("1 student added, 1 updated, 0 rejected.\n"));
    QCOMPARE(run.code, 0);

    QCOMPARE(server->scalar("SELECT count(*) FROM Students").toInt(), 3);
    QCOMPARE(
        server->scalar("SELECT [Last Name] FROM Students WHERE [Student ID] = 'S2'").toString(),
        QString("Roy-Martin"));
    // The newest History row must be marked as coming from the import.
    QCOMPARE(server->scalar("SELECT Origin FROM History ORDER BY ID DESC LIMIT 1").toString(),
             QString("import"));
    QCOMPARE(QFile::exists(this->localFile()), localFile);
    QCOMPARE(digestOf(this->localFile()), local);

    // One backup, of the server's register before the import, named for it.
    const QStringList backups = QDir(folder() + "/Backups").entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    // Server- plus the database name, escaped since it is taken as it stands, then a date, four
    // digits of time and "-import".
    const QRegularExpression name("^Server-" + QRegularExpression::escape(databaseOf(uri)) +
                                  "-\\d{4}-\\d{2}-\\d{2}_\\d{4}-import\\.mdb$");
    QVERIFY2(name.match(backups.first()).hasMatch(), qPrintable(backups.first()));
    const QString backup = folder() + "/Backups/" + backups.first();
    QVERIFY(safekeeping::checkDatabase(backup).sound);
    auto copy = Connection::open(backup, Connection::Access::ReadOnly);
    QCOMPARE(tallyRegister(*copy), before);
}

void TestServerCommands::restoreLeavesTheLocalFileWhileAServerIsInUse()
{
    makeLocalFile();
    const QByteArray local = digestOf(localFile());
    const QString backup = m_appData.path() + "/other.mdb";
    // Removed first, so the file restored from is always a new empty register.
    QFile::remove(backup);
    createDatabaseFile(backup);
    qputenv("CORVANE_DATABASE", serverRegister().toUtf8());
    const Run run = command({"--restore", backup});
    // Refused with code 1; the local file's digest below shows that nothing was restored into it.
    QCOMPARE(run.code, 1);
    QVERIFY2(run.errors.startsWith("corvane: the register in use is on the server ") &&
                 run.errors.contains("--restore replaces the local file only"),
             qPrintable(run.errors));
    QCOMPARE(digestOf(localFile()), local);
}

void TestServerCommands::passwordInTheCopyAddressIsRefused_data()
{
    // %1 is replaced by the server part built in the test itself.
    QTest::addColumn<QString>("address"); // %1 the socket folder's address part
    QTest::newRow("in the user part") << "postgresql://corvane:its-secret@/%1";
    QTest::newRow("as a parameter") << "postgresql://corvane@/%1&password=its-secret";
    QTest::newRow("as key and value") << "dbname=%1 password=its-secret";
}

// Every user of the computer reads the list of processes: a password in
// --copy-to's address is refused before anything is reached, and not shown.
void TestServerCommands::passwordInTheCopyAddressIsRefused()
{
    QFETCH(QString, address);
    makeLocalFile();
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    // For the key-value form, the database name with host and port taken from the URI's query. For
    // the URL forms, everything after the third '/', for example "reg7?host=/tmp/x&port=5433", so
    // "as a parameter" appends "&password=its-secret" to an existing query.
    const QString where = address.startsWith("dbname")
                              ? databaseOf(uri) +
                                    " host=" + QUrlQuery(QUrl(uri)).queryItemValue("host") +
                                    " port=" + QUrlQuery(QUrl(uri)).queryItemValue("port")
                              : uri.section('/', 3, -1);
    const Run run = command({"--copy-to", address.arg(where)});
    // Code 2 with the usage text: the address is refused as a wrong argument, before any
    // connection is made.
    QCOMPARE(run.code, 2);
    QVERIFY2(run.errors.startsWith("corvane: --copy-to takes no password in the address: every "
                                   "user of this computer can read it in the list of processes"),
             qPrintable(run.errors));
    QVERIFY(run.errors.contains("usage:"));
    QVERIFY(!run.errors.contains("its-secret"));
    QVERIFY(run.out.isEmpty());
    // The DO block fails if a Students table was made, so the target is shown untouched.
    QVERIFY(m_server->psql(databaseOf(uri),
                           "DO $$ BEGIN IF to_regclass('\"Students\"') IS NOT NULL THEN RAISE "
                           "EXCEPTION 'made'; END IF; END $$"));
}

void TestServerCommands::passwordComesFromLibpqOrTheTerminal_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("code");
    QTest::newRow("typed at the terminal") << "terminal" << 0;
    QTest::newRow("PGPASSWORD") << "PGPASSWORD" << 0;
    QTest::newRow("PGPASSFILE") << "PGPASSFILE" << 0;
    QTest::newRow("nowhere, and no terminal to ask at") << "nowhere" << 1;
}

// A server that wants a password: libpq's own means give it, or the person
// at the terminal types it (not shown); with neither, the command says what
// it needs.
void TestServerCommands::passwordComesFromLibpqOrTheTerminal()
{
    QFETCH(QString, from);
    QFETCH(int, code);
    makeLocalFile();
    const QString empty = m_server->createDatabase();
    QVERIFY2(!empty.isEmpty(), qPrintable(m_server->error()));
    // Keeps the role "keeper" and its host and port, and names the fresh empty database instead of
    // "postgres".
    const QString target =
        QString(m_passwordUri).replace("/postgres?", "/" + databaseOf(empty) + "?");
    QProcessEnvironment e = environment();
    const QStringList args{"--copy-to", target};
    QString shown;
    int exit = -1;
    if (from == "terminal") {
        // The prompt is answered on the terminal; since the echo is off, the typed password must
        // not appear in what was shown.
        const OnTerminal ran = runOnTerminal(args, e, "its-secret");
        shown = QString::fromUtf8(ran.shown);
        exit = ran.code;
        QVERIFY2(shown.contains("corvane: password for keeper at " + databaseOf(empty) +
                                " on this computer's server: "),
                 qPrintable(shown));
        QVERIFY2(!shown.contains("its-secret"), qPrintable(shown)); // not echoed
    } else {
        if (from == "PGPASSWORD")
            e.insert("PGPASSWORD", "its-secret");
        if (from == "PGPASSFILE") {
            const QString file = m_appData.path() + "/pgpass";
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The pattern matches any host, port and database for keeper. Owner-only permissions
            // matter, because libpq ignores a password file that others can read.
            f.write("*:*:*:keeper:its-secret\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            e.insert("PGPASSFILE", file);
        }
        // Standard input here is no terminal, so the program must never print the password prompt.
        const Ran ran = runProgram(args, e);
        shown = ran.out + ran.errors;
        exit = ran.code;
        QVERIFY2(!ran.errors.contains("password for keeper at"), qPrintable(ran.errors));
        if (from == "nowhere")
            QCOMPARE(ran.errors, QString("corvane: The database server cannot be reached: it asks "
                                         "for the password of keeper, and none was given "
                                         "(Corvane takes it from ~/.pgpass, PGPASSFILE or "
                                         "PGPASSWORD); the target was left as it was\n"));
    }
    QVERIFY2(exit == code, qPrintable(shown));
    auto server = Connection::openServer(empty);
    // The source is the local file with its one student, since environment() drops
    // CORVANE_DATABASE; a failed copy leaves the target empty.
    QCOMPARE(server->scalar("SELECT count(*) FROM Students").toInt(), code == 0 ? 1 : 0);
}

void TestServerCommands::linkWithoutEncryptionIsWarnedOfOnce_data()
{
    // "socket" keeps the URIs as created; any other value is the sslmode of a TCP address on
    // 127.0.0.1.
    QTest::addColumn<QString>("link"); // socket, or the sslmode over TCP
    QTest::addColumn<int>("warnings");
    QTest::newRow("a Unix socket") << "socket" << 0;
    QTest::newRow("TCP without TLS") << "disable" << 1;
    QTest::newRow("TCP with TLS") << "require" << 0;
}

// A register on one server moved to another, both over the same kind of
// link: two links, and at most one warning.
void TestServerCommands::linkWithoutEncryptionIsWarnedOfOnce()
{
    QFETCH(QString, link);
    QFETCH(int, warnings);
    // Both databases are on the same server, so the source and the target are reached over the
    // same kind of link.
    const QString from = m_network->createDatabase();
    const QString to = m_network->createDatabase();
    QVERIFY2(!from.isEmpty() && !to.isEmpty(), qPrintable(m_network->error()));
    Connection::openServer(from)->exec("INSERT INTO Students ([Last Name]) VALUES ('Moved')");
    auto address = [&](const QString& uri) {
        return link == "socket" ? uri : m_network->tcpUri(databaseOf(uri), link);
    };
    QProcessEnvironment e = environment();
    e.insert("CORVANE_DATABASE", address(from));
    const Ran ran = runProgram({"--copy-to", address(to)}, e);
    QVERIFY2(ran.code == 0, qPrintable(ran.errors));
    // Every line of standard error is counted: with two unencrypted links there must still be one
    // warning, and with an encrypted link none at all.
    const QStringList lines = ran.errors.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), warnings);
    if (warnings)
        QCOMPARE(lines.first(), "corvane: the link to " + databaseOf(from) +
                                    " on 127.0.0.1 is not encrypted: the register and the "
                                    "password cross the network readable on the way. Turn on "
                                    "TLS at the server (ssl = on) and add sslmode=require to "
                                    "the address.");
    // The moved student's arrival shows that the copy really went over both links.
    QCOMPARE(Connection::openServer(to)->scalar("SELECT [Last Name] FROM Students").toString(),
             QString("Moved"));
}

QTEST_MAIN(TestServerCommands)
#include "tst_servercommands.moc"

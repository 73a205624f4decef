// The local copies made of a register on a PostgreSQL server (a throw-away
// cluster): --backup, the copy before an import and the one before an
// erasure are encrypted as a file's backups are when a passphrase is set,
// never reach the disk in the clear, restore and check with the passphrase,
// and go to the second backup folder as the other backups do.
#include "backupcrypt.h"
#include "backupprotection.h"
#include "backupsettings.h"
#include "commandrun.h"
#include "connection.h"
#include "environment.h"
#include "erasure.h"
#include "frmerasepersonaldata.h"
#include "leavers.h"
#include "plainwatch.h"
#include "registerbackup.h"
#include "registerinuse.h"
#include "registertransfer.h"
#include "safekeeping.h"
#include "scriptedinteraction.h"
#include "testserver.h"

#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

const QString kPassphrase = "rowan berries by the bike shed";
const QByteArray kMagic = "Corvane backup\n\x1a";
const QByteArray kSqliteMagic("SQLite format 3\0", 16);
// A value of the register easy to look for in a file.
const QString kSecret = "Epipen-in-the-red-bag";

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

class TestServerBackups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void serverCopiesAreEncrypted_data();
    void serverCopiesAreEncrypted();
    void noPassphraseWritesNothing_data();
    void noPassphraseWritesNothing();
    void plainWhenNotEncrypted();
    void encryptedCopyGoesBackToAServer();
    void erasureNamesTheEarlierCopies();

private:
    // A register on the server: two students (one who left in 2019, with the
    // secret in her notes) and a guardian of hers alone.
    QString serverRegister();
    // The copy the case makes of the server's register; its path.
    QString makeCopy(const QString& how, const QString& uri);
    void chooseEncryption(bool on);
    QString folder() const { return m_appData.path() + "/Brevant/Corvane"; }
    QString backups() const { return folder() + "/Backups"; }
    std::unique_ptr<TestServer> m_server;
    QTemporaryDir m_appData;
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<QTemporaryDir> m_second;
    QString m_passphraseFile;
};

void TestServerBackups::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    qputenv("CORVANE_APPDATA", m_appData.path().toUtf8());
    qputenv("CORVANE_SETTINGS_FILE", (m_appData.path() + "/s.ini").toUtf8());
    qputenv("CORVANE_NO_KEYRING", "1");
    qputenv("PGPASSFILE", (m_appData.path() + "/no-password-file").toUtf8());
    qunsetenv("PGPASSWORD");
    safekeeping::setKeyCost({2, 8 << 20});
    m_passphraseFile = m_appData.path() + "/passphrase";
    QFile f(m_passphraseFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kPassphrase.toUtf8() + "\n");
    f.close();
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

void TestServerBackups::init()
{
    QDir(folder()).removeRecursively();
    QVERIFY(QDir().mkpath(backups()));
    m_out = std::make_unique<QTemporaryDir>();
    m_second = std::make_unique<QTemporaryDir>();
    qputenv("CORVANE_BACKUP_PASSPHRASE_FILE", m_passphraseFile.toUtf8());
    // As the program does before a command runs; nobody at a terminal.
    installCommandBackupProtection({});
}

void TestServerBackups::cleanup()
{
    qunsetenv("CORVANE_DATABASE");
    qunsetenv("CORVANE_BACKUP_PASSPHRASE_FILE");
    forgetBackupPassphrase();
    safekeeping::setBackupProtection({});
}

void TestServerBackups::chooseEncryption(bool on)
{
    QSettings settings(m_appData.path() + "/s.ini", QSettings::IniFormat);
    saveBackupSettings(settings, {on, m_second->path()});
}

QString TestServerBackups::serverRegister()
{
    const QString uri = m_server->createDatabase();
    if (uri.isEmpty())
        qFatal("no database on the test server: %s", qPrintable(m_server->error()));
    auto conn = Connection::openServer(uri);
    conn->exec("INSERT INTO Students ([Student ID], [Last Name], [First Name], Notes) VALUES "
               "('S1', 'Dupont', 'Émile', ?), ('S2', 'Roy', 'Ann', NULL)",
               {kSecret});
    conn->exec("INSERT INTO Guardians ([Last Name], [First Name]) VALUES ('Dupont', 'Marie')");
    conn->exec("INSERT INTO [Students and Guardians] (StudentID, GuardianID) "
               "SELECT s.ID, g.ID FROM Students s, Guardians g WHERE s.[Student ID] = 'S1'");
    const qint64 left =
        conn->scalar("SELECT ID FROM Students WHERE [Student ID] = 'S1'").toLongLong();
    privacy::setLeftOn(*conn, left, QDate(2019, 7, 5));
    return uri;
}

QString TestServerBackups::makeCopy(const QString& how, const QString& uri)
{
    if (how == "backup") {
        const QString target = m_out->filePath("server.mdb");
        const Run run = command({"--backup", target});
        if (run.code != 0)
            qWarning("--backup: %s", qPrintable(run.errors));
        return QFileInfo::exists(target) ? target : QString();
    }
    if (how == "import") {
        const QString csv = m_out->filePath("in.csv");
        QFile f(csv);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("Student ID,Last Name,First Name\nS3,Kim,Li\n");
        f.close();
        const Run run = command({"--import", "students", csv});
        if (run.code != 0)
            qWarning("--import: %s", qPrintable(run.errors));
    } else {
        // As the erasure window has it: the passphrase known to the window,
        // the backup made first by the program's own means.
        rememberBackupPassphrase(kPassphrase);
        installBackupProtection(
            [](const QString& warning) { qWarning("%s", qPrintable(warning)); });
        auto conn = Connection::openServer(uri);
        const privacy::ErasurePlan plan = privacy::planErasure(*conn, QDate(2020, 1, 1));
        if (plan.students.size() != 1)
            return QString();
        const privacy::ErasureDone done =
            privacy::erase(*conn, plan, [&] { return backUpBeforeChange(*conn); });
        if (done.students != 1)
            return QString();
    }
    const QStringList made = filesIn(backups());
    return made.size() == 1 ? backups() + "/" + made.first() : QString();
}

void TestServerBackups::serverCopiesAreEncrypted_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("toSecondFolder");
    QTest::newRow("--backup on a server") << "backup" << false;
    QTest::newRow("before an import into a server") << "import" << true;
    QTest::newRow("before an erasure on a server") << "erase" << true;
}

void TestServerBackups::serverCopiesAreEncrypted()
{
    QFETCH(QString, how);
    QFETCH(bool, toSecondFolder);
    chooseEncryption(true);
    const QString uri = serverRegister();
    qputenv("CORVANE_DATABASE", uri.toUtf8());
    QList<TableTally> before;
    {
        auto server = Connection::openServer(uri);
        before = tallyRegister(*server);
    }

    QString copy;
    {
        PlainWatch watch({backups(), m_out->path(), m_second->path()});
        copy = makeCopy(how, uri);
        watch.stop();
        QVERIFY2(watch.plainFiles().isEmpty(), qPrintable(watch.plainFiles().join(", ")));
    }
    QVERIFY(!copy.isEmpty());

    // On disk: no register anyone could open, nothing of it readable.
    const QByteArray bytes = readAll(copy);
    QVERIFY(bytes.startsWith(kMagic));
    QVERIFY(!bytes.startsWith(kSqliteMagic));
    QVERIFY(!bytes.contains(kSecret.toUtf8()));
    QVERIFY(!bytes.contains("Dupont"));
    QVERIFY_THROWS_EXCEPTION(AppError, Connection::open(copy, Connection::Access::ReadOnly));

    // With the passphrase: sound, and the register as it was before the change.
    safekeeping::RowCounts counts;
    QVERIFY(safekeeping::checkBackup(copy, kPassphrase.toUtf8(), &counts).sound);
    QCOMPARE(counts.students, 2);
    QCOMPARE(counts.guardians, 1);
    try {
        safekeeping::checkBackup(copy, "not the passphrase at all");
        QFAIL("a wrong passphrase opened the copy");
    } catch (const safekeeping::BackupCryptError& e) {
        QCOMPARE(e.reason(), safekeeping::BackupCryptError::Reason::WrongPassphrase);
    }
    const Run check = command({"--check", copy});
    QCOMPARE(check.code, 0);
    QCOMPARE(check.out.trimmed(), QDir::toNativeSeparators(copy) + ": sound");

    const QString restored = m_out->filePath("restored/Database.mdb");
    QDir().mkpath(QFileInfo(restored).absolutePath());
    QVERIFY(safekeeping::restoreBackup(copy, restored, QDateTime::currentDateTime(), noProgress(),
                                       kPassphrase.toUtf8()));
    {
        auto local = Connection::open(restored, Connection::Access::ReadOnly);
        QCOMPARE(tallyRegister(*local), before);
        QCOMPARE(local->scalar("SELECT Notes FROM Students WHERE [Student ID] = 'S1'").toString(),
                 kSecret);
    }
    QDir(QFileInfo(restored).absolutePath()).removeRecursively();

    // The second folder: a copy of each verified backup, byte for byte.
    const QString there = m_second->path() + "/" + QFileInfo(copy).fileName();
    QCOMPARE(QFileInfo::exists(there), toSecondFolder);
    if (toSecondFolder)
        QCOMPARE(readAll(there), bytes);
}

void TestServerBackups::noPassphraseWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("--backup on a server") << "backup";
    QTest::newRow("before an import into a server") << "import";
}

// Encryption chosen and no passphrase to be had: the copy is refused, and
// nothing is written in the clear instead; the import does not go ahead
// without its backup.
void TestServerBackups::noPassphraseWritesNothing()
{
    QFETCH(QString, how);
    chooseEncryption(true);
    qunsetenv("CORVANE_BACKUP_PASSPHRASE_FILE");
    const QString uri = serverRegister();
    qputenv("CORVANE_DATABASE", uri.toUtf8());
    const QString target = m_out->filePath("none.mdb");
    const QString csv = m_out->filePath("in.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Student ID,Last Name,First Name\nS3,Kim,Li\n");
    f.close();
    const Run run =
        how == "backup" ? command({"--backup", target}) : command({"--import", "students", csv});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.errors.contains("no passphrase was given"), qPrintable(run.errors));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(filesIn(backups()), QStringList());
    QCOMPARE(filesIn(m_out->path()), QStringList{"in.csv"});
    QCOMPARE(filesIn(m_second->path()), QStringList());
    auto server = Connection::openServer(uri);
    QCOMPARE(server->scalar("SELECT count(*) FROM Students").toInt(), 2);
}

// Without encryption the copies stay plain register files, and the copy
// before a change still reaches the second folder.
void TestServerBackups::plainWhenNotEncrypted()
{
    chooseEncryption(false);
    const QString uri = serverRegister();
    qputenv("CORVANE_DATABASE", uri.toUtf8());
    const QString copy = makeCopy("import", uri);
    QVERIFY(!copy.isEmpty());
    QVERIFY(readAll(copy).startsWith(kSqliteMagic));
    QVERIFY(safekeeping::checkDatabase(copy).sound);
    QCOMPARE(readAll(m_second->path() + "/" + QFileInfo(copy).fileName()), readAll(copy));
}

// The way back from an encrypted copy to a server: --copy-to … --from
// decrypts it in memory with the passphrase; a wrong one leaves the target
// as it was.
void TestServerBackups::encryptedCopyGoesBackToAServer()
{
    chooseEncryption(true);
    const QString uri = serverRegister();
    QList<TableTally> before;
    {
        auto server = Connection::openServer(uri);
        before = tallyRegister(*server);
    }
    qputenv("CORVANE_DATABASE", uri.toUtf8());
    const QString copy = makeCopy("backup", uri);
    QVERIFY(readAll(copy).startsWith(kMagic));
    qunsetenv("CORVANE_DATABASE");

    const QString wrong = m_out->filePath("wrong");
    {
        QFile f(wrong);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a passphrase of another year\n");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    const QString target = m_server->createDatabase();
    QVERIFY2(!target.isEmpty(), qPrintable(m_server->error()));
    qputenv("CORVANE_BACKUP_PASSPHRASE_FILE", wrong.toUtf8());
    Run run = command({"--copy-to", target, "--from", copy});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.errors.contains("the passphrase is wrong"), qPrintable(run.errors));
    {
        auto server = Connection::openServer(target);
        QCOMPARE(server->scalar("SELECT count(*) FROM Students").toInt(), 0);
    }

    qputenv("CORVANE_BACKUP_PASSPHRASE_FILE", m_passphraseFile.toUtf8());
    forgetBackupPassphrase();
    run = command({"--copy-to", target, "--from", copy});
    QVERIFY2(run.code == 0, qPrintable(run.errors));
    auto server = Connection::openServer(target);
    QCOMPARE(tallyRegister(*server), before);
    QVERIFY(readAll(copy).startsWith(kMagic)); // the copy itself is left as it was
}

// Erasing on a server: the local copies of its register made before hold
// what goes, and the window names them as it names a file's backups.
void TestServerBackups::erasureNamesTheEarlierCopies()
{
    chooseEncryption(true);
    rememberBackupPassphrase(kPassphrase);
    installBackupProtection({});
    const QString uri = serverRegister();
    auto conn = Connection::openServer(uri);
    const QString earlier =
        backUpServerRegister(*conn, env::dataFolder(), QDateTime::currentDateTime().addDays(-2))
            .path;
    QVERIFY(readAll(earlier).startsWith(kMagic));

    ScriptedInteraction ui;
    frmErasePersonalData window(conn, [&] { return backUpBeforeChange(*conn); });
    window.LeftBeforeEdit->setDate(QDate(2020, 1, 1));
    window.ShowButton->click();
    window.ConfirmEdit->setText("1");
    window.EraseButton->click();
    QCOMPARE(ui.errors(), QStringList());
    QCOMPARE(window.erased(), 1);
    const QString said = ui.messages().last();
    // Its copy in the second folder too.
    const QString earlierThere = m_second->path() + "/" + QFileInfo(earlier).fileName();
    QVERIFY(QFileInfo::exists(earlierThere));
    QVERIFY2(said.contains("These backups from before hold it too") &&
                 said.contains(QDir::toNativeSeparators(earlier)) &&
                 said.contains(QDir::toNativeSeparators(earlierThere)),
             qPrintable(said));
    // The copy made first is not one from before.
    QCOMPARE(said.count(QDir::toNativeSeparators(m_second->path() + "/")), 1);
    QCOMPARE(filesIn(backups()).size(), 2);
}

QTEST_MAIN(TestServerBackups)
#include "tst_serverbackups.moc"

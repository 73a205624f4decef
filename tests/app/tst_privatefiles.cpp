// What the program keeps in its data folder is its owner's alone: the folder
// 0700 and every file in it 0600, after a first start, a backup, a restore,
// an import and a damaged register set aside; files made readable by others
// before are closed at the next start; an export keeps the user's umask.
#include "privatefiles.h"
#include "runningprogram.h"
#include "safekeeping.h"
#include "scriptedinteraction.h"
#include "startup.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

using namespace corvane;
using corvane::test::ScriptedInteraction;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every entry of `folder`, itself included, that others may read or enter,
// with its mode.
QStringList openToOthers(const QString& folder)
{
    QStringList open;
    auto check = [&](const QString& path) {
        if (modeOf(path) & (S_IRWXG | S_IRWXO))
            open << QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 4, 8, QLatin1Char('0'));
    };
    check(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return open;
}

struct Finished {
    int code = -1;
    QString errors;
};

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void everyStepLeavesTheFolderPrivate_data();
    void everyStepLeavesTheFolderPrivate();
    void filesOpenToOthersAreClosedAtStart();
    void damagedRegisterSetAsideStaysPrivate();
    void exportKeepsTheUsersUmask();

private:
    Finished run(const QStringList& args);
    void firstStart();
    QString dataFolder() const { return m_appData->path() + QStringLiteral("/Brevant/Corvane"); }

    std::unique_ptr<QTemporaryDir> m_appData;
    QTemporaryDir m_settings;
};

void TestPrivateFiles::initTestCase()
{
    // The usual umask of a desktop account: what it would give, the program
    // must not.
    ::umask(022);
}

void TestPrivateFiles::init()
{
    m_appData = std::make_unique<QTemporaryDir>();
    QVERIFY(m_appData->isValid());
}

Finished TestPrivateFiles::run(const QStringList& args)
{
    QProcess program;
    program.setProcessEnvironment(test::programEnvironment(
        m_appData->path(), m_settings.path() + QStringLiteral("/Corvane.conf")));
    program.start(test::programPath(), args);
    Finished done;
    if (!program.waitForFinished(60000))
        return done;
    done.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    done.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return done;
}

// The real program's first start on an empty account, ended as a logout would.
void TestPrivateFiles::firstStart()
{
    auto program =
        test::startProgram(m_appData->path(), m_settings.path() + QStringLiteral("/Corvane.conf"));
    QVERIFY(program);
    ::kill(pid_t(program->processId()), SIGTERM);
    QVERIFY(program->waitForFinished(30000));
    QVERIFY(QFileInfo::exists(dataFolder() + QStringLiteral("/Database.mdb")));
}

void TestPrivateFiles::everyStepLeavesTheFolderPrivate_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("first start") << "start";
    QTest::newRow("backup") << "backup";
    QTest::newRow("restore") << "restore";
    QTest::newRow("import") << "import";
}

void TestPrivateFiles::everyStepLeavesTheFolderPrivate()
{
    QFETCH(QString, step);
    firstStart();
    const QString backup = dataFolder() + QStringLiteral("/Backups/By hand.mdb");
    QDir().mkpath(dataFolder() + QStringLiteral("/Backups"));
    if (step != QLatin1String("start")) {
        const Finished done = run({QStringLiteral("--backup"), backup});
        QVERIFY2(done.code == 0, qPrintable(done.errors));
    }
    if (step == QLatin1String("restore")) {
        const Finished done = run({QStringLiteral("--restore"), backup});
        QVERIFY2(done.code == 0, qPrintable(done.errors));
    }
    if (step == QLatin1String("import")) {
        const QString csv = m_settings.path() + QStringLiteral("/students.csv");
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Student ID,Last Name,First Name\nS1,Smith,Ann\n");
        file.close();
        const Finished done = run({QStringLiteral("--import"), QStringLiteral("students"), csv});
        QVERIFY2(done.code == 0, qPrintable(done.errors));
    }
    QCOMPARE(modeOf(dataFolder()), mode_t(0700));
    QCOMPARE(modeOf(dataFolder() + QStringLiteral("/Database.mdb")), mode_t(0600));
    QCOMPARE(openToOthers(dataFolder()), QStringList());
}

void TestPrivateFiles::filesOpenToOthersAreClosedAtStart()
{
    firstStart();
    const QString backups = dataFolder() + QStringLiteral("/Backups");
    const QString copy = backups + QStringLiteral("/Copied by hand.mdb");
    QDir().mkpath(backups);
    QVERIFY(QFile::copy(dataFolder() + QStringLiteral("/Database.mdb"), copy));
    for (const QString& path : {dataFolder(), backups})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    for (const QString& path : {dataFolder() + QStringLiteral("/Database.mdb"), copy})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    QVERIFY(!openToOthers(dataFolder()).isEmpty());

    // A command closes them before it reads the register, and says so in one
    // line of the folder's log, not in what it prints.
    const Finished done = run({QStringLiteral("--check")});
    QCOMPARE(done.code, 0);
    QCOMPARE(done.errors, QString());
    QCOMPARE(openToOthers(dataFolder()), QStringList());
    auto logged = [&] {
        QFile log(logPath(dataFolder()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    QString log = logged();
    QCOMPARE(log.count(QLatin1Char('\n')), 1);
    QVERIFY2(log.contains(QStringLiteral("Copied by hand.mdb")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Database.mdb")), qPrintable(log));
    // Nothing is left to say at the next start.
    run({QStringLiteral("--check")});
    QCOMPARE(logged(), log);

    // The window's start does the same.
    QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0640), 0);
    firstStart();
    QCOMPARE(openToOthers(dataFolder()), QStringList());
}

// The window's handling of a damaged register, in this process as the
// program has it after main() began.
void TestPrivateFiles::damagedRegisterSetAsideStaysPrivate()
{
    firstStart();
    keepNewFilesPrivate();
    // The other cases' programs inherit the usual umask again.
    struct Usual {
        ~Usual() { ::umask(022); }
    } usual;
    const QString database = dataFolder() + QStringLiteral("/Database.mdb");
    safekeeping::makeBackup(database, safekeeping::BackupKind::Manual);
    {
        QFile file(database);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(100, 'x')); // the header: no longer a database
    }
    qputenv("CORVANE_APPDATA", QFile::encodeName(m_appData->path()));
    ScriptedInteraction ui;
    ui.messageAnswers.push_back(MsgResult::Yes); // restore the newest good backup
    QVERIFY(startup::examineRegister(database));
    QVERIFY2(ui.messages().join('\n').contains(QStringLiteral("moved aside")),
             qPrintable(ui.messages().join('\n')));
    QVERIFY(safekeeping::checkDatabase(database).sound);
    QVERIFY(!QDir(dataFolder()).entryList({QStringLiteral("*damaged*")}).isEmpty());
    QCOMPARE(openToOthers(dataFolder()), QStringList());
}

void TestPrivateFiles::exportKeepsTheUsersUmask()
{
    firstStart();
    const QString csv = m_settings.path() + QStringLiteral("/students.csv");
    const QString pdf = m_settings.path() + QStringLiteral("/students.pdf");
    Finished done = run({QStringLiteral("--export"), QStringLiteral("students"), csv});
    QVERIFY2(done.code == 0, qPrintable(done.errors));
    done = run({QStringLiteral("--export-pdf"), QStringLiteral("1"), pdf});
    QVERIFY2(done.code == 0, qPrintable(done.errors));
    QCOMPARE(modeOf(csv), mode_t(0644));
    QCOMPARE(modeOf(pdf), mode_t(0644));
}

QTEST_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"

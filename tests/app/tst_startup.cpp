// Start-up keeping the register safe: one program per data folder, a lock
// left by a killed program, a first start in a new account, a damaged file
// (at start, or met later by a window), a file held by another program, a
// full disk, and the daily backup that must never stop the start.
#include "apperror.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "flatedit.h"
#include "form1.h"
#include "frmstudentinformation.h"
#include "guardianstab.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "runningprogram.h"
#include "safekeeping.h"
#include "scriptedinteraction.h"
#include "writerlock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

namespace {

struct StartFixture : ProgramFixture {
    // A register of `count` students, each with a long note so the file spans many pages.
    void prepare(int count)
    {
        createRegister();
        auto conn = Connection::open(db());
        conn->begin();
        for (int i = 0; i < count; ++i)
            conn->exec("INSERT INTO Students ([First Name], [Last Name], Notes) VALUES (?, ?, ?)",
                       {QString("Kid%1").arg(i, 3, 10, QChar('0')), QString("Family"),
                        QString(600, QChar('a' + i % 26))});
        conn->commit();
    }
    void addStudent(const QString& first)
    {
        Connection::open(db())->exec("INSERT INTO Students ([First Name]) VALUES (?)", {first});
    }
    QStringList asideFiles() const
    {
        return QDir(folder()).entryList({"Database.damaged-*.mdb"}, QDir::Files);
    }
    // `count` students; the first has three guardians, every other one two,
    // each link with a long relationship so that the links fill many pages,
    // the first student's on the first of them.
    void prepareFamilies(int count)
    {
        prepare(count);
        auto conn = Connection::open(db());
        conn->begin();
        auto link = [&](qint64 student, const QString& name, const QString& relationship) {
            conn->exec("INSERT INTO Guardians ([First Name], [Last Name], Notes) VALUES (?, ?, ?)",
                       {name, QString("Family"), QString(300, QChar('g'))});
            conn->exec("INSERT INTO [Students and Guardians] (StudentID, GuardianID, Relationship) "
                       "VALUES (?, ?, ?)",
                       {student, conn->lastInsertRowId(), relationship});
        };
        for (const char* name : {"Mum", "Dad", "Gran"})
            link(1, name, "Guardian of the first student");
        for (int i = 2; i <= count; ++i)
            for (int g = 0; g < 2; ++g)
                link(i, QString("Guardian%1-%2").arg(i).arg(g),
                     QString("Guardian of student %1, in case of need call first").arg(i));
        conn->commit();
    }
};

// Garbage over pages of one table or index, as a failing disk leaves them:
// "all" its pages, or only its "last leaf" (which holds its newest rows).
// The header and the structure stay, so the quick look at start passes.
void damagePagesOf(const QString& path, const QString& table, const QString& which)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        which == "all" ? "SELECT pageno FROM dbstat WHERE name = ?"
                       : "SELECT max(pageno) FROM dbstat WHERE name = ? AND pagetype = 'leaf'";
    QCOMPARE(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
    QList<qint64> pages;
    while (sqlite3_step(st) == SQLITE_ROW)
        pages << sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    QVERIFY2(!pages.isEmpty() && pages[0] > 1, qPrintable("no pages of " + table));
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    QByteArray bytes = readAll(path);
    const qint64 pageSize = 4096;
    for (qint64 page : pages)
        for (qint64 i = (page - 1) * pageSize; i < page * pageSize && i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 7) & 0xff);
    writeAll(path, bytes);
}

// A real file system of a few megabytes that can be filled to the last
// byte: a tmpfs mounted over a folder, taken away at the end.
struct SmallDisk {
    QString path;
    QString problem;
    SmallDisk(const QString& at, const QByteArray& size) : path(at)
    {
        const QByteArray options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options.constData()) !=
            0)
            problem = QString("a small tmpfs cannot be mounted on %1 (%2): this test fills a real "
                              "disk, which needs root and a sandbox that allows mount(2)")
                          .arg(at, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallDisk()
    {
        if (problem.isEmpty())
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Writes one file until the disk refuses a single byte more.
    void fill() const
    {
        const int fd = ::open(QFile::encodeName(path + "/filler").constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray chunk(65536, 'f');
        for (qsizetype size = chunk.size(); size > 0;) {
            if (::write(fd, chunk.constData(), size_t(size)) < 0) {
                QCOMPARE(errno, ENOSPC);
                size /= 2;
            }
        }
        ::close(fd);
    }
};

// The first name the student window shows.
QString studentShown(frmStudentInformation& window)
{
    return window.FlatEdit1[0]->text();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void secondStartSaysSoAndTouchesNothing();
    void secondStartBesideARunningProgram();
    void lockOfAKilledProgramIsTakenOver();
    void damagedFileAtStart_data();
    void damagedFileAtStart();
    void databaseInUseAtStart_data();
    void databaseInUseAtStart();
    void dailyBackupWhenDue();
    void dailyBackupAfterTheWindowIsShown();
    void failedDailyBackupSaysWhyInTheStatusLine_data();
    void failedDailyBackupSaysWhyInTheStatusLine();
    void closingDuringTheDailyBackup_data();
    void closingDuringTheDailyBackup();
    void firstStartInANewAccount_data();
    void firstStartInANewAccount();
    void damageMetLaterGoesAside_data();
    void damageMetLaterGoesAside();
    void fullDiskAtStart_data();
    void fullDiskAtStart();
    void heapGrowsIntoLargePages();
};

// Another copy of the program holds the data folder: one notice, and this
// start ends without opening, checking or backing up the register.
void TestStartup::secondStartSaysSoAndTouchesNothing()
{
    StartFixture fx;
    fx.prepare(3);
    InstanceLock other(fx.folder());
    QVERIFY(other.tryLock() == InstanceLock::Outcome::Taken);
    const QByteArray before = readAll(fx.db());
    const QDateTime changed = QFileInfo(fx.db()).lastModified();

    Form1 form;
    QVERIFY(!form.Form_Load());
    QVERIFY(applicationEnded());
    QCOMPARE(fx.ui.prompts.size(), 1);
    QCOMPARE(fx.ui.prompts[0].text, QString("Corvane is already running…"));
    QCOMPARE(fx.ui.prompts[0].title, QString("Corvane"));
    QVERIFY(fx.ui.prompts[0].buttons == MsgButtons::Ok);
    QVERIFY(DbConnection == nullptr);
    QVERIFY(!form.StudentRecord);
    QCOMPARE(readAll(fx.db()), before);
    QCOMPARE(QFileInfo(fx.db()).lastModified(), changed);
    QCOMPARE(QDir(fx.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"Corvane.lock", "Database.mdb"}));
}

// The same with the real program running on the folder.
void TestStartup::secondStartBesideARunningProgram()
{
    StartFixture fx;
    fx.prepare(3);
    auto program = startProgram(fx.appData.path(), fx.settingsFile());
    QVERIFY(program);
    Form1 form;
    const bool started = form.Form_Load();
    program->terminate();
    program->waitForFinished(30000);
    QVERIFY(!started);
    QCOMPARE(fx.ui.messages(), QStringList({"Corvane is already running…"}));
    QVERIFY(DbConnection == nullptr);
}

// A program killed outright leaves its lock file; the next start takes it
// over without a question.
void TestStartup::lockOfAKilledProgramIsTakenOver()
{
    StartFixture fx;
    fx.prepare(3);
    auto program = startProgram(fx.appData.path(), fx.settingsFile());
    QVERIFY(program);
    const QString lock = InstanceLock::pathFor(fx.folder());
    QCOMPARE(lockOwner(lock), program->processId());
    program->kill();
    QVERIFY(program->waitForFinished(30000));
    QVERIFY(QFile::exists(lock)); // left behind

    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY2(fx.ui.prompts.isEmpty(), qPrintable(fx.ui.messages().join('|')));
    QCOMPARE(listed(form), 3);
    QCOMPARE(lockOwner(lock), QCoreApplication::applicationPid());
}

void TestStartup::damagedFileAtStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withBackup");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("firstOfTheDay"); // else today's backup is made: no page read through
    for (const char* kind : {"zero bytes", "truncated", "not a database", "garbage pages",
                             "integrity check failing"}) {
        QTest::addRow("%s, restore the backup", kind) << kind << true << true << true;
        QTest::addRow("%s, start empty", kind) << kind << true << false << true;
    }
    for (const char* kind : {"zero bytes", "truncated", "not a database"})
        QTest::addRow("%s, later the same day", kind) << kind << true << true << false;
    QTest::newRow("no backup at all") << "truncated" << false << false << true;
}

// The file is named with what is wrong, moved aside byte for byte, and the
// user's choice opens: the newest good backup, or an empty register.
void TestStartup::damagedFileAtStart()
{
    QFETCH(QString, kind);
    QFETCH(bool, withBackup);
    QFETCH(bool, restore);
    QFETCH(bool, firstOfTheDay);
    StartFixture fx;
    fx.prepare(150);
    QDateTime made;
    if (withBackup) {
        // The first start of a day, the one that reads every page. A newer
        // backup that is itself damaged is passed over for the good one.
        const QDateTime now = QDateTime::currentDateTime();
        made =
            safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Manual, now.addDays(-3)).made;
        const safekeeping::BackupInfo newer =
            safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Manual,
                                    firstOfTheDay ? now.addDays(-2) : now.addSecs(-60));
        damage(newer.path, "not a database");
    }
    fx.addStudent("After the backup");
    damage(fx.db(), kind);
    const QByteArray damaged = readAll(fx.db());

    fx.ui.messageAnswers = {restore ? MsgResult::Yes : MsgResult::No};
    Form1 form;
    QVERIFY(form.Form_Load());
    // Damage the look at the header and structure cannot see is found by
    // the day's backup, which reads every page once the list is shown.
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(!fx.ui.messages().isEmpty() && !form.dailyBackupRunning(), 60000);
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages().size(), 1);
    const Prompt& told = fx.ui.prompts[0];
    QVERIFY2(told.text.startsWith("The register file " + QDir::toNativeSeparators(fx.db()) +
                                  " is damaged: "),
             qPrintable(told.text));
    QVERIFY(told.icon == MsgIcon::Warning);

    // Moved aside unchanged, never deleted or written over.
    const QStringList aside = fx.asideFiles();
    QCOMPARE(aside.size(), 1);
    QVERIFY2(told.text.contains("moved aside unchanged as " +
                                QDir::toNativeSeparators(fx.folder() + "/" + aside[0])),
             qPrintable(told.text));
    QCOMPARE(readAll(fx.folder() + "/" + aside[0]), damaged);

    if (withBackup) {
        QVERIFY(told.buttons == MsgButtons::YesNo);
        QVERIFY2(told.text.contains("(150 students, 0 guardians, 0 entries)"),
                 qPrintable(told.text));
        QVERIFY2(told.text.contains(made.toString("HH:mm")), qPrintable(told.text));
    } else {
        QVERIFY(told.buttons == MsgButtons::Ok);
        QVERIFY2(told.text.contains("There is no good backup"), qPrintable(told.text));
    }
    QCOMPARE(listed(form), restore ? 150 : 0);
    QVERIFY(safekeeping::checkDatabase(fx.db()).sound);
}

void TestStartup::databaseInUseAtStart_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("retry once it is free") << true;
    QTest::newRow("cancel") << false;
}

// Another program holds the file locked: the message says it is in use (not
// damaged, not foreign), Retry tries again, Cancel ends the start; the file
// stays where it is.
void TestStartup::databaseInUseAtStart()
{
    QFETCH(bool, retry);
    StartFixture fx;
    fx.prepare(3);
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(fx.db().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other,
                          "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                          "UPDATE Students SET City = City; COMMIT;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);

    // The user answers the first question after the other program let go.
    struct Answering : ScriptedInteraction {
        sqlite3** other = nullptr;
        bool retry = false;
        MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                             MsgIcon icon) override
        {
            ScriptedInteraction::messageBox(text, title, buttons, icon);
            if (buttons != MsgButtons::RetryCancel)
                return MsgResult::Ok;
            if (retry && *other) {
                sqlite3_close(*other);
                *other = nullptr;
            }
            return retry ? MsgResult::Retry : MsgResult::Cancel;
        }
    };
    fx.ui.clear();
    Answering ui;
    ui.other = &other;
    ui.retry = retry;

    Form1 form;
    const bool started = form.Form_Load();
    if (other)
        sqlite3_close(other);
    QVERIFY2(ui.errors().isEmpty(), qPrintable(ui.errors().join("\n")));
    QCOMPARE(ui.prompts.size(), 1);
    QVERIFY2(ui.prompts[0].text.contains("in use by another program"),
             qPrintable(ui.prompts[0].text));
    QVERIFY(ui.prompts[0].buttons == MsgButtons::RetryCancel);
    QVERIFY(fx.asideFiles().isEmpty());
    QCOMPARE(started, retry);
    if (retry) {
        QCOMPARE(listed(form), 3);
    } else {
        QVERIFY(applicationEnded());
        QVERIFY(DbConnection == nullptr);
    }
}

void TestStartup::dailyBackupWhenDue()
{
    StartFixture fx;
    fx.prepare(4);
    {
        Form1 form;
        QVERIFY(form.Form_Load());
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.dailyBackupRunning() && fx.backups().size() == 1, 60000);
        QCOMPARE(form.StatusLine->text(),
                 "Today's backup of the register was made and checked: " +
                     QDir::toNativeSeparators(fx.folder() + "/Backups/" + fx.backups()[0]));
    }
    QVERIFY(fx.ui.prompts.isEmpty());
    // The next start on the same day finds it made, and has nothing to say.
    releaseCachedRows();
    DbConnection.reset();
    Form1 again;
    QVERIFY(again.Form_Load());
    again.show();
    QTest::qWait(50);
    QVERIFY(!again.dailyBackupRunning());
    QCOMPARE(again.StatusLine->text(), QString());
    QCOMPARE(fx.backups().size(), 1);
}

// A file the daily backup waits on (CORVANE_TEST_PAUSE_BACKUP) while its
// first pages are written, and the unfinished files in the Backups folder.
struct PausedBackup {
    QString mark;
    explicit PausedBackup(const QString& folder) : mark(folder + "/backup-paused")
    {
        qputenv("CORVANE_TEST_PAUSE_BACKUP", mark.toUtf8());
    }
    ~PausedBackup()
    {
        qunsetenv("CORVANE_TEST_PAUSE_BACKUP");
        QFile::remove(mark);
    }
    PausedBackup(const PausedBackup&) = delete;
    PausedBackup& operator=(const PausedBackup&) = delete;
};

QStringList unfinishedIn(const QString& folder)
{
    return QDir(folder).entryList({"*.part*"}, QDir::Files);
}

// The files this process has mapped into its memory.
QStringList mappedFiles()
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0)
            files << QString::fromUtf8(line.mid(at));
    }
    return files;
}

// The window is shown, and answers, while the day's backup is still being
// copied; its result comes into the status line when it ends.
void TestStartup::dailyBackupAfterTheWindowIsShown()
{
    StartFixture fx;
    fx.prepare(300);
    const PausedBackup paused(fx.appData.path());
    Form1 form;
    QVERIFY(form.Form_Load());
    QCOMPARE(listed(form), 300);
    // Nothing is copied before the window is shown.
    QVERIFY(!QFile::exists(paused.mark));
    QVERIFY(!form.dailyBackupRunning());
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(paused.mark), 60000);
    // Under way: the list is there, the copy unfinished, no backup yet.
    QVERIFY(form.isVisible());
    QVERIFY(form.dailyBackupRunning());
    QCOMPARE(form.StatusLine->text(), QString("Making today's backup of the register…"));
    QVERIFY(fx.backups().filter(QRegularExpression("\\.mdb$")).isEmpty());
    QCOMPARE(unfinishedIn(fx.folder() + "/Backups").size(), 1);
    // The copy reads the register without mapping it into memory, where its
    // pages would join those of the list.
    const QStringList mapped = mappedFiles();
    QVERIFY(!mapped.isEmpty()); // the program's own libraries at least
    QVERIFY2(!mapped.contains(QFileInfo(fx.db()).canonicalFilePath()),
             "the backup maps the register");
    // The window answers meanwhile: a search narrows the list.
    form.SearchBox->setText("Kid001");
    QTRY_COMPARE(listed(form), 1);

    QVERIFY(QFile::remove(paused.mark));
    QTRY_VERIFY_WITH_TIMEOUT(!form.dailyBackupRunning(), 60000);
    QCOMPARE(fx.backups().size(), 1);
    const QString made = fx.folder() + "/Backups/" + fx.backups()[0];
    QVERIFY2(made.endsWith("-daily.mdb"), qPrintable(made));
    QCOMPARE(form.StatusLine->text(), "Today's backup of the register was made and checked: " +
                                          QDir::toNativeSeparators(made));
    QCOMPARE(safekeeping::countRows(made).students, 300);
    QVERIFY(fx.ui.prompts.isEmpty());
}

void TestStartup::failedDailyBackupSaysWhyInTheStatusLine_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no room on the disk") << "disk full"
                                         << "there is not enough room on the disk";
    QTest::newRow("the Backups folder cannot be made") << "Backups is a file"
                                                       << "/Backups cannot be made";
    QTest::newRow("an import holds the writer lock all the while")
        << "writer lock held"
        << "The register was being changed by another Corvane (process";
}

// The backup fails after the window is shown: no message box over the list,
// the reason in the status line, no backup and nothing unfinished left.
void TestStartup::failedDailyBackupSaysWhyInTheStatusLine()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    StartFixture fx;
    fx.prepare(4);
    std::unique_ptr<WriterLock> importing;
    if (cause == "disk full") {
        safekeeping::setFreeSpaceSource([](const QString&) { return qint64(0); });
    } else if (cause == "Backups is a file") {
        writeAll(fx.folder() + "/Backups", "not a folder");
    } else {
        qputenv("CORVANE_TEST_WRITER_WAIT_MS", "300");
        importing = std::make_unique<WriterLock>(fx.folder());
        QVERIFY(importing->take() == WriterLock::Outcome::Taken);
    }
    Form1 form;
    QVERIFY(form.Form_Load());
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(!form.StatusLine->text().isEmpty() && !form.dailyBackupRunning(),
                             60000);
    qunsetenv("CORVANE_TEST_WRITER_WAIT_MS");
    const QString line = form.StatusLine->text();
    QVERIFY2(line.startsWith("Today's backup of the register could not be made: "),
             qPrintable(line));
    QVERIFY2(line.count("could not be made") == 1, qPrintable(line));
    QVERIFY2(line.contains(reason), qPrintable(line));
    QVERIFY2(line.endsWith("File \u25B8 Back Up Now\u2026 makes one at once."), qPrintable(line));
    QVERIFY2(fx.ui.prompts.isEmpty(), qPrintable(fx.ui.messages().join("\n")));
    QCOMPARE(listed(form), 4);
    if (cause != "Backups is a file") {
        QVERIFY(fx.backups().isEmpty());
        QVERIFY(unfinishedIn(fx.folder() + "/Backups").isEmpty());
    }
    QVERIFY(safekeeping::checkDatabase(fx.db()).sound);
}

void TestStartup::closingDuringTheDailyBackup_data()
{
    QTest::addColumn<bool>("realProgram"); // else the window of this process
    QTest::newRow("the window closed") << false;
    QTest::newRow("the program ended by a logout (SIGTERM)") << true;
}

// Closing while the backup is still being copied: it stops, its unfinished
// file goes, no backup is left half made, and the register is as it was.
void TestStartup::closingDuringTheDailyBackup()
{
    QFETCH(bool, realProgram);
    StartFixture fx;
    fx.prepare(300);
    const PausedBackup paused(fx.appData.path());
    const QString backups = fx.folder() + "/Backups";
    if (realProgram) {
        auto program = startProgram(fx.appData.path(), fx.settingsFile());
        QVERIFY(program);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(paused.mark), 60000);
        QCOMPARE(unfinishedIn(backups).size(), 1);
        QCOMPARE(::kill(pid_t(program->processId()), SIGTERM), 0);
        QVERIFY(program->waitForFinished(30000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        QVERIFY(!QFile::exists(InstanceLock::pathFor(fx.folder())));
    } else {
        Form1 form;
        QVERIFY(form.Form_Load());
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(paused.mark), 60000);
        QCOMPARE(unfinishedIn(backups).size(), 1);
        QVERIFY(form.close());
        QVERIFY(!form.dailyBackupRunning());
    }
    QCOMPARE(unfinishedIn(backups), QStringList());
    QCOMPARE(fx.backups(), QStringList());
    QVERIFY(!QFile::exists(WriterLock::pathFor(fx.folder())));
    releaseCachedRows();
    DbConnection.reset();
    QVERIFY(safekeeping::checkDatabase(fx.db()).sound);
    QCOMPARE(safekeeping::countRows(fx.db()).students, 300);
}

void TestStartup::firstStartInANewAccount_data()
{
    QTest::addColumn<bool>("realProgram");
    QTest::newRow("the program itself") << true;
    QTest::newRow("start-up in this process") << false;
}

// A brand-new account has no ~/.local/share: the first start makes the whole
// path of the data folder, says nothing, and opens an empty register there.
void TestStartup::firstStartInANewAccount()
{
    QFETCH(bool, realProgram);
    StartFixture fx;
    QTemporaryDir home;
    const QString folder = home.path() + "/.local/share/Brevant/Corvane";
    const QByteArray oldHome = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
    if (realProgram) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("CORVANE_APPDATA");
        environment.remove("CORVANE_SETTINGS_FILE");
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", "");
        environment.insert("XDG_CONFIG_HOME", "");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(programPath(), {});
        QVERIFY(program.waitForStarted(30000));
        // A message at start would wait for an answer, and the list with it:
        // the register is there once the list has been read from it.
        QDeadlineTimer deadline(60000);
        while (!(QFile::exists(folder + "/Database.mdb") && QFile::exists(folder + "/Backups")) &&
               !deadline.hasExpired() && program.state() == QProcess::Running)
            QTest::qWait(50);
        const bool running = program.state() == QProcess::Running;
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QVERIFY2(running, "the program ended at its first start");
        QVERIFY2(QFile::exists(folder + "/Database.mdb"),
                 qPrintable("no register was made in " + folder));
    } else {
        qunsetenv("CORVANE_APPDATA");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", "");
        QCOMPARE(env::dataFolder(), folder);
        Form1 form;
        QVERIFY(form.Form_Load());
        QVERIFY2(fx.ui.prompts.isEmpty(), qPrintable(fx.ui.messages().join("\n")));
        QCOMPARE(listed(form), 0);
        QCOMPARE(lockOwner(InstanceLock::pathFor(folder)), QCoreApplication::applicationPid());
        releaseCachedRows();
        DbConnection.reset();
        releaseInstanceLock();
    }
    QVERIFY(safekeeping::checkDatabase(folder + "/Database.mdb").sound);
    QCOMPARE(safekeeping::countRows(folder + "/Database.mdb").students, 0);
}

void TestStartup::damageMetLaterGoesAside_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("damaged"); // the table whose pages are spoilt
    QTest::addColumn<QString>("pages");   // "all" of them, or its "last leaf"
    QTest::addColumn<bool>("restore");
    QTest::newRow("opening a student reads its guardians, restore the backup") << "open the student"
                                                                               << "Guardians"
                                                                               << "all" << true;
    QTest::newRow("opening a student reads its guardians, start empty") << "open the student"
                                                                        << "Guardians"
                                                                        << "all" << false;
    QTest::newRow("taking a guardian off the list writes, restore the backup")
        << "delete a guardian"
        << "Students and Guardians"
        << "last leaf" << true;
    QTest::newRow("Back Up Now copies every page, restore the backup") << "back up now"
                                                                       << "Guardians"
                                                                       << "all" << true;
}

// Damage that the quick look at start does not see (today's backup is made,
// so the start reads no more than the structure) is met later by a window,
// reading or writing. It is never an empty list or an error box: writing
// stops, the user is told the file is damaged, it goes aside unchanged, and
// the newest good backup is offered; the list then opens on the choice.
void TestStartup::damageMetLaterGoesAside()
{
    QFETCH(QString, action);
    QFETCH(QString, damaged);
    QFETCH(QString, pages);
    QFETCH(bool, restore);
    StartFixture fx;
    fx.prepareFamilies(150);
    const QDateTime made = safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Manual,
                                                   QDateTime::currentDateTime().addSecs(-600))
                               .made;
    damagePagesOf(fx.db(), damaged, pages);
    const QByteArray spoilt = readAll(fx.db());
    QVERIFY(safekeeping::checkDatabase(fx.db(), safekeeping::CheckDepth::Quick).sound);
    QVERIFY(!safekeeping::checkDatabase(fx.db()).sound);

    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY2(fx.ui.prompts.isEmpty(), qPrintable(fx.ui.messages().join("\n")));
    QCOMPARE(listed(form), 150);

    int guardiansShown = -1;
    bool closedByItself = false;
    if (action == "back up now") {
        fx.ui.messageAnswers = {restore ? MsgResult::Yes : MsgResult::No};
        form.mnuFileBackUp->trigger();
    } else {
        const bool deleting = action == "delete a guardian";
        fx.ui.messageAnswers = {restore ? MsgResult::Yes : MsgResult::No};
        if (deleting)
            fx.ui.messageAnswers.push_front(MsgResult::Yes); // "Are you sure…?"
        fx.ui.modalHandlers.push_back([&](QWidget* w) {
            auto* student = qobject_cast<frmStudentInformation*>(w);
            QVERIFY(student);
            if (deleting) {
                QCOMPARE(studentShown(*student), QString("Kid000"));
                guardiansShown = student->GuardianTab->GuardianRows->recordCount();
                student->GuardianTab->PushButton7->click();
            }
            QApplication::processEvents();
            closedByItself = !student->isVisible();
        });
        form.PushButton2_Click(); // "Edit" on the first student
    }

    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QStringList messages = fx.ui.messages();
    if (action == "delete a guardian") {
        QCOMPARE(guardiansShown, 3);
        QCOMPARE(messages.value(0), QString("Are you sure you want to delete this guardian?"));
        messages.removeFirst();
    }
    QCOMPARE(messages.size(), 1);
    const Prompt& told = fx.ui.prompts.last();
    QCOMPARE(told.text, messages[0]);
    QVERIFY2(told.text.startsWith("The register file " + QDir::toNativeSeparators(fx.db()) +
                                  " is damaged: "),
             qPrintable(told.text));
    QVERIFY(told.buttons == MsgButtons::YesNo);
    QVERIFY2(told.text.contains("(150 students, 301 guardians, 0 entries)"), qPrintable(told.text));
    QVERIFY2(told.text.contains(made.toString("HH:mm")), qPrintable(told.text));
    if (action != "back up now")
        QVERIFY2(closedByItself, "the student window of the damaged file stayed open");

    // Kept aside byte for byte, and what was chosen is open and sound.
    const QStringList aside = fx.asideFiles();
    QCOMPARE(aside.size(), 1);
    QVERIFY2(told.text.contains("moved aside unchanged as " +
                                QDir::toNativeSeparators(fx.folder() + "/" + aside[0])),
             qPrintable(told.text));
    QCOMPARE(readAll(fx.folder() + "/" + aside[0]), spoilt);
    QCOMPARE(listed(form), restore ? 150 : 0);
    QVERIFY(DbConnection && !DbConnection->isReadOnly());
    QCOMPARE(DbConnection->scalar("PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(DbConnection
                 ->scalar("SELECT count(*) FROM [Students and Guardians] WHERE "
                          "StudentID = 1")
                 .toInt(),
             restore ? 3 : 0);
    // Work goes on: the register can be written again.
    fx.ui.clear();
    form.PushButton1_Click(); // "New", closed without saving
    QVERIFY2(fx.ui.messages().isEmpty(), qPrintable(fx.ui.messages().join("\n")));
}

void TestStartup::fullDiskAtStart_data()
{
    QTest::addColumn<bool>("staleLock");
    QTest::addColumn<bool>("logWithCommits"); // the last student only in SQLite's log
    QTest::newRow("the first start of the day") << false << false;
    QTest::newRow("a lock left by a killed program") << true << false;
    QTest::newRow("the last save still in the log") << false << true;
}

// The disk that holds a sound register of 1,000 students is full: the start
// says so plainly, once, and opens the whole register for reading; nothing
// calls it damaged or moves it, and a student opens. A lock that a killed
// program left, which cannot be taken over on the full disk, is no running
// program.
void TestStartup::fullDiskAtStart()
{
    QFETCH(bool, staleLock);
    QFETCH(bool, logWithCommits);
    StartFixture fx;
    const SmallDisk disk(fx.appData.path(), "24m");
    if (!disk.problem.isEmpty())
        QFAIL(qPrintable(disk.problem));
    fx.prepare(1000);
    if (logWithCommits) {
        // A program that ended without its last checkpoint: one more
        // student is in the log only, which reading the file alone would miss.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(fx.db().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        QCOMPARE(sqlite3_exec(db, "INSERT INTO Students ([First Name]) VALUES ('Last Saved')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        QVERIFY(QFileInfo(fx.db() + "-wal").size() > 0);
    }
    if (staleLock) {
        // Today's backup is made: the killed program only read.
        safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Manual,
                                QDateTime::currentDateTime().addSecs(-600));
        auto program = startProgram(fx.appData.path(), fx.settingsFile());
        QVERIFY(program);
        program->kill();
        QVERIFY(program->waitForFinished(30000));
        QVERIFY(QFile::exists(InstanceLock::pathFor(fx.folder())));
    }
    const QByteArray before = readAll(fx.db());
    disk.fill();
    QVERIFY(safekeeping::diskIsFull(fx.folder()));

    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages().size(), 1);
    QVERIFY2(fx.ui.messages()[0].startsWith("The disk that holds the register " +
                                            QDir::toNativeSeparators(fx.db()) + " is full"),
             qPrintable(fx.ui.messages()[0]));
    QVERIFY(fx.ui.prompts[0].icon == MsgIcon::Warning);
    QCOMPARE(listed(form), logWithCommits ? 1001 : 1000);
    QVERIFY(DbConnection->isReadOnly());
    QCOMPARE(form.windowTitle(), QString("Corvane (read-only)"));
    QVERIFY(fx.asideFiles().isEmpty());

    // Edit opens the student; its save is refused in plain words.
    fx.ui.clear();
    QString shown;
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QVERIFY(student);
        shown = studentShown(*student);
        student->PushButton2->click(); // "Save and Exit"
    });
    form.PushButton2_Click();
    QCOMPARE(shown, QString("Kid000"));
    QCOMPARE(fx.ui.messages(), QStringList{readOnlyChangeMessage()});

    releaseCachedRows();
    form.DataGrid1->setRecordset(nullptr);
    form.StudentRecord.reset();
    DbConnection.reset();
    QCOMPARE(readAll(fx.db()), before);
}

// The register is read into the program's main heap; a heap of small pages
// costs a large register a third of its start-up in page faults. The real
// program's heap is marked for large pages ("hg" among its flags) before it
// grows.
void TestStartup::heapGrowsIntoLargePages()
{
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        QSKIP("This kernel has no transparent large pages.");
    StartFixture fx;
    fx.prepare(3);
    auto program = startProgram(fx.appData.path(), fx.settingsFile());
    QVERIFY(program);
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(program->processId()));
    QVERIFY(smaps.open(QIODevice::ReadOnly));
    const QString maps = QString::fromLatin1(smaps.readAll());
    program->terminate();
    program->waitForFinished(30000);
    // Each mapping's lines run from its address line to its VmFlags line.
    QStringList heapFlags;
    bool inHeap = false;
    for (const QString& line : maps.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1String("[heap]")))
            inHeap = true;
        else if (inHeap && line.startsWith(QLatin1String("VmFlags:"))) {
            heapFlags << line;
            inHeap = false;
        }
    }
    QVERIFY2(!heapFlags.isEmpty(), "the program has no [heap] mapping");
    const bool large = std::any_of(heapFlags.begin(), heapFlags.end(), [](const QString& flags) {
        return flags.split(QLatin1Char(' ')).contains(QLatin1String("hg"));
    });
    QVERIFY2(large, qPrintable(heapFlags.join(QLatin1String(" | "))));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

// Start-up keeping the register safe: one program per data folder, a lock
// left by a killed program, a damaged file, a file held by another program,
// and the daily backup that must never stop the start.
#include "apperror.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "form1.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "runningprogram.h"
#include "safekeeping.h"
#include "scriptedinteraction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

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
};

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
    void failedDailyBackupWarnsOnceAndTheListOpens();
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
    QTest::addColumn<bool>("firstOfTheDay"); // else today's backup is made: a quick look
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
    }
    QCOMPARE(fx.backups().size(), 1);
    QVERIFY(fx.ui.prompts.isEmpty());
    // The next start on the same day finds it made.
    releaseCachedRows();
    DbConnection.reset();
    Form1 again;
    QVERIFY(again.Form_Load());
    QCOMPARE(fx.backups().size(), 1);
}

// No room for the backup: one warning, no backup, and the list opens as always.
void TestStartup::failedDailyBackupWarnsOnceAndTheListOpens()
{
    StartFixture fx;
    fx.prepare(4);
    safekeeping::setFreeSpaceSource([](const QString&) { return qint64(0); });
    Form1 form;
    QVERIFY(form.Form_Load());
    QCOMPARE(fx.ui.messages().size(), 1);
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QVERIFY(fx.ui.prompts[0].icon == MsgIcon::Warning);
    QVERIFY2(fx.ui.prompts[0].text.startsWith("Today's backup of the register could not be made"),
             qPrintable(fx.ui.prompts[0].text));
    QVERIFY(fx.backups().isEmpty());
    QCOMPARE(listed(form), 4);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

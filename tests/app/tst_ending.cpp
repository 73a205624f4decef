// A logout or shutdown (SIGTERM, SIGHUP) ends the running program as Exit
// does: exit status 0, the register closed cleanly, the lock let go.
#include "instancelock.h"
#include "moddatabase.h"
#include "runningprogram.h"
#include "safekeeping.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace corvane;
using namespace corvane::test;

class TestEnding : public QObject {
    Q_OBJECT

private slots:
    void signalEndsLikeExit_data();
    void signalEndsLikeExit();
};

void TestEnding::signalEndsLikeExit_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("settled"); // the main window is up, not still starting
    QTest::newRow("SIGTERM") << int(SIGTERM) << true;
    QTest::newRow("SIGHUP") << int(SIGHUP) << true;
    QTest::newRow("SIGTERM while starting") << int(SIGTERM) << false;
}

void TestEnding::signalEndsLikeExit()
{
    QFETCH(int, signal);
    QFETCH(bool, settled);
    QTemporaryDir appData;
    QTemporaryDir settings;
    const QString folder = appData.path() + "/Brevant/Corvane";
    const QString db = folder + "/Database.mdb";
    QDir().mkpath(folder);
    createDatabaseFile(db);

    auto program = startProgram(appData.path(), settings.path() + "/settings.ini");
    QVERIFY(program);
    if (settled) {
        // The daily backup is the last thing start-up writes before the list.
        QDeadlineTimer deadline(60000);
        while (QDir(folder + "/Backups").isEmpty() && !deadline.hasExpired())
            QTest::qWait(20);
        QTest::qWait(300);
    }
    QCOMPARE(::kill(pid_t(program->processId()), signal), 0);
    QVERIFY(program->waitForFinished(30000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QVERIFY(!QFile::exists(InstanceLock::pathFor(folder)));
    // Closed cleanly: no log of unfinished writes left beside the file.
    QVERIFY(!QFile::exists(db + "-wal"));
    QVERIFY(safekeeping::checkDatabase(db).sound);
}

QTEST_MAIN(TestEnding)
#include "tst_ending.moc"

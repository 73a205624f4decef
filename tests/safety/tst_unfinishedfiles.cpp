// Files of processes that write at once or are killed mid-write: backups
// made by two processes in the same minute each keep a name of their own,
// and what a killed process left unfinished is removed by the next start or
// command, while the unfinished file of a process that still runs is never
// touched.
#include "connection.h"
#include "moddatabase.h"
#include "progress.h"
#include "safekeeping.h"
#include "sheetfile.h"
#include "unfinishedfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <memory>

using namespace corvane;

namespace {

// A register large enough that its copy takes a while.
QString makeRegister(const QTemporaryDir& dir, int students)
{
    const QString path = dir.path() + "/Database.mdb";
    createDatabaseFile(path);
    auto conn = Connection::open(path);
    conn->begin();
    for (int i = 0; i < students; ++i)
        conn->exec("INSERT INTO Students ([Last Name], [First Name], Notes) VALUES (?, ?, ?)",
                   {QString("Family%1").arg(i), QString("Kid"), QString(400, QChar('n'))});
    conn->commit();
    return path;
}

std::unique_ptr<QProcess> startWriter(const QStringList& args)
{
    auto writer = std::make_unique<QProcess>();
    writer->setProgram(QStringLiteral(CORVANE_SAFETY_WRITER));
    writer->setArguments(args);
    writer->start();
    if (!writer->waitForStarted(10000))
        qFatal("the writer did not start: %s", qPrintable(writer->errorString()));
    return writer;
}

// Waits until the writer says it stalled; false when it ended instead.
bool waitUntilStalled(QProcess& writer)
{
    QByteArray said;
    const QDeadlineTimer deadline(60000);
    while (!said.contains("stalled\n")) {
        if (deadline.hasExpired() || !writer.waitForReadyRead(100)) {
            if (writer.state() != QProcess::Running || deadline.hasExpired())
                return false;
            continue;
        }
        said += writer.readAllStandardOutput();
    }
    return true;
}

// Unfinished files under `folder` (and its Backups folder), by name.
QStringList unfinishedIn(const QString& folder)
{
    QStringList found;
    for (const QString& sub : {QString(), QStringLiteral("/Backups")})
        for (const QString& name : QDir(folder + sub).entryList({"*.part*"}, QDir::Files))
            found << name;
    return found;
}

} // namespace

class TestUnfinishedFiles : public QObject {
    Q_OBJECT

private slots:
    void backupsOfTwoProcessesAtOnceAreAllKept();
    void aKilledWritersFileGoesOnlyOnceItHasEnded_data();
    void aKilledWritersFileGoesOnlyOnceItHasEnded();
};

// Two processes backing up the same register in the same minute, again and
// again: each copy keeps a name of its own, neither disturbs the other's
// copy in progress, and every copy is sound.
void TestUnfinishedFiles::backupsOfTwoProcessesAtOnceAreAllKept()
{
    QTemporaryDir dir;
    const QString path = makeRegister(dir, 1500);
    const safekeeping::RowCounts counts = safekeeping::countRows(path);
    constexpr int kEach = 12;
    auto first = startWriter({"backups", path, QString::number(kEach)});
    auto second = startWriter({"backups", path, QString::number(kEach)});
    QStringList made;
    for (QProcess* writer : {first.get(), second.get()}) {
        QVERIFY(writer->waitForFinished(240000));
        const QString errors = QString::fromLocal8Bit(writer->readAllStandardError());
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
        made +=
            QString::fromLocal8Bit(writer->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    QCOMPARE(made.size(), 2 * kEach);
    QCOMPARE(QSet<QString>(made.begin(), made.end()).size(), 2 * kEach);
    for (const QString& backup : made) {
        QVERIFY2(QFile::exists(backup), qPrintable(backup));
        QVERIFY2(safekeeping::checkDatabase(backup).sound, qPrintable(backup));
        QCOMPARE(safekeeping::countRows(backup), counts);
    }
    QCOMPARE(unfinishedIn(dir.path()), QStringList());
}

void TestUnfinishedFiles::aKilledWritersFileGoesOnlyOnceItHasEnded_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("a backup") << "backup";
    QTest::newRow("a restore") << "restore";
    QTest::newRow("a spreadsheet export") << "export";
}

// The writer stops with its unfinished file there. While it runs, what the
// next start or command does (and, for an export, the next export to that
// file) leaves the file alone; once the writer is killed, the same removes
// it, and only it.
void TestUnfinishedFiles::aKilledWritersFileGoesOnlyOnceItHasEnded()
{
    QFETCH(QString, work);
    QTemporaryDir dir;
    QTemporaryDir out;
    const QString path = makeRegister(dir, 3000);
    const QString backup = safekeeping::makeBackup(path, safekeeping::BackupKind::Manual,
                                                   QDateTime(QDate(2026, 1, 1), QTime(8, 0)))
                               .path;
    const QString sheet = out.path() + "/list.csv";
    const QString file = work == "restore" ? backup : sheet;
    // A file of the user's own that only looks unfinished.
    QFile mine(out.path() + "/notes.4242.part");
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.close();

    auto writer = startWriter({"stall", work, path, file});
    QVERIFY2(waitUntilStalled(*writer), writer->readAllStandardError().constData());
    const qint64 pid = writer->processId();
    const QStringList unfinished =
        work == "export" ? QDir(out.path()).entryList({"list.csv.*.part"}, QDir::Files)
                         : unfinishedIn(dir.path());
    QCOMPARE(unfinished.size(), 1);
    QVERIFY2(unfinished.first().endsWith(QString(".%1.part").arg(pid)),
             qPrintable(unfinished.first()));
    const auto stillThere = [&] {
        return work == "export" ? QFile::exists(out.path() + "/" + unfinished.first())
                                : unfinishedIn(dir.path()).contains(unfinished.first());
    };
    // What the next start, command or export does.
    const auto next = [&] {
        if (work == "export") {
            Sheet rows;
            rows.columns = {{QStringLiteral("Last Name")}};
            rows.rows.push_back({QStringLiteral("Next")});
            QVERIFY(writeSheetFile(rows, sheet, noProgress()));
        } else {
            safekeeping::removeUnfinishedFiles(path);
        }
    };

    next();
    QVERIFY2(stillThere(), "the file of a running writer was removed");
    writer->kill();
    QVERIFY(writer->waitForFinished(10000));
    QVERIFY(stillThere()); // a kill leaves it behind
    next();
    QVERIFY2(!stillThere(), qPrintable(unfinished.first()));
    QCOMPARE(unfinishedIn(dir.path()), QStringList());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
             work == "export" ? QStringList({"list.csv", "notes.4242.part"})
                              : QStringList{"notes.4242.part"});
    // The register itself was never touched by the restore that was stopped.
    QVERIFY(safekeeping::checkDatabase(path).sound);
    QCOMPARE(safekeeping::countRows(path).students, 3000);
}

QTEST_GUILESS_MAIN(TestUnfinishedFiles)
#include "tst_unfinishedfiles.moc"

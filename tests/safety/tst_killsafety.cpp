// A writer killed (SIGKILL) at random moments, many times over: the register
// must pass the integrity check after every kill, and every record must be
// wholly there or wholly absent. The same for an upgrade and for a backup
// interrupted by a kill. CORVANE_KILL_RUNS sets the number of kills of each
// test (50 when unset); the seed of each test is printed so a failure can be
// repeated with CORVANE_KILL_SEED.
#include "apperror.h"
#include "connection.h"
#include "moddatabase.h"
#include "records.h"
#include "safekeeping.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <sqlite3.h>

using namespace corvane;
using namespace corvane::safety;

namespace {

int runs()
{
    const int n = qEnvironmentVariableIntValue("CORVANE_KILL_RUNS");
    return n > 0 ? n : 50;
}

QRandomGenerator seeded(const char* test)
{
    bool given = false;
    quint32 seed = quint32(qEnvironmentVariableIntValue("CORVANE_KILL_SEED", &given));
    if (!given)
        seed = QRandomGenerator::global()->generate();
    qInfo("%s: seed %u, %d runs", test, seed, runs());
    return QRandomGenerator(seed);
}

// Starts the writer, lets it work for `ms` milliseconds, kills it. Returns
// what it printed up to the kill.
QByteArray runAndKill(const QStringList& args, int ms)
{
    QProcess writer;
    writer.setProgram(QStringLiteral(CORVANE_SAFETY_WRITER));
    writer.setArguments(args);
    writer.start();
    if (!writer.waitForStarted(10000))
        qFatal("the writer did not start: %s", qPrintable(writer.errorString()));
    QThread::msleep(ms);
    writer.kill(); // SIGKILL: no clean-up of any kind
    writer.waitForFinished(10000);
    const QByteArray err = writer.readAllStandardError();
    if (!err.isEmpty() && writer.exitStatus() == QProcess::NormalExit)
        qWarning("writer: %s", err.constData());
    return writer.readAllStandardOutput();
}

// The last record number the writer reported committed, or -1.
int lastReported(const QByteArray& output)
{
    int last = -1;
    for (const QByteArray& line : output.split('\n'))
        if (!line.isEmpty() && line != "ready") {
            bool ok = false;
            const int n = line.toInt(&ok);
            if (ok)
                last = n;
        }
    return last;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Checks every record the writer made; returns the highest record number
// found (-1 for none). Fails the test on any record that is not whole and on
// any gap in the numbers.
int checkRecords(const QString& path, QString* failure)
{
    auto conn = Connection::open(path, Connection::Access::ReadOnly);
    QSet<int> numbers;
    auto number = [](const QString& mark) { return mark.mid(1).toInt(); };
    auto fail = [&](const QString& why) {
        if (failure->isEmpty())
            *failure = why;
    };
    {
        Statement st(*conn, "SELECT [First Name], [ID Number], [Special Circumstances], "
                            "Attachments FROM Students WHERE [Last Name] = 'Writer'");
        while (st.step()) {
            const QString mark = st.column(0).toString();
            const QByteArray photo = st.column(3).toByteArray();
            if (st.column(3).isNull())
                fail(mark + ": a student without its photo");
            else if (photo.size() != st.column(1).toInt() ||
                     digest(photo) != st.column(2).toString() || photo != photoOf(number(mark)))
                fail(mark + ": a student with an incomplete photo");
            numbers.insert(number(mark));
        }
    }
    {
        Statement st(*conn,
                     "SELECT g.[First Name], (SELECT count(*) FROM [Students and Guardians] l "
                     "WHERE l.GuardianID = g.ID AND l.Relationship = g.[First Name]) FROM "
                     "Guardians g WHERE g.[Last Name] = 'Writer'");
        while (st.step()) {
            const QString mark = st.column(0).toString();
            if (st.column(1).toInt() != 1)
                fail(mark + ": a guardian without its link");
            numbers.insert(number(mark));
        }
        Statement links(*conn, "SELECT l.Relationship FROM [Students and Guardians] l LEFT JOIN "
                               "Guardians g ON g.ID = l.GuardianID AND g.[First Name] = "
                               "l.Relationship WHERE l.Relationship LIKE 'W%' AND g.ID IS NULL");
        while (links.step())
            fail(links.column(0).toString() + ": a link without its guardian");
    }
    {
        Statement st(*conn, "SELECT Description, Income, Expenses FROM Financial WHERE "
                            "Description LIKE 'W%'");
        while (st.step()) {
            const QString mark = st.column(0).toString();
            const int n = number(mark);
            if (st.column(1).toDouble() != n || st.column(2).toDouble() != n / 2.0)
                fail(mark + ": a financial entry not as written");
            numbers.insert(n);
        }
    }
    int highest = -1;
    for (int n : numbers)
        highest = std::max(highest, n);
    for (int n = 0; n <= highest; ++n)
        if (!numbers.contains(n))
            fail(QStringLiteral("record W%1 is missing while later ones are there").arg(n));
    return highest;
}

// A register in a temporary folder, made as the program makes it.
QString makeRegister(const QTemporaryDir& dir, int students = 3)
{
    const QString path = dir.path() + "/Database.mdb";
    createDatabaseFile(path);
    auto conn = Connection::open(path);
    conn->begin();
    for (int i = 0; i < students; ++i)
        conn->exec("INSERT INTO Students ([Last Name], [First Name]) VALUES ('Kept', ?)",
                   {QString::number(i)});
    conn->commit();
    return path;
}

const QString oldDefinition = "CREATE VIEW [Students Extended] AS SELECT [First Name] AS "
                              "[Student Name], * FROM Students";

} // namespace

class TestKillSafety : public QObject {
    Q_OBJECT

private slots:
    void everyRecordIsWholeAfterAKill();
    void anInterruptedUpgradeLeavesOneDefinition();
    void anInterruptedBackupLeavesOnlySoundCopies();
};

void TestKillSafety::everyRecordIsWholeAfterAKill()
{
    QRandomGenerator rng = seeded("everyRecordIsWholeAfterAKill");
    QTemporaryDir dir;
    const QString path = makeRegister(dir);
    int next = 0;
    int committedTotal = 0;
    for (int run = 0; run < runs(); ++run) {
        const QByteArray output =
            runAndKill({"write", path, QString::number(next)}, int(rng.bounded(20, 400)));
        const int reported = lastReported(output);
        const safekeeping::Verdict verdict = safekeeping::checkDatabase(path);
        QVERIFY2(verdict.sound,
                 qPrintable(QStringLiteral("run %1: %2").arg(run).arg(verdict.problem)));
        QString failure;
        const int highest = checkRecords(path, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(failure)));
        // Everything reported committed survived; at most the one record
        // committed but not yet reported is there besides.
        QVERIFY2(
            highest >= reported,
            qPrintable(
                QStringLiteral("run %1: W%2 was committed but is gone").arg(run).arg(reported)));
        QVERIFY2(
            highest <= std::max(reported, next - 1) + 1,
            qPrintable(
                QStringLiteral("run %1: W%2 is there but was never begun").arg(run).arg(highest)));
        committedTotal += highest + 1 - next;
        next = highest + 1;
    }
    // The kills did land among the writes.
    qInfo("records committed between the kills: %d", committedTotal);
    QVERIFY2(committedTotal > runs(), qPrintable(QString::number(committedTotal)));
    auto conn = Connection::open(path);
    QCOMPARE(conn->scalar("SELECT count(*) FROM Students WHERE [Last Name] = 'Kept'").toInt(), 3);
}

void TestKillSafety::anInterruptedUpgradeLeavesOneDefinition()
{
    QRandomGenerator rng = seeded("anInterruptedUpgradeLeavesOneDefinition");
    QTemporaryDir dir;
    // An older register, large enough that its backup takes a while.
    const QString pristine = dir.path() + "/Old.mdb";
    {
        createDatabaseFile(pristine);
        auto conn = Connection::open(pristine);
        conn->begin();
        for (int i = 0; i < 1500; ++i)
            conn->exec("INSERT INTO Students ([First Name], Attachments) VALUES (?, ?)",
                       {QString::number(i), photoOf(i).left(8000)});
        conn->exec("DROP VIEW [Students Extended]");
        conn->exec(oldDefinition);
        conn->commit();
        conn->scalar("PRAGMA journal_mode = DELETE");
    }
    const QString folder = dir.path() + "/run";
    const QString path = folder + "/Database.mdb";
    auto fresh = [&] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QVERIFY(QFile::copy(pristine, path));
    };
    // How long a whole upgrade takes here, so the kills spread over it.
    fresh();
    QElapsedTimer clock;
    clock.start();
    QProcess whole;
    whole.start(QStringLiteral(CORVANE_SAFETY_WRITER), {"upgrade", path});
    QVERIFY(whole.waitForFinished(60000));
    QCOMPARE(whole.readAllStandardOutput(), QByteArray("done\n"));
    const int span = std::max(20, int(clock.elapsed() * 5 / 4));
    int olds = 0, news = 0;
    for (int run = 0; run < runs(); ++run) {
        fresh();
        runAndKill({"upgrade", path}, int(rng.bounded(span)));
        const safekeeping::Verdict verdict = safekeeping::checkDatabase(path);
        QVERIFY2(verdict.sound,
                 qPrintable(QStringLiteral("run %1: %2").arg(run).arg(verdict.problem)));
        auto conn = Connection::open(path, Connection::Access::ReadOnly);
        const QString sql =
            conn->scalar("SELECT sql FROM sqlite_master WHERE name = 'Students Extended'")
                .toString();
        const int triggers = conn->scalar("SELECT count(*) FROM sqlite_master WHERE type = "
                                          "'trigger' AND tbl_name = 'Students Extended'")
                                 .toInt();
        if (sql == oldDefinition) {
            QCOMPARE(triggers, 0);
            ++olds;
        } else {
            QVERIFY2(sql.contains("DOBStr"), qPrintable(sql));
            QCOMPARE(triggers, 2);
            ++news;
        }
        QCOMPARE(conn->scalar("SELECT count(*) FROM Students").toInt(), 1500);
        conn.reset();
        // Every backup the kill left complete is a sound copy of the old file.
        for (const QString& name : QDir(folder + "/Backups").entryList({"*.mdb"}, QDir::Files)) {
            const QString copy = folder + "/Backups/" + name;
            QVERIFY2(safekeeping::checkDatabase(copy).sound, qPrintable(name));
            auto c = Connection::open(copy, Connection::Access::ReadOnly);
            QCOMPARE(c->scalar("SELECT sql FROM sqlite_master WHERE name = 'Students Extended'")
                         .toString(),
                     oldDefinition);
        }
        // The next start finishes the work.
        UpgradeDatabase(path);
        auto after = Connection::open(path);
        QVERIFY(after->scalar("SELECT sql FROM sqlite_master WHERE name = 'Students Extended'")
                    .toString()
                    .contains("DOBStr"));
    }
    qInfo("kills before the upgrade committed: %d, after: %d", olds, news);
    QVERIFY(olds > 0);
}

void TestKillSafety::anInterruptedBackupLeavesOnlySoundCopies()
{
    QRandomGenerator rng = seeded("anInterruptedBackupLeavesOnlySoundCopies");
    QTemporaryDir dir;
    const QString path = makeRegister(dir, 2000);
    const QByteArray hash = fileHash(path);
    const safekeeping::RowCounts counts = safekeeping::countRows(path);
    for (int run = 0; run < runs(); ++run) {
        runAndKill({"backup", path}, int(rng.bounded(10, 300)));
        QCOMPARE(fileHash(path), hash);
        const QString folder = safekeeping::backupFolder(path);
        for (const QString& name : QDir(folder).entryList({"*.mdb"}, QDir::Files)) {
            QVERIFY2(safekeeping::checkDatabase(folder + "/" + name).sound, qPrintable(name));
            QCOMPARE(safekeeping::countRows(folder + "/" + name), counts);
        }
    }
    // The next backup clears what a kill left half written.
    safekeeping::makeBackup(path, safekeeping::BackupKind::Manual);
    QCOMPARE(QDir(safekeeping::backupFolder(path)).entryList({"*.part"}, QDir::Files),
             QStringList());
}

QTEST_GUILESS_MAIN(TestKillSafety)
#include "tst_killsafety.moc"

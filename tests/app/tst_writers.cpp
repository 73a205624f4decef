// Writers of one register that meet: a restore or a second import while a
// command's import is under way, from the command line or from the window.
// The later one waits for the earlier, nothing imported is lost, and each
// exit status tells what happened. The import pauses inside its transaction
// (a test hook) until the test lets it go, so the meeting never depends on
// timing. And what ended processes left unfinished goes at the next start or
// command.
#include "commandrun.h"
#include "frmimport.h"
#include "frmrestorebackup.h"
#include "programfixture.h"
#include "progressdialog.h"
#include "runningprogram.h"
#include "unfinishedfile.h"
#include "writerlock.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <optional>

using namespace corvane;
using namespace corvane::test;

namespace {

const QByteArray header = "Student ID,Last Name,First Name,City\n";

// Lines of a CSV file of students "<prefix>0001"…, with a city.
QByteArray students(const QString& prefix, int first, int count, const QString& city)
{
    QByteArray lines;
    for (int n = first; n < first + count; ++n)
        lines += QString("%1%2,Family %2,Kid,%3\n")
                     .arg(prefix)
                     .arg(n, 4, 10, QChar('0'))
                     .arg(city)
                     .toUtf8();
    return lines;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A command of the real program, run as a process of its own, and what it
// said so far.
struct Command {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString out;
    QString errors;
    qint64 pid = 0;

    void gather()
    {
        out += QString::fromLocal8Bit(process->readAllStandardOutput());
        errors += QString::fromLocal8Bit(process->readAllStandardError());
    }
    bool running() const { return process->state() == QProcess::Running; }
    bool finish()
    {
        const bool ended =
            process->state() == QProcess::NotRunning || process->waitForFinished(180000);
        gather();
        return ended && process->exitStatus() == QProcess::NormalExit;
    }
    int code() const { return process->exitCode(); }
};

// Waits (a minute at most) until `done`; false when `command` ended first.
bool waitWhileRunning(Command& command, const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        command.gather();
        if (!command.running() || deadline.hasExpired())
            return done();
        QTest::qWait(20);
    }
    return true;
}

struct Fixture : ProgramFixture {
    QTemporaryDir out;
    Fixture()
    {
        QList<QVariantMap> early;
        for (const char* id : {"E1", "E2", "E3"})
            early << QVariantMap{{"Student ID", id}, {"Last Name", "Early"}, {"City", "Eton"}};
        prepare(early);
    }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        writeAll(out.filePath(name), bytes);
        return out.filePath(name);
    }
    // Where the paused import says it is paused; removing it lets it go on.
    QString pause() const { return out.filePath("import.paused"); }

    Command start(const QStringList& args, const QMap<QString, QString>& extra = {}) const
    {
        Command command;
        QProcessEnvironment environment = programEnvironment(appData.path(), settingsFile());
        for (auto it = extra.begin(); it != extra.end(); ++it)
            environment.insert(it.key(), it.value());
        command.process->setProcessEnvironment(environment);
        command.process->start(programPath(), args);
        if (command.process->waitForStarted(30000))
            command.pid = command.process->processId();
        return command;
    }
    // An import of `file` that stops inside its transaction until the test
    // removes pause(); empty errors and a pid once it is there.
    Command pausedImport(const QString& file) const
    {
        Command import =
            start({"--import", "students", file}, {{"CORVANE_TEST_PAUSE_IMPORT", pause()}});
        if (!waitWhileRunning(import, [&] { return QFile::exists(pause()); }))
            import.errors += "\n(the import ended before it paused)";
        return import;
    }
};

// Student ID to City of every student of a register file, and how many
// students it holds (more than the map when an ID is there twice).
struct Students {
    QMap<QString, QString> cities;
    int count = 0;
};
Students studentsOf(const QString& path)
{
    Students s;
    auto conn = Connection::open(path, Connection::Access::ReadOnly);
    Statement read(*conn, "SELECT [Student ID], City FROM Students");
    while (read.step()) {
        s.cities.insert(read.column(0).toString(), read.column(1).toString());
        ++s.count;
    }
    return s;
}

// The newest backup of a kind, empty when there is none.
QString newestBackup(const QString& db, safekeeping::BackupKind kind)
{
    for (const safekeeping::BackupInfo& b : safekeeping::listBackups(db))
        if (b.kind == kind)
            return b.path;
    return QString();
}

// The ids <prefix>first… as the CSV files write them.
QStringList ids(const QString& prefix, int first, int count)
{
    QStringList list;
    for (int n = first; n < first + count; ++n)
        list << QString("%1%2").arg(prefix).arg(n, 4, 10, QChar('0'));
    return list;
}

QString waitingLine(qint64 pid)
{
    return QString("corvane: waiting for another Corvane (process %1) to finish changing the "
                   "register\n")
        .arg(pid);
}

// What the issue saw when two writers collided.
void checkNoCollision(const QString& said)
{
    for (const char* sign : {"read-only", "disk I/O error", "cannot be renamed", "locked"})
        QVERIFY2(!said.contains(sign), qPrintable(said));
}

// Every unfinished file and the writer's lock are gone once the writers are.
void checkNothingLeft(const Fixture& fx)
{
    QCOMPARE(QDir(fx.folder()).entryList({"*.part*"}, QDir::Files), QStringList());
    QCOMPARE(QDir(fx.folder() + "/Backups").entryList({"*.part*"}, QDir::Files), QStringList());
    QVERIFY(!QFile::exists(WriterLock::pathFor(fx.folder())));
}

// Makes every progress dialog show at once, and calls `shown` with each.
class WhenShown : public QObject {
public:
    explicit WhenShown(std::function<void(QProgressDialog*)> shown)
        : m_shown(std::move(shown)), m_showAfter(ProgressDialog::showAfter())
    {
        ProgressDialog::setShowAfter(0);
        qApp->installEventFilter(this);
    }
    ~WhenShown() override
    {
        qApp->removeEventFilter(this);
        ProgressDialog::setShowAfter(m_showAfter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* dialog = qobject_cast<QProgressDialog*>(watched);
            dialog && event->type() == QEvent::Show)
            m_shown(dialog);
        return false;
    }

private:
    std::function<void(QProgressDialog*)> m_shown;
    int m_showAfter;
};

} // namespace

class TestWriters : public QObject {
    Q_OBJECT

private slots:
    void theWindowNamesItsOwnBackupAsTheWait();
    void commandsWaitForAnImport_data();
    void commandsWaitForAnImport();
    void theWindowWaitsForACommandsImport_data();
    void theWindowWaitsForACommandsImport();
    void leftoversGoAtTheNextStartOrCommand_data();
    void leftoversGoAtTheNextStartOrCommand();
};

void TestWriters::commandsWaitForAnImport_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("importEnds"); // while the second waits; else only after it gave up
    QTest::newRow("a restore waits for the import") << "restore" << true;
    QTest::newRow("a second import waits for the first") << "import" << true;
    QTest::newRow("a restore gives up on an import that does not end") << "restore" << false;
    QTest::newRow("an import gives up on an import that does not end") << "import" << false;
}

// `corvane --import students a.csv` holds the register; `--restore` or a
// second `--import` started meanwhile says once that it waits, and goes on
// when the import has finished: the restore's backup then holds every
// imported student, and the second import is planned against them (its
// students already there are updated, not added twice). One that waits in
// vain gives up with a plain reason, changing nothing.
void TestWriters::commandsWaitForAnImport()
{
    QFETCH(QString, second);
    QFETCH(bool, importEnds);
    Fixture fx;
    const QString a = fx.write("a.csv", header + students("A", 1, 400, "Aton"));
    // 100 of the first file's students, and 200 new ones.
    const QString b =
        fx.write("b.csv", header + students("A", 301, 100, "Bton") + students("B", 1, 200, "Bton"));
    const QString other = fx.out.filePath("other.mdb");
    createDatabaseFile(other);
    Connection::open(other)->exec(
        "INSERT INTO Students ([Student ID], [Last Name]) VALUES ('O1', 'Other'), ('O2', 'Other')");

    Command first = fx.pausedImport(a);
    QVERIFY2(first.errors.isEmpty(), qPrintable(first.errors));
    QMap<QString, QString> patience;
    if (!importEnds)
        patience.insert("CORVANE_TEST_WRITER_WAIT_MS", "1000");
    Command later = second == "restore" ? fx.start({"--restore", other}, patience)
                                        : fx.start({"--import", "students", b}, patience);
    waitWhileRunning(later, [&] { return later.errors.contains("waiting for"); });
    if (importEnds)
        QFile::remove(fx.pause());
    QVERIFY(later.finish());
    QFile::remove(fx.pause());
    QVERIFY(first.finish());

    checkNoCollision(first.errors + later.errors);
    QCOMPARE(first.errors, QString());
    QCOMPARE(first.out, QString("400 students added, 0 updated, 0 rejected.\n"));
    QCOMPARE(first.code(), 0);
    const QStringList early{"E1", "E2", "E3"};
    const Students now = studentsOf(fx.db());
    if (!importEnds) {
        QCOMPARE(later.errors,
                 waitingLine(first.pid) +
                     QString("corvane: %1the register is still being changed by another Corvane "
                             "(process %2) after 1 second; try again when it has finished%3\n")
                         .arg(second == "import" ? "nothing was imported: " : "")
                         .arg(first.pid)
                         .arg(second == "restore" ? "; nothing was restored" : ""));
        QCOMPARE(later.code(), 1);
        QCOMPARE(now.count, 403);
        QCOMPARE(QStringList(now.cities.keys()), sorted(early + ids("A", 1, 400)));
    } else if (second == "restore") {
        QCOMPARE(later.errors, waitingLine(first.pid));
        QCOMPARE(later.code(), 0);
        QCOMPARE(QStringList(now.cities.keys()), (QStringList{"O1", "O2"}));
        // What the import added is in the copy the restore made first.
        const Students before =
            studentsOf(newestBackup(fx.db(), safekeeping::BackupKind::BeforeRestore));
        QCOMPARE(before.count, 403);
        QCOMPARE(QStringList(before.cities.keys()), sorted(early + ids("A", 1, 400)));
    } else {
        QCOMPARE(later.errors, waitingLine(first.pid));
        QCOMPARE(later.out, QString("200 students added, 100 updated, 0 rejected.\n"));
        QCOMPARE(later.code(), 0);
        QCOMPARE(now.count, 603);
        QCOMPARE(QStringList(now.cities.keys()),
                 sorted(early + ids("A", 1, 400) + ids("B", 1, 200)));
        QCOMPARE(now.cities.value("A0300"), QString("Aton"));
        QCOMPARE(now.cities.value("A0301"), QString("Bton"));
        // The second import's backup was made after the first had finished.
        QCOMPARE(studentsOf(newestBackup(fx.db(), safekeeping::BackupKind::BeforeImport)).count,
                 403);
    }
    checkNothingLeft(fx);
}

void TestWriters::theWindowWaitsForACommandsImport_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("File ▸ Restore from Backup…") << "restore";
    QTest::newRow("File ▸ Import Students…") << "import";
}

// The window runs on the register while a command imports into it. The
// window's restore waits for the import (its dialog says whom it waits for),
// and the import's students are then in the copy made before the restore.
// The window's own import waits too; its plan, made before the command's
// students were there, is not applied: the user is told to import again,
// and that import then works.
void TestWriters::theWindowWaitsForACommandsImport()
{
    QFETCH(QString, work);
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    const QString a = fx.write("a.csv", header + students("A", 1, 400, "Aton"));
    const QString mine =
        fx.write("w.csv", header + students("A", 1, 10, "Wton") + students("W", 1, 5, "Wton"));
    Command command = fx.pausedImport(a);
    QVERIFY2(command.errors.isEmpty(), qPrintable(command.errors));
    QStringList waited;
    WhenShown letGo([&](QProgressDialog* dialog) {
        if (!dialog->labelText().startsWith("Waiting for"))
            return;
        waited << dialog->labelText();
        QFile::remove(fx.pause());
    });
    fx.ui.prompts.clear();
    if (work == "restore") {
        fx.ui.messageAnswers = {MsgResult::Yes};
        fx.ui.modalHandlers.push_back([](QWidget* w) {
            auto* window = qobject_cast<frmRestoreBackup*>(w);
            QVERIFY(window);
            window->RestoreButton->click();
        });
        form.mnuFileRestore->trigger();
    } else {
        fx.ui.fileAnswers.push_back(mine);
        fx.ui.modalHandlers.push_back([](QWidget* w) {
            auto* window = qobject_cast<frmImport*>(w);
            QVERIFY(window);
            window->cmdImport->click();
        });
        form.mnuFileImportStudents->trigger();
    }
    QFile::remove(fx.pause());
    QVERIFY(command.finish());
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(command.errors, QString());
    QCOMPARE(command.code(), 0);
    QCOMPARE(waited, QStringList{QString("Waiting for another Corvane (process %1) to finish "
                                         "changing the register…")
                                     .arg(command.pid)});
    const QStringList early{"E1", "E2", "E3"};
    if (work == "restore") {
        QCOMPARE(fx.ui.messages().size(), 2); // the question, then done
        QVERIFY2(fx.ui.messages()[1].startsWith("The register was restored"),
                 qPrintable(fx.ui.messages()[1]));
        const Students before =
            studentsOf(newestBackup(fx.db(), safekeeping::BackupKind::BeforeRestore));
        QCOMPARE(before.count, 403);
        QCOMPARE(QStringList(before.cities.keys()), sorted(early + ids("A", 1, 400)));
    } else {
        QCOMPARE(fx.ui.messages(),
                 QStringList{"Another Corvane changed the register while this import was being "
                             "prepared. Nothing was imported: import the file again to see what "
                             "it does now."});
        const Students now = studentsOf(fx.db());
        QCOMPARE(now.count, 403);
        QCOMPARE(now.cities.value("A0001"), QString("Aton"));
        // Imported again, it is planned against the register as it is now.
        fx.ui.prompts.clear();
        fx.ui.fileAnswers.push_back(mine);
        fx.ui.modalHandlers.push_back([](QWidget* w) {
            auto* window = qobject_cast<frmImport*>(w);
            QVERIFY(window);
            window->cmdImport->click();
        });
        form.mnuFileImportStudents->trigger();
        QCOMPARE(fx.ui.messages(), QStringList{"5 students added, 10 updated, 0 rejected."});
        const Students after = studentsOf(fx.db());
        QCOMPARE(after.count, 408);
        QCOMPARE(after.cities.value("A0001"), QString("Wton"));
        QCOMPARE(after.cities.value("A0011"), QString("Aton"));
    }
    checkNothingLeft(fx);
}

void TestWriters::leftoversGoAtTheNextStartOrCommand_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("the next start") << "start";
    QTest::newRow("--backup") << "--backup";
    QTest::newRow("--restore") << "--restore";
    QTest::newRow("--import") << "--import";
}

// Unfinished files of a process that has ended, beside the register and in
// its Backups folder, go at the next start or writing command; those of a
// process that still runs stay. A copy to a file outside (--backup <file>)
// clears what an ended copy to that same file left.
void TestWriters::leftoversGoAtTheNextStartOrCommand()
{
    QFETCH(QString, next);
    Fixture fx;
    QProcess running;
    running.start("sleep", {"120"});
    QVERIFY(running.waitForStarted());
    QProcess ended;
    ended.start("sh", {"-c", "echo $$"});
    QVERIFY(ended.waitForFinished());
    const qint64 gone = ended.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY(gone > 0 && !processRuns(gone));
    const QString copy = fx.out.filePath("copy.mdb");
    const auto named = [](const QString& path, qint64 pid) {
        return QString("%1.%2.part").arg(path).arg(pid);
    };
    const QString backupName = fx.folder() + "/Backups/Database-2026-01-01_0800-daily.mdb";
    const QStringList left{named(fx.db(), gone), fx.db() + ".part", named(backupName, gone),
                           named(copy, gone)};
    const QStringList live{named(fx.db(), running.processId()),
                           named(backupName, running.processId()),
                           named(copy, running.processId())};
    // What the commands below need, made before anything is left behind;
    // and today's backup, so that the start makes none.
    const QString backup = fx.out.filePath("backup.mdb");
    QCOMPARE(command({"--backup", backup}).code, 0);
    safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Daily);
    QVERIFY(!safekeeping::dailyBackupDue(fx.db()));
    const QString csv = fx.write("more.csv", header + students("M", 1, 2, "Mton"));
    QDir().mkpath(fx.folder() + "/Backups");
    for (const QString& path : left + live)
        writeAll(path, "an unfinished copy");

    std::optional<Form1> form;
    Run run;
    if (next == "start")
        QVERIFY(form.emplace().Form_Load());
    else if (next == "--backup")
        run = command({"--backup", copy});
    else if (next == "--restore")
        run = command({"--restore", backup});
    else
        run = command({"--import", "students", csv});
    QCOMPARE(run.errors, QString());
    for (const QString& path : left)
        QCOMPARE(QFile::exists(path), path == named(copy, gone) && next != "--backup");
    for (const QString& path : live)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    running.kill();
    running.waitForFinished();
}

// The day's backup runs on a thread of the window's own process and holds
// the lock as any writer does: a wait for it must not be told as a wait for
// "another Corvane" with the window's own process number.
void TestWriters::theWindowNamesItsOwnBackupAsTheWait()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriterLock backup(folder.path());
    QVERIFY(backup.take() == WriterLock::Outcome::Taken);

    struct Recorded : Progress {
        QStringList texts;
        void begin(const QString& text, qint64) override { texts << text; }
        bool step(qint64) override { return false; } // Cancel at once
        void end() override {}
    } progress;
    WriterLock import(folder.path());
    QVERIFY(!takeWriterLockInWindow(import, progress));
    QCOMPARE(progress.texts,
             QStringList{QString("Waiting for today's backup of the register to finish\u2026")});
}

QTEST_MAIN(TestWriters)
#include "tst_writers.moc"

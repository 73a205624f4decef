// File > Back Up Now… and File > Restore from Backup…, driven through the
// main window as a user would.
#include "connection.h"
#include "environment.h"
#include "flatedit.h"
#include "form1.h"
#include "frmimport.h"
#include "frmrestorebackup.h"
#include "frmstudentinformation.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "progresswatch.h"
#include "safekeeping.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

struct Fixture : ProgramFixture {
    Fixture()
    {
        prepare({{{"First Name", "Ann"}, {"Last Name", "Smith"}},
                 {{"First Name", "Bob"}, {"Last Name", "Smith"}},
                 {{"First Name", "Cy"}, {"Last Name", "Smith"}}});
    }
};

QStringList rowOf(QTableWidget* table, int row)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

} // namespace

class TestBackupMenu : public QObject {
    Q_OBJECT

private slots:
    void backUpNowSaysWhereAndWhat();
    void backUpNowThatFailsSaysWhy();
    void backUpNowShowsProgress_data();
    void backUpNowShowsProgress();
    void restoreCancelledKeepsTheRegister();
    void restoreRoundTrip_data();
    void restoreRoundTrip();
    void restoreWindowWithoutBackups();
    void damagedBackupIsShownAndRefused_data();
    void damagedBackupIsShownAndRefused();
    void noProgressOverTheResult_data();
    void noProgressOverTheResult();
};

void TestBackupMenu::backUpNowSaysWhereAndWhat()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.prompts.clear();
    form.mnuFileBackUp->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages().size(), 1);
    const QString told = fx.ui.messages().first();
    // The newest backup is a manual one; the message names it and what it holds.
    const QList<safekeeping::BackupInfo> backups = safekeeping::listBackups(fx.db());
    QVERIFY(!backups.isEmpty());
    const safekeeping::BackupInfo& made = backups.first();
    QVERIFY(made.kind == safekeeping::BackupKind::Manual);
    QVERIFY(safekeeping::checkDatabase(made.path).sound);
    QVERIFY2(told.contains(QDir::toNativeSeparators(made.path)), qPrintable(told));
    QVERIFY2(told.contains("3 students, 0 guardians, 0 entries"), qPrintable(told));
}

// No room: the standard error message with the plain cause; no backup, and
// the list works on.
void TestBackupMenu::backUpNowThatFailsSaysWhy()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    const QStringList before = fx.backups();
    fx.ui.prompts.clear();
    safekeeping::setFreeSpaceSource([](const QString&) { return qint64(0); });
    form.mnuFileBackUp->trigger();
    QCOMPARE(fx.ui.errors().size(), 1);
    QVERIFY2(fx.ui.errors()[0].contains("Form1.mnuFileBackUp_Click"),
             qPrintable(fx.ui.errors()[0]));
    QVERIFY2(fx.ui.errors()[0].contains("disk", Qt::CaseInsensitive),
             qPrintable(fx.ui.errors()[0]));
    QCOMPARE(fx.backups(), before);
    QCOMPARE(listed(form), 3);
}

void TestBackupMenu::backUpNowShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("to the end") << false;
    QTest::newRow("cancelled") << true;
}

// Long work shows its dialog; Cancel there makes no backup and says nothing.
void TestBackupMenu::backUpNowShowsProgress()
{
    QFETCH(bool, cancel);
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    const QStringList before = fx.backups();
    fx.ui.prompts.clear();
    ProgressWatch watch(cancel);
    form.mnuFileBackUp->trigger();
    QCOMPARE(watch.shown, QStringList{"Backing up the register…"});
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    if (cancel) {
        QCOMPARE(fx.ui.messages(), QStringList());
        QCOMPARE(fx.backups(), before);
        QCOMPARE(QDir(safekeeping::backupFolder(fx.db())).entryList({"*.part"}, QDir::Files),
                 QStringList());
    } else {
        QCOMPARE(fx.ui.messages().size(), 1);
        QVERIFY2(fx.ui.messages()[0].startsWith("A backup of the register was made and checked"),
                 qPrintable(fx.ui.messages()[0]));
        QVERIFY(fx.backups() != before);
    }
    QCOMPARE(listed(form), 3);
}

// Cancel while the backup comes in: the register is as it was, nothing is
// added to the backups, and the list goes on over the same rows.
void TestBackupMenu::restoreCancelledKeepsTheRegister()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    form.mnuFileBackUp->trigger(); // 3 students
    DbConnection->exec("INSERT INTO Students ([First Name], [Last Name]) VALUES ('Dee', 'Jones')");
    form.BindToGrid(QString());
    QCOMPARE(listed(form), 4);
    const QStringList backups = fx.backups();
    fx.ui.prompts.clear();
    fx.ui.messageAnswers = {MsgResult::Yes};
    ProgressWatch watch(true);
    bool restored = true;
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmRestoreBackup*>(w);
        QVERIFY(window);
        window->RestoreButton->click();
        restored = window->Restored;
    });
    form.mnuFileRestore->trigger();
    QCOMPARE(watch.shown, QStringList{"Restoring the backup…"});
    QVERIFY(!restored);
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages().size(), 1); // the question only
    QCOMPARE(fx.backups(), backups);
    QCOMPARE(QDir(fx.folder()).entryList({"*.part"}, QDir::Files), QStringList());
    QCOMPARE(listed(form), 4);
    QCOMPARE(DbConnection->scalar("SELECT count(*) FROM Students").toInt(), 4);
}

void TestBackupMenu::restoreRoundTrip_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("restored") << true;
    QTest::newRow("not confirmed") << false;
}

// The window lists the backups newest first with what they hold; Restore
// asks once, closes the program's connection, replaces the register (the
// current one is backed up first) and the list shows the backup's rows.
void TestBackupMenu::restoreRoundTrip()
{
    QFETCH(bool, confirm);
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    form.mnuFileBackUp->trigger(); // 3 students, newest
    DbConnection->exec("INSERT INTO Students ([First Name], [Last Name]) VALUES ('Dee', 'Jones')");
    DbConnection->exec("INSERT INTO [Student Attendance] (Student, [Attendance Date], Status) "
                       "VALUES (1, '2024-05-02', 'Present')");
    // The student window, kept between showings, holds the connection too.
    fx.ui.modalHandlers.push_back([](QWidget* w) {
        qobject_cast<frmStudentInformation*>(w)->PushButton2->click(); // "Save and Exit"
    });
    form.PushButton2_Click();
    form.BindToGrid(QString());
    QCOMPARE(listed(form), 4);
    const int backupsBefore = int(fx.backups().size());
    const std::weak_ptr<Connection> before = DbConnection;
    fx.ui.prompts.clear();

    QStringList shownRows;
    fx.ui.messageAnswers = {confirm ? MsgResult::Yes : MsgResult::No};
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmRestoreBackup*>(w);
        QVERIFY(window);
        QCOMPARE(window->BackupList->rowCount(), backupsBefore);
        for (int row = 0; row < window->BackupList->rowCount(); ++row)
            shownRows << rowOf(window->BackupList, row).join('|');
        QCOMPARE(window->BackupList->currentRow(), 0); // the newest is chosen
        window->RestoreButton->click();
    });
    form.mnuFileRestore->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));

    // Newest first: the manual backup of three students.
    QVERIFY(!shownRows.isEmpty());
    const QStringList newest = shownRows[0].split('|');
    QCOMPARE(newest.mid(1), QStringList({"Manual", newest[2], "3", "0", "0"}));
    QVERIFY(!newest[0].isEmpty() && !newest[2].isEmpty());

    const QStringList questions = [&] {
        QStringList out;
        for (const Prompt& p : fx.ui.prompts)
            if (p.kind == Prompt::Kind::Message && p.buttons == MsgButtons::YesNo)
                out << p.text;
        return out;
    }();
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions[0].startsWith("Replace the register with the backup made " + newest[0] +
                                     " (3 students, 0 guardians, 0 entries)?"),
             qPrintable(questions[0]));
    if (confirm) {
        QVERIFY(before.expired()); // the old connection was closed, not kept aside
        QCOMPARE(listed(form), 3);
        QCOMPARE(DbConnection->scalar("SELECT count(*) FROM [Student Attendance]").toInt(), 0);
        QCOMPARE(fx.ui.messages().last(),
                 "The register was restored from the backup made " + newest[0] + ".");
        // What the register held before is a backup of its own now.
        QCOMPARE(int(fx.backups().size()), backupsBefore + 1);
        QList<qint64> students;
        for (const safekeeping::BackupInfo& b : safekeeping::listBackups(fx.db()))
            students << b.counts.students;
        QVERIFY(students.contains(4));
        // And the register is the program's again: it can be changed.
        DbConnection->exec("INSERT INTO Students ([First Name]) VALUES ('Eve')");
        form.BindToGrid(QString());
        QCOMPARE(listed(form), 4);
    } else {
        QVERIFY(!before.expired());
        QCOMPARE(listed(form), 4);
        QCOMPARE(int(fx.backups().size()), backupsBefore);
    }
}

void TestBackupMenu::restoreWindowWithoutBackups()
{
    Fixture fx;
    frmRestoreBackup window(fx.db(), [](const QString&, Progress&) { return true; });
    QCOMPARE(window.BackupList->rowCount(), 0);
    QVERIFY(!window.RestoreButton->isEnabled());
    QVERIFY2(window.Label1->text().startsWith("There are no backups in "),
             qPrintable(window.Label1->text()));
}

void TestBackupMenu::damagedBackupIsShownAndRefused_data()
{
    QTest::addColumn<bool>("unreadable"); // else its pages are damaged but it reads
    QTest::newRow("not a database any more") << true;
    QTest::newRow("integrity check failing") << false;
}

// Marked in the list when it cannot be read; refused with a plain warning
// before anything is asked or closed, and the register stays as it was.
void TestBackupMenu::damagedBackupIsShownAndRefused()
{
    QFETCH(bool, unreadable);
    Fixture fx;
    const QString backup = safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Manual).path;
    // The students' page, wherever the schema put it: found before the damage.
    qint64 pageSize = 0, studentsPage = 0;
    {
        auto conn = Connection::open(backup, Connection::Access::ReadOnly);
        pageSize = conn->scalar("PRAGMA page_size").toLongLong();
        studentsPage =
            conn->scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Students'").toLongLong();
    }
    QVERIFY(pageSize > 0 && studentsPage > 0);
    {
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (unreadable) {
            file.write(QByteArray(8192, 'x'));
        } else {
            // The end of the students' page, where its rows are, is overwritten.
            file.seek(studentsPage * pageSize - 2000);
            file.write(QByteArray(2000, char(0x5a)));
        }
    }
    bool restoreCalled = false;
    frmRestoreBackup window(fx.db(),
                            [&](const QString&, Progress&) { return restoreCalled = true; });
    QCOMPARE(window.BackupList->rowCount(), 1);
    const QStringList row = rowOf(window.BackupList, 0);
    if (unreadable) {
        QCOMPARE(row[1], QString("Manual (damaged)"));
        QCOMPARE(row.mid(3), QStringList({"-", "-", "-"}));
    }
    fx.ui.messageAnswers = {MsgResult::Yes};
    window.RestoreButton->click();
    QVERIFY(!restoreCalled);
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages().size(), 1);
    QVERIFY2(fx.ui.messages()[0].contains("is damaged") &&
                 fx.ui.messages()[0].contains("cannot be restored"),
             qPrintable(fx.ui.messages()[0]));
    QVERIFY(fx.ui.prompts[0].buttons == MsgButtons::Ok);
}

void TestBackupMenu::noProgressOverTheResult_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("back up now") << "back up";
    QTest::newRow("restore from backup") << "restore";
    QTest::newRow("import students") << "import";
}

// The message that tells the outcome of long work stays up as long as the
// user lets it: no progress box of the finished work comes up over it later
// (Qt's own dialog shows itself after four seconds unless told otherwise).
void TestBackupMenu::noProgressOverTheResult()
{
    QFETCH(QString, work);
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    form.mnuFileBackUp->trigger(); // something to restore
    QTemporaryDir out;
    const QString csv = out.filePath("in.csv");
    writeAll(csv, "Student ID,Last Name,First Name\nS9,Kim,Dee\n");
    fx.ui.prompts.clear();

    // Longer than any dialog of Qt's waits on its own before it shows.
    const int waitMs = QProgressDialog().minimumDuration() + 1000;
    QStringList results;
    QStringList shownOver;
    fx.ui.whileMessageShown = [&](const Prompt& p) {
        if (p.buttons != MsgButtons::Ok)
            return; // a question before the work, not its outcome
        results << p.text;
        // The box's own event loop, as a modal message box runs it.
        QEventLoop waiting;
        QTimer::singleShot(waitMs, &waiting, &QEventLoop::quit);
        waiting.exec();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
                shownOver << dialog->labelText();
    };
    auto run = [&](const QString& what) {
        if (what == "back up") {
            form.mnuFileBackUp->trigger();
        } else if (what == "restore") {
            fx.ui.messageAnswers = {MsgResult::Yes};
            fx.ui.modalHandlers.push_back(
                [](QWidget* w) { qobject_cast<frmRestoreBackup*>(w)->RestoreButton->click(); });
            form.mnuFileRestore->trigger();
        } else {
            fx.ui.fileAnswers.push_back(csv);
            fx.ui.modalHandlers.push_back([](QWidget* w) {
                auto* window = qobject_cast<frmImport*>(w);
                QVERIFY(window && window->cmdImport->isEnabled());
                window->cmdImport->click();
            });
            form.mnuFileImportStudents->trigger();
        }
    };
    // As in the program, the menu's work runs from the application's event
    // loop: what it leaves for a later turn of that loop waits behind the
    // message's own.
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        run(work);
        program.quit();
    });
    program.exec();
    fx.ui.whileMessageShown = nullptr;
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(results.size(), 1);
    QVERIFY2(shownOver.isEmpty(), qPrintable(shownOver.join("\n")));
}

QTEST_MAIN(TestBackupMenu)
#include "tst_backupmenu.moc"

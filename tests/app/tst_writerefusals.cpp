// Writes the register refuses: a full disk (the save fails with the plain
// cause, what was typed stays, and saving again works once there is room),
// and a register open for reading only (said once at start, every change
// refused with one plain message and nothing else happening).
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "flatedit.h"
#include "form1.h"
#include "frmrestorebackup.h"
#include "frmstudentinformation.h"
#include "frmstudentlevels.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "readonlyregister.h"
#include "safekeeping.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Three Smiths at level "Grade 1" give the list three known rows: Ann, Bob and Cy.
struct Fixture : ProgramFixture {
    Fixture()
    {
        QList<QVariantMap> smiths;
        for (const char* name : {"Ann", "Bob", "Cy"})
            smiths << QVariantMap{
                {"First Name", name}, {"Last Name", "Smith"}, {"Level", "Grade 1"}};
        prepare(smiths);
        // A level row is added through a separate connection after prepare(), so the levels window
        // has a row to rename.
        Connection::open(db())->exec("INSERT INTO Levels (Title) VALUES ('Grade 1')");
    }
};

} // namespace

class TestWriteRefusals : public QObject {
    Q_OBJECT

private slots:
    void fullDiskKeepsWhatWasTyped();
    void readOnlyRegisterOpensForReading_data();
    void readOnlyRegisterOpensForReading();
    void everyChangeOfAReadOnlyRegisterIsRefused_data();
    void everyChangeOfAReadOnlyRegisterIsRefused();
};

void TestWriteRefusals::fullDiskKeepsWhatWasTyped()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    // The register opens with no prompt at all, so every prompt counted later comes from the save.
    QCOMPARE(fx.ui.prompts.size(), 0);
    // A note of 200000 characters makes the new record need pages that the capped file cannot add.
    const QString notes(200000, QChar('n'));
    // The disk fills up: the file may not grow by a single page.
    const int pages = DbConnection->scalar("PRAGMA page_count").toInt();
    // In SQLite, setting max_page_count to the current page_count makes any write that needs a new
    // page fail as a full database.
    DbConnection->scalar(QString("PRAGMA max_page_count = %1").arg(pages));

    bool stayedOpen = false;
    QStringList typed;
    QStringList errorsAfterFirstSave;
    // The student window is modal and exists only while open, so the whole exchange runs and is
    // checked inside this handler, which fires when "New" opens it.
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QVERIFY(student);
        student->FlatEdit1[0]->setText("Zed");
        student->FlatEdit1[1]->setText("Full");
        student->FlatEdit1[13]->setText(notes);
        student->PushButton2->click(); // "Save and Exit"
        stayedOpen = student->isVisible();
        typed = {student->FlatEdit1[0]->text(), student->FlatEdit1[1]->text()};
        QCOMPARE(student->FlatEdit1[13]->text(), notes);
        // The errors are copied before the second save, so the count below reflects only the
        // failed first save.
        errorsAfterFirstSave = fx.ui.errors();
        // Room again: the same typing is saved.
        DbConnection->scalar("PRAGMA max_page_count = 1000000000");
        student->PushButton2->click();
        QVERIFY(!student->isVisible());
    });
    form.PushButton1_Click(); // "New"
    QVERIFY(stayedOpen);
    QCOMPARE(typed, QStringList({"Zed", "Full"}));
    QCOMPARE(errorsAfterFirstSave.size(), 1);
    QVERIFY2(errorsAfterFirstSave[0].startsWith("The disk is full"),
             qPrintable(errorsAfterFirstSave[0]));
    // The error names both the plain cause and the routine where it happened.
    QVERIFY(errorsAfterFirstSave[0].contains("frmStudentInformation.SaveRecord"));
    // A second error here would mean the successful retry also reported something.
    QCOMPARE(fx.ui.errors().size(), 1);
    QCOMPARE(listedNames(form), QStringList({"Zed Full", "Ann Smith", "Bob Smith", "Cy Smith"}));
    QCOMPARE(DbConnection->scalar("SELECT length(Notes) FROM Students WHERE [First Name] = 'Zed'")
                 .toInt(),
             notes.size());
    // A failed write must leave the file whole.
    QCOMPARE(DbConnection->scalar("PRAGMA integrity_check").toString(), QString("ok"));
}

namespace {

// Tests run as root, whom no permission stops: the data layer is told to
// take the file for write-protected, and opens it read-only as it would one.
struct ReadOnlyFile {
    // The variable exists only while this object lives, so code run after the test scope ends sees
    // an ordinary writable file.
    ReadOnlyFile() { qputenv("CORVANE_TEST_READ_ONLY", "1"); }
    ~ReadOnlyFile() { qunsetenv("CORVANE_TEST_READ_ONLY"); }
};

QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

void TestWriteRefusals::readOnlyRegisterOpensForReading_data()
{
    QTest::addColumn<bool>("needsUpgrade");
    QTest::newRow("up to date") << false;
    QTest::newRow("would need the upgrade") << true;
}

// Said once, in plain words; the caption says so; the list opens; nothing is
// written, not even a backup.
void TestWriteRefusals::readOnlyRegisterOpensForReading()
{
    QFETCH(bool, needsUpgrade);
    Fixture fx;
    if (needsUpgrade) {
        auto conn = Connection::open(fx.db());
        // The view is rebuilt in another form so the register looks as if it needed the upgrade;
        // even then nothing may be written.
        conn->exec("DROP VIEW [Students Extended]");
        conn->exec("CREATE VIEW [Students Extended] AS SELECT [Last Name] || ', ' || [First Name] "
                   "AS [File As], [First Name] || ' ' || [Last Name] AS [Student Name], * FROM "
                   "Students");
    }
    // The bytes are read before the read-only switch and before the program opens the file, so any
    // write at all would show up in the comparison.
    const QByteArray before = contents(fx.db());
    ReadOnlyFile readOnly;
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages().size(), 1);
    QVERIFY2(fx.ui.messages()[0].startsWith("The register " + QDir::toNativeSeparators(fx.db()) +
                                            " can only be read"),
             qPrintable(fx.ui.messages()[0]));
    QCOMPARE(form.windowTitle(), QString("Corvane (read-only)"));
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Bob Smith", "Cy Smith"}));
    QVERIFY(DbConnection->isReadOnly());
    // Not even a backup folder may be created for a register that can only be read.
    QVERIFY(!QDir(fx.folder() + "/Backups").exists());
    releaseCachedRows();
    // The cached rows and the connection are dropped first, so the bytes are read after the
    // program has let go of the file.
    DbConnection.reset();
    QCOMPARE(contents(fx.db()), before);
}

void TestWriteRefusals::everyChangeOfAReadOnlyRegisterIsRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("opensAWindow");
    QTest::newRow("New") << "New" << false;
    QTest::newRow("Delete") << "Delete" << false;
    QTest::newRow("Edit, then Save and Exit") << "Edit" << true;
    QTest::newRow("Edit, then Save and New") << "Save and New" << true;
    QTest::newRow("a level renamed") << "Levels" << true;
    QTest::newRow("Restore from Backup") << "Restore" << true;
}

// One plain message (never the error box) and nothing else: no question, no
// window that should not open, no byte of the file changed, and what was
// typed stays on screen.
void TestWriteRefusals::everyChangeOfAReadOnlyRegisterIsRefused()
{
    QFETCH(QString, change);
    QFETCH(bool, opensAWindow);
    Fixture fx;
    // The backup is made while the file can still be written, so the restore window has exactly
    // one backup to list.
    safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Manual);
    ReadOnlyFile readOnly;
    Form1 form;
    QVERIFY(form.Form_Load());
    // These bytes are taken after loading, so only the change tried below is measured.
    const QByteArray before = contents(fx.db());
    // Row 1 is Bob Smith, the record that Edit renames to "Robert".
    form.DataGrid1->selectRow(1);
    fx.ui.prompts.clear();
    QString typedAfterwards;
    if (change == "New") {
        form.PushButton1_Click();
    } else if (change == "Delete") {
        // Yes is queued so that, if a confirmation is asked, it would let the delete go on; the
        // refusal alone must stop it.
        fx.ui.messageAnswers = {MsgResult::Yes};
        form.PushButton3_Click();
    } else if (change == "Edit" || change == "Save and New") {
        fx.ui.modalHandlers.push_back([&](QWidget* w) {
            auto* student = qobject_cast<frmStudentInformation*>(w);
            student->FlatEdit1[0]->setText("Robert");
            (change == "Edit" ? student->PushButton2 : student->PushButton1)->click();
            // A refused save keeps the window open, so the typed name is still there to read.
            QVERIFY(student->isVisible());
            typedAfterwards = student->FlatEdit1[0]->text();
        });
        form.PushButton2_Click();
        QCOMPARE(typedAfterwards, QString("Robert"));
    } else if (change == "Levels") {
        fx.ui.modalHandlers.push_back([](QWidget* w) {
            auto* levels = qobject_cast<frmStudentLevels*>(w);
            levels->DataGrid1->editCell(0, 1, "Grade 9");
        });
        form.PushButton6_Click();
    } else if (change == "Restore") {
        fx.ui.messageAnswers = {MsgResult::Yes};
        fx.ui.modalHandlers.push_back([](QWidget* w) {
            auto* window = qobject_cast<frmRestoreBackup*>(w);
            QCOMPARE(window->BackupList->rowCount(), 1);
            window->RestoreButton->click();
        });
        form.mnuFileRestore->trigger();
    }
    QStringList messages;
    int windows = 0;
    // Messages and modal windows are counted separately, so each row is checked both for its
    // single message and for whether a window opened.
    for (const Prompt& p : fx.ui.prompts) {
        if (p.kind == Prompt::Kind::Message)
            messages << p.text;
        else if (p.kind == Prompt::Kind::Modal)
            ++windows;
    }
    QCOMPARE(messages, QStringList{readOnlyChangeMessage()});
    QCOMPARE(windows, opensAWindow ? 1 : 0);
    // The last prompt is the refusal, offered with an Ok button only.
    QVERIFY(fx.ui.prompts.last().buttons == MsgButtons::Ok);
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Bob Smith", "Cy Smith"}));
    releaseCachedRows();
    form.DataGrid1->setRecordset(nullptr);
    // Every holder of the register is let go, down to the form's grid and record, before the
    // file's bytes are compared.
    form.StudentRecord.reset();
    DbConnection.reset();
    QCOMPARE(contents(fx.db()), before);
}

QTEST_MAIN(TestWriteRefusals)
#include "tst_writerefusals.moc"

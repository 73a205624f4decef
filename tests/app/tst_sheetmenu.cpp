// The main window's spreadsheet entries: Export List… writes the list as it
// stands, Import Students… previews the file, lets the user map its
// columns, asks once about ambiguous dates, and imports all or nothing.
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "form1.h"
#include "frmguardianselect.h"
#include "frmimport.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "safekeeping.h"
#include "scriptedinteraction.h"
#include "searchfilter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Each test gets fresh app-data, settings and output folders, plus a scripted interaction that
// holds queued answers and records the prompts shown. The register starts with two students: S1
// Dupont, Ann, in Lyon, and S2 Roy, Bob, in Paris.
struct Fixture {
    QTemporaryDir appData;
    QTemporaryDir settings;
    QTemporaryDir out;
    ScriptedInteraction ui;
    // The environment variables point the program at the temporary folders. Cached rows and the
    // shared DbConnection left by an earlier test are dropped, so Form_Load opens this test's
    // register and not a stale one.
    Fixture()
    {
        qputenv("CORVANE_APPDATA", appData.path().toUtf8());
        qputenv("CORVANE_SETTINGS_FILE", (settings.path() + "/settings.ini").toUtf8());
        resetApplicationEnded();
        releaseCachedRows();
        DbConnection.reset();
        // The random source is pinned to 0.5, so anything the program draws from it comes out the
        // same on every run.
        env::setRandomSource([](unsigned) { return 0.5; });
        QDir().mkpath(folder());
        createDatabaseFile(db());
        auto conn = Connection::open(db());
        // These two rows are what the tests count against. A filter on "paris" leaves one of them,
        // and an import's "unchanged" count compares the file with them.
        conn->exec(R"(INSERT INTO Students ([Student ID], [Last Name], [First Name], City)
                      VALUES ('S1', 'Dupont', 'Ann', 'Lyon'), ('S2', 'Roy', 'Bob', 'Paris'))");
    }
    // Cached rows and the connection are released before the instance lock, and the environment
    // variables go last.
    ~Fixture()
    {
        releaseCachedRows();
        DbConnection.reset();
        releaseInstanceLock();
        qunsetenv("CORVANE_APPDATA");
        qunsetenv("CORVANE_SETTINGS_FILE");
    }
    // The data folder the program is expected to use beneath the app-data path. db() is the
    // register file inside it.
    QString folder() const { return appData.path() + "/Brevant/Corvane"; }
    QString db() const { return folder() + "/Database.mdb"; }
    // The bytes land in the output folder, and the full path is returned so that it can be queued
    // as the answer to a file dialog.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(out.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Each student is read as "ID|Last Name|Room|Date of Birth" in ID order, through a connection
    // of its own. S1, with no room or birthday, reads "S1|Dupont||".
    QStringList students() const
    {
        auto conn = Connection::open(db());
        Statement read(*conn, R"(SELECT [Student ID], [Last Name], Room, [Date of Birth]
                                 FROM Students ORDER BY ID)");
        QStringList rows;
        while (read.step())
            rows << QStringList{read.column(0).toString(), read.column(1).toString(),
                                read.column(2).toString(), read.column(3).toString()}
                        .join('|');
        return rows;
    }
    // The copies made before an import (the rotation may let a day's
    // automatic one go once a newer one exists).
    int backups() const
    {
        // Only BeforeImport copies are counted, so daily or manual backups do not disturb a
        // before-and-after comparison. The bool comparison adds 1 or 0.
        int beforeImport = 0;
        for (const safekeeping::BackupInfo& b : safekeeping::listBackups(db()))
            beforeImport += b.kind == safekeeping::BackupKind::BeforeImport;
        return beforeImport;
    }
};

} // namespace

// Each slot triggers a menu entry or a button on a loaded Form1. Answers are queued in the fixture
// first. A modal handler runs when the import window opens, reads it, changes mappings, then
// clicks Import or Cancel.
class TestSheetMenu : public QObject {
    Q_OBJECT
private slots:
    void exportListKeepsTheSearch();
    void importWithAChangedMappingAndAnAnsweredDate();
    void importWithRejectionsOffersNoImport();
    void importPreviewWarnsAndOffersClearing();
    void unreadableFileIsExplained();
    void ambiguousDatesAskWithTheFilesOwnDate();
    void importSaysWhyItWaits_data();
    void importSaysWhyItWaits();
    void importedAgainWritesNothing();
    void guardianListExports();
};

// The search "paris" narrows the grid to S2 before the export. A single data row in the file
// therefore shows that the export writes the filtered list, not the whole table.
void TestSheetMenu::exportListKeepsTheSearch()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    form.SearchText = "paris";
    form.SearchFilter = composeSearchFilter(form.SearchText);
    form.BindToGrid(form.SearchText);
    const QString file = fx.out.filePath("list.csv");
    // The file dialog is answered with this path. Clearing the prompts leaves only the export's
    // own notice in messages() afterwards.
    fx.ui.fileAnswers.push_back(file);
    fx.ui.prompts.clear();
    form.mnuFileExportList->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Lines end in CRLF. Skipping empty parts keeps the final line ending from adding an empty
    // entry, so 2 means a header plus Roy.
    const QStringList lines =
        QString::fromUtf8(written.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The file starts with a UTF-8 byte order mark, followed by the headers in the order Last
    // Name, First Name, Student ID.
    QVERIFY(lines[0].startsWith("\uFEFFLast Name,First Name,Student ID,"));
    QVERIFY(lines[1].startsWith("Roy,Bob,S2,"));
    // And it says so: where the file went, and what it holds.
    QCOMPARE(fx.ui.messages().size(), 1);
    const QString told = fx.ui.messages()[0];
    QVERIFY2(told.contains(QDir::toNativeSeparators(file)), qPrintable(told));
    QVERIFY2(told.contains("1 row."), qPrintable(told));
}

void TestSheetMenu::importWithAChangedMappingAndAnAnsweredDate()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    // A semicolon-separated file. "Surname" is taken as Last Name, while "Classe" and "Born" start
    // unmapped, so S2 first matches its stored ID and surname.
    const QString file = fx.write("in.csv", "Student ID;Surname;Classe;Born\n"
                                            "S2;Roy;12B;03/04/2015\n"
                                            "S3;Kim;7A;05/06/2016\n");
    fx.ui.fileAnswers.push_back(file);
    // Answering Yes reads 03/04/2015 day first, giving 3 April 2015, stored as 2015-04-03. The
    // question itself is the first message.
    fx.ui.messageAnswers.push_back(MsgResult::Yes); // the day comes first
    QString before;
    QString after;
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmImport*>(w);
        QVERIFY(window);
        before = window->txtSummary->toPlainText();
        // "Classe" named no field; the user makes it the room, and "Born" the birthday.
        window->cboField[2]->setCurrentText("Room");
        window->cboField[3]->setCurrentText("Date of Birth");
        after = window->txtSummary->toPlainText();
        QVERIFY(window->cmdImport->isEnabled());
        window->cmdImport->click();
    });
    fx.ui.prompts.clear();
    const int backups = fx.backups();
    form.mnuFileImportStudents->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    // Roy's stored values are the file's until the room and birthday are
    // mapped too.
    QCOMPARE(before, QString("1 student would be added, 0 updated, 1 unchanged, 0 rejected."));
    QCOMPARE(after, QString("1 student would be added, 1 updated, 0 rejected."));
    QCOMPARE(fx.students(),
             (QStringList{"S1|Dupont||", "S2|Roy|12B|2015-04-03", "S3|Kim|7A|2016-06-05"}));
    QCOMPARE(fx.ui.messages().size(), 2);
    QVERIFY(fx.ui.messages()[0].contains("3 April"));
    QCOMPARE(fx.ui.messages()[1], QString("1 student added, 1 updated, 0 rejected."));
    // An import that writes adds exactly one BeforeImport backup.
    QCOMPARE(fx.backups(), backups + 1);
    // The main window's recordset is refreshed, so it now holds three students.
    QCOMPARE(form.StudentRecord->recordCount(), 3);
}

void TestSheetMenu::importWithRejectionsOffersNoImport()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    const QString file = fx.write("in.csv", "Student ID,Last Name\nS3,Kim\nS3,Lee\n");
    fx.ui.fileAnswers.push_back(file);
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmImport*>(w);
        QVERIFY(window);
        QCOMPARE(window->txtSummary->toPlainText(),
                 QString("1 student would be added, 0 updated, 1 rejected.\n"
                         "line 3: Student ID S3 is already on line 2"));
        // Import stays disabled while any line is rejected.
        QVERIFY(!window->cmdImport->isEnabled());
        // Leaving the Student ID out: no duplicate is left, and both are added.
        window->cboField[0]->setCurrentIndex(0);
        QCOMPARE(window->txtSummary->toPlainText(),
                 QString("2 students would be added, 0 updated, 0 rejected."));
        window->cmdCancel->click();
    });
    const int backups = fx.backups();
    form.mnuFileImportStudents->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    // Cancel writes nothing: still two students, and no backup.
    QCOMPARE(fx.students().size(), 2);
    QCOMPARE(fx.backups(), backups);
}

// The preview says plainly when the file is probably in another encoding,
// and offers to clear stored values under empty cells (kept by default).
void TestSheetMenu::importPreviewWarnsAndOffersClearing()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.fileAnswers.push_back(
        fx.write("odd.csv",
                 "Student ID,Last Name,City\nS2,Roy,Par\x13is\nS3," + QByteArray(100, 'o') + "\n"));
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmImport*>(w);
        QVERIFY(window);
        // The encoding warning is a separate label from the summary, and it counts lines holding
        // control characters.
        QVERIFY(!window->lblEncoding->isHidden());
        QCOMPARE(window->lblEncoding->text(),
                 QString("This file is probably not in UTF-8: 1 line holds control characters, "
                         "which text in another encoding turns into. Save it as UTF-8 and "
                         "import it again."));
        QCOMPARE(window->txtSummary->toPlainText(),
                 QString("1 student would be added, 0 updated, 1 rejected.\n"
                         "line 2: column \"City\" holds a control character (U+0013): the file "
                         "is probably in another encoding than UTF-8"));
        QVERIFY(!window->cmdImport->isEnabled());
        window->cmdCancel->click();
    });
    form.mnuFileImportStudents->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));

    // S1's City cell is empty while Lyon is stored, and its Room gains 12B. That makes one update,
    // plus one stored value an empty cell could clear.
    fx.ui.fileAnswers.push_back(fx.write("in.csv", "Student ID,Last Name,City,Room\n"
                                                   "S1,Dupont,,12B\n"));
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmImport*>(w);
        QVERIFY(window);
        QVERIFY(window->lblEncoding->isHidden());
        // Clearing is off by default, so the summary counts the stored values that empty cells
        // keep.
        QVERIFY(!window->chkClearEmpty->isChecked());
        QCOMPARE(window->txtSummary->toPlainText(),
                 QString("0 students would be added, 1 updated, 0 rejected.\n"
                         "Empty cells leave 1 stored value as they are."));
        // Ticking the box recomputes the summary in the "would clear" wording, and that choice is
        // what the import then applies.
        window->chkClearEmpty->setChecked(true);
        QCOMPARE(window->txtSummary->toPlainText(),
                 QString("0 students would be added, 1 updated, 0 rejected.\n"
                         "Empty cells would clear 1 stored value."));
        window->cmdImport->click();
    });
    fx.ui.prompts.clear();
    form.mnuFileImportStudents->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages().last(), QString("0 students added, 1 updated, 0 rejected.\n"
                                              "Empty cells cleared 1 stored value."));
    QCOMPARE(fx.students().first(), QString("S1|Dupont|12B|"));
    // DbConnection is the program's shared connection opened by Form_Load. A NULL or empty City
    // both read as an empty QString here.
    QCOMPARE(DbConnection->scalar("SELECT City FROM Students WHERE [Student ID] = 'S1'").toString(),
             QString());
}

void TestSheetMenu::unreadableFileIsExplained()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    // A zero-byte file fed to the guardian import. No import window opens, and the only message
    // names the file by its base name along with the reason.
    fx.ui.fileAnswers.push_back(fx.write("empty.csv", QByteArray()));
    fx.ui.prompts.clear();
    form.mnuFileImportGuardians->trigger();
    QCOMPARE(fx.ui.messages(), QStringList{"empty.csv cannot be imported: the file is empty"});
}

// The question shows the file's first date that reads either way, read both
// ways; the preview states how its two-digit years are read, with one of them.
void TestSheetMenu::ambiguousDatesAskWithTheFilesOwnDate()
{
    Fixture fx;
    // Today is fixed at 2025-06-15, so a year of 16 becomes 2016, the latest century not after
    // today, rather than 2116. It is reset to the real clock after the trigger.
    env::setToday([] { return QDate(2025, 6, 15); });
    Form1 form;
    QVERIFY(form.Form_Load());
    // 07/07/16 reads the same either way, so 05/06/16 is the first ambiguous date and is the one
    // quoted. S3's empty cell stores no date, and 01/02/2016 has a four-digit year.
    fx.ui.fileAnswers.push_back(fx.write("in.csv", "Student ID,Last Name,Date of Birth\n"
                                                   "S3,Kim,\nS4,Lee,07/07/16\n"
                                                   "S5,Day,05/06/16\nS6,Eve,01/02/2016\n"));
    // With the month first, 05/06/16 becomes 2016-05-06 and 01/02/2016 becomes 2016-01-02.
    fx.ui.messageAnswers.push_back(MsgResult::No); // the month comes first
    QString years;
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmImport*>(w);
        QVERIFY(window);
        QVERIFY(!window->lblShortYears->isHidden());
        years = window->lblShortYears->text();
        // The note on two-digit years sits in its own label and never in the summary text.
        QVERIFY(!window->txtSummary->toPlainText().contains("Two-digit"));
        window->cmdImport->click();
    });
    fx.ui.prompts.clear();
    form.mnuFileImportStudents->trigger();
    env::setToday({});
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages().size(), 2);
    QCOMPARE(fx.ui.messages()[0],
             QString("The dates in this file could be read either way: 05/06/16 could be 5 June "
                     "or May 6.\n\nDo they give the day first (05/06/16 is 5 June)?"));
    QCOMPARE(years, QString("Two-digit years of birth dates are read in the latest century that "
                            "puts the date no later than today: 07/07/16 read as 2016-07-07."));
    // mid(2) skips the fixture's S1 and S2.
    QCOMPARE(fx.students().mid(2), (QStringList{"S3|Kim||", "S4|Lee||2016-07-07",
                                                "S5|Day||2016-05-06", "S6|Eve||2016-01-02"}));
}

// "Import" waits while a line is rejected or two columns fill one field, and
// a line beside it says why.
void TestSheetMenu::importSaysWhyItWaits_data()
{
    // Each row gives the file's bytes, the expected clash label, and the expected explanation
    // beside the disabled Import button.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("clash"); // the warning above, empty when hidden
    QTest::addColumn<QString>("why");
    QTest::newRow("a rejected line")
        << QByteArray("Student ID,Last Name\nS3,Kim\nS3,Lee\n") << QString()
        << "1 line is rejected: correct it in the file and import the file again, or choose "
           "other fields for the columns.";
    // "soon" and "later" are no dates, so both lines are rejected and the explanation switches to
    // its plural wording.
    QTest::newRow("rejected lines")
        << QByteArray("Student ID,Last Name,DOB\nS3,Kim,soon\nS4,Lee,later\n") << QString()
        << "2 lines are rejected: correct them in the file and import the file again, or "
           "choose other fields for the columns.";
    // "Surname" and "Last Name" both map to Last Name, so the clash label names both columns and
    // Import waits.
    QTest::newRow("two columns that name one field")
        << QByteArray("Student ID,Surname,Last Name\nS3,Kim,Kim\n")
        << "Columns \"Surname\" and \"Last Name\" both fill Last Name."
        << "Two columns fill one field: choose another field for one of them, or leave it out.";
}

void TestSheetMenu::importSaysWhyItWaits()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, clash);
    QFETCH(QString, why);
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.fileAnswers.push_back(fx.write("in.csv", file));
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmImport*>(w);
        QVERIFY(window);
        QVERIFY(!window->cmdImport->isEnabled());
        // The clash label is hidden exactly when the row expects no clash text.
        QCOMPARE(window->lblClash->isHidden(), clash.isEmpty());
        QCOMPARE(window->lblClash->text(), clash);
        QVERIFY(!window->lblWhyNot->isHidden());
        QCOMPARE(window->lblWhyNot->text(), why);
        // Leaving out the second column (the Student ID or the name given
        // twice) leaves nothing to wait for.
        window->cboField[1]->setCurrentIndex(0);
        // Only the clash row checks the state after leaving a column out. The rejection rows go
        // straight to Cancel.
        if (!clash.isEmpty()) {
            QVERIFY(window->lblClash->isHidden());
            QVERIFY(window->lblWhyNot->isHidden());
            QVERIFY(window->cmdImport->isEnabled());
        }
        window->cmdCancel->click();
    });
    form.mnuFileImportStudents->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    // Every row ends in Cancel, so the fixture's two students remain.
    QCOMPARE(fx.students().size(), 2);
}

// A file whose students are stored as it has them writes nothing: no
// backup, no history, and the notice counts them unchanged.
void TestSheetMenu::importedAgainWritesNothing()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    // The file repeats exactly the stored ID, names and city of both students.
    fx.ui.fileAnswers.push_back(
        fx.write("in.csv", "Student ID,Last Name,First Name,City\nS1,Dupont,Ann,Lyon\n"
                           "S2,Roy,Bob,Paris\n"));
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmImport*>(w);
        QVERIFY(window);
        QCOMPARE(window->txtSummary->toPlainText(),
                 QString("0 students would be added, 0 updated, 2 unchanged, 0 rejected."));
        window->cmdImport->click();
    });
    // The history count, change stamp and backup count are taken before the import, so any write
    // at all would show up as a difference afterwards.
    const QVariant history = DbConnection->scalar("SELECT COUNT(*) FROM History");
    const QVector<qint64> stamp = DbConnection->changeStamp();
    const int backups = fx.backups();
    fx.ui.prompts.clear();
    form.mnuFileImportStudents->trigger();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QCOMPARE(fx.ui.messages(),
             QStringList{"0 students added, 0 updated, 2 unchanged, 0 rejected."});
    QCOMPARE(DbConnection->scalar("SELECT COUNT(*) FROM History"), history);
    QCOMPARE(DbConnection->changeStamp(), stamp);
    QCOMPARE(fx.backups(), backups);
}

void TestSheetMenu::guardianListExports()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    // The note holds a comma and double quotes, so its CSV cell must be quoted, with the inner
    // quotes doubled, as checked at the end.
    DbConnection->exec(R"(INSERT INTO Guardians ([Last Name], [First Name], Notes)
                          VALUES ('Roy', 'Lise', 'calls "after 5", please'))");
    frmGuardianSelect window;
    // BindToGrid fills the guardian list from the register, which here holds the single guardian
    // just inserted.
    window.BindToGrid();
    // In the button row, the size of its neighbours.
    QCOMPARE(window.cmdExport->size(), window.PushButton5->size());
    QCOMPARE(window.cmdExport->y(), window.PushButton5->y());
    QVERIFY(window.cmdExport->x() > window.PushButton3->geometry().right());
    QVERIFY(window.cmdExport->geometry().right() < window.PushButton4->x());
    // A path with no ending is written as a workbook and gets ".xlsx" added.
    const QString file = fx.out.filePath("guardians"); // no ending: a workbook
    fx.ui.fileAnswers.push_back(file);
    fx.ui.prompts.clear();
    window.cmdExport->click();
    QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
    QVERIFY(QFile::exists(file + ".xlsx"));
    // The message names the file as written, its ending added.
    QCOMPARE(fx.ui.messages().size(), 1);
    QVERIFY2(fx.ui.messages()[0].contains(QDir::toNativeSeparators(file + ".xlsx") + "\n"),
             qPrintable(fx.ui.messages()[0]));
    // An explicit ".csv" ending picks CSV instead: a header line plus Roy's row.
    fx.ui.fileAnswers.push_back(file + ".csv");
    window.cmdExport->click();
    QFile written(file + ".csv");
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(written.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith("Roy,Lise,"), qPrintable(lines[1]));
    QVERIFY(lines[1].contains(",\"calls \"\"after 5\"\", please\""));
}

// QTEST_MAIN supplies main(), creates the application object the widgets need, and runs every
// private slot. The moc include builds the Q_OBJECT metadata for this file.
QTEST_MAIN(TestSheetMenu)
#include "tst_sheetmenu.moc"

// Start-up, the main list with its search, and the levels window, driven end
// to end through the scripted interaction service.
#include "appinfo.h"
#include "connection.h"
#include "datagrid.h"
#include "datepicker.h"
#include "environment.h"
#include "flatedit.h"
#include "form1.h"
#include "frmabout.h"
#include "frmstudentinformation.h"
#include "frmstudentlevels.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "nameorder.h"
#include "programfixture.h"
#include "scriptedinteraction.h"
#include "twips.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSysInfo>
#include <QTableView>
#include <QtTest>
#include <sqlite3.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Each test builds a ProgramFixture (StartFixture), may fill the register with prepare, calls
// Form_Load, and then presses buttons or triggers menu actions on Form1. The fixture's scripted ui
// records every prompt. It answers input boxes and message boxes from the queues inputAnswers and
// messageAnswers, and it hands each modal window to the next function in modalHandlers. Those
// queues must be filled before the action that opens the box or window, because the handlers run
// while the window is modal and the test checks the recorded prompts after the call returns. Tests
// that point CORVANE_PROGRAM_DIR elsewhere set it back before any check, so a failing check cannot
// leave later tests with the wrong folder. This helper gives the blank register template's path in
// the program folder.
QString templatePath()
{
    return env::programFolder() + "/dbBlank.mdb";
}

using StartFixture = ProgramFixture;

// Gives "-" when the recordset has no current row, so a test that compares names reports a
// readable mismatch instead of reading a missing value.
QString currentName(Form1& form)
{
    return form.StudentRecord->hasCurrent() ? form.StudentRecord->value("Student Name").toString()
                                            : QString("-");
}

// Entered in an order that is not the display order, so the list's sort is visible. Two students
// share the birth year 2011 and one has no birth date but a city, which lets the search rows tell
// date, city and name matches apart.
QList<QVariantMap> threeStudents()
{
    return {{{"First Name", "Ann"}, {"Last Name", "Smith"}, {"Date of Birth", "2011-11-01"}},
            {{"First Name", "Bob"}, {"Last Name", "O'Neil"}, {"City", "Dublin"}},
            {{"First Name", "Cy"}, {"Last Name", "Young"}, {"Date of Birth", "2011-01-11"}}};
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void firstStartCopiesTheTemplate();
    void laterStartUpgradesBeforeTheListIsFilled();
    void missingTemplateEndsTheProgram();
    void applicationTitle_data();
    void applicationTitle();
    void homePageOnlyOnTheLuckyDraw_data();
    void homePageOnlyOnTheLuckyDraw();
    void listShowsStudentsByNameWithHiddenColumns();
    void listOrdersNamesAsAReaderExpects_data();
    void listOrdersNamesAsAReaderExpects();
    void search_data();
    void search();
    void searchCancelledChangesNothing();
    void searchWithoutMatchesDisablesEditAndDelete();
    void deleteAsksAndEndsTheSearch_data();
    void deleteAsksAndEndsTheSearch();
    void resizeNeverCollapsesTheGrid();
    void levelsAreEditedInPlace();
    void newClosedWithoutSavingReloadsOnFirstRow();
    void editKeepsTheSearch();
    void saveAndNewEndsTheSearchAndFollowsTheSavedStudent();
    void doubleClickOpensTheStudent();
    void failedReloadIsReportedAndTheNextActionWorks_data();
    void failedReloadIsReportedAndTheNextActionWorks();
    void skinAndHandCursorFilesAreUsed();
    void menuBarHoldsTheEntriesWithTheirKeys();
    void layoutIsMeasuredBelowTheMenuBar();
    void exitFromTheMenuAndItsKeyEndTheProgram_data();
    void exitFromTheMenuAndItsKeyEndTheProgram();
    void openDataFolderOpensItsAddress();
    void aboutNamesVersionFilesEngineAndLicence();
    void enterInAboutClosesIt_data();
    void enterInAboutClosesIt();
    void folderNoFileManagerCanShowIsNamed_data();
    void folderNoFileManagerCanShowIsNamed();
};

// On a first start no register exists yet, so Form_Load must copy the template, open it with an
// empty list and show no message.
void TestForm1::firstStartCopiesTheTemplate()
{
    StartFixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(QFile::exists(fx.db()));
    // The template's pages, byte for byte; only the 100-byte header differs,
    // where opening the register records its journal mode and a change count.
    const QByteArray copied = readAll(fx.db());
    const QByteArray blank = readAll(templatePath());
    QCOMPARE(copied.size(), blank.size());
    // The first 18 bytes hold the SQLite format string and the page size, so the copy keeps the
    // template's format. Bytes 18 to 99 are left out of the comparison because opening the file
    // rewrites them.
    QCOMPARE(copied.left(18), blank.left(18));
    QCOMPARE(copied.mid(100), blank.mid(100));
    // A leftover *.part file would mean the copy was left half written in the data folder.
    QCOMPARE(QDir(fx.folder()).entryList({"*.part"}, QDir::Files), QStringList());
    QCOMPARE(form.StudentRecord->recordCount(), 0);
    QCOMPARE(form.windowTitle(), QString("Corvane"));
    QCOMPARE(corvane::applicationTitle(), QString("Corvane"));
    QVERIFY2(fx.ui.prompts.isEmpty(), "no message without skin or cursor files");
    QCOMPARE(form.PushButton7->text(), QString("Search/Filter"));
}

// An older register is simulated by rebuilding the [Students Extended] view without its DOBStr
// column. Form_Load must put the column back before it fills the list.
void TestForm1::laterStartUpgradesBeforeTheListIsFilled()
{
    StartFixture fx;
    fx.prepare(threeStudents());
    {
        auto conn = Connection::open(fx.db());
        conn->exec("DROP VIEW [Students Extended]");
        conn->exec("CREATE VIEW [Students Extended] AS SELECT [Last Name] || ', ' || [First Name] "
                   "AS [File As], [First Name] || ' ' || [Last Name] AS [Student Name], * FROM "
                   "Students");
    }
    Form1 form;
    QVERIFY(form.Form_Load());
    QVERIFY(form.StudentRecord->fieldIndex("DOBStr") >= 0);
    QVERIFY(form.DataGrid1->isColumnHidden("DOBStr"));
    // The search finds just the two students with a birth date, which works only if the filter can
    // reach the column the upgrade added.
    fx.ui.inputAnswers = {"2011111"};
    form.PushButton7_Click();
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Cy Young"}));
    QVERIFY(fx.ui.errors().isEmpty());
}

// Pointing the program folder at an empty directory takes away the template. Start-up must then
// fail, end the application and create no register.
void TestForm1::missingTemplateEndsTheProgram()
{
    StartFixture fx;
    QTemporaryDir emptyProgramFolder;
    const QByteArray previous = qgetenv("CORVANE_PROGRAM_DIR");
    qputenv("CORVANE_PROGRAM_DIR", emptyProgramFolder.path().toUtf8());
    Form1 form;
    const bool started = form.Form_Load();
    // Set back before the first QVERIFY, which returns early on failure and would otherwise leave
    // the variable changed.
    qputenv("CORVANE_PROGRAM_DIR", previous);
    QVERIFY(!started);
    QVERIFY(applicationEnded());
    const QStringList messages = fx.ui.messages();
    // Two messages in order: the error under the "Application Error" title, then the register's
    // path under the program's title.
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[0].startsWith("File not found: "), qPrintable(messages[0]));
    QVERIFY(messages[0].contains("in Tessivar2021/08/31.Form1.Form_Load at line "));
    QCOMPARE(fx.ui.prompts[0].title, QString("Application Error"));
    QCOMPARE(messages[1], QDir::toNativeSeparators(fx.db()));
    QCOMPARE(fx.ui.prompts[1].title, QString("Corvane"));
    QVERIFY(!QFile::exists(fx.db()));
}

// shortenedTitle keeps names of up to 40 characters and otherwise cuts at the last blank that
// fits. The 41-character row drops its last word and gives 36 characters. The long row stops at
// "And", exactly 40. A name with no blank is kept whole even at 45 characters.
void TestForm1::applicationTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QString forty = "Corvane Student Register For Schools ABC"; // 40 characters
    QTest::newRow("short") << "Corvane"
                           << "Corvane";
    QTest::newRow("forty") << forty << forty;
    QTest::newRow("forty-one") << forty + "D"
                               << "Corvane Student Register For Schools";
    QTest::newRow("many words") << "Corvane Student Register For Schools And Clubs Everywhere"
                                << "Corvane Student Register For Schools And";
    QTest::newRow("no blank") << QString(45, 'x') << QString(45, 'x');
}

void TestForm1::applicationTitle()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(shortenedTitle(name), expected);
    // The rule the rows share: the result fits 40 characters unless the name has no blank to cut
    // at.
    QVERIFY(shortenedTitle(name).size() <= 40 || !name.contains(' '));
}

// Only the draw in the "seven" row opens the home page. The values just below and above it, and
// zero, open nothing.
void TestForm1::homePageOnlyOnTheLuckyDraw_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<bool>("opens");
    QTest::newRow("seven") << 0.065 << true;
    QTest::newRow("six") << 0.055 << false;
    QTest::newRow("eight") << 0.075 << false;
    QTest::newRow("lowest") << 0.0 << false;
}

void TestForm1::homePageOnlyOnTheLuckyDraw()
{
    QFETCH(double, draw);
    QFETCH(bool, opens);
    ScriptedInteraction ui;
    // The random source is replaced for this one call and cleared straight after, so later tests
    // draw normally.
    env::setRandomSource([draw](unsigned) { return draw; });
    ShowHomePageAtRandom();
    env::setRandomSource({});
    QCOMPARE(ui.prompts.size(), opens ? 1 : 0);
    if (opens)
        QVERIFY(ui.prompts[0].kind == Prompt::Kind::Url);
}

void TestForm1::listShowsStudentsByNameWithHiddenColumns()
{
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    // Sorted by last name, so the student entered second comes first.
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smith", "Cy Young"}));
    const QStringList visible = form.DataGrid1->visibleColumns();
    QCOMPARE(visible.first(), QString("Student Name"));
    // Sort keys, the key, attachments and the search-only DOBStr column stay in the model but are
    // never shown.
    for (const char* hidden : {"File As", "Last Name", "First Name", "ID", "Attachments", "DOBStr"})
        QVERIFY2(!visible.contains(hidden), hidden);
    QCOMPARE(visible.mid(1, 4), QStringList({"Student ID", "Level", "Room", "Date of Birth"}));
    QCOMPARE(currentName(form), QString("Bob O'Neil"));
    // The grid's selection and the current row follow each other.
    form.DataGrid1->selectRow(2);
    QCOMPARE(currentName(form), QString("Cy Young"));
    form.StudentRecord->moveFirst();
    QCOMPARE(form.DataGrid1->view()->currentIndex().row(), 0);
}

void TestForm1::listOrdersNamesAsAReaderExpects_data()
{
    nameOrderData();
}

// Shared name-order cases: people are stored as entered last-first, and the list must show and
// sort them as displayNames gives them, with the first shown name current.
void TestForm1::listOrdersNamesAsAReaderExpects()
{
    QFETCH(People, people);
    StartFixture fx;
    fx.prepare(enteredLastFirst(people));
    Form1 form;
    QVERIFY(form.Form_Load());
    QCOMPARE(listedNames(form), displayNames(people));
    QCOMPARE(currentName(form), displayNames(people).first());
}

void TestForm1::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name") << "smith" << QStringList({"Ann Smith"});
    QTest::newRow("letter case does not count") << "DUBLIN" << QStringList({"Bob O'Neil"});
    QTest::newRow("apostrophe") << "O'Neil" << QStringList({"Bob O'Neil"});
    // One text matches both birth dates of 2011 and not the student without one.
    QTest::newRow("birth year") << "2011" << QStringList({"Ann Smith", "Cy Young"});
    // Blanks alone count as no filter, so every student stays listed.
    QTest::newRow("blanks only show all")
        << "   " << QStringList({"Bob O'Neil", "Ann Smith", "Cy Young"});
}

void TestForm1::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.inputAnswers = {text};
    form.PushButton7_Click();
    QCOMPARE(fx.ui.prompts.last().text, QString("Please enter characters to filter by:"));
    QCOMPARE(fx.ui.prompts.last().title, QString("Corvane"));
    QCOMPARE(listedNames(form), expected);
    QCOMPARE(form.PushButton7->text(), QString("Show All"));
    QCOMPARE(form.SearchText, text);
    // The filter is built as a Like pattern on the last name with a leading asterisk wildcard, so
    // the text may match anywhere in the field.
    QVERIFY(form.SearchFilter.startsWith("[Last Name] Like '*"));
    QVERIFY(fx.ui.errors().isEmpty());
    // "Show All" ends it.
    form.PushButton7_Click();
    QCOMPARE(listedNames(form).size(), 3);
    QCOMPARE(form.PushButton7->text(), QString("Search/Filter"));
    QVERIFY(form.SearchText.isEmpty() && form.SearchFilter.isEmpty());
}

void TestForm1::searchCancelledChangesNothing()
{
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    form.DataGrid1->selectRow(1);
    RecordsetPtr before = form.StudentRecord;
    // No queued input answer makes the scripted input box return as cancelled.
    form.PushButton7_Click();                         // the input box is cancelled
    // The recordset object is the same one, so nothing was requeried and the selected row stays
    // current.
    QCOMPARE(form.StudentRecord.get(), before.get()); // not reloaded
    QCOMPARE(currentName(form), QString("Ann Smith"));
    QCOMPARE(form.PushButton7->text(), QString("Search/Filter"));
}

// With no rows, Edit and Delete must do nothing at all: no prompt, no error and no student window.
void TestForm1::searchWithoutMatchesDisablesEditAndDelete()
{
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.inputAnswers = {"nobody has this"};
    form.PushButton7_Click();
    QCOMPARE(form.StudentRecord->recordCount(), 0);
    fx.ui.prompts.clear();
    form.PushButton2_Click();
    form.PushButton3_Click();
    QVERIFY(fx.ui.prompts.isEmpty());
}

void TestForm1::deleteAsksAndEndsTheSearch_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestForm1::deleteAsksAndEndsTheSearch()
{
    QFETCH(bool, yes);
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.inputAnswers = {"2011"};
    form.PushButton7_Click();
    // Within the two 2011 matches, row 1 is the second match.
    form.DataGrid1->selectRow(1); // Cy Young
    fx.ui.messageAnswers = {yes ? MsgResult::Yes : MsgResult::No};
    form.PushButton3_Click();
    const Prompt& q = fx.ui.prompts.last();
    QCOMPARE(q.text, QString("Are you sure you want to delete this student information?"));
    // A yes/no question with no icon, whichever way it is answered.
    QVERIFY(q.buttons == MsgButtons::YesNo && q.icon == MsgIcon::None);
    // Yes deletes, ends the search and makes the first remaining row current. No keeps the search
    // and both matches.
    if (yes) {
        QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Ann Smith"}));
        QCOMPARE(form.PushButton7->text(), QString("Search/Filter"));
        QCOMPARE(currentName(form), QString("Bob O'Neil"));
    } else {
        QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Cy Young"}));
        QCOMPARE(form.PushButton7->text(), QString("Show All"));
    }
}

void TestForm1::resizeNeverCollapsesTheGrid()
{
    StartFixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    form.show();
    form.resize(1000, 700);
    QApplication::processEvents();
    const QSize big = form.DataGrid1->size();
    // The grid fills the window's width less 16 pixels of margin.
    QCOMPARE(big.width(), 1000 - 16);
    form.resize(10, 10);
    QApplication::processEvents();
    // Shrinking the window to 10×10 must not give the grid a zero or negative size. It keeps the
    // last size it had.
    QVERIFY(form.DataGrid1->width() > 0 && form.DataGrid1->height() > 0);
    QCOMPARE(form.DataGrid1->size(), big);
}

// The levels window edits the Levels table through its grid, and the student who already has
// "Grade 1" is checked afterwards.
void TestForm1::levelsAreEditedInPlace()
{
    StartFixture fx;
    fx.prepare({{{"First Name", "Ann"}, {"Level", "Grade 1"}}});
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.modalHandlers.push_back([](QWidget* w) {
        auto* levels = qobject_cast<frmStudentLevels*>(w);
        QVERIFY(levels);
        QCOMPARE(levels->windowTitle(), QString("Student Levels"));
        DataGrid* grid = levels->DataGrid1;
        QCOMPARE(grid->visibleColumns(), QStringList({"Title"}));
        // Only the new-row line shows at first. Writing into it adds a level, and a fresh new-row
        // line appears below it.
        QCOMPARE(grid->view()->model()->rowCount(), 1); // only the new-row line
        QVERIFY(grid->editCell(0, 1, "Grade 1"));
        QVERIFY(grid->editCell(1, 1, "Grade 2"));
        // Two levels plus the new-row line make 3 rows.
        QCOMPARE(grid->view()->model()->rowCount(), 3);
        // Column 1 of row 0 is edited again, which renames the level in place.
        QVERIFY(grid->editCell(0, 1, "First Grade")); // rename
        grid->selectRow(1);
        // Row 1 is "Grade 2". After it is deleted only the renamed level is left.
        grid->deleteSelectedRow();
        levels->PushButton1->click();
    });
    // An empty modalHandlers queue afterwards proves the levels window was opened and handled.
    form.PushButton6_Click();
    QVERIFY(fx.ui.modalHandlers.empty());
    QCOMPARE(DbConnection->scalar("SELECT group_concat(Title) FROM Levels").toString(),
             QString("First Grade"));
    // Renaming a level does not rewrite students: the student's Level keeps the old title.
    QCOMPARE(DbConnection->scalar("SELECT Level FROM Students").toString(), QString("Grade 1"));
    QVERIFY(fx.ui.errors().isEmpty());
}

void TestForm1::newClosedWithoutSavingReloadsOnFirstRow()
{
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.inputAnswers = {"2011"};
    form.PushButton7_Click();
    form.DataGrid1->selectRow(1);
    fx.ui.modalHandlers.push_back([](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QVERIFY(student);
        // A new student opens with SelectedID "0".
        QCOMPARE(student->SelectedID, QString("0"));
        student->PushButton9->click(); // "Close"
    });
    // Closing the new-student window without saving still reloads the list. That ends the search,
    // so all three students return and the first row is current.
    form.PushButton1_Click();
    QCOMPARE(listedNames(form).size(), 3);
    QCOMPARE(currentName(form), QString("Bob O'Neil"));
    QCOMPARE(form.PushButton7->text(), QString("Search/Filter"));
    QVERIFY(form.SearchText.isEmpty());
}

void TestForm1::editKeepsTheSearch()
{
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.inputAnswers = {"2011"};
    form.PushButton7_Click();
    // Row 1 of the two 2011 matches is the one whose first name is checked as "Cy" below.
    form.DataGrid1->selectRow(1); // Cy Young
    fx.ui.modalHandlers.push_back([](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        QCOMPARE(student->FlatEdit1[0]->text(), QString("Cy"));
        student->FlatEdit1[1]->setText("Youngblood");
        student->PushButton2->click(); // "Save and Exit"
    });
    // Saving from Edit requeries with the same search, and the edited student is current again
    // under the new name.
    form.PushButton2_Click();
    // Still searching; the edited student still matches and is current again.
    QCOMPARE(form.PushButton7->text(), QString("Show All"));
    QCOMPARE(listedNames(form), QStringList({"Ann Smith", "Cy Youngblood"}));
    QCOMPARE(currentName(form), QString("Cy Youngblood"));

    // An edit that makes the student no longer match takes it out of the list.
    fx.ui.modalHandlers.push_back([](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        // Clearing the birth date removes the only field that matched "2011", so after saving the
        // student drops out of the filtered list.
        student->DateTimePicker1->clear();
        student->PushButton2->click();
    });
    form.PushButton2_Click();
    QCOMPARE(listedNames(form), QStringList({"Ann Smith"}));
    QCOMPARE(currentName(form), QString("Ann Smith"));
    QVERIFY(fx.ui.errors().isEmpty());
}

void TestForm1::saveAndNewEndsTheSearchAndFollowsTheSavedStudent()
{
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.inputAnswers = {"smith"};
    form.PushButton7_Click();
    fx.ui.modalHandlers.push_back([](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        student->FlatEdit1[1]->setText("Smithers");
        // Save and New saves the edited student and clears the form for another. Close then ends
        // the window.
        student->PushButton1->click(); // "Save and New"
        QVERIFY(student->FlatEdit1[0]->text().isEmpty());
        student->PushButton9->click();
    });
    form.PushButton2_Click();
    // The form records that Save and New was used. The reload then ends the search and keeps the
    // saved student current.
    QVERIFY(form.SaveAndNewButton);
    QCOMPARE(form.PushButton7->text(), QString("Search/Filter"));
    QCOMPARE(listedNames(form).size(), 3);
    QCOMPARE(currentName(form), QString("Ann Smithers"));
}

void TestForm1::doubleClickOpensTheStudent()
{
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    form.show();
    QString shown;
    fx.ui.modalHandlers.push_back(
        [&](QWidget* w) { shown = qobject_cast<frmStudentInformation*>(w)->FlatEdit1[0]->text(); });
    QTableView* view = form.DataGrid1->view();
    const QModelIndex cell =
        view->model()->index(2, form.StudentRecord->fieldIndex("Student Name"));
    view->scrollTo(cell);
    const QPoint at = view->visualRect(cell).center();
    // A single click selects the row before the double click, so the student window opens on the
    // clicked student.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(shown, QString("Cy"));
}

// The test builds its own program folder with a copy of the template, a stylesheet at x/o.cjs and
// a HAND-M.CUR cursor. Start-up must apply both and show no message.
void TestForm1::skinAndHandCursorFilesAreUsed()
{
    StartFixture fx;
    QTemporaryDir programFolder;
    QFile::copy(templatePath(), programFolder.path() + "/dbBlank.mdb");
    QDir().mkpath(programFolder.path() + "/x");
    const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); }";
    QFile skin(programFolder.path() + "/x/o.cjs");
    QVERIFY(skin.open(QIODevice::WriteOnly));
    skin.write(sheet);
    skin.close();
    // A cursor file is an icon file whose type field says 2 and whose
    // directory entry holds the hot spot.
    QImage hand(32, 32, QImage::Format_ARGB32);
    hand.fill(Qt::black);
    QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes a plain ICO file. Its header is then patched byte by byte into a cursor.
    QVERIFY(hand.save(&buffer, "ICO"));
    // Offset 2 in an ICO header is the image type: 1 for an icon, 2 for a cursor.
    ico[2] = 2;
    // In a cursor's directory entry, which starts at offset 6, bytes 10 and 12 hold the hot spot's
    // x and y. These values are checked below as (5, 7).
    ico[10] = 5;
    ico[12] = 7;
    QFile cursor(programFolder.path() + "/HAND-M.CUR");
    QVERIFY(cursor.open(QIODevice::WriteOnly));
    cursor.write(ico);
    cursor.close();

    const QByteArray previous = qgetenv("CORVANE_PROGRAM_DIR");
    qputenv("CORVANE_PROGRAM_DIR", programFolder.path().toUtf8());
    Form1 form;
    const bool started = form.Form_Load();
    qputenv("CORVANE_PROGRAM_DIR", previous);
    QVERIFY(started);
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));
    // The stylesheet is application-wide, so it is cleared at once to keep it out of later tests.
    qApp->setStyleSheet(QString());
    // The buttons use a bitmap cursor loaded from the file, with the patched hot spot.
    QCOMPARE(form.PushButton1->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(form.PushButton1->cursor().hotSpot(), QPoint(5, 7));
    QVERIFY(fx.ui.prompts.isEmpty());
}

namespace {
// The captions of a menu's entries, without their mnemonics, and their keys.
QStringList captionsOf(const QList<QAction*>& actions)
{
    // Separators are skipped and the '&' mnemonic markers removed. A key is appended in brackets
    // in PortableText form, for example "Exit [Ctrl+Q]", so the key strings do not depend on the
    // platform.
    QStringList out;
    for (QAction* action : actions)
        if (!action->isSeparator())
            out << action->text().remove('&') +
                       (action->shortcut().isEmpty()
                            ? QString()
                            : " [" + action->shortcut().toString(QKeySequence::PortableText) + "]");
    return out;
}
} // namespace

void TestForm1::menuBarHoldsTheEntriesWithTheirKeys()
{
    // No Form_Load is needed: the menu bar is built with the window.
    Form1 form;
    QCOMPARE(captionsOf(form.MenuBar->actions()),
             QStringList({"File", "Edit", "View", "Tools", "Help"}));
    QCOMPARE(captionsOf(form.mnuEdit->actions()), QStringList({"Recently Deleted…"}));
    QCOMPARE(captionsOf(form.mnuView->actions()),
             QStringList({"Show Students Who Have Left", "Level and Room Reports For"}));
    QCOMPARE(
        captionsOf(form.mnuFile->actions()),
        QStringList({"Back Up Now…", "Restore from Backup…", "Backup Settings…", "Import Students…",
                     "Import Guardians…", "Export List…", "Connect to Server…", "Use Local File",
                     "Mail Settings…", "Open Data Folder", "Exit [Ctrl+Q]"}));
    QCOMPARE(captionsOf(form.mnuTools->actions()),
             QStringList({"Take Attendance… [Ctrl+T]", "Fees…", "Invoices…", "Accounts…",
                          "Reminders…", "Send Messages…", "New School Year…",
                          "Erase Personal Data…", "Staff Access…"}));
    QCOMPARE(captionsOf(form.mnuHelp->actions()), QStringList({"Language", "About Corvane"}));
    QStringList languages = captionsOf(form.mnuHelpLanguage->actions());
    // The first language entry follows the system. The rest name each language in its own script.
    QCOMPARE(languages.takeFirst(), QString("As the System"));
    QCOMPARE(languages, QStringList({"English", "Français", "Deutsch", "Español", "العربية"}));
    // The titles keep their mnemonics, which captionsOf drops.
    QCOMPARE(form.mnuFile->title(), QString("&File"));
    QCOMPARE(form.mnuHelp->title(), QString("&Help"));
}

// The buttons and the list keep their twips, counted from the top of the
// client area below the menu bar; the window grows by the menu bar's height.
void TestForm1::layoutIsMeasuredBelowTheMenuBar()
{
    StartFixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    form.show();
    QApplication::processEvents();
    const int bar = form.MenuBar->height();
    QVERIFY(bar > 0);
    // The menu bar sits at the window's top left, and the client area starts right below it at the
    // bar's height.
    QCOMPARE(form.MenuBar->mapTo(&form, QPoint(0, 0)), QPoint(0, 0));
    QCOMPARE(form.ClientArea->mapTo(&form, QPoint(0, 0)), QPoint(0, bar));
    // The client area is the twip size converted to pixels, less 4 pixels.
    QCOMPARE(form.ClientArea->size(), QSize(twips::toPixels(13740) - 4, twips::toPixels(7590) - 4));
    // Each button keeps its twip rectangle, shifted down by the menu bar. Buttons are 1800 twips
    // wide with a 120-twip gap, so the second starts at 120 + 1800 + 120 = 2040. The last button
    // is 240 twips wider than the rest.
    const struct {
        QWidget* control;
        int left, top, width, height;
    } placed[] = {
        {form.PushButton1, 120, 120, 1800, 405},   {form.PushButton2, 2040, 120, 1800, 405},
        {form.PushButton3, 3960, 120, 1800, 405},  {form.PushButton7, 5880, 120, 1800, 405},
        {form.PushButton4, 7800, 120, 1800, 405},  {form.PushButton6, 9720, 120, 1800, 405},
        {form.PushButton5, 11640, 120, 2040, 405},
    };
    for (const auto& p : placed) {
        const QRect expected = twips::rect(p.left, p.top, p.width, p.height).translated(0, bar);
        QCOMPARE(QRect(p.control->mapTo(&form, QPoint(0, 0)), p.control->size()), expected);
    }
    // The list at 120,660 keeps 120 twips to the right and below inside the client area.
    QCOMPARE(form.DataGrid1->mapTo(&form, QPoint(0, 0)),
             QPoint(twips::toPixels(120), bar + twips::toPixels(660)));
    // 240 twips is the 120-twip margin on each side.
    QCOMPARE(form.DataGrid1->width(), form.ClientArea->width() - twips::toPixels(240));
    // The grid's top offset of 660 twips plus a 120-twip margin below.
    QCOMPARE(form.DataGrid1->height(),
             form.ClientArea->height() - twips::toPixels(660) - twips::toPixels(120));
}

void TestForm1::exitFromTheMenuAndItsKeyEndTheProgram_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("File > Exit") << false;
    QTest::newRow("Ctrl+Q") << true;
}

void TestForm1::exitFromTheMenuAndItsKeyEndTheProgram()
{
    QFETCH(bool, byKey);
    StartFixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!applicationEnded());
    if (byKey) {
        // Ctrl+Q goes to the grid's view, the focused child, so the test shows the key works from
        // inside the window and not only on the menu.
        form.activateWindow();
        QTest::keyClick(form.DataGrid1->view(), Qt::Key_Q, Qt::ControlModifier);
    } else {
        form.mnuFileExit->trigger();
    }
    // Both paths end the application and hide the window.
    QVERIFY(applicationEnded());
    QVERIFY(!form.isVisible());
}

void TestForm1::openDataFolderOpensItsAddress()
{
    StartFixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.prompts.clear();
    form.mnuFileOpenDataFolder->trigger();
    QCOMPARE(fx.ui.prompts.size(), 1);
    QVERIFY(fx.ui.prompts[0].kind == Prompt::Kind::Url);
    // The only prompt is a URL whose local path is the folder holding the register.
    QCOMPARE(QUrl(fx.ui.prompts[0].text).toLocalFile(), QFileInfo(fx.db()).absolutePath());
}

void TestForm1::aboutNamesVersionFilesEngineAndLicence()
{
    StartFixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.prompts.clear();
    QString text;
    fx.ui.modalHandlers.push_back([&](QWidget* window) {
        auto* about = qobject_cast<frmAbout*>(window);
        QVERIFY(about);
        text = about->Label1->text();
        // Open Data Folder is clicked before OK, so the box must stay open after the first click
        // and close after the second.
        QTest::mouseClick(about->OpenFolderButton, Qt::LeftButton);
        QTest::mouseClick(about->OKButton, Qt::LeftButton);
        QVERIFY(!about->isVisible());
    });
    form.mnuHelpAbout->trigger();
    // Two prompts in order: the modal box itself, recorded by class name and title, then the
    // folder URL from the button.
    QCOMPARE(fx.ui.prompts.size(), 2);
    QVERIFY(fx.ui.prompts[0].kind == Prompt::Kind::Modal);
    QCOMPARE(fx.ui.prompts[0].text, QString("corvane::frmAbout"));
    QCOMPARE(fx.ui.prompts[0].title, QString("About Corvane"));
    // Each part must appear in the box's text: the version, the register and backup paths in
    // native separators, the SQLite library version, a licence mention, and the system and Qt
    // lines with their line breaks.
    for (const QString& part :
         {"Corvane " + appinfo::version(), QDir::toNativeSeparators(fx.db()),
          QDir::toNativeSeparators(QFileInfo(fx.db()).absolutePath() + "/Backups"),
          "SQLite " + QString::fromLatin1(sqlite3_libversion()), QString("licen"),
          // The system by its own name ("Debian GNU/Linux 12 (bookworm)").
          "\nOperating system: " + QSysInfo::prettyProductName() + "\nQt: " + qVersion() + "\n"})
        QVERIFY2(text.contains(part), qPrintable(part + " not in: " + text));
#ifndef Q_OS_WIN
    // On any other platform the text must not name Windows.
    QVERIFY2(!text.contains("Windows"), qPrintable(text));
#endif
    // The button opens the folder that holds the register.
    QVERIFY(fx.ui.prompts[1].kind == Prompt::Kind::Url);
    QCOMPARE(QUrl(fx.ui.prompts[1].text).toLocalFile(), fx.folder());
}

void TestForm1::enterInAboutClosesIt_data()
{
    QTest::addColumn<bool>("onOpenFolder"); // the focus moved to "Open Data Folder" first
    QTest::newRow("as the box opens") << false;
    QTest::newRow("focus on Open Data Folder") << true;
}

// Enter closes the About box, as "OK" says; the folder opens only when asked.
void TestForm1::enterInAboutClosesIt()
{
    QFETCH(bool, onOpenFolder);
    StartFixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.prompts.clear();
    bool closed = false;
    int result = -1;
    fx.ui.modalHandlers.push_back([&](QWidget* window) {
        auto* about = qobject_cast<frmAbout*>(window);
        QVERIFY(about);
        about->activateWindow();
        // The box must be active before a key is sent, or Return would not reach it.
        QVERIFY(QTest::qWaitForWindowActive(about));
        if (onOpenFolder) {
            about->OpenFolderButton->setFocus(Qt::TabFocusReason);
            QVERIFY(about->OpenFolderButton->hasFocus());
        }
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && about->isAncestorOf(focused));
        // Return goes to whichever child has focus. Even on Open Data Folder it must close the box
        // as accepted.
        QTest::keyClick(focused, Qt::Key_Return);
        closed = !about->isVisible();
        result = about->result();
    });
    form.mnuHelpAbout->trigger();
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Accepted));
    // One prompt only, so Return on that button did not open the folder.
    QCOMPARE(fx.ui.prompts.size(), 1); // the box alone: no folder opened
    QVERIFY(fx.ui.prompts[0].kind == Prompt::Kind::Modal);
}

void TestForm1::folderNoFileManagerCanShowIsNamed_data()
{
    QTest::addColumn<bool>("fromAbout"); // else File ▸ Open Data Folder
    QTest::newRow("Help, About, Open Data Folder") << true;
    QTest::newRow("File, Open Data Folder") << false;
}

// Where no file manager can be started, the folder is named so that it can
// be opened by hand; nothing happening is never the answer.
void TestForm1::folderNoFileManagerCanShowIsNamed()
{
    QFETCH(bool, fromAbout);
    StartFixture fx;
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.prompts.clear();
    // With foldersOpen false the scripted ui reports that no file manager could be started.
    fx.ui.foldersOpen = false;
    if (fromAbout) {
        fx.ui.modalHandlers.push_back([&](QWidget* window) {
            auto* about = qobject_cast<frmAbout*>(window);
            QVERIFY(about);
            QTest::mouseClick(about->OpenFolderButton, Qt::LeftButton);
            // The box stays open for another try or for copying its paths.
            QVERIFY(about->isVisible());
        });
        form.mnuHelpAbout->trigger();
    } else {
        form.mnuFileOpenDataFolder->trigger();
    }
    // Exactly one message, the same from both paths: the sentence, a blank line and the folder in
    // native separators, shown with a warning icon and not as an error.
    QCOMPARE(fx.ui.messages(),
             QStringList({"No file manager could be started to show the folder. Open it by "
                          "hand:\n\n" +
                          QDir::toNativeSeparators(fx.folder())}));
    QVERIFY(fx.ui.prompts.last().icon == MsgIcon::Warning);
    QVERIFY(fx.ui.errors().isEmpty());
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"

void TestForm1::failedReloadIsReportedAndTheNextActionWorks_data()
{
    // Only the missing-query row is listed. The column decides whether the handler locks the file
    // or drops the view.
    QTest::addColumn<bool>("locked"); // else the saved query is missing
    // Another program holding the file locked no longer stops a reload: the
    // register is written through a write-ahead log, whose readers never wait
    // for a writer. Such a lock at start is tested with start-up.
    QTest::newRow("saved query missing") << false;
}

// The list cannot be read back after the student window: every step says so,
// nothing crashes, and once the cause is gone the next action works.
void TestForm1::failedReloadIsReportedAndTheNextActionWorks()
{
    QFETCH(bool, locked);
    StartFixture fx;
    fx.prepare(threeStudents());
    Form1 form;
    QVERIFY(form.Form_Load());
    form.DataGrid1->selectRow(1);
    // A second connection opened straight through SQLite, apart from the program's own one.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(fx.db().toUtf8().constData(), &other), SQLITE_OK);
    // The view's SQL is kept before the handler drops it, so it can be run again once the failure
    // has been checked.
    const QString view = studentsExtendedSql();
    fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* student = qobject_cast<frmStudentInformation*>(w);
        student->FlatEdit1[1]->setText("Youngblood");
        student->PushButton2->click(); // "Save and Exit"
        // In write-ahead-log mode only a connection in exclusive locking mode
        // keeps readers out.
        if (locked)
            QCOMPARE(sqlite3_exec(other,
                                  "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "SELECT count(*) FROM Students",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        else
            DbConnection->exec("DROP VIEW [Students Extended]");
    });
    form.PushButton2_Click();
    QVERIFY(!fx.ui.errors().isEmpty());
    // After the failed reload the form has no open recordset, either null or closed.
    QVERIFY(!form.StudentRecord || !form.StudentRecord->isOpen());
    // Edit on the list that is not there says so too.
    fx.ui.clear();
    form.PushButton2_Click();
    // Edit without a list gives exactly one error and opens no window.
    QCOMPARE(fx.ui.errors().size(), 1);

    if (locked)
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    else
        DbConnection->execScript(view);
    sqlite3_close(other);
    fx.ui.clear();
    // With the view back, "New" closed unsaved reloads the list. The saved edit has moved the
    // second-listed student to last under the new last name.
    form.PushButton1_Click(); // "New", closed at once
    QVERIFY(fx.ui.errors().isEmpty());
    QCOMPARE(listedNames(form), QStringList({"Bob O'Neil", "Cy Young", "Ann Youngblood"}));
}

// The main list's search as you type, its highlight, the hint an empty
// register shows, Edit > Recently Deleted and the history in About.
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "form1.h"
#include "frmrecentlydeleted.h"
#include "history.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "programfixture.h"
#include "recordsetmodel.h"
#include "scriptedinteraction.h"
#include "searchfilter.h"
#include "searchhighlight.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

using Fixture = ProgramFixture;

QList<QVariantMap> students()
{
    return {{{"First Name", "Émile"}, {"Last Name", "Zola"}},
            {{"First Name", "Jürgen"}, {"Last Name", "Müller"}, {"City", "Köln"}},
            {{"First Name", "Ann"}, {"Last Name", "Smith"}, {"Allergies", "Peanuts"}}};
}

// Students of the same and similar names, apart by their level, address,
// physician and notes.
QList<QVariantMap> namesakes()
{
    return {{{"First Name", "Jürgen"},
             {"Last Name", "Harris"},
             {"Level", "Grade 3"},
             {"Address", "12 Maple Street"},
             {"City", "Springfield"}},
            {{"First Name", "Jürgen"},
             {"Last Name", "Harrison"},
             {"Level", "Grade 4"},
             {"City", "Portland"}},
            {{"First Name", "Ann"},
             {"Last Name", "Harris"},
             {"Level", "Grade 3"},
             {"Physician Name", "Dr. Müller"},
             {"Notes", "Top of the class. Rated A* in maths? Yes."}},
            {{"First Name", "Tom"},
             {"Last Name", "Smith"},
             {"Address", "12 Maple Street"},
             {"City", "Portland"}}};
}

// Types `text` into the search box and waits for the list to follow it.
void typeInBox(Form1& form, const QString& text)
{
    form.SearchBox->setText(text);
    QTRY_COMPARE(form.SearchText, text);
}

// The pixels of the mark colour in a picture of `view`.
int markedPixels(QWidget* view)
{
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb mark = SearchHighlight::markColour().rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == mark;
    return n;
}

} // namespace

class TestMainListSearch : public QObject {
    Q_OBJECT

private slots:
    void typingNarrowsTheList_data();
    void typingNarrowsTheList();
    void boxAndButtonDriveOneSearch();
    void escapeClearsAndCtrlFFocuses();
    void keystrokesAreNeverHeldUp();
    void eachKeystrokeListsWhatAWholeSearchWould();
    void highlightMarksOnlyTheMatch_data();
    void highlightMarksOnlyTheMatch();
    void emptyRegisterShowsHowToBegin();
    void everyWordTypedIsFound_data();
    void everyWordTypedIsFound();
    void buttonSearchesTheTextAsOnePattern_data();
    void buttonSearchesTheTextAsOnePattern();
    void wordsNarrowKeystrokeByKeystroke();
    void noMatchSaysSo();
    void matchesOutsideTheNameAreShown();
    void searchBoxFitsTheWindow_data();
    void searchBoxFitsTheWindow();
    void deletedStudentIsRestoredFromTheMenu();
    void aboutShowsTheHistorySize();
};

void TestMainListSearch::typingNarrowsTheList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("without accents") << "emile" << QStringList{"Émile Zola"};
    QTest::newRow("capitals without accents") << "MULLER" << QStringList{"Jürgen Müller"};
    QTest::newRow("accent typed") << "Müll" << QStringList{"Jürgen Müller"};
    QTest::newRow("another column") << "koln" << QStringList{"Jürgen Müller"};
    QTest::newRow("medical column") << "peanut" << QStringList{"Ann Smith"};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

void TestMainListSearch::typingNarrowsTheList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Fixture fx;
    fx.prepare(students());
    Form1 form;
    QVERIFY(form.Form_Load());
    // Typed one character at a time (key clicks carry only plain letters).
    for (const QChar c : text)
        form.SearchBox->insert(QString(c));
    QTRY_COMPARE(form.SearchText, text);
    QCOMPARE(listedNames(form), expected);
    QCOMPARE(form.PushButton7->text(), QString("Show All"));
    QVERIFY(fx.ui.errors().isEmpty());
}

void TestMainListSearch::boxAndButtonDriveOneSearch()
{
    Fixture fx;
    fx.prepare(students());
    Form1 form;
    QVERIFY(form.Form_Load());
    // The button's search shows in the box, and is the box's filter.
    fx.ui.inputAnswers = {"smith"};
    form.PushButton7_Click();
    QCOMPARE(form.SearchBox->text(), QString("smith"));
    const QString buttonFilter = form.SearchFilter;
    QCOMPARE(listedNames(form), QStringList{"Ann Smith"});
    form.PushButton7_Click(); // "Show All" empties the box too
    QCOMPARE(form.SearchBox->text(), QString());
    QCOMPARE(listedNames(form).size(), 3);
    form.SearchBox->setText("smith");
    QTRY_COMPARE(form.SearchFilter, buttonFilter);
    QCOMPARE(listedNames(form), QStringList{"Ann Smith"});
    // Emptying the box shows everyone, and the button searches again.
    form.SearchBox->clear();
    QTRY_COMPARE(listedNames(form).size(), 3);
    QCOMPARE(form.PushButton7->text(), QString("Search/Filter"));
}

// A keystroke that adds to the text narrows the last keystroke's rows; one
// that takes away, or a change to the register in between, searches them all.
void TestMainListSearch::eachKeystrokeListsWhatAWholeSearchWould()
{
    Fixture fx;
    fx.prepare(students());
    // Enough students that the list's rows are kept between searches, as on a
    // real register; none of them matches what is typed below.
    Connection::open(fx.db())->exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO Students ([First Name], [Last Name]) SELECT 'Filler', 'Kid' || i FROM n");
    Form1 form;
    QVERIFY(form.Form_Load());
    const auto type = [&](const QString& text) {
        form.SearchBox->setText(text);
        QTRY_COMPARE(form.SearchText, text);
    };
    type("m");
    QCOMPARE(listedNames(form), QStringList({"Jürgen Müller", "Ann Smith", "Émile Zola"}));
    type("mu");
    QCOMPARE(listedNames(form), QStringList{"Jürgen Müller"});
    // Another desk or program adds a student between two keystrokes.
    Connection::open(fx.db())->exec(
        "INSERT INTO Students ([First Name], [Last Name]) VALUES ('Mulan', 'Park')");
    type("mul");
    QCOMPARE(listedNames(form), QStringList({"Jürgen Müller", "Mulan Park"}));
    type("mu");
    QCOMPARE(listedNames(form), QStringList({"Jürgen Müller", "Mulan Park"}));
    type("m");
    QCOMPARE(listedNames(form).size(), 4);
    type("");
    QCOMPARE(listedNames(form).size(), 5004);
    type("mz");
    QCOMPARE(listedNames(form), QStringList());
    type("zo");
    QCOMPARE(listedNames(form), QStringList{"Émile Zola"});
}

void TestMainListSearch::escapeClearsAndCtrlFFocuses()
{
    Fixture fx;
    fx.prepare(students());
    Form1 form;
    QVERIFY(form.Form_Load());
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.DataGrid1->view()->setFocus();
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(form.SearchBox->hasFocus());
    QTest::keyClicks(form.SearchBox, "zola");
    QTRY_COMPARE(listedNames(form), QStringList{"Émile Zola"});
    QTest::keyClick(form.SearchBox, Qt::Key_Escape);
    QCOMPARE(form.SearchBox->text(), QString());
    QTRY_COMPARE(listedNames(form).size(), 3);
    QCOMPARE(form.PushButton7->text(), QString("Search/Filter"));
}

void TestMainListSearch::keystrokesAreNeverHeldUp()
{
    Fixture fx;
    fx.prepare(students());
    Form1 form;
    QVERIFY(form.Form_Load());
    const RecordsetPtr before = form.StudentRecord;
    // Keystrokes come in faster than the list narrows: none waits for a
    // search, and only the text as it stands when they stop is searched.
    for (const char* typed : {"z", "zo", "zol", "zola"})
        form.SearchBox->setText(typed);
    QCOMPARE(form.StudentRecord.get(), before.get());
    QCOMPARE(form.SearchText, QString());
    QTRY_COMPARE(form.SearchText, QString("zola"));
    QCOMPARE(listedNames(form), QStringList{"Émile Zola"});
}

void TestMainListSearch::highlightMarksOnlyTheMatch_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("marked");
    QTest::newRow("match") << "Émile Zola"
                           << "emile" << true;
    QTest::newRow("inside the text") << "Jürgen Müller"
                                     << "ULL" << true;
    QTest::newRow("no match") << "Ann Smith"
                              << "zola" << false;
    QTest::newRow("no search") << "Ann Smith"
                               << "" << false;
}

void TestMainListSearch::highlightMarksOnlyTheMatch()
{
    QFETCH(QString, cell);
    QFETCH(QString, search);
    QFETCH(bool, marked);
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(cell));
    QTableView view;
    auto* highlight = new SearchHighlight(&view);
    highlight->setSearchText(search);
    view.setItemDelegate(highlight);
    view.setModel(&model);
    view.setColumnWidth(0, 200);
    view.resize(260, 80);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int n = markedPixels(view.viewport());
    QVERIFY2((n > 20) == marked, qPrintable(QString::number(n)));
}

void TestMainListSearch::emptyRegisterShowsHowToBegin()
{
    Fixture fx;
    Form1 form;
    QVERIFY(form.Form_Load()); // a first start: the empty template
    QCOMPARE(form.StudentRecord->recordCount(), 0);
    QVERIFY(form.EmptyHint->isVisibleTo(&form));
    QVERIFY(form.EmptyHint->text().contains("\"New\""));
    QVERIFY(form.EmptyHint->text().contains("File ▸ Import Students…"));
    QVERIFY2(fx.ui.prompts.isEmpty(), "start-up asks nothing");
    // Once there is a student, the list shows it instead.
    DbConnection->exec("INSERT INTO Students ([First Name]) VALUES ('Ann')");
    form.BindToGrid(QString());
    QVERIFY(!form.EmptyHint->isVisibleTo(&form));
    // A search that finds no one is not an empty register.
    form.SearchBox->setText("zzz");
    QTRY_COMPARE(form.StudentRecord->recordCount(), 0);
    QVERIFY(!form.EmptyHint->isVisibleTo(&form));
}

void TestMainListSearch::everyWordTypedIsFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a full name as the list shows it")
        << "Jürgen Harris" << QStringList{"Jürgen Harris", "Jürgen Harrison"};
    QTest::newRow("without accents, the other way round")
        << "harris JURGEN" << QStringList{"Jürgen Harris", "Jürgen Harrison"};
    QTest::newRow("a name and a level")
        << "harris grade 3" << QStringList{"Ann Harris", "Jürgen Harris"};
    QTest::newRow("a street and a city")
        << "maple street springfield" << QStringList{"Jürgen Harris"};
    QTest::newRow("the same street in another city")
        << "  maple  portland " << QStringList{"Tom Smith"};
    QTest::newRow("a word nobody has") << "jürgen zola" << QStringList{};
    QTest::newRow("a star is a star") << "a*" << QStringList{"Ann Harris"};
    QTest::newRow("a question mark is itself") << "maths?" << QStringList{"Ann Harris"};
    QTest::newRow("a question mark is no letter") << "math?" << QStringList{};
    QTest::newRow("a star is no run of letters") << "jü*en" << QStringList{};
    QTest::newRow("a bracket is itself") << "[a]" << QStringList{};
}

void TestMainListSearch::everyWordTypedIsFound()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Fixture fx;
    fx.prepare(namesakes());
    Form1 form;
    QVERIFY(form.Form_Load());
    typeInBox(form, text);
    QCOMPARE(listedNames(form), expected);
    QCOMPARE(form.PushButton7->text(), QString("Show All"));
    QVERIFY(fx.ui.errors().isEmpty());
}

// "Search/Filter" looks for the whole text in one column, its * and ? as
// wildcards, as it always has.
void TestMainListSearch::buttonSearchesTheTextAsOnePattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a full name is in no one column") << "Jürgen Harris" << QStringList{};
    QTest::newRow("a text in one column")
        << "maple street" << QStringList{"Jürgen Harris", "Tom Smith"};
    QTest::newRow("a star is any run")
        << "jü*en" << QStringList{"Jürgen Harris", "Jürgen Harrison"};
    QTest::newRow("a question mark is any character") << "math?" << QStringList{"Ann Harris"};
}

void TestMainListSearch::buttonSearchesTheTextAsOnePattern()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Fixture fx;
    fx.prepare(namesakes());
    Form1 form;
    QVERIFY(form.Form_Load());
    fx.ui.inputAnswers = {text};
    form.PushButton7_Click();
    QCOMPARE(form.SearchFilter, composeSearchFilter(text));
    QCOMPARE(listedNames(form), expected);
    QCOMPARE(form.SearchBox->text(), text);
}

// Each keystroke over words lists what a whole search would, whether it
// narrows the last keystroke's rows or starts over.
void TestMainListSearch::wordsNarrowKeystrokeByKeystroke()
{
    Fixture fx;
    fx.prepare(namesakes());
    // Enough students that the list's rows are kept between searches.
    Connection::open(fx.db())->exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO Students ([First Name], [Last Name]) SELECT 'Filler', 'Kid' || i FROM n");
    Form1 form;
    QVERIFY(form.Form_Load());
    const QStringList both = {"Jürgen Harris", "Jürgen Harrison"};
    const struct {
        const char* typed;
        QStringList expected;
    } steps[] = {
        {"harris", {"Ann Harris", "Jürgen Harris", "Jürgen Harrison"}},
        {"harris ", {"Ann Harris", "Jürgen Harris", "Jürgen Harrison"}},
        {"harris j", both},
        {"harris jü", both},
        {"harris jü 3", {"Jürgen Harris"}},
        {"harris jü", both},
        {"harris", {"Ann Harris", "Jürgen Harris", "Jürgen Harrison"}},
        {"harri s", {"Ann Harris", "Jürgen Harris", "Jürgen Harrison"}},
        // The blank taken out again: one word, which Tom Smith's row does not hold.
        {"harris", {"Ann Harris", "Jürgen Harris", "Jürgen Harrison"}},
        {"h s", {"Ann Harris", "Jürgen Harris", "Jürgen Harrison", "Tom Smith"}},
        {"hz", {}},
    };
    for (const auto& step : steps) {
        typeInBox(form, QString::fromUtf8(step.typed));
        QCOMPARE(listedNames(form), step.expected);
    }
}

void TestMainListSearch::noMatchSaysSo()
{
    Fixture fx;
    fx.prepare(namesakes());
    Form1 form;
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(!form.NoMatchHint->isVisibleTo(&form));
    typeInBox(form, "Jürgen Zola ");
    QCOMPARE(listed(form), 0);
    QVERIFY(form.NoMatchHint->isVisibleTo(&form));
    QCOMPARE(form.NoMatchHint->text(), QString("No student matches “Jürgen Zola”."));
    QVERIFY(!form.EmptyHint->isVisibleTo(&form));
    typeInBox(form, "Jürgen");
    QCOMPARE(listed(form), 2);
    QVERIFY(!form.NoMatchHint->isVisibleTo(&form));
    // The button's search says the same.
    form.PushButton7_Click(); // "Show All"
    fx.ui.inputAnswers = {"Jürgen Harris"};
    form.PushButton7_Click();
    QCOMPARE(listed(form), 0);
    QVERIFY(form.NoMatchHint->isVisibleTo(&form));
    QCOMPARE(form.NoMatchHint->text(), QString("No student matches “Jürgen Harris”."));
    form.PushButton7_Click(); // "Show All"
    QVERIFY(!form.NoMatchHint->isVisibleTo(&form));
}

// A row found by a column the list does not show at the name says where:
// "muller" lists Ann Harris for her physician.
void TestMainListSearch::matchesOutsideTheNameAreShown()
{
    Fixture fx;
    QList<QVariantMap> students = namesakes();
    students << QVariantMap{{"First Name", "Jürgen"}, {"Last Name", "Müller"}};
    fx.prepare(students);
    Form1 form;
    QVERIFY(form.Form_Load());
    form.resize(1300, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    typeInBox(form, "muller");
    QCOMPARE(listedNames(form), QStringList({"Ann Harris", "Jürgen Müller"}));
    // The column right after the name tells where each row was found.
    QStringList shown = form.DataGrid1->visibleColumns();
    QCOMPARE(shown.mid(0, 2), QStringList({"Student Name", "Matched in"}));
    RecordsetModel* model = form.DataGrid1->model();
    const int matched = model->columnCount() - 1;
    QCOMPARE(model->headerData(matched, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("Matched in"));
    QCOMPARE(model->index(0, matched).data().toString(), QString("Physician Name: Dr. Müller"));
    QCOMPARE(model->index(1, matched).data().toString(), QString()); // in the name itself
    QVERIFY(!(model->flags(model->index(0, matched)) & Qt::ItemIsEditable));
    // What was found there is marked, as in the name.
    QTableView* view = form.DataGrid1->view();
    const QRect cell = view->visualRect(model->index(0, matched));
    QVERIFY(view->viewport()->rect().contains(cell));
    const QImage picture =
        view->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
    int marked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            marked += picture.pixel(x, y) == SearchHighlight::markColour().rgb();
    QVERIFY2(marked > 20, qPrintable(QString::number(marked)));

    // Words found in several columns are each named; a long note shows the
    // part around what was found.
    typeInBox(form, "maths? grade");
    QCOMPARE(model->index(0, matched).data().toString(),
             QString("Level: Grade 3; Notes: Top of the class. Rated A* in maths? Yes."));
    typeInBox(form, "springfield 3");
    QCOMPARE(model->index(0, matched).data().toString(),
             QString("Level: Grade 3; City: Springfield"));

    // Without a search there is no such column.
    form.SearchBox->clear();
    QTRY_COMPARE(listed(form), 5);
    QVERIFY(!form.DataGrid1->visibleColumns().contains("Matched in"));
    QCOMPARE(model->columnCount(), form.StudentRecord->fieldCount());
}

void TestMainListSearch::searchBoxFitsTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("912 pixels") << 912;
    QTest::newRow("1300 pixels") << 1300;
    QTest::newRow("the window's own size") << 0;
}

// The whole box, its border and its clear button, lies inside the window.
void TestMainListSearch::searchBoxFitsTheWindow()
{
    QFETCH(int, width);
    Fixture fx;
    fx.prepare(students());
    Form1 form;
    QVERIFY(form.Form_Load());
    if (width > 0)
        form.resize(width, form.height());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.SearchBox->isVisible());
    form.SearchBox->setText("zola"); // the clear button shows
    QTRY_COMPARE(listed(form), 1);
    const QRect box(form.SearchBox->mapTo(&form, QPoint(0, 0)), form.SearchBox->size());
    QVERIFY2(form.rect().contains(box), qPrintable(QString("box %1,%2 %3x%4 in a window %5 wide")
                                                       .arg(box.x())
                                                       .arg(box.y())
                                                       .arg(box.width())
                                                       .arg(box.height())
                                                       .arg(form.width())));
    QVERIFY2(box.width() >= 160, qPrintable(QString::number(box.width())));
    // Nor does it cover the menus.
    const QRect help = form.MenuBar->actionGeometry(form.mnuHelp->menuAction());
    QVERIFY(box.left() >= help.right());
    // The clear button, a child of the box, is inside it.
    for (QToolButton* clear : form.SearchBox->findChildren<QToolButton*>())
        if (clear->isVisible())
            QVERIFY(form.SearchBox->rect().contains(
                QRect(clear->mapTo(form.SearchBox, QPoint(0, 0)), clear->size())));
}

void TestMainListSearch::deletedStudentIsRestoredFromTheMenu()
{
    Fixture fx;
    fx.prepare(students());
    Form1 form;
    QVERIFY(form.Form_Load());
    form.show(); // what it deletes is named after it while it is shown
    const qint64 id =
        DbConnection->scalar("SELECT ID FROM Students WHERE [Last Name] = 'Smith'").toLongLong();
    DbConnection->exec("INSERT INTO [Student Attendance] (Student, Status) VALUES (?, 'Late')",
                       {id});
    form.SearchBox->setText("smith");
    QTRY_COMPARE(listedNames(form), QStringList{"Ann Smith"});
    fx.ui.messageAnswers = {MsgResult::Yes};
    form.PushButton3_Click(); // "Delete"
    QCOMPARE(listedNames(form).size(), 2);
    QCOMPARE(DbConnection->scalar("SELECT Origin FROM History WHERE Action = 'delete'").toString(),
             QString("main list"));

    fx.ui.modalHandlers.push_back([&](QWidget* shown) {
        auto* w = qobject_cast<frmRecentlyDeleted*>(shown);
        QVERIFY(w);
        QCOMPARE(w->List->rowCount(), 1);
        QCOMPARE(w->List->item(0, 1)->text(), QString("Smith, Ann"));
        QCOMPARE(w->List->item(0, 4)->text(), QString("1")); // its attendance
        fx.ui.prompts.clear();
        w->RestoreButton->click();
        QCOMPARE(w->List->rowCount(), 0);
        // It says whose records came back, and how many.
        QCOMPARE(fx.ui.messages().size(), 1);
        const QString told = fx.ui.messages()[0];
        QVERIFY2(told.startsWith("Smith, Ann "), qPrintable(told));
        QVERIFY2(told.contains("1 attendance entry"), qPrintable(told));
        QVERIFY2(told.contains("2 records restored"), qPrintable(told));
    });
    form.mnuEditRecentlyDeleted->trigger();
    QVERIFY(fx.ui.errors().isEmpty());
    QCOMPARE(listedNames(form).size(), 3);
    QCOMPARE(DbConnection->scalar("SELECT [Last Name] FROM Students WHERE ID = ?", {id}).toString(),
             QString("Smith"));
    QCOMPARE(DbConnection->scalar("SELECT Origin FROM History ORDER BY ID DESC LIMIT 1").toString(),
             QString("recently deleted window"));
}

void TestMainListSearch::aboutShowsTheHistorySize()
{
    Fixture fx;
    fx.prepare(students());
    Form1 form;
    QVERIFY(form.Form_Load());
    const QString about = aboutText(form, fx.ui);
    const qint64 entries = history::sizeOf(*DbConnection).entries;
    QCOMPARE(entries, 3); // the three students added
    QVERIFY2(about.contains("History of changes: 3 entries, "), qPrintable(about));
}

QTEST_MAIN(TestMainListSearch)
#include "tst_mainlistsearch.moc"

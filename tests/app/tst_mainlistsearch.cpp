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
#include "scriptedinteraction.h"
#include "searchhighlight.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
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
        w->RestoreButton->click();
        QCOMPARE(w->List->rowCount(), 0);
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

// What a screen reader and the keyboard find in the main window: every
// control that takes the focus has a name, the list exposes its rows,
// columns and cells, and the Tab key walks the controls in reading order.
#include "datagrid.h"
#include "form1.h"
#include "programfixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyFocusableControlHasAName();
    void theListExposesRowsColumnsAndCells();
    void tabWalksTheMainWindowInReadingOrder();
};

namespace {

// The controls of a window that the Tab key stops at, in the focus chain's order.
QList<QWidget*> tabStops(QWidget* window)
{
    QList<QWidget*> stops;
    QWidget* w = window;
    do {
        w = w->nextInFocusChain();
        if (w != window && w->isVisibleTo(window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && w->window() == window)
            stops << w;
    } while (w != window && stops.size() < 500);
    return stops;
}

// The main window shown on a register of these students.
struct ShownMainWindow {
    ProgramFixture fx;
    std::unique_ptr<Form1> form;
    explicit ShownMainWindow(const QList<QVariantMap>& students)
    {
        fx.prepare(students);
        form = std::make_unique<Form1>();
        QVERIFY(form->Form_Load());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
};

QString nameOf(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

void TestAccessibility::everyFocusableControlHasAName()
{
    ShownMainWindow shown({{{"First Name", "Ann"}, {"Last Name", "Smith"}}});
    Form1& form = *shown.form;
    QStringList nameless;
    for (QWidget* w : tabStops(&form))
        if (nameOf(w).trimmed().isEmpty())
            nameless << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                            w->objectName();
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
    QCOMPARE(nameOf(form.SearchBox), QString("Search"));
    QCOMPARE(nameOf(form.DataGrid1->view()), QString("Master List"));
}

void TestAccessibility::theListExposesRowsColumnsAndCells()
{
    ShownMainWindow shown({{{"First Name", "Ann"}, {"Last Name", "Smith"}, {"City", "Lyon"}},
                           {{"First Name", "Bob"}, {"Last Name", "Young"}, {"City", "Cork"}}});
    Form1& form = *shown.form;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.DataGrid1->view());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::Table);
    QAccessibleTableInterface* table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 2);
    QVERIFY(table->columnCount() > 5);
    // Each column says what it holds, and each cell reads its value.
    int nameColumn = -1;
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->columnDescription(c) == QLatin1String("Student Name"))
            nameColumn = c;
    QVERIFY(nameColumn >= 0);
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r) {
        QAccessibleInterface* cell = table->cellAt(r, nameColumn);
        QVERIFY(cell);
        names << cell->text(QAccessible::Name);
    }
    QCOMPARE(names, QStringList({"Ann Smith", "Bob Young"}));
}

void TestAccessibility::tabWalksTheMainWindowInReadingOrder()
{
    ShownMainWindow shown({{{"First Name", "Ann"}, {"Last Name", "Smith"}}});
    Form1& form = *shown.form;
    const QList<QWidget*> stops = tabStops(&form);
    // The search box at the top, the row of buttons from left to right, then
    // the list below them.
    QList<QWidget*> expected{form.SearchBox,   form.PushButton1, form.PushButton2,
                             form.PushButton3, form.PushButton7, form.PushButton4,
                             form.PushButton6, form.PushButton5, form.DataGrid1->view()};
    QStringList order;
    for (QWidget* w : stops)
        order << nameOf(w);
    QList<QWidget*> found;
    for (QWidget* w : stops)
        if (expected.contains(w))
            found << w;
    QVERIFY2(found == expected, qPrintable(order.join(QStringLiteral(" > "))));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

// The edit boxes of the record windows: they are the height their layout
// gives, and a one-line box too narrow for its text shows the text's start
// whenever the user is not typing in it.
#include "datepicker.h"
#include "flatedit.h"
#include "twips.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

using namespace corvane;

namespace {

// A window holding boxes placed in twips, shown as the user sees it.
struct Window {
    QWidget window;
    QLineEdit elsewhere{&window};
    Window()
    {
        twips::place(&window, 0, 0, 6000, 3000);
        twips::place(&elsewhere, 120, 2400, 3735, 375);
    }
    void show()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// The left part of a box, where the first letters of its text are drawn.
QImage leftPart(QWidget* box)
{
    const QImage image = box->grab().toImage();
    return image.copy(0, 0, image.width() / 3, image.height());
}

const QString longText = QStringLiteral(
    "alexandra.konstantinopoulou-wisniewska@school-of-the-northern-hills.example.org");

} // namespace

class TestEditBoxes : public QObject {
    Q_OBJECT

private slots:
    void boxesFillTheirHeight_data();
    void boxesFillTheirHeight();
    void narrowBoxShowsTheStart_data();
    void narrowBoxShowsTheStart();
};

void TestEditBoxes::boxesFillTheirHeight_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("height");
    QTest::newRow("one-line box") << "line" << 375;
    QTest::newRow("box of several lines") << "lines" << 1035;
    QTest::newRow("date picker") << "date" << 375;
}

void TestEditBoxes::boxesFillTheirHeight()
{
    QFETCH(QString, kind);
    QFETCH(int, height);
    Window w;
    QWidget* box = nullptr;
    QWidget* editor = nullptr;
    if (kind == "date") {
        auto* picker = new DatePicker(&w.window);
        box = picker;
        editor = picker->editor();
    } else {
        auto* edit = new FlatEdit(QStringLiteral("City"), kind == "lines", &w.window);
        box = edit;
        editor = edit->editor();
    }
    twips::place(box, 2160, 120, 3735, height);
    w.show();

    QCOMPARE(box->geometry(), twips::rect(2160, 120, 3735, height));
    QCOMPARE(editor->height(), twips::toPixels(height));
    QCOMPARE(editor->mapTo(&w.window, QPoint(0, 0)).y(), twips::toPixels(120));
}

void TestEditBoxes::narrowBoxShowsTheStart_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("filled by the window") << false;
    QTest::newRow("typed, then left") << true;
}

void TestEditBoxes::narrowBoxShowsTheStart()
{
    QFETCH(bool, typed);
    Window w;
    auto* box = new FlatEdit(QStringLiteral("E-mail Address"), false, &w.window);
    twips::place(box, 120, 120, 2595, 375);
    // The same box holding only as much of the text as fits in half of it.
    auto* start = new FlatEdit(QStringLiteral("E-mail Address"), false, &w.window);
    twips::place(start, 120, 600, 2595, 375);
    w.show();
    const QFontMetrics metrics(box->editor()->font());
    QString fits;
    while (metrics.horizontalAdvance(fits + longText.at(fits.size())) < box->width() / 2)
        fits += longText.at(fits.size());
    start->setText(fits);
    QVERIFY(metrics.horizontalAdvance(longText) > 2 * box->width());

    if (typed) {
        box->setFocus();
        QTest::keyClicks(box->editor(), longText);
        QCOMPARE(box->text(), longText);
        w.elsewhere.setFocus();
        QVERIFY(!box->editor()->hasFocus());
    } else {
        box->setText(longText);
    }

    QCOMPARE(leftPart(box), leftPart(start));
}

QTEST_MAIN(TestEditBoxes)
#include "tst_editboxes.moc"

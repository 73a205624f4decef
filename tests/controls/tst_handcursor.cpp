// The hand pointer from HAND-M.CUR: a window shows it over its push buttons
// only, not over option buttons, tick boxes or a calendar's arrows.
#include "datepicker.h"
#include "handcursor.h"
#include "pushbutton.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace corvane;

namespace {

// A program folder holding a cursor file: an icon file whose type field says
// 2 and whose directory entry holds the hot spot.
struct ProgramFolder {
    QTemporaryDir dir;
    QByteArray previous = qgetenv("CORVANE_PROGRAM_DIR");
    ProgramFolder()
    {
        QImage hand(32, 32, QImage::Format_ARGB32);
        hand.fill(Qt::black);
        QByteArray ico;
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        hand.save(&buffer, "ICO");
        ico[2] = 2;
        QFile cursor(dir.path() + "/HAND-M.CUR");
        cursor.open(QIODevice::WriteOnly);
        cursor.write(ico);
        qputenv("CORVANE_PROGRAM_DIR", dir.path().toUtf8());
    }
    ~ProgramFolder() { qputenv("CORVANE_PROGRAM_DIR", previous); }
};

bool showsHand(QWidget* w)
{
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::BitmapCursor;
}

} // namespace

class TestHandCursor : public QObject {
    Q_OBJECT

private slots:
    void onlyPushButtonsShowTheHand();
};

void TestHandCursor::onlyPushButtonsShowTheHand()
{
    ProgramFolder folder;
    QVERIFY(handCursor().has_value());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* push = new PushButton(QStringLiteral("Save"), &window);
    auto* plain = new QPushButton(QStringLiteral("Close"), &window);
    auto* option = new QRadioButton(QStringLiteral("Present"), &window);
    auto* tick = new QCheckBox(QStringLiteral("Tick"), &window);
    auto* picker = new DatePicker(&window);
    auto* calendar = new QCalendarWidget(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{push, plain, option, tick, picker, calendar})
        layout->addWidget(w);
    window.show();

    applyHandCursor(&window);

    QVERIFY(showsHand(push));
    QVERIFY(showsHand(plain));
    QVERIFY(!showsHand(option));
    QVERIFY(!showsHand(tick));
    QVERIFY(!showsHand(picker->checkBox()));
    const QList<QToolButton*> arrows = calendar->findChildren<QToolButton*>();
    QVERIFY(!arrows.isEmpty());
    for (QToolButton* arrow : arrows)
        QVERIFY2(!showsHand(arrow), qPrintable(arrow->objectName()));
    QVERIFY(!showsHand(&window));
}

QTEST_MAIN(TestHandCursor)
#include "tst_handcursor.moc"

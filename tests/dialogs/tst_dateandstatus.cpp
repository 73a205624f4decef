// The date and attendance-status dialogs, shown the way the attendance tab
// shows them and answered as a user would.
#include "environment.h"
#include "frmattendancestatus.h"
#include "frmselectdate.h"
#include "scriptedinteraction.h"
#include "shortdate.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Every case runs with this as the current day, installed in initTestCase; the dialogs are checked
// to open on it, so the en_US row expects 5/17/2024.
const QDate today(2024, 5, 17);

// How a user leaves a dialog without confirming it.
enum class Leave { Button, CloseBox, Escape };

// Closes the dialog the way the value names: a click on the given button, the window's close, or
// an Escape key press sent to the dialog. The tests expect each of the three to leave Result at 0.
void leave(QDialog* dialog, QPushButton* button, Leave how)
{
    switch (how) {
    case Leave::Button:
        button->click();
        break;
    case Leave::CloseBox:
        dialog->close();
        break;
    case Leave::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    }
}

} // namespace

// Registered so that Leave values can fill a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Leave)

class TestDateAndStatus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void selectAtOnceGivesToday_data();
    void selectAtOnceGivesToday();
    void pickedDayReadsBackAsThatDay();
    void dateLeftUnconfirmedGivesZero_data();
    void dateLeftUnconfirmedGivesZero();
    void okGivesTheChosenCaption_data();
    void okGivesTheChosenCaption();
    void statusLeftUnconfirmedGivesZero_data();
    void statusLeftUnconfirmedGivesZero();
    void statusOpensOnPresentWhateverWasChosenBefore();

private:
    // Replaced in init before every case and deleted in cleanupTestCase, so queued handlers and
    // recorded prompts never carry over from one case to the next.
    ScriptedInteraction* m_ui = nullptr;
};

void TestDateAndStatus::initTestCase()
{
    // Fixes the day the dialogs take for today; cleanupTestCase installs an empty function again.
    env::setToday([] { return today; });
}

void TestDateAndStatus::init()
{
    // Each case starts in en_US because selectAtOnceGivesToday changes the default locale, and the
    // later cases expect month-first text such as 12/31/1999.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    delete m_ui;
    m_ui = new ScriptedInteraction;
}

void TestDateAndStatus::cleanupTestCase()
{
    delete m_ui;
    env::setToday({});
}

void TestDateAndStatus::selectAtOnceGivesToday_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // The same day in three short formats: month first without zero padding, day first with dots,
    // and day first with slashes.
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "5/17/2024";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "17.05.2024";
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "17/05/2024";
}

void TestDateAndStatus::selectAtOnceGivesToday()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);
    frmSelectDate dialog;
    QDate shown;
    // Runs while the dialog is shown modally: it records the calendar's selection before anything
    // is touched, then clicks OK.
    m_ui->modalHandlers.push_back([&](QWidget*) {
        shown = dialog.MonthCalendar1->selectedDate();
        dialog.PushButton1->click();
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(shown, today);
    // Result 1 marks a confirmed choice; DateSelected is text in the default locale's short
    // format, and parseShortDate must turn it back into the same day.
    QCOMPARE(dialog.Result, 1);
    QCOMPARE(dialog.DateSelected, expected);
    QCOMPARE(parseShortDate(dialog.DateSelected), today);
    // Only the date dialog itself was shown, with no message after it.
    QCOMPARE(m_ui->prompts.size(), 1);
    QCOMPARE(m_ui->prompts[0].title, QString("Select Date"));
    QVERIFY(!dialog.isVisible());
}

// A day far from today, in another century, still comes back as that day.
void TestDateAndStatus::pickedDayReadsBackAsThatDay()
{
    frmSelectDate dialog;
    const QDate picked(1999, 12, 31);
    m_ui->modalHandlers.push_back([&](QWidget*) {
        // A date in the previous century checks that the four-digit year survives both the short
        // format and parsing.
        dialog.MonthCalendar1->setSelectedDate(picked);
        dialog.PushButton1->click();
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(dialog.Result, 1);
    QCOMPARE(dialog.DateSelected, QString("12/31/1999"));
    QCOMPARE(parseShortDate(dialog.DateSelected), picked);
}

void TestDateAndStatus::dateLeftUnconfirmedGivesZero_data()
{
    QTest::addColumn<Leave>("how");
    QTest::newRow("Cancel") << Leave::Button;
    QTest::newRow("close box") << Leave::CloseBox;
    QTest::newRow("Escape") << Leave::Escape;
}

// The second showing of the same dialog: the first one was confirmed on
// another day, yet the second opens on today and reports no choice.
void TestDateAndStatus::dateLeftUnconfirmedGivesZero()
{
    QFETCH(Leave, how);
    frmSelectDate dialog;
    // First showing: confirms a day other than today, so the second showing can be seen to start
    // over.
    m_ui->modalHandlers.push_back([&](QWidget*) {
        dialog.MonthCalendar1->setSelectedDate(QDate(2024, 1, 2));
        dialog.PushButton1->click();
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(dialog.Result, 1);
    QCOMPARE(dialog.DateSelected, QString("1/2/2024"));

    QDate shown;
    int resultWhileOpen = -1;
    // Second showing: reads what the dialog opens with, changes the selection, then leaves without
    // OK.
    m_ui->modalHandlers.push_back([&](QWidget*) {
        shown = dialog.MonthCalendar1->selectedDate();
        resultWhileOpen = dialog.Result;
        dialog.MonthCalendar1->setSelectedDate(QDate(2024, 3, 3));
        leave(&dialog, dialog.PushButton2, how);
    });
    interaction().showModal(&dialog, nullptr);
    // The reopened dialog shows today and holds Result 0 while open. Leaving it keeps Result at 0,
    // and DateSelected keeps the first showing's 1/2/2024 rather than taking 3/3/2024.
    QCOMPARE(shown, today);
    QCOMPARE(resultWhileOpen, 0);
    QCOMPARE(dialog.Result, 0);
    QCOMPARE(dialog.DateSelected, QString("1/2/2024"));
    QVERIFY(m_ui->errors().isEmpty());
}

void TestDateAndStatus::okGivesTheChosenCaption_data()
{
    QTest::addColumn<int>("option"); // -1: the options are not touched
    QTest::addColumn<QString>("expected");
    // Not touching the options gives Present, the same caption as choosing the first option.
    QTest::newRow("untouched") << -1 << "Present";
    QTest::newRow("Present") << 0 << "Present";
    QTest::newRow("Absent - Excused") << 1 << "Absent - Excused";
    QTest::newRow("Absent - Unexcused") << 2 << "Absent - Unexcused";
}

void TestDateAndStatus::okGivesTheChosenCaption()
{
    QFETCH(int, option);
    QFETCH(QString, expected);
    frmAttendanceStatus dialog;
    m_ui->modalHandlers.push_back([&](QWidget*) {
        // Option1 holds the radio buttons in the order Present, Absent - Excused, Absent -
        // Unexcused, as the expected captions show.
        if (option >= 0)
            dialog.Option1[size_t(option)]->click();
        dialog.PushButton1->click();
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(dialog.Result, 1);
    QCOMPARE(dialog.SelectedStatus, expected);
    QCOMPARE(m_ui->prompts.size(), 1);
    QCOMPARE(m_ui->prompts[0].title, QString("Status"));
    QVERIFY(!dialog.isVisible());
}

void TestDateAndStatus::statusLeftUnconfirmedGivesZero_data()
{
    QTest::addColumn<Leave>("how");
    QTest::newRow("Close") << Leave::Button;
    QTest::newRow("close box") << Leave::CloseBox;
    QTest::newRow("Escape") << Leave::Escape;
}

void TestDateAndStatus::statusLeftUnconfirmedGivesZero()
{
    QFETCH(Leave, how);
    frmAttendanceStatus dialog;
    m_ui->modalHandlers.push_back([&](QWidget*) {
        // Confirms the third option, so the second showing has an earlier choice to keep.
        dialog.Option1[2]->click();
        dialog.PushButton1->click();
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(dialog.Result, 1);
    QCOMPARE(dialog.SelectedStatus, QString("Absent - Unexcused"));

    m_ui->modalHandlers.push_back([&](QWidget*) {
        // Picks another option before leaving, so a status changed only on screen must not reach
        // SelectedStatus.
        dialog.Option1[1]->click();
        leave(&dialog, dialog.PushButton2, how);
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(dialog.Result, 0);
    QCOMPARE(dialog.SelectedStatus, QString("Absent - Unexcused"));
    QVERIFY(m_ui->errors().isEmpty());
}

// The attendance tab opens the dialog for an entry that is "Absent - Excused";
// the dialog is never told, and shows "Present" as at every opening.
void TestDateAndStatus::statusOpensOnPresentWhateverWasChosenBefore()
{
    frmAttendanceStatus dialog;
    m_ui->modalHandlers.push_back([&](QWidget*) {
        dialog.Option1[1]->click();
        dialog.PushButton1->click();
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(dialog.SelectedStatus, QString("Absent - Excused"));

    QList<bool> checked;
    m_ui->modalHandlers.push_back([&](QWidget*) {
        // Only reads the radio buttons; the first one, Present, must be the only one checked.
        for (QRadioButton* option : dialog.Option1)
            checked << option->isChecked();
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(checked, QList<bool>({true, false, false}));
}

QTEST_MAIN(TestDateAndStatus)
#include "tst_dateandstatus.moc"

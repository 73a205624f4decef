// The keys a user presses in every window of the program, sent as real key
// events: Enter in a box or a list presses no button, Esc never drops what was
// typed into a record window, and the small choice dialogs still cancel on Esc.
#include "attendancetab.h"
#include "datagrid.h"
#include "financialtab.h"
#include "flatedit.h"
#include "form1.h"
#include "frmattendancebydate.h"
#include "frmattendancestatus.h"
#include "frmfinancial.h"
#include "frmguardianinformation.h"
#include "frmguardianselect.h"
#include "frmselectdate.h"
#include "frmstudentinformation.h"
#include "frmstudentlevels.h"
#include "guardianstab.h"
#include "photoframe.h"
#include "scriptedinteraction.h"
#include "testdb.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

// A database with one student who has a guardian, an attendance entry and a
// financial entry, so every list has a row to stand on.
struct Fixture {
    TestDb db;
    QTemporaryDir files;
    ScriptedInteraction ui;
    qint64 student = 0;
    qint64 guardian = 0;
    Fixture()
    {
        // Each fixture points the settings file into its own temporary folder, before any window
        // is made, so settings the windows write never reach another test row.
        qputenv("CORVANE_SETTINGS_FILE", (files.path() + "/settings.ini").toUtf8());
        // The student and guardian ids are kept because the record windows are opened by id.
        student = db.addStudent({{"First Name", "Ann"}, {"Last Name", "Smith"}});
        guardian = db.addGuardian({{"First Name", "Gus"}, {"E-mail Address", "gus@example.com"}});
        db.insert("Students and Guardians", {{"StudentID", student}, {"GuardianID", guardian}});
        db.insert("Student Attendance",
                  {{"Student", student}, {"Attendance Date", "2024-03-04"}, {"Status", "Present"}});
        db.insert("Financial", {{"StudentID", student}, {"Description", "Fee"}, {"Income", 10}});
        // Without a level the levels list would be empty, and Enter would have no row to act on
        // there.
        db.insert("Levels", {{"Title", "Grade 1"}});
    }
};

// A window as the user has it open, and the control that has the focus when
// a key is pressed.
struct Opened {
    // The window is owned here and destroyed when the test function returns, so each row starts
    // with no window left over from the one before.
    std::unique_ptr<QWidget> window;
    // This is the innermost widget after following focus proxies, so key events go straight to the
    // control that handles them.
    QWidget* focus = nullptr;
};
using Opener = std::function<Opened(Fixture&)>;

// Shows the window and puts the focus where the user's keys go.
template <class Window>
Opened show(std::unique_ptr<Window> window, const std::function<QWidget*(Window&)>& focus)
{
    Window& w = *window;
    w.show();
    // Lets the events queued by show() run before the focus callback looks at the window's
    // widgets.
    QApplication::processEvents();
    QWidget* target = focus(w);
    // When a control hands its focus to a child, keys sent to the outer widget would miss it, and
    // typeInto's cast to QLineEdit would fail, so the chain is followed to its end.
    while (target->focusProxy())
        target = target->focusProxy();
    target->setFocus();
    return Opened{std::move(window), target};
}

Opened studentWindow(Fixture& fx, int tab, const std::function<QWidget*(frmStudentInformation&)>& f)
{
    auto w = std::make_unique<frmStudentInformation>();
    // The id is set before show(), so the window shows this student when it opens.
    w->SelectedID = QString::number(fx.student);
    // The lambda captures by reference, which holds because show() calls it before studentWindow
    // returns.
    return show<frmStudentInformation>(std::move(w), [&](frmStudentInformation& s) {
        s.TabControl1->setCurrentIndex(tab);
        // Lets the tab switch finish, so the control on the new tab can take the focus.
        QApplication::processEvents();
        return f(s);
    });
}

// Each opener below is one window with one focused control; the student openers differ only in the
// tab (0 to 4) and the control chosen on it.
Opener studentBox = [](Fixture& fx) {
    return studentWindow(fx, 0, [](frmStudentInformation& w) { return w.FlatEdit1[7]; });
};
Opener studentGuardianList = [](Fixture& fx) {
    return studentWindow(fx, 1, [](frmStudentInformation& w) {
        return static_cast<QWidget*>(w.GuardianTab->DataGrid1->view());
    });
};
Opener studentMedicalBox = [](Fixture& fx) {
    return studentWindow(fx, 2, [](frmStudentInformation& w) { return w.FlatEdit1[14]; });
};
Opener studentFinancialList = [](Fixture& fx) {
    return studentWindow(fx, 3, [](frmStudentInformation& w) {
        return static_cast<QWidget*>(w.FinancialTab->DataGrid1->view());
    });
};
Opener studentAttendanceList = [](Fixture& fx) {
    return studentWindow(fx, 4, [](frmStudentInformation& w) {
        return static_cast<QWidget*>(w.AttendanceTab->DataGrid1->view());
    });
};
Opener guardianBox = [](Fixture& fx) {
    auto w = std::make_unique<frmGuardianInformation>();
    w->SelectedID = QString::number(fx.guardian);
    w->StudentID = QString::number(fx.student);
    return show<frmGuardianInformation>(std::move(w),
                                        [](frmGuardianInformation& g) { return g.FlatEdit1[14]; });
};
Opener guardianList = [](Fixture&) {
    return show<frmGuardianSelect>(std::make_unique<frmGuardianSelect>(),
                                   [](frmGuardianSelect& g) { return g.DataGrid1->view(); });
};
Opener financialBox = [](Fixture& fx) {
    auto w = std::make_unique<frmFinancial>();
    w->m_StudentID = QString::number(fx.student);
    return show<frmFinancial>(std::move(w), [](frmFinancial& f) { return f.txtDescription; });
};
Opener levelsList = [](Fixture&) {
    return show<frmStudentLevels>(std::make_unique<frmStudentLevels>(),
                                  [](frmStudentLevels& l) { return l.DataGrid1->view(); });
};
Opener dateCalendar = [](Fixture&) {
    return show<frmSelectDate>(std::make_unique<frmSelectDate>(),
                               [](frmSelectDate& d) { return d.MonthCalendar1; });
};
Opener statusOption = [](Fixture&) {
    return show<frmAttendanceStatus>(std::make_unique<frmAttendanceStatus>(),
                                     [](frmAttendanceStatus& s) {
                                         // An option is checked before the focus lands on it, so
                                         // the Esc test shows that a choice made in the dialog
                                         // still leaves SelectedStatus empty.
                                         s.Option1[1]->setChecked(true);
                                         return s.Option1[1];
                                     });
};
Opener attendanceByDateOption = [](Fixture&) {
    return show<frmAttendanceByDate>(std::make_unique<frmAttendanceByDate>(),
                                     [](frmAttendanceByDate& a) { return a.Option1[0]; });
};
Opener mainList = [](Fixture&) {
    auto form = std::make_unique<Form1>();
    form->BindToGrid(QString());
    return show<Form1>(std::move(form), [](Form1& f) { return f.DataGrid1->view(); });
};

// Types into the box, when the focus is in one, and returns what it holds.
QString typeInto(QWidget* focus)
{
    // Lists, calendars and option buttons are not line edits, so for them typeInto and textOf both
    // give an empty string and the text comparison in the tests holds trivially.
    auto* line = qobject_cast<QLineEdit*>(focus);
    if (!line)
        return QString();
    // Appends " typed" at the cursor, so a box that held "Ann" then holds "Ann typed".
    QTest::keyClicks(line, QStringLiteral(" typed"));
    return line->text();
}

QString textOf(QWidget* focus)
{
    auto* line = qobject_cast<QLineEdit*>(focus);
    return line ? line->text() : QString();
}

// Gives each recorded prompt as "kind: text", with the kind as its integer value, for the failure
// message.
QStringList promptTexts(const ScriptedInteraction& ui)
{
    QStringList out;
    for (const Prompt& p : ui.prompts)
        out << QStringLiteral("%1: %2").arg(int(p.kind)).arg(p.text);
    return out;
}

} // namespace

// Declaring the std::function as a metatype is what lets it be a QTest data column.
Q_DECLARE_METATYPE(Opener)

class TestWindowKeys : public QObject {
    Q_OBJECT

private slots:
    void enterPressesNothing_data();
    void enterPressesNothing();
    void enterKeepsAPendingPhoto();
    void enterPressesTheFocusedButton();
    void escapeKeepsRecordWindowsOpen_data();
    void escapeKeepsRecordWindowsOpen();
    void escapeCancelsChoiceDialogs_data();
    void escapeCancelsChoiceDialogs();
};

void TestWindowKeys::enterPressesNothing_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("student window, box") << studentBox;
    QTest::newRow("student window, guardian list") << studentGuardianList;
    QTest::newRow("student window, medical box") << studentMedicalBox;
    QTest::newRow("student window, financial list") << studentFinancialList;
    QTest::newRow("student window, attendance list") << studentAttendanceList;
    QTest::newRow("guardian window, box") << guardianBox;
    QTest::newRow("guardian selection, list") << guardianList;
    QTest::newRow("financial dialog, box") << financialBox;
    QTest::newRow("levels window, list") << levelsList;
    QTest::newRow("date dialog, calendar") << dateCalendar;
    QTest::newRow("status dialog, option") << statusOption;
    QTest::newRow("attendance by date, option") << attendanceByDateOption;
    QTest::newRow("main list") << mainList;
}

void TestWindowKeys::enterPressesNothing()
{
    QFETCH(Opener, open);
    // Each data row builds its own fixture and database, so one row's keys cannot change what the
    // next row sees.
    Fixture fx;
    Opened w = open(fx);
    const QString typed = typeInto(w.focus);
    // Prompts raised while opening and typing are dropped, so only those caused by Enter count.
    fx.ui.prompts.clear();

    // Return and keypad Enter are different keys in Qt; the keypad one carries KeypadModifier, and
    // both are sent.
    QTest::keyClick(w.focus, Qt::Key_Return);
    QTest::keyClick(w.focus, Qt::Key_Enter, Qt::KeypadModifier);

    QVERIFY(w.window->isVisible());
    QVERIFY2(fx.ui.prompts.isEmpty(), qPrintable(promptTexts(fx.ui).join(" | ")));
    // If Enter had reset or reloaded the box, the typed text would be gone.
    QCOMPARE(textOf(w.focus), typed);
    // No button waits to be pressed by Enter, on any tab, nor becomes the
    // default when the focus passes over it.
    for (QPushButton* b : w.window->findChildren<QPushButton*>()) {
        QVERIFY2(!b->isDefault(), qPrintable(b->text()));
        // In a QDialog, a push button with autoDefault becomes the default while it has the focus,
        // and Enter presses the default button, so both flags must be off.
        QVERIFY2(!b->autoDefault(), qPrintable(b->text()));
    }
}

// Enter in a box after choosing a photo: the photo stays pending and is
// stored by the next save.
void TestWindowKeys::enterKeepsAPendingPhoto()
{
    Fixture fx;
    // A tiny 6 by 4 bitmap is enough to have a real file to choose.
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString photo = fx.files.path() + "/photo.bmp";
    QVERIFY(picture.save(photo));
    Opened w = studentBox(fx);
    auto& window = static_cast<frmStudentInformation&>(*w.window);
    // The answer is queued before the click, so the file chooser opened by "Add Photo" returns
    // this path.
    fx.ui.fileAnswers.push_back(photo);
    window.PushButton21->click(); // "Add Photo"
    QCOMPARE(window.pendingPhotoPath(), photo);
    fx.ui.prompts.clear();

    typeInto(w.focus);
    QTest::keyClick(w.focus, Qt::Key_Return);

    // Enter must not raise a prompt, such as a question about the pending photo.
    QVERIFY(fx.ui.prompts.isEmpty());
    QCOMPARE(window.pendingPhotoPath(), photo);
    QVERIFY(window.Image1->hasPicture());
    window.PushButton3->click(); // "Save"
    // A non-empty Attachments column shows that the photo still pending after Enter was written by
    // the save.
    QVERIFY(fx.db.scalar("SELECT length(Attachments) FROM Students WHERE ID = ?", {fx.student})
                .toInt() > 0);
}

// A button that has the focus is pressed by Enter as by Space.
void TestWindowKeys::enterPressesTheFocusedButton()
{
    Fixture fx;
    Opened w = financialBox(fx);
    auto& dialog = static_cast<frmFinancial&>(*w.window);
    // The focus is moved onto the button, so Return goes to a focused button and not to a box.
    dialog.PushButton1->setFocus();
    QTest::keyClick(dialog.PushButton1, Qt::Key_Return);
    // The description is empty, so this message can only come from the button's handler having
    // run.
    QCOMPARE(fx.ui.messages(), QStringList("You forgot to input description of financial."));
}

void TestWindowKeys::escapeKeepsRecordWindowsOpen_data()
{
    // Only windows holding typed data are listed; the choice dialogs are expected to close on Esc.
    QTest::addColumn<Opener>("open");
    QTest::newRow("student window, box") << studentBox;
    QTest::newRow("student window, guardian list") << studentGuardianList;
    QTest::newRow("student window, financial list") << studentFinancialList;
    QTest::newRow("guardian window, box") << guardianBox;
    QTest::newRow("financial dialog, box") << financialBox;
}

void TestWindowKeys::escapeKeepsRecordWindowsOpen()
{
    QFETCH(Opener, open);
    Fixture fx;
    Opened w = open(fx);
    const QString typed = typeInto(w.focus);
    fx.ui.prompts.clear();

    // After Esc, the window must still be visible, raise no question, and keep the typed text.
    QTest::keyClick(w.focus, Qt::Key_Escape);

    QVERIFY(w.window->isVisible());
    QVERIFY2(fx.ui.prompts.isEmpty(), qPrintable(promptTexts(fx.ui).join(" | ")));
    QCOMPARE(textOf(w.focus), typed);
    // The close box still closes it.
    QVERIFY(w.window->close());
    QVERIFY(!w.window->isVisible());
}

void TestWindowKeys::escapeCancelsChoiceDialogs_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("date dialog") << dateCalendar;
    QTest::newRow("status dialog") << statusOption;
    QTest::newRow("attendance by date") << attendanceByDateOption;
}

void TestWindowKeys::escapeCancelsChoiceDialogs()
{
    QFETCH(Opener, open);
    Fixture fx;
    Opened w = open(fx);

    QTest::keyClick(w.focus, Qt::Key_Escape);

    // Esc hides the dialog without a prompt, the way a cancel would.
    QVERIFY(!w.window->isVisible());
    QVERIFY(fx.ui.prompts.isEmpty());
    // Only the date and status dialogs expose a result, and for those the result must be 0 with
    // nothing chosen; the attendance-by-date row checks only that it closed.
    if (auto* date = qobject_cast<frmSelectDate*>(w.window.get())) {
        QCOMPARE(date->Result, 0);
        QCOMPARE(date->DateSelected, QString());
    }
    if (auto* status = qobject_cast<frmAttendanceStatus*>(w.window.get())) {
        QCOMPARE(status->Result, 0);
        QCOMPARE(status->SelectedStatus, QString());
    }
}

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"

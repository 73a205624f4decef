// The program's texts go through Qt's translation: under a pseudo-translation
// (every text marked, about 40 % longer, with accents) a window shows no text
// that bypassed it and none that its control cuts off; the shipped languages
// load and turn the main window's texts.
#include "attendancetab.h"
#include "clickablelabel.h"
#include "datagrid.h"
#include "form1.h"
#include "frmattendancestatus.h"
#include "frmfinancial.h"
#include "frmguardianinformation.h"
#include "frmguardianselect.h"
#include "frmselectdate.h"
#include "frmstudenthistory.h"
#include "frmstudentinformation.h"
#include "frmstudentlevels.h"
#include "language.h"
#include "recordsetmodel.h"
#include "renamablelabels.h"
#include "scriptedinteraction.h"
#include "settingsstore.h"
#include "testdb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace corvane;
using corvane::test::ScriptedInteraction;
using corvane::test::TestDb;

namespace {

// "Save" becomes "⟦Šåvé~~⟧": marked at both ends, accented, and longer by
// about 40 %, as French or German often are.
class PseudoTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        static const QString plain = QStringLiteral("AEIOUYaeiouyCcNnSs");
        static const QString marked = QStringLiteral("ÅÉÎÖÜÝåéîöüýÇçÑñŠš");
        QString text = QString::fromUtf8(source);
        if (text.isEmpty())
            return text;
        for (QChar& c : text)
            if (const qsizetype at = plain.indexOf(c); at >= 0)
                c = marked[at];
        // A text made of lines grows line by line.
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line += QString(int(line.size() * 0.4), QLatin1Char('~'));
        return QStringLiteral("⟦") + lines.join(QLatin1Char('\n')) + QStringLiteral("⟧");
    }
};

bool translated(const QString& text)
{
    return text.startsWith(QStringLiteral("⟦")) && text.endsWith(QStringLiteral("⟧"));
}

// Every text a person reads in a menu, its entries and their own menus.
void menuTexts(QMenu* menu, QStringList& out)
{
    out << menu->title();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            menuTexts(a->menu(), out);
        else if (!a->property("corvane_own_name").toBool())
            out << a->text();
    }
}

// Whether `text` holds a word at all: a "-" or "…" caption is a sign, not
// a text to translate.
bool hasWords(const QString& text)
{
    for (QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

bool insideCalendar(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(p))
            return true;
    return false;
}

// Every text a person reads in a record window: its title, buttons and
// their hints, labels, tabs, group titles and the headers of its lists.
// A label may add data after its translated text ("Total Income: 12").
// The calendar's month and day names come from the locale, not from us.
QStringList bypassingTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    QStringList labels;
    for (auto* b : window->findChildren<QAbstractButton*>())
        if (!insideCalendar(b))
            texts << b->text() << b->toolTip();
    for (auto* l : window->findChildren<QLabel*>())
        labels << l->text();
    for (auto* t : window->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    for (auto* g : window->findChildren<QGroupBox*>())
        texts << g->title();
    for (auto* g : window->findChildren<DataGrid*>())
        texts << g->visibleColumns();
    for (auto* t : window->findChildren<QTableWidget*>())
        for (int c = 0; c < t->columnCount(); ++c)
            if (QTableWidgetItem* h = t->horizontalHeaderItem(c))
                texts << h->text();
    QStringList bypassing;
    for (const QString& t : std::as_const(texts))
        if (hasWords(t) && !translated(t))
            bypassing << t;
    for (const QString& t : std::as_const(labels))
        if (hasWords(t) && !(t.startsWith(QStringLiteral("⟦")) && t.contains(QStringLiteral("⟧"))))
            bypassing << t;
    return bypassing;
}

// The buttons whose caption their control cuts off, on every page of the
// window's tabs in turn (a button on a hidden page has no say).
QStringList clippedButtons(QWidget* window)
{
    QStringList clipped;
    auto check = [&] {
        for (auto* b : window->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->text().isEmpty() || insideCalendar(b))
                continue;
            const QString text = QString(b->text()).remove(QLatin1Char('&'));
            // A push button's label has the style's margins on either side; a
            // check box or an option button also its indicator.
            const int needed = qobject_cast<QPushButton*>(b)
                                   ? b->fontMetrics().horizontalAdvance(text) + 8
                                   : b->sizeHint().width();
            const QString entry =
                QStringLiteral("%1 (%2 px in %3)").arg(text).arg(needed).arg(b->width());
            if (needed > b->width() && !clipped.contains(entry))
                clipped << entry;
        }
    };
    check();
    for (auto* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            check();
        }
    return clipped;
}

// The labels whose text their control cuts off, on every page of the
// window's tabs in turn.
QStringList clippedLabels(QWidget* window)
{
    QStringList clipped;
    auto check = [&] {
        for (auto* l : window->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
                continue;
            const int needed = l->fontMetrics().horizontalAdvance(l->text());
            const QString entry = QStringLiteral("%1 (%2 px in %3)")
                                      .arg(l->text())
                                      .arg(needed)
                                      .arg(l->contentsRect().width());
            if (needed > l->contentsRect().width() && !clipped.contains(entry))
                clipped << entry;
        }
    };
    check();
    for (auto* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            check();
        }
    // A tab's title is a label too: all tabs side by side, none shortened.
    for (auto* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisible())
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            const int needed = bar->fontMetrics().horizontalAdvance(
                QString(bar->tabText(i)).remove(QLatin1Char('&')));
            const QRect tab = bar->tabRect(i);
            if (needed > tab.width() || tab.right() >= bar->width())
                clipped << QStringLiteral("tab %1 (%2 px in %3, ends at %4 of %5)")
                               .arg(bar->tabText(i))
                               .arg(needed)
                               .arg(tab.width())
                               .arg(tab.right())
                               .arg(bar->width());
        }
    }
    return clipped;
}

// The buttons a grown neighbour pushed out of the panel or window that holds
// them, where they would be cut off.
QStringList buttonsPushedOut(QWidget* window)
{
    QStringList out;
    for (auto* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || insideCalendar(b))
            continue;
        for (QWidget* holder = b->parentWidget(); holder; holder = holder->parentWidget()) {
            if (!holder->rect().contains(QRect(b->mapTo(holder, QPoint()), b->size())))
                out << b->text() + QStringLiteral(" in ") + holder->objectName();
            if (holder == window)
                break;
        }
    }
    return out;
}

// A record window over a test register, made under the pseudo-translation.
using WindowMaker = std::function<std::unique_ptr<QWidget>(TestDb&)>;

} // namespace

Q_DECLARE_METATYPE(WindowMaker)

class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainWindowTextsAreTranslated();
    void mainWindowTextsFitTheirControls();
    void recordWindowsAreTranslatedAndFit_data();
    void recordWindowsAreTranslatedAndFit();
    void renamedLabelsKeepTheirCaption();
    void historyNamesChangesInTheLanguage_data();
    void historyNamesChangesInTheLanguage();
    void historyNamesOriginsInTheLanguage_data();
    void historyNamesOriginsInTheLanguage();
    void attendanceListShowsStatusesInTheLanguage();
    void attendanceStatusIsStoredInEnglish_data();
    void attendanceStatusIsStoredInEnglish();
    void shippedLanguagesFitTheRecordWindows_data();
    void shippedLanguagesFitTheRecordWindows();
    void rightToLeftMainWindowReadsFromTheRight();
    void rightToLeftRecordWindowsReadFromTheRight_data();
    void rightToLeftRecordWindowsReadFromTheRight();
    void shippedLanguagesTurnTheMainWindow_data();
    void shippedLanguagesTurnTheMainWindow();

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<ScriptedInteraction> m_ui;
};

void TestTranslation::init()
{
    qputenv("CORVANE_SETTINGS_FILE", (m_settings.path() + "/settings.ini").toUtf8());
    m_ui = std::make_unique<ScriptedInteraction>();
    m_translator = std::make_unique<PseudoTranslator>();
    QCoreApplication::installTranslator(m_translator.get());
}

void TestTranslation::cleanup()
{
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_ui.reset();
}

void TestTranslation::mainWindowTextsAreTranslated()
{
    Form1 form;
    QStringList texts;
    for (QAction* a : form.MenuBar->actions())
        menuTexts(a->menu(), texts);
    menuTexts(form.mnuReport, texts);
    for (auto* b : form.findChildren<QAbstractButton*>())
        texts << b->text();
    for (auto* l : form.findChildren<QLabel*>())
        if (!l->text().isEmpty())
            texts << l->text();
    texts << form.SearchBox->placeholderText();
    QStringList bypassing;
    for (const QString& t : texts)
        if (!t.isEmpty() && !translated(t))
            bypassing << t;
    QVERIFY2(bypassing.isEmpty(), qPrintable(bypassing.join(QStringLiteral(" | "))));
    // The menus, their entries, the reports, the buttons and the hints.
    QVERIFY2(texts.size() > 45, qPrintable(QString::number(texts.size())));
}

void TestTranslation::mainWindowTextsFitTheirControls()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Run again at 200 % (tst_translation_200): the window is drawn at twice its size.
    if (const QByteArray scale = qgetenv("QT_SCALE_FACTOR"); !scale.isEmpty())
        QCOMPARE(form.devicePixelRatio(), scale.toDouble());
    QStringList clipped;
    for (auto* b : form.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        const QString text = QString(b->text()).remove(QLatin1Char('&'));
        // The label of a push button has the style's margins on either side.
        const int needed = b->fontMetrics().horizontalAdvance(text) + 8;
        if (needed > b->width())
            clipped << QStringLiteral("%1 (%2 px in %3)").arg(text).arg(needed).arg(b->width());
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
}

void TestTranslation::recordWindowsAreTranslatedAndFit_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("student, new") << WindowMaker([](TestDb&) -> std::unique_ptr<QWidget> {
        return std::make_unique<frmStudentInformation>();
    });
    QTest::newRow("student, saved") << WindowMaker([](TestDb& db) -> std::unique_ptr<QWidget> {
        const qint64 id = db.addStudent({{"First Name", "Ada"}, {"Last Name", "Byron"}});
        db.insert("Financial", {{"StudentID", id}, {"Description", "Fees"}, {"Income", 120}});
        auto w = std::make_unique<frmStudentInformation>();
        w->SelectedID = QString::number(id);
        return w;
    });
    QTest::newRow("student history") << WindowMaker([](TestDb& db) -> std::unique_ptr<QWidget> {
        const qint64 id = db.addStudent({{"First Name", "Ada"}});
        return std::make_unique<frmStudentHistory>(db.conn(), id);
    });
    QTest::newRow("guardian") << WindowMaker([](TestDb& db) -> std::unique_ptr<QWidget> {
        const qint64 id = db.addGuardian({{"First Name", "Grace"}, {"Last Name", "Hopper"}});
        auto w = std::make_unique<frmGuardianInformation>();
        w->SelectedID = QString::number(id);
        return w;
    });
    QTest::newRow("guardian selection") << WindowMaker([](TestDb& db) -> std::unique_ptr<QWidget> {
        db.addGuardian({{"First Name", "Grace"}});
        return std::make_unique<frmGuardianSelect>();
    });
    QTest::newRow("levels") << WindowMaker(
        [](TestDb&) -> std::unique_ptr<QWidget> { return std::make_unique<frmStudentLevels>(); });
    QTest::newRow("date") << WindowMaker(
        [](TestDb&) -> std::unique_ptr<QWidget> { return std::make_unique<frmSelectDate>(); });
    QTest::newRow("attendance status") << WindowMaker([](TestDb&) -> std::unique_ptr<QWidget> {
        return std::make_unique<frmAttendanceStatus>();
    });
    QTest::newRow("financial entry") << WindowMaker(
        [](TestDb&) -> std::unique_ptr<QWidget> { return std::make_unique<frmFinancial>(); });
}

// Every text of a record window goes through translation and fits its
// control when the translation is longer than English.
void TestTranslation::recordWindowsAreTranslatedAndFit()
{
    QFETCH(WindowMaker, make);
    TestDb db;
    std::unique_ptr<QWidget> window = make(db);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList bypassing = bypassingTexts(window.get());
    QVERIFY2(bypassing.isEmpty(), qPrintable(bypassing.join(QStringLiteral(" | "))));
    const QStringList clipped = clippedButtons(window.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
    const QStringList cut = clippedLabels(window.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    const QStringList pushedOut = buttonsPushedOut(window.get());
    QVERIFY2(pushedOut.isEmpty(), qPrintable(pushedOut.join(QStringLiteral(" | "))));
    window->close();
}

// A label the user renamed shows what was typed in every language; the
// others show the program's language and are stored in English, so that a
// change of language turns them too.
void TestTranslation::renamedLabelsKeepTheirCaption()
{
    TestDb db;
    {
        frmStudentInformation window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(translated(window.Label1->label(0)->text()));
        m_ui->inputAnswers.push_back(QStringLiteral("Prénom usuel tel que l’élève le donne"));
        window.Label1->Label1_Click(0);
        QCOMPARE(window.Label1->label(0)->text(),
                 QStringLiteral("Prénom usuel tel que l’élève le donne"));
        // Longer than its column: the column widens for it.
        const QStringList cut = clippedLabels(&window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        window.close();
    }
    const QString stored =
        settingsStore()->value(QStringLiteral("frmStudentInformationLabel")).toString();
    QVERIFY2(stored.startsWith(QStringLiteral("Prénom usuel tel que l’élève le donne***---***0")),
             qPrintable(stored));
    QVERIFY2(
        stored.contains(RenamableLabels::entrySeparator + QStringLiteral("Last Name***---***1")),
        qPrintable(stored));
    QVERIFY2(!stored.contains(QStringLiteral("⟦")), qPrintable(stored));
    // Read back in the next showing: the renamed one as typed, the others
    // translated again.
    frmStudentInformation again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.Label1->label(0)->text(),
             QStringLiteral("Prénom usuel tel que l’élève le donne"));
    QVERIFY2(translated(again.Label1->label(1)->text()),
             qPrintable(again.Label1->label(1)->text()));
    // Without the pseudo-translation, English as designed.
    QCoreApplication::removeTranslator(m_translator.get());
    again.Label1->LoadLabelCaptions();
    QCOMPARE(again.Label1->label(1)->text(), QStringLiteral("Last Name"));
    QCOMPARE(again.Label1->label(0)->text(),
             QStringLiteral("Prénom usuel tel que l’élève le donne"));
    again.close();
}

void TestTranslation::historyNamesChangesInTheLanguage_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("described");
    QTest::newRow("a field") << "Students"
                             << "update"
                             << "City"
                             << "⟦Çîtý~⟧";
    QTest::newRow("the photo") << "Students"
                               << "update"
                               << "Attachments"
                               << "⟦Phötö~~⟧";
    QTest::newRow("a new student") << "Students"
                                   << "insert" << QString() << "⟦Štüdéñt~~⟧ ⟦åddéd~~⟧";
    QTest::newRow("a financial entry") << "Financial"
                                       << "update"
                                       << "Income"
                                       << "⟦Fîñåñçîål éñtrý~~~~~~⟧: ⟦Îñçömé~~⟧";
    QTest::newRow("a deleted link") << "Students and Guardians"
                                    << "delete" << QString() << "⟦Güårdîåñ lîñk~~~~~⟧ ⟦délétéd~~⟧";
    // A column the window does not know is named as the register names it.
    QTest::newRow("an unknown column") << "Students"
                                       << "update"
                                       << "Shoe Size"
                                       << "Shoe Size";
}

// A change in the history reads in the program's language: what changed,
// and the field by its caption rather than its column.
void TestTranslation::historyNamesChangesInTheLanguage()
{
    QFETCH(QString, table);
    QFETCH(QString, action);
    QFETCH(QString, field);
    QFETCH(QString, described);
    history::Entry e;
    e.table = table;
    e.action = action;
    e.field = field;
    QCOMPARE(describeChange(e), described);
}

void TestTranslation::historyNamesOriginsInTheLanguage_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("described");
    QTest::newRow("a window") << "student window" << QString() << "⟦štüdéñt wîñdöw~~~~~⟧";
    QTest::newRow("on a server") << "roll call"
                                 << "anna"
                                 << "⟦röll çåll~~~⟧, anna";
    // A place the program does not name itself is shown as recorded.
    QTest::newRow("unknown") << "nightly script" << QString() << "nightly script";
}

// Where a change came from reads in the program's language; the login
// that made it is the server's and stays as it is.
void TestTranslation::historyNamesOriginsInTheLanguage()
{
    QFETCH(QString, origin);
    QFETCH(QString, user);
    QFETCH(QString, described);
    history::Entry e;
    e.origin = origin;
    e.user = user;
    QCOMPARE(describeOrigin(e), described);
}

// The student's attendance list shows each status in the program's
// language; the value underneath, which is edited and counted, stays the
// register's. A status the program does not know is shown as stored.
void TestTranslation::attendanceListShowsStatusesInTheLanguage()
{
    TestDb db;
    const qint64 id = db.addStudent({{"First Name", "Ada"}});
    db.insert("Student Attendance",
              {{"Student", id}, {"Attendance Date", "2026-09-01"}, {"Status", "Absent - Excused"}});
    db.insert("Student Attendance",
              {{"Student", id}, {"Attendance Date", "2026-09-02"}, {"Status", "Holiday"}});
    frmStudentInformation window;
    window.SelectedID = QString::number(id);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAbstractItemModel* model = window.AttendanceTab->DataGrid1->model();
    const int status = window.AttendanceTab->AttendanceRows->fieldIndex(QStringLiteral("Status"));
    QVERIFY(status >= 0);
    QMap<QString, QString> shown;
    for (int r = 0; r < window.AttendanceTab->AttendanceRows->recordCount(); ++r) {
        const QModelIndex cell = model->index(r, status);
        shown.insert(cell.data(Qt::EditRole).toString(), cell.data(Qt::DisplayRole).toString());
    }
    QCOMPARE(shown.value(QStringLiteral("Absent - Excused")),
             QStringLiteral("⟦Åbšéñt - Éxçüšéd~~~~~~⟧"));
    QCOMPARE(shown.value(QStringLiteral("Holiday")), QStringLiteral("Holiday"));
    window.close();
}

void TestTranslation::attendanceStatusIsStoredInEnglish_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("stored");
    QTest::newRow("present") << 0 << "Present";
    QTest::newRow("excused") << 1 << "Absent - Excused";
    QTest::newRow("unexcused") << 2 << "Absent - Unexcused";
}

// The register and its reports know the statuses in English: the option
// shows the program's language, the answer is the register's word.
void TestTranslation::attendanceStatusIsStoredInEnglish()
{
    QFETCH(int, option);
    QFETCH(QString, stored);
    frmAttendanceStatus dialog;
    m_ui->modalHandlers.push_back([&](QWidget*) {
        QVERIFY(translated(dialog.Option1[size_t(option)]->text()));
        dialog.Option1[size_t(option)]->click();
        dialog.PushButton1->click();
    });
    interaction().showModal(&dialog, nullptr);
    QCOMPARE(dialog.Result, 1);
    QCOMPARE(dialog.SelectedStatus, stored);
}

void TestTranslation::shippedLanguagesFitTheRecordWindows_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("saveAndExit");
    QTest::addColumn<QString>("present");
    QTest::newRow("French") << "fr"
                            << "Enregistrer et fermer"
                            << "Présent";
    QTest::newRow("German") << "de"
                            << "Speichern und schließen"
                            << "Anwesend";
    QTest::newRow("Spanish") << "es"
                             << "Guardar y salir"
                             << "Presente";
    QTest::newRow("Arabic") << "ar"
                            << "حفظ وخروج"
                            << "حاضر";
}

// The real translations, not only the pseudo one: every record window
// speaks the language and no button cuts its caption off.
void TestTranslation::shippedLanguagesFitTheRecordWindows()
{
    QFETCH(QString, code);
    QFETCH(QString, saveAndExit);
    QFETCH(QString, present);
    QCoreApplication::removeTranslator(m_translator.get());
    language::choose(code);
    const QList<QTranslator*> before = qApp->findChildren<QTranslator*>();
    language::apply(*qApp);
    // Back to English for the next row, also when this one fails.
    const auto english = qScopeGuard([&] {
        for (QTranslator* t : qApp->findChildren<QTranslator*>())
            if (!before.contains(t)) {
                QCoreApplication::removeTranslator(t);
                delete t;
            }
        QLocale::setDefault(QLocale::c());
    });
    {
        TestDb db;
        std::vector<std::unique_ptr<QWidget>> windows;
        const qint64 student = db.addStudent({{"First Name", "Ada"}});
        auto si = std::make_unique<frmStudentInformation>();
        si->SelectedID = QString::number(student);
        QCOMPARE(si->PushButton2->text(), saveAndExit);
        windows.push_back(std::move(si));
        windows.push_back(std::make_unique<frmStudentHistory>(db.conn(), student));
        windows.push_back(std::make_unique<frmGuardianInformation>());
        windows.push_back(std::make_unique<frmGuardianSelect>());
        windows.push_back(std::make_unique<frmStudentLevels>());
        windows.push_back(std::make_unique<frmSelectDate>());
        auto status = std::make_unique<frmAttendanceStatus>();
        QCOMPARE(status->Option1[0]->text(), present);
        windows.push_back(std::move(status));
        windows.push_back(std::make_unique<frmFinancial>());
        for (auto& w : windows) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            const QStringList clipped =
                clippedButtons(w.get()) + clippedLabels(w.get()) + buttonsPushedOut(w.get());
            QVERIFY2(clipped.isEmpty(), qPrintable(w->objectName() + QStringLiteral(": ") +
                                                   clipped.join(QStringLiteral(" | "))));
            w->close();
        }
    }
}

namespace {
// Windows made while this lives are laid out right to left, as in Arabic.
struct RightToLeft {
    RightToLeft() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    ~RightToLeft() { QApplication::setLayoutDirection(Qt::LeftToRight); }
};
} // namespace

// In Arabic the main window reads from the right: "New" first at the right,
// "Exit" last at the left, each at the margin the left-to-right window has
// on the other side; and it still mirrors after the window is resized.
void TestTranslation::rightToLeftMainWindowReadsFromTheRight()
{
    QCoreApplication::removeTranslator(m_translator.get());
    QRect newLtr, exitLtr, listLtr;
    int width = 0;
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        newLtr = form.PushButton1->geometry();
        exitLtr = form.PushButton5->geometry();
        listLtr = form.DataGrid1->geometry();
        width = form.ClientArea->width();
    }
    RightToLeft rtl;
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.ClientArea->width(), width);
    const auto mirrored = [&](const QRect& ltr) {
        return QRect(form.ClientArea->width() - ltr.left() - ltr.width(), ltr.top(), ltr.width(),
                     ltr.height());
    };
    QCOMPARE(form.PushButton1->geometry(), mirrored(newLtr));
    QCOMPARE(form.PushButton5->geometry(), mirrored(exitLtr));
    QCOMPARE(form.DataGrid1->geometry(), mirrored(listLtr));
    QVERIFY(form.PushButton1->x() > form.PushButton2->x());
    QVERIFY(form.PushButton2->x() > form.PushButton5->x());
    // A wider window: the list grows and keeps its margin on the right.
    form.resize(form.width() + 150, form.height());
    QTRY_VERIFY(form.DataGrid1->width() > listLtr.width());
    QCOMPARE(form.ClientArea->width() - 1 - form.DataGrid1->geometry().right(), listLtr.left());
}

void TestTranslation::rightToLeftRecordWindowsReadFromTheRight_data()
{
    recordWindowsAreTranslatedAndFit_data();
}

// Each record window is the mirror of its left-to-right self: every control
// placed at its twips stands as far from the right edge as it stood from the
// left, and nothing is pushed out of its window.
void TestTranslation::rightToLeftRecordWindowsReadFromTheRight()
{
    QFETCH(WindowMaker, make);
    QCoreApplication::removeTranslator(m_translator.get());
    QHash<QString, QRect> ltr; // by the control's place among its window's children
    QHash<QString, int> parentWidth;
    const auto placed = [](QWidget* window) {
        QList<QWidget*> found;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->property("corvane_twips_ltr").isValid() && w->isVisibleTo(window))
                found << w;
        return found;
    };
    const auto key = [](QWidget* window, QWidget* w) {
        return QString::number(window->findChildren<QWidget*>().indexOf(w));
    };
    {
        TestDb db;
        std::unique_ptr<QWidget> window = make(db);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (QWidget* w : placed(window.get())) {
            ltr.insert(key(window.get(), w), w->geometry());
            parentWidth.insert(key(window.get(), w), w->parentWidget()->width());
        }
        window->close();
    }
    if (ltr.isEmpty())
        QSKIP("this window is laid out by Qt's layouts, which mirror it themselves");
    RightToLeft rtl;
    TestDb db;
    std::unique_ptr<QWidget> window = make(db);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList wrong;
    for (QWidget* w : placed(window.get())) {
        const QString k = key(window.get(), w);
        if (!ltr.contains(k) || parentWidth.value(k) != w->parentWidget()->width())
            continue;
        const QRect was = ltr.value(k);
        const QRect expected(w->parentWidget()->width() - was.left() - was.width(), was.top(),
                             was.width(), was.height());
        if (w->geometry() != expected)
            wrong << QStringLiteral("%1 %2 at %3, not %4")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                         .arg(w->x())
                         .arg(expected.x());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(" | "))));
    const QStringList pushedOut = buttonsPushedOut(window.get());
    QVERIFY2(pushedOut.isEmpty(), qPrintable(pushedOut.join(QStringLiteral(" | "))));
    window->close();
}

void TestTranslation::shippedLanguagesTurnTheMainWindow_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("newButton");
    QTest::addColumn<QString>("fileMenu");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("French") << "fr"
                            << "Nouveau"
                            << "&Fichier" << false;
    QTest::newRow("German") << "de"
                            << "Neu"
                            << "&Datei" << false;
    QTest::newRow("Spanish") << "es"
                             << "Nuevo"
                             << "&Archivo" << false;
    QTest::newRow("Arabic") << "ar"
                            << "جديد"
                            << "&ملف" << true;
    QTest::newRow("English") << "en"
                             << "New"
                             << "&File" << false;
}

void TestTranslation::shippedLanguagesTurnTheMainWindow()
{
    QFETCH(QString, code);
    QFETCH(QString, newButton);
    QFETCH(QString, fileMenu);
    QFETCH(bool, rightToLeft);
    // Only the language's own translation this time.
    QCoreApplication::removeTranslator(m_translator.get());
    language::choose(code);
    QCOMPARE(language::effective(), code);
    const QList<QTranslator*> before = qApp->findChildren<QTranslator*>();
    language::apply(*qApp);
    QCOMPARE(QLocale().textDirection() == Qt::RightToLeft, rightToLeft);
    {
        Form1 form;
        QCOMPARE(form.PushButton1->text(), newButton);
        QCOMPARE(form.mnuFile->title(), fileMenu);
    }
    // Back to English for the next row.
    for (QTranslator* t : qApp->findChildren<QTranslator*>())
        if (!before.contains(t)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"

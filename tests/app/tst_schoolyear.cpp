// The school years in the main window: students who have left are out of
// the list unless View ▸ Show Students Who Have Left is on, and a search
// finds and marks them; Tools ▸ New School Year… lists the moves, lets the
// office change a row, moves the school after a verified backup, and undoes
// it, or says what changed since when it cannot.
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "form1.h"
#include "frmlevelorder.h"
#include "frmnewschoolyear.h"
#include "levelorder.h"
#include "programfixture.h"
#include "shortdate.h"
#include "yearmovesmodel.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

const QDate kToday(2027, 8, 20);

// The text the list shows in the column captioned `caption` for the student.
QString shownIn(Form1& form, const QString& caption, const QString& student)
{
    QAbstractItemModel* model = form.DataGrid1->view()->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == caption)
            column = c;
    if (column < 0)
        return QStringLiteral("(no column %1)").arg(caption);
    const QStringList names = listedNames(form);
    const int row = int(names.indexOf(student));
    if (row < 0)
        return QStringLiteral("(%1 not listed)").arg(student);
    return model->index(row, column).data().toString();
}

using Fixture = ProgramFixture;

struct School {
    Fixture fx;
    School()
    {
        env::setToday([] { return kToday; });
        fx.prepare(
            {{{"First Name", "Ann"}, {"Last Name", "Able"}, {"Level", "Grade 1"}, {"Room", "A"}},
             {{"First Name", "Ben"}, {"Last Name", "Baker"}, {"Level", "Grade 2"}, {"Room", "B"}},
             {{"First Name", "Cy"}, {"Last Name", "Cole"}}});
        auto conn = Connection::open(fx.db());
        conn->exec("INSERT INTO Levels (Title) VALUES ('Grade 1'), ('Grade 2')");
        conn->begin();
        years::saveLevelOrder(*conn,
                              {{1, "Grade 1", 1, 2, false, {}}, {2, "Grade 2", 2, 0, true, {}}});
        conn->commit();
    }
    ~School() { env::setToday({}); }
    QString level(const char* last)
    {
        return DbConnection
            ->scalar("SELECT Level || '/' || Room FROM Students WHERE \"Last Name\" = ?",
                     {QString::fromLatin1(last)})
            .toString();
    }
};

} // namespace

class TestSchoolYear : public QObject {
    Q_OBJECT

private slots:
    void leaversAreHiddenUnlessAskedAndMarkedWhenFound();
    void levelOrderIsSetInItsWindow();
    void newSchoolYearThroughTheWindow();
};

void TestSchoolYear::leaversAreHiddenUnlessAskedAndMarkedWhenFound()
{
    School school;
    {
        auto conn = Connection::open(school.fx.db());
        conn->exec("INSERT INTO \"Students Left\" (Student, \"Left On\") SELECT ID, '2027-06-30' "
                   "FROM Students WHERE \"Last Name\" = 'Cole'");
        // Leaving later this year: still at the school today.
        conn->exec("INSERT INTO \"Students Left\" (Student, \"Left On\") SELECT ID, '2027-12-31' "
                   "FROM Students WHERE \"Last Name\" = 'Baker'");
    }
    Form1 form;
    QVERIFY(form.Form_Load());
    QCOMPARE(form.mnuView->title(), QString("&View"));
    QVERIFY(form.mnuViewShowLeavers->isCheckable());
    QVERIFY(!form.mnuViewShowLeavers->isChecked());
    QCOMPARE(listedNames(form), QStringList({"Ann Able", "Ben Baker"}));
    QCOMPARE(shownIn(form, "Left", "Ann Able"), QString("(no column Left)"));

    form.mnuViewShowLeavers->trigger();
    QVERIFY(form.mnuViewShowLeavers->isChecked());
    QCOMPARE(listedNames(form), QStringList({"Ann Able", "Ben Baker", "Cy Cole"}));
    QCOMPARE(shownIn(form, "Left", "Cy Cole"), "Left on " + formatShortDate(QDate(2027, 6, 30)));
    QCOMPARE(shownIn(form, "Left", "Ann Able"), QString());

    // Hidden again, but a search finds the student, marked.
    form.mnuViewShowLeavers->trigger();
    QCOMPARE(listedNames(form), QStringList({"Ann Able", "Ben Baker"}));
    form.SearchBox->setText("Cole");
    QTRY_COMPARE(form.SearchText, QString("Cole"));
    QCOMPARE(listedNames(form), QStringList({"Cy Cole"}));
    QVERIFY2(shownIn(form, "Matched in", "Cy Cole")
                 .startsWith("Left on " + formatShortDate(QDate(2027, 6, 30)) + "; "),
             qPrintable(shownIn(form, "Matched in", "Cy Cole")));
    QVERIFY(school.fx.ui.errors().isEmpty());
}

void TestSchoolYear::newSchoolYearThroughTheWindow()
{
    School school;
    Form1 form;
    QVERIFY(form.Form_Load());
    const int backupsBefore = int(school.fx.backups().size());

    // The moves listed, one row changed by the office, then the move.
    int rows = -1;
    school.fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmNewSchoolYear*>(w);
        QVERIFY(window);
        QCOMPARE(window->NameEdit->text(), QString("2027-2028"));
        QVERIFY(!window->StepButton->isEnabled());
        QVERIFY(!window->UndoButton->isEnabled());
        window->ListButton->click();
        rows = window->Moves->rowCount();
        // Able, Baker, Cole by name.
        QCOMPARE(window->Moves->index(0, YearMovesModel::Outcome).data().toString(),
                 QString("Moves up"));
        QCOMPARE(window->Moves->index(1, YearMovesModel::Outcome).data().toString(),
                 QString("Leaves"));
        QCOMPARE(window->Moves->index(2, YearMovesModel::Reason).data().toString(),
                 QString("no level"));
        QVERIFY(window->Moves->setData(window->Moves->index(0, YearMovesModel::NewRoom), "C",
                                       Qt::EditRole));
        // Able kept back by hand: the mark stays with the student, for the next list.
        QVERIFY(window->Moves->setData(window->Moves->index(0, YearMovesModel::Outcome), "Stays",
                                       Qt::EditRole));
        QCOMPARE(window->Moves->index(0, YearMovesModel::Reason).data().toString(),
                 QString("repeats the year"));
        QCOMPARE(DbConnection->scalar("SELECT count(*) FROM \"Student Years\" WHERE Repeats = 1")
                     .toInt(),
                 1);
        window->ListButton->click();
        QCOMPARE(window->Moves->index(0, YearMovesModel::Reason).data().toString(),
                 QString("repeats the year"));
        QVERIFY(window->Moves->setData(window->Moves->index(0, YearMovesModel::Outcome), "Moves up",
                                       Qt::EditRole));
        QCOMPARE(DbConnection->scalar("SELECT count(*) FROM \"Student Years\" WHERE Repeats = 1")
                     .toInt(),
                 0);
        // Moved up again: to the next level, as the levels' order says.
        QCOMPARE(window->Moves->index(0, YearMovesModel::NewLevel).data().toString(),
                 QString("Grade 2"));
        QVERIFY(window->Moves->setData(window->Moves->index(0, YearMovesModel::NewRoom), "C",
                                       Qt::EditRole));
        school.fx.ui.messageAnswers = {MsgResult::Yes, MsgResult::Ok};
        window->StepButton->click();
    });
    form.mnuToolsNewSchoolYear->trigger();
    QCOMPARE(rows, 3);
    QVERIFY2(school.fx.ui.errors().isEmpty(), qPrintable(school.fx.ui.errors().join('\n')));
    QCOMPARE(school.level("Able"), QString("Grade 2/C"));
    QCOMPARE(DbConnection->scalar("SELECT \"Left On\" FROM \"Students Left\"").toString(),
             QString("2027-08-20"));
    QCOMPARE(int(school.fx.backups().size()), backupsBefore + 1);
    // The leaver is out of the list at once.
    QCOMPARE(listedNames(form), QStringList({"Ann Able", "Cy Cole"}));
    // Both years can be chosen for the reports by level and by room.
    emit form.mnuViewReportYear->aboutToShow();
    QStringList years;
    for (QAction* a : form.mnuViewReportYear->actions())
        years << a->text() + (a->isChecked() ? "*" : "");
    QCOMPARE(years, QStringList({"2027-2028 (this year)*", "2026-2027"}));
    form.mnuViewReportYear->actions().last()->trigger();
    QVERIFY(form.reportYear() != 0);

    // The undo puts it all back.
    school.fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmNewSchoolYear*>(w);
        QVERIFY(window->UndoButton->isEnabled());
        school.fx.ui.messageAnswers = {MsgResult::Yes, MsgResult::Ok};
        window->UndoButton->click();
    });
    form.mnuToolsNewSchoolYear->trigger();
    QVERIFY2(school.fx.ui.errors().isEmpty(), qPrintable(school.fx.ui.errors().join('\n')));
    QCOMPARE(school.level("Able"), QString("Grade 1/A"));
    QCOMPARE(DbConnection->scalar("SELECT count(*) FROM \"Students Left\"").toInt(), 0);
    QCOMPARE(listedNames(form), QStringList({"Ann Able", "Ben Baker", "Cy Cole"}));
    // The year chosen for the reports is gone: this year again.
    QCOMPARE(form.reportYear(), qint64(0));

    // Moved again, then a later change: the undo says what it was and
    // changes nothing.
    school.fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmNewSchoolYear*>(w);
        window->ListButton->click();
        school.fx.ui.messageAnswers = {MsgResult::Yes, MsgResult::Ok};
        window->StepButton->click();
    });
    form.mnuToolsNewSchoolYear->trigger();
    QCOMPARE(school.level("Able"), QString("Grade 2/A"));
    DbConnection->exec("UPDATE Students SET City = 'Cork' WHERE \"Last Name\" = 'Cole'");
    school.fx.ui.messageAnswers.clear();
    school.fx.ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmNewSchoolYear*>(w);
        window->UndoButton->click();
    });
    form.mnuToolsNewSchoolYear->trigger();
    QVERIFY2(school.fx.ui.messages().last().contains("Cole, Cy: City was changed"),
             qPrintable(school.fx.ui.messages().last()));
    QCOMPARE(school.level("Able"), QString("Grade 2/A"));
    QCOMPARE(DbConnection->scalar("SELECT count(*) FROM \"School Years\"").toInt(), 2);
}

// Level Order…: the levels ticked in the order shown, each with where its
// students go and its room; those not ticked keep no place.
void TestSchoolYear::levelOrderIsSetInItsWindow()
{
    School school;
    Form1 form;
    QVERIFY(form.Form_Load());
    DbConnection->exec("INSERT INTO Levels (Title) VALUES ('Kindergarten'), ('Annex')");
    frmLevelOrder window(DbConnection);
    QStringList shown;
    for (const years::LevelPlace& p : window.shownLevels())
        shown << p.title;
    QCOMPARE(shown, QStringList({"Grade 1", "Grade 2", "Annex", "Kindergarten"}));
    // Kindergarten up to the top, ticked, its students to Grade 1 in room K.
    window.moveRow(3, -1);
    window.moveRow(2, -1);
    window.moveRow(1, -1);
    window.List->item(0, frmLevelOrder::InOrder)->setCheckState(Qt::Checked);
    window.setNext(0, 1);
    window.List->item(0, frmLevelOrder::Room)->setText("K");
    // Grade 2 leaves no more: its students stay.
    window.setNext(2, 0);
    window.SaveButton_Click();
    QVERIFY(window.saved());
    QVERIFY(school.fx.ui.errors().isEmpty());
    QStringList saved;
    for (const years::LevelPlace& p : years::levelsInOrder(*DbConnection))
        saved << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(p.title)
                     .arg(p.position)
                     .arg(p.next)
                     .arg(p.leaves)
                     .arg(p.room);
    QCOMPARE(saved, QStringList({"Kindergarten 1 1 0 K", "Grade 1 2 2 0 ", "Grade 2 3 0 0 ",
                                 "Annex 0 0 0 "}));
}

QTEST_MAIN(TestSchoolYear)
#include "tst_schoolyear.moc"

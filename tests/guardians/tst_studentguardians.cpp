// The student window's "Guardian Information" tab, driven end to end: the
// tab's buttons open the guardian windows, whose own buttons are pressed in turn.
#include "apperror.h"
#include "datagrid.h"
#include "flatedit.h"
#include "frmguardianinformation.h"
#include "frmguardianselect.h"
#include "frmstudentinformation.h"
#include "guardianstab.h"
#include "guardiantesting.h"
#include "recordsetmodel.h"
#include "studentcontext.h"
#include "testdb.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace corvane;
using namespace corvane::test;

namespace {

// Turns a row ID into the decimal text held by SelectedID and StudentID and used in the SQL
// conditions below.
QString id(qint64 n)
{
    return QString::number(n);
}

// Shows a fresh student window on `studentId` and runs `body` with its
// guardians tab in front.
void withStudent(ScriptedInteraction& si, const QString& studentId,
                 std::function<void(frmStudentInformation&, StudentGuardiansTab&)> body)
{
    frmStudentInformation window;
    // The student ID is set before the window is shown; "0" is passed for a student that has not
    // been saved yet.
    window.SelectedID = studentId;
    si.modalHandlers.push_back(on<frmStudentInformation>([&](frmStudentInformation& w) {
        // The tab is brought to the front before body runs, so each test drives the guardians tab
        // as it is shown.
        w.TabControl1->setCurrentWidget(w.GuardianTab);
        body(w, *w.GuardianTab);
    }));
    interaction().showModal(&window, nullptr);
}

// Reads GuardianID, not ID: the tab's rows are links between the student and guardians.
QList<qint64> listed(const StudentGuardiansTab& tab)
{
    QList<qint64> out;
    Recordset& rs = *tab.GuardianRows;
    for (int p = 0; p < rs.recordCount(); ++p)
        out << rs.valueAt(p, rs.fieldIndex("GuardianID")).toLongLong();
    return out;
}

// The guardian of the list's current row, also checking that the grid shows that row.
qint64 current(const StudentGuardiansTab& tab)
{
    Recordset& rs = *tab.GuardianRows;
    if (!rs.hasCurrent())
        return -1;
    if (tab.DataGrid1->view()->currentIndex().row() != rs.position())
        return -2;
    return rs.value("GuardianID").toLongLong();
}

// Puts the selection window's list on the guardian.
void pick(frmGuardianSelect& select, qint64 guardian)
{
    Recordset& rs = *select.guardianRows();
    for (int p = 0; p < rs.recordCount(); ++p)
        if (rs.valueAt(p, rs.fieldIndex("ID")).toLongLong() == guardian)
            select.DataGrid1->selectRow(p);
}

void link(TestDb& db, qint64 student, qint64 guardian)
{
    db.insert("Students and Guardians", {{"StudentID", student}, {"GuardianID", guardian}});
}

// A guardian of 0 counts all of the student's links; for example links(db, 5) counts "StudentID =
// 5" and links(db, 5, 7) counts "StudentID = 5 AND GuardianID = 7".
int links(const TestDb& db, qint64 student, qint64 guardian = 0)
{
    return db.count("Students and Guardians",
                    "StudentID = " + id(student) +
                        (guardian ? " AND GuardianID = " + id(guardian) : QString()));
}

} // namespace

class TestStudentGuardians : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void newGuardian_data();
    void newGuardian();
    void editedGuardianShowsInTheListAtOnce();
    void saveAndNewOnExistingGuardianAddsAFurtherOne();
    void deletedSharedGuardianLeavesEveryListButStaysSelectable();
    void emptyListEditDoesNothingDeleteReports();
    void viewSelectGuardian_data();
    void viewSelectGuardian();
    void unsavedStudentRefusesEveryButtonUntilSaved();
    void relationshipTypedInTheListIsKept();

private:
    // Kept as a member so the directory, and the settings file inside it, exist for the whole test
    // run.
    QTemporaryDir m_dir;
};

void TestStudentGuardians::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // initTestCase runs once before every test, so all windows here see the variable pointing at a
    // file inside the temporary directory.
    qputenv("CORVANE_SETTINGS_FILE", (m_dir.path() + "/settings.ini").toLocal8Bit());
}

void TestStudentGuardians::newGuardian_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Save and Exit") << true;
    QTest::newRow("closed without saving") << false;
}

// From the tab, the guardian window is given the student's ID; when saved, the new guardian is
// linked to the student, added to the list and made current.
void TestStudentGuardians::newGuardian()
{
    QFETCH(bool, save);
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    const qint64 a = db.addGuardian({{"First Name", "Ann"}});
    const qint64 b = db.addGuardian({{"First Name", "Ben"}});
    link(db, s, a);
    link(db, s, b);
    QList<qint64> rowsAfter;
    qint64 currentAfter = 0;
    withStudent(si, id(s), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        // Ben is chosen so the checks after the click can show whether the current row moved.
        tab.DataGrid1->selectRow(1);
        QCOMPARE(current(tab), b);
        si.modalHandlers.push_back(on<frmGuardianInformation>([&](frmGuardianInformation& g) {
            QCOMPARE(g.StudentID, id(s));
            QVERIFY(!g.IsEdit);
            // keyClicks types through the editor widget, so the window sees the text the way user
            // input arrives, not through setText.
            QTest::keyClicks(g.FlatEdit1[0]->editor(), "Cara");
            QTest::keyClicks(g.FlatEdit1[1]->editor(), "Cole");
            if (save)
                g.PushButton2->click();
        }));
        tab.PushButton5->click();
        rowsAfter = listed(tab);
        currentAfter = current(tab);
    });
    QCOMPARE(si.messages(), QStringList());
    if (save) {
        const qint64 c =
            db.scalar("SELECT ID FROM Guardians WHERE [First Name] = 'Cara'").toLongLong();
        QCOMPARE(rowsAfter, QList<qint64>({a, b, c}));
        QCOMPARE(currentAfter, c);
        QCOMPARE(links(db, s, c), 1);
    } else {
        QCOMPARE(rowsAfter, QList<qint64>({a, b}));
        // When the guardian is not saved, the list is still read again and its current row goes
        // back to the first row, Ann.
        QCOMPARE(currentAfter, a);
        QCOMPARE(db.count("Guardians"), 2);
    }
    QCOMPARE(links(db, s), save ? 3 : 2);
}

// A change saved in the guardian window shows in the tab at once, with the same row current and no
// new guardian or link.
void TestStudentGuardians::editedGuardianShowsInTheListAtOnce()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    const qint64 a = db.addGuardian({{"First Name", "Ann"}});
    const qint64 b = db.addGuardian({{"First Name", "Ben"}, {"Business Phone", "555-01"}});
    link(db, s, a);
    link(db, s, b);
    withStudent(si, id(s), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        tab.DataGrid1->selectRow(1);
        si.modalHandlers.push_back(on<frmGuardianInformation>([&](frmGuardianInformation& g) {
            // The fifth box holds Business Phone, as its stored value shows.
            QCOMPARE(g.FlatEdit1[4]->text(), QString("555-01"));
            g.FlatEdit1[4]->setText("555-02");
            g.PushButton2->click();
        }));
        tab.PushButton6->click();
        QCOMPARE(listed(tab), QList<qint64>({a, b}));
        QCOMPARE(current(tab), b);
        QCOMPARE(tab.GuardianRows->value("Business Phone").toString(), QString("555-02"));
    });
    QCOMPARE(si.messages(), QStringList());
    QCOMPARE(db.count("Guardians"), 2);
    QCOMPARE(links(db, s), 2);
}

// Edit opens the first row's guardian; Save and New stores that guardian, clears the form and
// keeps the window open for a new guardian that is also linked.
void TestStudentGuardians::saveAndNewOnExistingGuardianAddsAFurtherOne()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    const qint64 a = db.addGuardian({{"First Name", "Ann"}});
    link(db, s, a);
    qint64 d = 0;
    QList<qint64> rowsAfter;
    qint64 currentAfter = 0;
    withStudent(si, id(s), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        si.modalHandlers.push_back(on<frmGuardianInformation>([&](frmGuardianInformation& g) {
            QVERIFY(g.IsEdit);
            QCOMPARE(g.SelectedID, id(a));
            QCOMPARE(g.FlatEdit1[0]->text(), QString("Ann"));
            g.FlatEdit1[2]->setText("Acme");
            g.PushButton1->click(); // Save and New
            // The window stays open after Save and New, with every box empty and IsEdit cleared,
            // so the next Save and Exit makes a new row.
            QVERIFY(g.isVisible());
            QVERIFY(!g.IsEdit);
            for (FlatEdit* box : g.FlatEdit1)
                QCOMPARE(box->text(), QString());
            QCOMPARE(db.scalar("SELECT Company FROM Guardians WHERE ID = ?", {a}).toString(),
                     QString("Acme"));
            g.FlatEdit1[0]->setText("Dora");
            g.PushButton2->click();
            // After saving, SelectedID holds the new guardian's ID.
            d = g.SelectedID.toLongLong();
        }));
        tab.PushButton6->click(); // Edit
        rowsAfter = listed(tab);
        currentAfter = current(tab);
    });
    QCOMPARE(si.messages(), QStringList());
    // Two guardians in all: Ann, changed in place, and Dora; Save and New made no extra row.
    QCOMPARE(db.count("Guardians"), 2);
    QVERIFY(d != a);
    QCOMPARE(db.scalar("SELECT [First Name] FROM Guardians WHERE ID = ?", {d}).toString(),
             QString("Dora"));
    QCOMPARE(links(db, s, a), 1);
    QCOMPARE(links(db, s, d), 1);
    QCOMPARE(rowsAfter, QList<qint64>({a, d}));
    QCOMPARE(currentAfter, d);
}

// Deleting from the tab asks first; a Yes removes every link to the guardian, including other
// students', but keeps the guardian row so it can be picked again.
void TestStudentGuardians::deletedSharedGuardianLeavesEveryListButStaysSelectable()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 s1 = db.addStudent({{"First Name", "Sam"}});
    const qint64 s2 = db.addStudent({{"First Name", "Sue"}});
    const qint64 g = db.addGuardian({{"First Name", "Gus"}});
    const qint64 h = db.addGuardian({{"First Name", "Hal"}});
    link(db, s1, g);
    link(db, s1, h);
    link(db, s2, g);
    const QString question = "Are you sure you want to delete this guardian?";
    withStudent(si, id(s1), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        QCOMPARE(current(tab), g);
        // Assigning messageAnswers replaces any earlier answer, so each click gets exactly the
        // answer set before it.
        si.messageAnswers = {MsgResult::No};
        tab.PushButton7->click();
        QCOMPARE(listed(tab), QList<qint64>({g, h}));
        si.messageAnswers = {MsgResult::Yes};
        tab.PushButton7->click();
        QCOMPARE(listed(tab), QList<qint64>({h}));
        QCOMPARE(current(tab), h);
    });
    QCOMPARE(si.messages(), QStringList({question, question}));
    QCOMPARE(si.prompts[1].buttons, MsgButtons::YesNo);
    QCOMPARE(si.prompts[1].icon, MsgIcon::None);
    QCOMPARE(si.prompts[1].title, applicationTitle());
    // Zero links for Gus counts Sue's link too, so the delete reached beyond the open student.
    QCOMPARE(db.count("Students and Guardians", "GuardianID = " + id(g)), 0);
    QCOMPARE(db.count("Guardians"), 2);

    // Clears the recorded prompts and answers so the second window's checks start from nothing.
    si.clear();
    withStudent(si, id(s2), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        QCOMPARE(listed(tab), QList<qint64>());
        si.modalHandlers.push_back(on<frmGuardianSelect>([&](frmGuardianSelect& select) {
            pick(select, g);
            QCOMPARE(select.guardianRows()->value("ID").toLongLong(), g);
            select.PushButton4->click();
        }));
        // View/Select opens the selection window; Select there links the picked guardian to Sue.
        tab.PushButton8->click();
        QCOMPARE(listed(tab), QList<qint64>({g}));
    });
    QCOMPARE(si.messages(), QStringList());
}

// With no linked guardians, Edit opens and shows nothing, while Delete asks, gets a Yes, and then
// shows an error message naming the form, the handler and 102.
void TestStudentGuardians::emptyListEditDoesNothingDeleteReports()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    const qint64 g = db.addGuardian({{"First Name", "Gus"}});
    // Student 99 is not the one shown; its link must still be there after the delete.
    link(db, 99, g); // another student's link, which must survive
    withStudent(si, id(s), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        tab.PushButton6->click(); // Edit: nothing to edit
        QCOMPARE(si.prompts.size(), 1);
        si.messageAnswers = {MsgResult::Yes};
        tab.PushButton7->click(); // Delete
        QCOMPARE(tab.GuardianRows->recordCount(), 0);
    });
    QCOMPARE(si.messages(),
             QStringList({"Are you sure you want to delete this guardian?",
                          formatErrorMessage("Either BOF or EOF is True, or the current record "
                                             "has been deleted. Requested operation requires a "
                                             "current record.",
                                             "frmStudentInformation", "PushButton7_Click", 102)}));
    // No guardian window was opened by Edit.
    QCOMPARE(modalWindows(si), QStringList({"corvane::frmStudentInformation"}));
    QCOMPARE(db.count("Students and Guardians"), 1);
}

void TestStudentGuardians::viewSelectGuardian_data()
{
    QTest::addColumn<QString>("choice"); // "linked", "other" or "" (no guardians at all)
    QTest::addColumn<int>("button");     // 4 Select, 5 Close, 0 close box
    QTest::addColumn<int>("added");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("already linked")
        << "linked" << 4 << 0 << QStringList{"Guardian is already on the list"};
    QTest::newRow("not yet linked") << "other" << 4 << 1 << QStringList();
    QTest::newRow("Close") << "other" << 5 << 0 << QStringList();
    QTest::newRow("close box") << "other" << 0 << 0 << QStringList();
    QTest::newRow("Select on an empty list") << "" << 4 << 0 << QStringList();
}

// View/Select adds a guardian only when Select is pressed on one not yet linked; picking a linked
// one shows a message and adds nothing.
void TestStudentGuardians::viewSelectGuardian()
{
    QFETCH(QString, choice);
    QFETCH(int, button);
    QFETCH(int, added);
    QFETCH(QStringList, messages);
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    qint64 linked = 0, other = 0;
    // With an empty choice no guardians exist, so linked and other stay 0 and pick finds nothing
    // to select.
    if (!choice.isEmpty()) {
        linked = db.addGuardian({{"First Name", "Lia"}});
        other = db.addGuardian({{"First Name", "Oto"}});
        link(db, s, linked);
        // Linked to someone else: that does not make it linked to this student.
        link(db, db.addStudent({{"First Name", "Tim"}}), other);
    }
    const qint64 chosen = choice == "linked" ? linked : other;
    QList<qint64> rowsAfter;
    qint64 currentAfter = 0;
    withStudent(si, id(s), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        si.modalHandlers.push_back(on<frmGuardianSelect>([&](frmGuardianSelect& select) {
            pick(select, chosen);
            if (button == 4) {
                select.PushButton4->click();
                QCOMPARE(select.Result, qint16(1));
                // On an empty list the window still returns 1 but an empty ID.
                QCOMPARE(select.SelectedID, chosen ? id(chosen) : QString());
            } else if (button == 5) {
                select.PushButton5->click();
            }
        }));
        tab.PushButton8->click();
        rowsAfter = listed(tab);
        currentAfter = current(tab);
    });
    QCOMPARE(si.messages(), messages);
    // For example "not yet linked" expects 1 + 1 = 2 links, "already linked" 1 + 0 = 1, and the
    // empty list 0 + 0 = 0.
    QCOMPARE(links(db, s), (linked ? 1 : 0) + added);
    if (added) {
        QCOMPARE(links(db, s, chosen), 1);
        // The new link is added after the existing one and becomes the current row.
        QCOMPARE(rowsAfter, QList<qint64>({linked, chosen}));
        QCOMPARE(currentAfter, chosen);
    } else {
        QCOMPARE(rowsAfter.size(), linked ? 1 : 0);
    }
}

// Until the student is saved, each tab button shows a message instead of acting; after saving, the
// same buttons open their windows and act on the new student.
void TestStudentGuardians::unsavedStudentRefusesEveryButtonUntilSaved()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 x = db.addGuardian({{"First Name", "Xia"}});
    QString student;
    withStudent(si, "0", [&](frmStudentInformation& w, StudentGuardiansTab& tab) {
        for (QPushButton* b : {tab.PushButton5, tab.PushButton6, tab.PushButton7, tab.PushButton8})
            b->click();
        QCOMPARE(si.messages(), QStringList(4, saveStudentFirstMessage()));
        QCOMPARE(saveStudentFirstMessage(), QString("Please save the student information first"));
        // The first entry is skipped because it is there before any button is pressed; only the
        // four refusals are checked.
        for (const Prompt& p : si.prompts.mid(1)) {
            QCOMPARE(p.title, applicationTitle());
            QCOMPARE(p.buttons, MsgButtons::Ok);
            QCOMPARE(p.icon, MsgIcon::None);
        }
        QCOMPARE(modalWindows(si), QStringList({"corvane::frmStudentInformation"}));

        w.FlatEdit1[0]->setText("Nia");
        w.PushButton3->click(); // Save
        QVERIFY(w.IsEdit);
        student = w.SelectedID;
        // Clearing the prompts means the checks after the callback count only what happens after
        // the save.
        si.prompts.clear();

        si.modalHandlers.push_back(on<frmGuardianInformation>([&](frmGuardianInformation& g) {
            QCOMPARE(g.StudentID, student);
            g.FlatEdit1[0]->setText("Gus");
            g.PushButton2->click();
        }));
        tab.PushButton5->click(); // New
        si.modalHandlers.push_back(on<frmGuardianInformation>(
            [&](frmGuardianInformation& g) { QCOMPARE(g.FlatEdit1[0]->text(), QString("Gus")); }));
        tab.PushButton6->click(); // Edit
        si.modalHandlers.push_back(on<frmGuardianSelect>([&](frmGuardianSelect& select) {
            pick(select, x);
            QCOMPARE(select.guardianRows()->value("ID").toLongLong(), x);
            select.PushButton4->click();
        }));
        tab.PushButton8->click(); // View/Select
        // No answer is queued, and the two links counted afterwards show the delete did not
        // happen.
        tab.PushButton7->click(); // Delete, answered No
    });
    // Because prompts were cleared after the save, the student window itself is not in this list.
    QCOMPARE(modalWindows(si),
             QStringList({"corvane::frmGuardianInformation", "corvane::frmGuardianInformation",
                          "corvane::frmGuardianSelect"}));
    QCOMPARE(si.messages(), QStringList({"Are you sure you want to delete this guardian?"}));
    QCOMPARE(links(db, student.toLongLong()), 2);
    QCOMPARE(links(db, student.toLongLong(), x), 1);
}

// In the tab's grid, only the relationship can be edited; it is stored on the link row and shown
// again when the student is reopened, while the guardian's own fields are refused.
void TestStudentGuardians::relationshipTypedInTheListIsKept()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    const qint64 a = db.addGuardian({{"First Name", "Ann"}, {"Business Phone", "555-10"}});
    link(db, s, a);
    withStudent(si, id(s), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        QCOMPARE(tab.DataGrid1->visibleColumns(),
                 QStringList({"Relationship", "Guardian Name", "Business Phone", "Home Phone",
                              "Mobile Phone", "E-mail Address", "Company", "Job Title"}));
        QVERIFY(tab.DataGrid1->allowAddNew());
        QVERIFY(tab.DataGrid1->allowUpdate());
        QVERIFY(tab.DataGrid1->allowDelete());
        const int relationship = tab.GuardianRows->fieldIndex("Relationship");
        const int phone = tab.GuardianRows->fieldIndex("Business Phone");
        // Pins the field position so that the refused edit below really targets Business Phone.
        QCOMPARE(phone, 5);
        // The guardian's own data is changed in the guardian window only.
        QVERIFY(!tab.DataGrid1->editCell(0, phone, "555-99"));
        QVERIFY(tab.DataGrid1->editCell(0, relationship, "Aunt"));
    });
    QCOMPARE(db.scalar("SELECT Relationship FROM [Students and Guardians]").toString(),
             QString("Aunt"));
    QCOMPARE(db.scalar("SELECT [Business Phone] FROM Guardians").toString(), QString("555-10"));
    withStudent(si, id(s), [&](frmStudentInformation&, StudentGuardiansTab& tab) {
        const int relationship = tab.GuardianRows->fieldIndex("Relationship");
        QCOMPARE(tab.DataGrid1->model()
                     ->data(tab.DataGrid1->model()->index(0, relationship), Qt::DisplayRole)
                     .toString(),
                 QString("Aunt"));
    });
    QCOMPARE(si.messages(), QStringList());
}

QTEST_MAIN(TestStudentGuardians)
#include "tst_studentguardians.moc"

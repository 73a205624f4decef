// The guardian selection window: its list, the guardian window opened from
// it, deleting, and what it hands back to its opener.
#include "datagrid.h"
#include "flatedit.h"
#include "frmguardianinformation.h"
#include "frmguardianselect.h"
#include "guardiantesting.h"
#include "nameorder.h"
#include "testdb.h"

#include <QPushButton>
#include <QTableView>

using namespace corvane;
using namespace corvane::test;

namespace {

// Turns a row ID into the decimal text that the windows' SelectedID and StudentID fields are
// compared with.
QString id(qint64 n)
{
    return QString::number(n);
}

// What the selection window hands back, read after it closes; result starts at -1 so a window that
// never set it cannot pass for the 0 or 1 the tests expect.
struct Outcome {
    qint16 result = -1;
    QString selectedId;
};

// Shows a fresh selection window and runs `body` while it is open.
Outcome withSelect(ScriptedInteraction& si, std::function<void(frmGuardianSelect&)> body)
{
    frmGuardianSelect window;
    // The handler is queued before showModal so it is waiting when the window opens; Result and
    // SelectedID are read only after showModal returns, while the window object is still in scope.
    si.modalHandlers.push_back(on<frmGuardianSelect>(body));
    interaction().showModal(&window, nullptr);
    return Outcome{window.Result, window.SelectedID};
}

// Guardian IDs in the recordset's row order, read by position so the current row is left where it
// is.
QList<qint64> listed(const frmGuardianSelect& w)
{
    QList<qint64> out;
    Recordset& rs = *w.guardianRows();
    for (int p = 0; p < rs.recordCount(); ++p)
        out << rs.valueAt(p, rs.fieldIndex("ID")).toLongLong();
    return out;
}

// -1 means no current row, which no added guardian's ID can be.
qint64 current(const frmGuardianSelect& w)
{
    Recordset& rs = *w.guardianRows();
    return rs.hasCurrent() ? rs.value("ID").toLongLong() : -1;
}

void selectGuardian(frmGuardianSelect& w, qint64 guardian)
{
    // indexOf gives -1 for a guardian not in the list, and QVERIFY then fails and leaves this
    // helper at once.
    const int row = int(listed(w).indexOf(guardian));
    QVERIFY(row >= 0);
    w.DataGrid1->selectRow(row);
    // Checks that choosing the grid row also moved the recordset's current row, since the window's
    // buttons act on the current row.
    QCOMPARE(current(w), guardian);
}

} // namespace

class TestGuardianSelect : public QObject {
    Q_OBJECT

private slots:
    void listShowsEveryGuardianForLookingOnly();
    void listOrdersNamesAsAReaderExpects_data();
    void listOrdersNamesAsAReaderExpects();
    void newGuardian_data();
    void newGuardian();
    void editGuardian_data();
    void editGuardian();
    void deleteGuardian_data();
    void deleteGuardian();
    void emptyList();
    void leaving_data();
    void leaving();
};

// The list shows every guardian sorted by name rather than by ID, starts on the first row, and
// refuses all edits; nothing typed in the grid reaches the table.
void TestGuardianSelect::listShowsEveryGuardianForLookingOnly()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 zed = db.addGuardian({{"First Name", "Zed"}, {"Last Name", "Young"}});
    const qint64 amy = db.addGuardian({{"First Name", "Amy"}, {"Last Name", "Adams"}});
    withSelect(si, [&](frmGuardianSelect& w) {
        QCOMPARE(w.windowTitle(), QString("Select Guardian"));
        QCOMPARE(w.DataGrid1->caption(), QString("Guardian List"));
        // Zed was added first yet comes second, so the order comes from the names and not from
        // insertion.
        QCOMPARE(listed(w), QList<qint64>({amy, zed}));
        QCOMPARE(current(w), amy);
        QCOMPARE(w.DataGrid1->visibleColumns(),
                 QStringList({"Guardian Name", "Company", "Job Title", "Business Phone",
                              "Home Phone", "Mobile Phone", "Fax Number", "Address", "City",
                              "State/Province", "ZIP/Postal Code", "Country/Region",
                              "E-mail Address", "Web Page", "Notes"}));
        QVERIFY(!w.DataGrid1->allowAddNew());
        QVERIFY(!w.DataGrid1->allowUpdate());
        QVERIFY(!w.DataGrid1->allowDelete());
        // editCell reports the refusal; the count after the window closes confirms that no Company
        // value was written.
        QVERIFY(!w.DataGrid1->editCell(0, w.guardianRows()->fieldIndex("Company"), "Acme"));
    });
    QCOMPARE(db.scalar("SELECT count(*) FROM Guardians WHERE Company IS NOT NULL").toInt(), 0);
    QCOMPARE(si.messages(), QStringList());
}

void TestGuardianSelect::listOrdersNamesAsAReaderExpects_data()
{
    nameOrderData();
}

void TestGuardianSelect::listOrdersNamesAsAReaderExpects()
{
    QFETCH(People, people);
    TestDb db;
    ScriptedInteraction si;
    QList<qint64> expected;
    // Each new ID is put at the front, so the expected order is the reverse of the order in which
    // enteredLastFirst yields the people.
    for (const QVariantMap& names : enteredLastFirst(people))
        expected.prepend(db.addGuardian(names));
    withSelect(si, [&](frmGuardianSelect& w) {
        QCOMPARE(listed(w), expected);
        QCOMPARE(current(w), expected.first());
    });
}

void TestGuardianSelect::newGuardian_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Save and Exit") << true;
    QTest::newRow("closed without saving") << false;
}

void TestGuardianSelect::newGuardian()
{
    QFETCH(bool, save);
    TestDb db;
    ScriptedInteraction si;
    const qint64 amy = db.addGuardian({{"First Name", "Amy"}, {"Last Name", "Adams"}});
    const qint64 bo = db.addGuardian({{"First Name", "Bo"}, {"Last Name", "Brown"}});
    db.addStudent({{"First Name", "Sam"}});
    qint64 created = -1;
    withSelect(si, [&](frmGuardianSelect& w) {
        // Bo is chosen first so the checks below can show the current row moving away from it.
        selectGuardian(w, bo);
        si.modalHandlers.push_back(on<frmGuardianInformation>([&](frmGuardianInformation& g) {
            // A student exists, but a guardian window opened from this list gets no student, so
            // the new guardian is linked to nobody.
            QCOMPARE(g.StudentID, QString());
            QVERIFY(!g.IsEdit);
            g.FlatEdit1[0]->setText("Cy");
            g.FlatEdit1[1]->setText("Cole");
            // Without the Save and Exit click the handler just returns, and the guardian window
            // closes unsaved.
            if (save)
                g.PushButton2->click();
        }));
        w.PushButton1->click();
        created = db.scalar("SELECT ID FROM Guardians WHERE [First Name] = 'Cy'").toLongLong();
        // The list is read again after the guardian window closes: it has three rows only if Cy
        // was saved.
        QCOMPARE(listed(w).size(), save ? 3 : 2);
        // Closed unsaved, the window hands back "0", which names no row.
        QCOMPARE(current(w), save ? created : amy);
    });
    QCOMPARE(db.count("Guardians"), save ? 3 : 2);
    // A guardian made here is linked to nobody.
    QCOMPARE(db.count("Students and Guardians"), 0);
    QCOMPARE(si.messages(), QStringList());
}

void TestGuardianSelect::editGuardian_data()
{
    QTest::addColumn<int>("button"); // 1 Save and New, 2 Save and Exit, 0 close box
    QTest::addColumn<QString>("storedCompany");
    QTest::newRow("Save and Exit") << 2 << "Acme";
    QTest::newRow("Save and New") << 1 << "Acme";
    QTest::newRow("close box") << 0 << "Old Co";
}

// Each row says which guardian-window button ends the edit and what Company the database holds for
// Bo afterwards.
void TestGuardianSelect::editGuardian()
{
    QFETCH(int, button);
    QFETCH(QString, storedCompany);
    TestDb db;
    ScriptedInteraction si;
    db.addGuardian({{"First Name", "Amy"}, {"Last Name", "Adams"}});
    const qint64 bo =
        db.addGuardian({{"First Name", "Bo"}, {"Last Name", "Brown"}, {"Company", "Old Co"}});
    qint64 expectedCurrent = bo;
    withSelect(si, [&](frmGuardianSelect& w) {
        selectGuardian(w, bo);
        si.modalHandlers.push_back(on<frmGuardianInformation>([&](frmGuardianInformation& g) {
            QVERIFY(g.IsEdit);
            QCOMPARE(g.SelectedID, id(bo));
            QCOMPARE(g.FlatEdit1[2]->text(), QString("Old Co"));
            g.FlatEdit1[2]->setText("Acme");
            if (button == 1) {
                // Save and New stores Acme for Bo, then the same window takes a further guardian,
                // Al Aaron, which Save and Exit stores.
                g.PushButton1->click();
                g.FlatEdit1[0]->setText("Al");
                g.FlatEdit1[1]->setText("Aaron");
                g.PushButton2->click();
                // The last guardian saved is Al, so the list is expected to be on Al rather than
                // Bo.
                expectedCurrent =
                    db.scalar("SELECT ID FROM Guardians WHERE [First Name] = 'Al'").toLongLong();
            } else if (button == 2) {
                g.PushButton2->click();
            }
        }));
        // The second button is Edit here; it opens the guardian window on the selected Bo with
        // IsEdit set.
        w.PushButton2->click();
        // The list is read again: it shows the change and is on the last guardian saved.
        QCOMPARE(current(w), expectedCurrent);
        QCOMPARE(listed(w).size(), button == 1 ? 3 : 2);
        Recordset& rs = *w.guardianRows();
        // Bo is found by ID rather than by a fixed row, because the extra guardian from Save and
        // New can shift the rows.
        const int boRow = int(listed(w).indexOf(bo));
        QCOMPARE(rs.valueAt(boRow, rs.fieldIndex("Company")).toString(), storedCompany);
    });
    QCOMPARE(db.scalar("SELECT Company FROM Guardians WHERE ID = ?", {bo}).toString(),
             storedCompany);
    QCOMPARE(si.messages(), QStringList());
}

void TestGuardianSelect::deleteGuardian_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered No") << false;
    QTest::newRow("answered Yes") << true;
}

void TestGuardianSelect::deleteGuardian()
{
    QFETCH(bool, yes);
    TestDb db;
    ScriptedInteraction si;
    const qint64 amy = db.addGuardian({{"First Name", "Amy"}, {"Last Name", "Adams"}});
    const qint64 bo = db.addGuardian({{"First Name", "Bo"}, {"Last Name", "Brown"}});
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    // Bo is linked to a student so the test can show that deleting him here leaves the link in
    // place.
    db.insert("Students and Guardians", {{"StudentID", s}, {"GuardianID", bo}});
    withSelect(si, [&](frmGuardianSelect& w) {
        selectGuardian(w, bo);
        // The answer is queued before the click so the confirmation prompt finds it.
        si.messageAnswers.push_back(yes ? MsgResult::Yes : MsgResult::No);
        w.PushButton3->click();
        QCOMPARE(listed(w), yes ? QList<qint64>({amy}) : QList<qint64>({amy, bo}));
        // After a Yes the only row left is Amy's, and the list is on it; after a No it stays on
        // Bo.
        QCOMPARE(current(w), yes ? amy : bo);
    });
    QCOMPARE(si.messages(),
             QStringList({"Are you sure you want to delete this guardian information?"}));
    // Index 1 is used because prompts already holds one entry before any message is shown (see
    // emptyList), so the delete question comes second.
    QCOMPARE(si.prompts[1].buttons, MsgButtons::YesNo);
    QCOMPARE(si.prompts[1].icon, MsgIcon::None);
    QCOMPARE(si.prompts[1].title, applicationTitle());
    QCOMPARE(db.count("Guardians", "ID = " + id(bo)), yes ? 0 : 1);
    // The links are not this window's business.
    QCOMPARE(db.count("Students and Guardians"), 1);
}

// With no guardians, Edit opens nothing and Delete asks nothing; Select still closes the window
// with result 1 and an empty ID.
void TestGuardianSelect::emptyList()
{
    TestDb db;
    ScriptedInteraction si;
    const Outcome out = withSelect(si, [&](frmGuardianSelect& w) {
        QCOMPARE(w.guardianRows()->recordCount(), 0);
        w.PushButton2->click(); // Edit
        w.PushButton3->click(); // Delete
        // Still one entry, the one present before any button was pressed, so neither Edit nor
        // Delete added a prompt.
        QCOMPARE(si.prompts.size(), 1);
        w.PushButton4->click(); // Select
        QVERIFY(!w.isVisible());
    });
    QCOMPARE(out.result, qint16(1));
    QCOMPARE(out.selectedId, QString());
    // Only the selection window itself was opened; Edit on an empty list opened no guardian
    // window.
    QCOMPARE(modalWindows(si), QStringList({"corvane::frmGuardianSelect"}));
    QCOMPARE(si.messages(), QStringList());
}

void TestGuardianSelect::leaving_data()
{
    QTest::addColumn<int>("button"); // 4 Select, 5 Close, 0 close box
    QTest::addColumn<qint16>("result");
    QTest::addColumn<bool>("handsBackTheRow");
    QTest::newRow("Select") << 4 << qint16(1) << true;
    QTest::newRow("Close") << 5 << qint16(0) << false;
    QTest::newRow("close box") << 0 << qint16(0) << false;
}

// Select hands back 1 and the chosen guardian's ID; Close and the close box hand back 0 and an
// empty ID.
void TestGuardianSelect::leaving()
{
    QFETCH(int, button);
    QFETCH(qint16, result);
    QFETCH(bool, handsBackTheRow);
    TestDb db;
    ScriptedInteraction si;
    db.addGuardian({{"First Name", "Amy"}, {"Last Name", "Adams"}});
    const qint64 bo = db.addGuardian({{"First Name", "Bo"}, {"Last Name", "Brown"}});
    const Outcome out = withSelect(si, [&](frmGuardianSelect& w) {
        selectGuardian(w, bo);
        if (button == 4)
            w.PushButton4->click();
        else if (button == 5)
            w.PushButton5->click();
        // For the close-box row nothing is clicked, so visibility is checked only after a button
        // press.
        if (button != 0)
            QVERIFY(!w.isVisible());
    });
    QCOMPARE(out.result, result);
    QCOMPARE(out.selectedId, handsBackTheRow ? id(bo) : QString());
    QCOMPARE(si.messages(), QStringList());
}

QTEST_MAIN(TestGuardianSelect)
#include "tst_guardianselect.moc"

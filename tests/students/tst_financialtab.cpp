// The financial tab: its list and totals, and the entry dialog opened from
// "New" and "Edit", answered as a user would, against a real database.
#include "connection.h"
#include "datagrid.h"
#include "financialtab.h"
#include "frmfinancial.h"
#include "recordsetmodel.h"
#include "scriptedinteraction.h"
#include "testdb.h"
#include "teststudent.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Message the tab must show when any of its buttons is pressed for an unsaved student.
const QString guardMessage = "Please save the student information first";
// Question Delete must ask before deleting.
const QString deleteQuestion = "Are you sure you want to delete this financial?";

// The dialog a button opened; null (and the test fails) for any other window.
frmFinancial* entryDialog(QWidget* window)
{
    // Returns null for any other window. Callers pass the result to QVERIFY, so the test fails.
    auto* dialog = qobject_cast<frmFinancial*>(window);
    if (!dialog)
        qWarning("expected the financial entry dialog, got %s", window->metaObject()->className());
    return dialog;
}

// Types into a field: key by key where the test keyboard has the keys, else
// the way an input method puts text in.
void type(QLineEdit* edit, const QString& text)
{
    // Clears first, so typing replaces any text already in the field.
    edit->clear();
    // Up to 200 printable ASCII characters are typed key by key. Longer text, such as the
    // 10,000-character description, and text with emoji or accents, is inserted directly.
    const bool keys = text.size() <= 200 && std::all_of(text.begin(), text.end(), [](QChar c) {
                          return c.unicode() >= 32 && c.unicode() < 127;
                      });
    if (keys)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

} // namespace

class TestFinancialTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void totalsSkipNulls_data();
    void totalsSkipNulls();
    void newEntryShowsInListAndTotals();
    void entriesOfSaveAndNewAllAppear();
    void editFillsTheDialogAndReloads_data();
    void editFillsTheDialogAndReloads();
    void editOnEmptyListOpensNothing();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteOnEmptyListReportsAndDeletesNothing();
    void rowDeletedInListIsGoneAtOnce();
    void unsavedStudentGetsGuardMessage_data();
    void unsavedStudentGetsGuardMessage();
    void descriptionsAreStoredAndShownExactly_data();
    void descriptionsAreStoredAndShownExactly();

private:
    // A student of 0 means the entry belongs to Ann.
    qint64 addEntry(const QString& description, const QVariant& income, const QVariant& expenses,
                    qint64 student = 0);
    // The list as shown, a row as "Description|Income|Expenses".
    QStringList shown() const;
    // The student's stored entries in id order, as "id|Description|Income|Expenses".
    QStringList stored() const;
    // Texts of the two total labels, e.g. "Total Income: 1250.5".
    QStringList totals() const
    {
        return {m_tab->lblTotalIncome->text(), m_tab->lblTotalExpenses->text()};
    }

    TestDb* m_db = nullptr;
    ScriptedInteraction* m_ui = nullptr;
    TestStudentWindow* m_window = nullptr;
    StudentFinancialTab* m_tab = nullptr;
    qint64 m_student = 0;
    // Bob's entry must stay untouched and never be counted in Ann's totals.
    qint64 m_other = 0;
};

void TestFinancialTab::initTestCase()
{
    m_db = new TestDb;
}

void TestFinancialTab::init()
{
    // Restored for each test, because totalsSkipNulls and the edit tests change the default
    // locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_db->conn()->execScript("DELETE FROM Financial; DELETE FROM Students;");
    m_ui = new ScriptedInteraction;
    m_student = m_db->addStudent({{"First Name", "Ann"}});
    // Another student's entry, which nothing here may touch or count.
    m_other = m_db->addStudent({{"First Name", "Bob"}});
    // Bob's amounts are nonzero, so a total that counted his entry would not match any expected
    // value.
    addEntry("Bob's fee", 999.0, 99.0, m_other);
    m_window = new TestStudentWindow;
    m_window->save(m_student);
    m_tab = new StudentFinancialTab(*m_window, m_window);
    m_window->showOnScreen(m_tab);
}

void TestFinancialTab::cleanup()
{
    // The tab is a child of the window and is deleted with it.
    delete m_window;
    delete m_ui;
}

void TestFinancialTab::cleanupTestCase()
{
    delete m_db;
}

qint64 TestFinancialTab::addEntry(const QString& description, const QVariant& income,
                                  const QVariant& expenses, qint64 student)
{
    // Stores income and expenses as given. A default QVariant is stored as null.
    return m_db->insert("Financial", {{"StudentID", student ? student : m_student},
                                      {"Description", description},
                                      {"Income", income},
                                      {"Expenses", expenses}});
}

QStringList TestFinancialTab::shown() const
{
    QStringList out;
    RecordsetModel* model = m_tab->DataGrid1->model();
    // Columns 2, 3 and 4 hold description, income and expenses. A null amount shows as an empty
    // field, e.g. "Fee|1000|".
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 2).data().toString() + "|" +
                   model->index(row, 3).data().toString() + "|" +
                   model->index(row, 4).data().toString();
    return out;
}

QStringList TestFinancialTab::stored() const
{
    QStringList out;
    // Only Ann's entries, ordered by id, so Bob's entry never appears here.
    auto rs = SelectRecords("Financial", m_db->conn(),
                            "WHERE StudentID = " + QString::number(m_student) + " ORDER BY id",
                            "id, Description, Income, Expenses", 3, 3, 1);
    for (int p = 0; p < rs->recordCount(); ++p) {
        QStringList fields;
        for (int c = 0; c < 4; ++c) {
            const QVariant v = rs->valueAt(p, c);
            fields << (v.isValid() ? v.toString() : "null");
        }
        out << fields.join('|');
    }
    return out;
}

void TestFinancialTab::totalsSkipNulls_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QVariantList>("incomes");
    QTest::addColumn<QVariantList>("expenses");
    QTest::addColumn<QString>("totalIncome");
    QTest::addColumn<QString>("totalExpenses");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // A default QVariant, inserted as a null amount.
    const QVariant null;
    QTest::newRow("no entries") << us << QVariantList{} << QVariantList{} << "Total Income: 0"
                                << "Total Expenses: 0";
    // Nulls are skipped: incomes 1000 and 250.5 give 1250.5, and expenses give 80, shown without
    // decimals.
    QTest::newRow("fraction and whole") << us << QVariantList{1000.0, 250.5, null}
                                        << QVariantList{null, 80.0, null} << "Total Income: 1250.5"
                                        << "Total Expenses: 80";
    QTest::newRow("all null") << us << QVariantList{null, null} << QVariantList{null, null}
                              << "Total Income: 0"
                              << "Total Expenses: 0";
    QTest::newRow("no thousands separator")
        << us << QVariantList{1234567.25} << QVariantList{1000000.0} << "Total Income: 1234567.25"
        << "Total Expenses: 1000000";
    // 0.1 + 0.2 in binary floating point is not exactly 0.3, but the total shows 0.3. -5 + 2.5
    // shows as -2.5.
    QTest::newRow("binary fractions round to 15 digits")
        << us << QVariantList{0.1, 0.2} << QVariantList{-5.0, 2.5} << "Total Income: 0.3"
        << "Total Expenses: -2.5";
    // The decimal separator follows the default locale.
    QTest::newRow("German decimal comma")
        << de << QVariantList{1000.0, 250.5} << QVariantList{80.0} << "Total Income: 1250,5"
        << "Total Expenses: 80";
    QTest::newRow("German, no thousands separator")
        << de << QVariantList{1234567.25} << QVariantList{null} << "Total Income: 1234567,25"
        << "Total Expenses: 0";
}

void TestFinancialTab::totalsSkipNulls()
{
    QFETCH(QLocale, locale);
    QFETCH(QVariantList, incomes);
    QFETCH(QVariantList, expenses);
    QFETCH(QString, totalIncome);
    QFETCH(QString, totalExpenses);
    QLocale::setDefault(locale);
    // Runs to the longer list. QVariantList::value returns an invalid QVariant past the end, so a
    // missing amount is stored as null.
    for (int i = 0; i < qMax(incomes.size(), expenses.size()); ++i)
        addEntry(QString("Entry %1").arg(i), incomes.value(i), expenses.value(i));
    m_tab->FillFinancial();
    // Bob's entry is not listed, so the row count equals the number of entries added here.
    QCOMPARE(m_tab->FinancialRows->recordCount(), int(qMax(incomes.size(), expenses.size())));
    QCOMPARE(totals(), QStringList({totalIncome, totalExpenses}));
}

void TestFinancialTab::newEntryShowsInListAndTotals()
{
    addEntry("Fee", 1000.0, QVariant());
    m_tab->FillFinancial();
    QStringList given;
    QWidget* owner = m_window;
    // Captured by reference. The handler runs inside the click below, while given and owner still
    // exist.
    m_ui->modalHandlers.push_back([&](QWidget* window) {
        frmFinancial* dialog = entryDialog(window);
        QVERIFY(dialog);
        owner = dialog->parentWidget();
        given << dialog->m_StudentID << dialog->m_FinancialID << dialog->txtDescription->text()
              << dialog->txtIncome->text() << dialog->txtExpenses->text();
        type(dialog->txtDescription, "Books");
        type(dialog->txtIncome, "250.5");
        type(dialog->txtExpenses, "80");
        // The test expects this button to store the entry and end the dialog.
        dialog->PushButton2->click();
    });
    m_tab->PushButton10->click();

    QCOMPARE(m_ui->prompts.size(), 1);
    // The prompt recorded for a modal dialog holds the dialog's class name as its text.
    QCOMPARE(m_ui->prompts[0].text, QString("corvane::frmFinancial"));
    QCOMPARE(m_ui->prompts[0].title, QString("Add Financial"));
    // The dialog opened from New has no parent widget.
    QCOMPARE(owner, nullptr);
    // For a new entry the dialog receives Ann's ID, an empty entry ID and empty fields.
    QCOMPARE(given, QStringList({QString::number(m_student), "", "", "", ""}));
    QCOMPARE(shown(), QStringList({"Fee|1000|", "Books|250.5|80"}));
    QCOMPARE(totals(), QStringList({"Total Income: 1250.5", "Total Expenses: 80"}));
}

void TestFinancialTab::entriesOfSaveAndNewAllAppear()
{
    m_tab->FillFinancial();
    m_ui->modalHandlers.push_back([&](QWidget* window) {
        frmFinancial* dialog = entryDialog(window);
        QVERIFY(dialog);
        // The first button is clicked three times in one showing of the dialog, and each click
        // must store an entry.
        for (const char* description : {"Fee", "Books", "Trip"}) {
            type(dialog->txtDescription, description);
            type(dialog->txtIncome, "10");
            dialog->PushButton1->click();
        }
        // Left by the close box, without saving what is in the fields now.
        type(dialog->txtDescription, "Not saved");
    });
    m_tab->PushButton10->click();

    // Neither an error nor a question may appear.
    QVERIFY(m_ui->messages().isEmpty());
    // Expenses were never typed. The first entry shows empty expenses, the next two show 0. All
    // three show income 10, for a total of 30.
    QCOMPARE(shown(), QStringList({"Fee|10|", "Books|10|0", "Trip|10|0"}));
    QCOMPARE(totals(), QStringList({"Total Income: 30", "Total Expenses: 0"}));
}

void TestFinancialTab::editFillsTheDialogAndReloads_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("given"); // the dialog's members and fields at opening
    QTest::addColumn<QStringList>("after"); // the list afterwards
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Books has null expenses, so the expenses field opens empty. After saving, Books shows the
    // new description and 35.
    QTest::newRow("Save and Exit")
        << us << true << QStringList{"Books", "1250.5", ""}
        << QStringList{"Fee|1000|", "Books and pens|1250.5|35", "Late entry|5|"};
    // Nothing is saved, but Late entry still appears, because the list is read again when the
    // dialog ends.
    QTest::newRow("close box, list reloaded all the same")
        << us << false << QStringList{"Books", "1250.5", ""}
        << QStringList{"Fee|1000|", "Books|1250.5|", "Late entry|5|"};
    // The income reaches the dialog and the list with a decimal comma, "1250,5".
    QTest::newRow("German amounts")
        << QLocale(QLocale::German, QLocale::Germany) << true << QStringList{"Books", "1250,5", ""}
        << QStringList{"Fee|1000|", "Books and pens|1250,5|35", "Late entry|5|"};
}

// While the dialog is open another entry is stored (as "Save and New" would
// do), so the list must be read again after the dialog closes.
void TestFinancialTab::editFillsTheDialogAndReloads()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, save);
    QFETCH(QStringList, given);
    QFETCH(QStringList, after);
    QLocale::setDefault(locale);
    addEntry("Fee", 1000.0, QVariant());
    const qint64 books = addEntry("Books", 1250.5, QVariant());
    m_tab->FillFinancial();
    // Row 1 is Books, the entry Edit must open.
    m_tab->DataGrid1->selectRow(1);

    QStringList opened;
    m_ui->modalHandlers.push_back([&](QWidget* window) {
        frmFinancial* dialog = entryDialog(window);
        QVERIFY(dialog);
        opened << dialog->m_StudentID << dialog->m_FinancialID << dialog->txtDescription->text()
               << dialog->txtIncome->text() << dialog->txtExpenses->text();
        // Stored while the dialog is open. It appears only if the list is read again afterwards.
        addEntry("Late entry", 5.0, QVariant());
        if (save) {
            type(dialog->txtDescription, "Books and pens");
            type(dialog->txtExpenses, "35");
            dialog->PushButton2->click();
        }
    });
    m_tab->PushButton11->click();

    QCOMPARE(m_ui->prompts.size(), 1);
    QCOMPARE(m_ui->prompts[0].title, QString("Add Financial"));
    // The dialog must receive Ann's ID and Books' ID, then the field texts from the data row.
    QCOMPARE(opened, QStringList({QString::number(m_student), QString::number(books)}) + given);
    QCOMPARE(shown(), after);
}

void TestFinancialTab::editOnEmptyListOpensNothing()
{
    m_tab->FillFinancial();
    // Any dialog that opens fails the test.
    m_ui->modalHandlers.push_back([](QWidget*) { QFAIL("a dialog was opened"); });
    m_tab->PushButton11->click();
    QVERIFY(m_ui->prompts.isEmpty());
}

void TestFinancialTab::deleteAsksFirst_data()
{
    QTest::addColumn<MsgResult>("reply");
    QTest::addColumn<QStringList>("after");
    // Row 1, Books, is selected. No keeps all three entries; Yes removes Books. "Trip||80" has a
    // null income.
    QTest::newRow("No") << MsgResult::No << QStringList{"Fee|1000|", "Books|250|", "Trip||80"};
    QTest::newRow("Yes") << MsgResult::Yes << QStringList{"Fee|1000|", "Trip||80"};
}

void TestFinancialTab::deleteAsksFirst()
{
    QFETCH(MsgResult, reply);
    QFETCH(QStringList, after);
    addEntry("Fee", 1000.0, QVariant());
    addEntry("Books", 250.0, QVariant());
    addEntry("Trip", QVariant(), 80.0);
    m_tab->FillFinancial();
    m_tab->DataGrid1->selectRow(1);
    // Counts every entry, Bob's included: 4 here.
    const int entries = m_db->count("Financial");

    m_ui->messageAnswers.push_back(reply);
    m_tab->PushButton12->click();

    QCOMPARE(m_ui->prompts.size(), 1);
    const Prompt& p = m_ui->prompts[0];
    QCOMPARE(p.text, deleteQuestion);
    QCOMPARE(p.title, QString("Corvane"));
    QCOMPARE(p.buttons, MsgButtons::YesNo);
    QCOMPARE(p.icon, MsgIcon::None);
    QCOMPARE(shown(), after);
    // Yes: 4 - (3 - 2) = 3. No: 4 - 0 = 4.
    QCOMPARE(m_db->count("Financial"), entries - (3 - int(after.size())));
}

// With nothing to delete the current row cannot be read: the standard error
// appears, nothing is deleted, and the list is read again.
void TestFinancialTab::deleteOnEmptyListReportsAndDeletesNothing()
{
    m_tab->FillFinancial();
    // Yes lets the delete go ahead on an empty list, which produces the error.
    m_ui->messageAnswers.push_back(MsgResult::Yes);
    m_tab->PushButton12->click();
    // Two messages: the question first, then the error.
    QCOMPARE(m_ui->messages().size(), 2);
    QCOMPARE(m_ui->messages()[0], deleteQuestion);
    QCOMPARE(m_ui->errors(),
             QStringList({"Either BOF or EOF is True, or the current record has been deleted. "
                          "Requested operation requires a current record.\r\nin "
                          "Tessivar2021/08/31.frmStudentInformation.PushButton12_Click at line "
                          "104\r\n\r\nPlease email screenshot of this message to "
                          "support@brevant.com"}));
    // Only Bob's entry is left in the table.
    QCOMPARE(m_db->count("Financial"), 1); // the other student's entry
    QCOMPARE(totals(), QStringList({"Total Income: 0", "Total Expenses: 0"}));
}

// The totals follow the list at once rather than waiting for the next reload.
void TestFinancialTab::rowDeletedInListIsGoneAtOnce()
{
    addEntry("Fee", 1000.0, QVariant());
    addEntry("Books", 250.0, 20.0);
    m_tab->FillFinancial();
    // 1000 + 250 income. Fee's null expenses are skipped, leaving 20.
    QCOMPARE(totals(), QStringList({"Total Income: 1250", "Total Expenses: 20"}));
    m_tab->DataGrid1->selectRow(0);
    m_tab->DataGrid1->deleteSelectedRow();
    // Deleting from the list asks nothing.
    QVERIFY(m_ui->prompts.isEmpty()); // no question asked
    QCOMPARE(stored().size(), 1);
    QVERIFY(stored()[0].contains("|Books|"));
    QCOMPARE(shown(), QStringList({"Books|250|20"}));
    QCOMPARE(totals(), QStringList({"Total Income: 250", "Total Expenses: 20"}));
}

void TestFinancialTab::unsavedStudentGetsGuardMessage_data()
{
    // Each button is picked by its number in press below.
    QTest::addColumn<int>("button"); // 10 New, 11 Edit, 12 Delete
    QTest::newRow("New") << 10;
    QTest::newRow("Edit") << 11;
    QTest::newRow("Delete") << 12;
}

// A new student's list is empty and refuses the buttons; once the student is
// saved they work in the same showing of the window.
void TestFinancialTab::unsavedStudentGetsGuardMessage()
{
    QFETCH(int, button);
    auto press = [&] {
        (button == 10   ? m_tab->PushButton10
         : button == 11 ? m_tab->PushButton11
                        : m_tab->PushButton12)
            ->click();
    };
    m_window->id.clear();
    m_window->saved = false;
    // Reloading for an unsaved student sets the selected ID to "0" and shows zero totals.
    m_tab->FillFinancial();
    QCOMPARE(m_window->id, QString("0"));
    QCOMPARE(totals(), QStringList({"Total Income: 0", "Total Expenses: 0"}));
    m_ui->messageAnswers.push_back(MsgResult::Yes);
    press();
    QCOMPARE(m_ui->prompts.size(), 1);
    const Prompt& p = m_ui->prompts[0];
    QCOMPARE(p.kind, Prompt::Kind::Message);
    QCOMPARE(p.text, guardMessage);
    QCOMPARE(p.title, QString("Corvane"));
    QCOMPARE(p.buttons, MsgButtons::Ok);
    QCOMPARE(p.icon, MsgIcon::None);
    // Only Bob's entry, so the guard stopped Delete before anything was deleted.
    QCOMPARE(m_db->count("Financial"), 1);

    // Saved in the same showing. The list shows the student's entries once
    // it is read again, which Edit and Delete need.
    addEntry("Fee", 100.0, QVariant());
    m_window->save(m_student);
    // The checks below expect a single prompt, so earlier records and answers are cleared first.
    m_ui->clear();
    m_ui->messageAnswers.push_back(MsgResult::Yes);
    // New needs no current row. Edit and Delete need the reloaded list and a selected entry.
    if (button != 10) {
        m_tab->FillFinancial();
        m_tab->DataGrid1->selectRow(0);
    }
    press();
    QVERIFY(m_ui->errors().isEmpty());
    QCOMPARE(m_ui->prompts.size(), 1);
    if (button == 12) {
        QCOMPARE(m_ui->prompts[0].text, deleteQuestion);
        // Yes removed Fee, Ann's only entry.
        QCOMPARE(stored(), QStringList());
    } else {
        // New and Edit open the entry dialog.
        QCOMPARE(m_ui->prompts[0].kind, Prompt::Kind::Modal);
    }
}

void TestFinancialTab::descriptionsAreStoredAndShownExactly_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("apostrophes") << "O'Neil's fee";
    // Quote characters that text-built SQL would have to escape. Each description must come back
    // unchanged.
    QTest::newRow("quotes") << "'\"'' \"\" `x`";
    // Text shaped like a statement. It must end up stored as a description, and the table counts
    // below show nothing else ran.
    QTest::newRow("statement") << "'); DROP TABLE Financial; --";
    QTest::newRow("statement in quotes") << "x', 1, 1); DELETE FROM Students; --";
    QTest::newRow("only blanks") << "   ";
    // Longer than 200 characters, so type() inserts it instead of typing key by key.
    QTest::newRow("10,000 characters") << QString("0123456789").repeated(1000);
    // Characters outside ASCII, which type() also inserts.
    QTest::newRow("emoji and accents") << QString::fromUtf8("Fee 🎓 for Zoë — 💶 ✓");
    QTest::newRow("backslashes and percent") << "C:\\fees\\%d_%s?";
}

void TestFinancialTab::descriptionsAreStoredAndShownExactly()
{
    QFETCH(QString, description);
    m_tab->FillFinancial();
    // Counted before the save, so a change to Students shows up.
    const int students = m_db->count("Students");
    m_ui->modalHandlers.push_back([&](QWidget* window) {
        frmFinancial* dialog = entryDialog(window);
        QVERIFY(dialog);
        type(dialog->txtDescription, description);
        type(dialog->txtIncome, "1");
        dialog->PushButton2->click();
    });
    m_tab->PushButton10->click();

    QVERIFY(m_ui->messages().isEmpty());
    // Reads the value back with a bound parameter, comparing it as stored, not as the list shows
    // it.
    QCOMPARE(m_db->scalar("SELECT Description FROM Financial WHERE StudentID = ?", {m_student})
                 .toString(),
             description);
    // Row 0 is Ann's only entry, the one just added.
    QCOMPARE(m_tab->DataGrid1->model()->index(0, 2).data().toString(), description);
    // The tables are intact.
    QCOMPARE(m_db->count("Financial"), 2);
    QCOMPARE(m_db->count("Students"), students);
    QCOMPARE(m_db->scalar("SELECT Description FROM Financial WHERE StudentID = ?", {m_other}),
             QVariant("Bob's fee"));

    // "Edit" gives the dialog the description as stored.
    QString edited;
    m_ui->modalHandlers.push_back([&](QWidget* window) {
        // Any window other than the entry dialog leaves edited empty, and the comparison below
        // fails.
        if (frmFinancial* dialog = entryDialog(window))
            edited = dialog->txtDescription->text();
    });
    m_tab->DataGrid1->selectRow(0);
    m_tab->PushButton11->click();
    QCOMPARE(edited, description);
}

QTEST_MAIN(TestFinancialTab)
#include "tst_financialtab.moc"

// The financial entry dialog against a real database, typed into and saved
// through its buttons as a user would.
#include "connection.h"
#include "frmfinancial.h"
#include "scriptedinteraction.h"
#include "testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// The four stored columns of one Financial row, kept as QVariant so that a null column compares
// unequal to 0.0.
struct Entry {
    QVariant student, description, income, expenses;
    bool operator==(const Entry&) const = default;
};

Entry entry(const TestDb& db, qint64 id)
{
    // Reads one named column of the row with the given id, passing the id as a bound parameter.
    auto col = [&](const char* name) {
        return db.scalar(QStringLiteral("SELECT \"%1\" FROM Financial WHERE id = ?").arg(name),
                         {id});
    };
    return {col("StudentID"), col("Description"), col("Income"), col("Expenses")};
}

QList<qint64> ids(const TestDb& db)
{
    QList<qint64> out;
    // The id of every Financial row in ascending order, so tests can check the order of inserts
    // and that an edit added no row.
    auto rs = SelectRecords("Financial", db.conn(), "ORDER BY id", "id", 3, 3, 1);
    for (int p = 0; p < rs->recordCount(); ++p)
        out << rs->valueAt(p, 0).toLongLong();
    return out;
}

// Types into a field key by key; text the test keyboard has no keys for
// (letters beyond ASCII) goes in the way an input method puts it.
void type(QLineEdit* edit, const QString& text)
{
    // Clearing first makes each call replace the field's text rather than append to it, for
    // example to the 0 a field holds after Save and New.
    edit->clear();
    // Key clicks are used only when every character is below 128; a text such as zwölf is inserted
    // whole.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// The text the dialog shows when either save button is pressed with an empty description.
const QString missingDescription = "You forgot to input description of financial.";

} // namespace

class TestFinancialDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void amountsAreStoredAsTheyRead_data();
    void amountsAreStoredAsTheyRead();
    void missingDescriptionKeepsTheDialogOpen_data();
    void missingDescriptionKeepsTheDialogOpen();
    void saveAndNewThreeTimesAddsThreeRows();
    void editWithSaveAndExitChangesOnlyThatRow();
    void editWithSaveAndNewThenAddsANewRow();
    void refusedStatementIsReportedAndTheEntryKept_data();
    void refusedStatementIsReportedAndTheEntryKept();

private:
    // Shows the dialog for the student; `financialId` empty for a new entry.
    void show(const QString& financialId, const std::function<void()>& user);

    // Recreated in init and deleted in cleanup for every case.
    ScriptedInteraction* m_ui = nullptr;
    TestDb* m_db = nullptr;
    // A fresh dialog per case, deleted in cleanup before m_ui.
    frmFinancial* m_dialog = nullptr;
    // Database id of the student added in init; show hands it to the dialog as text.
    qint64 m_student = 0;
};

// One database for all cases (making one costs half a second); each case
// starts from empty tables.
void TestFinancialDialog::initTestCase()
{
    m_db = new TestDb;
}

void TestFinancialDialog::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The database is shared by all cases, so the rows left by the previous case are removed here.
    m_db->conn()->execScript("DELETE FROM Financial; DELETE FROM Students;");
    m_ui = new ScriptedInteraction;
    m_student = m_db->addStudent({{"First Name", "Ann"}});
    m_dialog = new frmFinancial;
}

void TestFinancialDialog::cleanup()
{
    // Only some rows of refusedStatementIsReportedAndTheEntryKept create the refusing trigger;
    // dropping it after every case keeps it from refusing inserts in the cases that follow.
    m_db->conn()->exec("DROP TRIGGER IF EXISTS refuse");
    delete m_dialog;
    delete m_ui;
}

void TestFinancialDialog::cleanupTestCase()
{
    delete m_db;
}

void TestFinancialDialog::show(const QString& financialId, const std::function<void()>& user)
{
    // The dialog reads the student and the entry from these two fields, so they are set before it
    // is shown; an empty m_FinancialID means a new entry.
    m_dialog->m_StudentID = QString::number(m_student);
    m_dialog->m_FinancialID = financialId;
    // The handler runs inside the showModal call below while show is still on the stack, so
    // capturing user by reference stays valid.
    m_ui->modalHandlers.push_back([&](QWidget*) { user(); });
    interaction().showModal(m_dialog, nullptr);
}

void TestFinancialDialog::amountsAreStoredAsTheyRead_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QVariant null;
    // A null QVariant as the expected value means the amount was stored as null: empty, blank or
    // unreadable text.
    QTest::newRow("empty") << us << "" << null;
    QTest::newRow("zero") << us << "0" << QVariant(0.0);
    QTest::newRow("word") << us << "abc" << null;
    QTest::newRow("blanks around") << us << " 250 " << QVariant(250.0);
    QTest::newRow("only blanks") << us << "   " << null;
    QTest::newRow("decimal") << us << "1250.5" << QVariant(1250.5);
    QTest::newRow("negative") << us << "-80" << QVariant(-80.0);
    // In the en_US locale, 1,250.5 reads as one thousand two hundred fifty and a half.
    QTest::newRow("thousands separator") << us << "1,250.5" << QVariant(1250.5);
    QTest::newRow("number then text") << us << "12abc" << null;
    QTest::newRow("two points") << us << "1.2.3" << null;
    // inf, nan and 1e999, which is too large for a double, all store null rather than a non-finite
    // number.
    QTest::newRow("infinity") << us << "inf" << null;
    QTest::newRow("not a number") << us << "nan" << null;
    QTest::newRow("too large") << us << "1e999" << null;
    QTest::newRow("German decimal comma") << de << "1250,5" << QVariant(1250.5);
    // In German the point groups thousands and the comma marks the decimals; the plain form 1250.5
    // is also read as 1250.5.
    QTest::newRow("German thousands") << de << "1.250,5" << QVariant(1250.5);
    QTest::newRow("German, plain form") << de << "1250.5" << QVariant(1250.5);
    QTest::newRow("German, blanks around") << de << " 80 " << QVariant(80.0);
    QTest::newRow("German, word") << de << "zwölf" << null;
}

void TestFinancialDialog::amountsAreStoredAsTheyRead()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QLocale::setDefault(locale);
    show(QString(), [&] {
        type(m_dialog->txtDescription, "Fee");
        type(m_dialog->txtIncome, typed);
        type(m_dialog->txtExpenses, typed);
        // PushButton2 is Save and Exit.
        m_dialog->PushButton2->click();
    });
    // No message is shown, so unreadable amounts are stored as null without the user being told.
    QVERIFY(m_ui->messages().isEmpty());
    const QList<qint64> rows = ids(*m_db);
    QCOMPARE(rows.size(), 1);
    const Entry e = entry(*m_db, rows[0]);
    QCOMPARE(e.student, QVariant(m_student));
    QCOMPARE(e.description, QVariant("Fee"));
    QCOMPARE(e.income, stored);
    QCOMPARE(e.expenses, stored);
}

void TestFinancialDialog::missingDescriptionKeepsTheDialogOpen_data()
{
    QTest::addColumn<bool>("saveAndNew");
    QTest::newRow("Save and New") << true;
    QTest::newRow("Save and Exit") << false;
}

void TestFinancialDialog::missingDescriptionKeepsTheDialogOpen()
{
    QFETCH(bool, saveAndNew);
    bool openAfterwards = false;
    QWidget* focusAfterwards = nullptr;
    show(QString(), [&] {
        type(m_dialog->txtIncome, "250");
        // Focus goes to the income field first, so the check below shows that the dialog moved it
        // to the description.
        m_dialog->txtIncome->setFocus();
        (saveAndNew ? m_dialog->PushButton1 : m_dialog->PushButton2)->click();
        // Read while the handler still runs, before showModal returns.
        openAfterwards = m_dialog->isVisible();
        focusAfterwards = m_dialog->focusWidget();
    });
    QVERIFY(openAfterwards);
    QCOMPARE(focusAfterwards, m_dialog->txtDescription);
    QCOMPARE(m_ui->prompts.size(), 2); // the dialog, then the message
    const Prompt& message = m_ui->prompts[1];
    QCOMPARE(message.kind, Prompt::Kind::Message);
    QCOMPARE(message.text, missingDescription);
    QCOMPARE(message.title, QString("Corvane"));
    QCOMPARE(message.buttons, MsgButtons::Ok);
    QCOMPARE(message.icon, MsgIcon::None);
    // A missing description writes nothing, whichever button is pressed.
    QCOMPARE(m_db->count("Financial"), 0);
    // What was typed is still there to be completed.
    QCOMPARE(m_dialog->txtIncome->text(), QString("250"));
}

// After "Save and New" an amount left alone stores 0; the first entry of a
// fresh dialog stores null for an amount left empty.
void TestFinancialDialog::saveAndNewThreeTimesAddsThreeRows()
{
    QStringList fieldsAfterwards;
    bool openAfterwards = false;
    show(QString(), [&] {
        // First entry: expenses are empty from the start, so that column stores null.
        type(m_dialog->txtDescription, "Fee");
        type(m_dialog->txtIncome, "250");
        // PushButton1 is Save and New: it saves, empties the description and sets both amounts to
        // 0.
        m_dialog->PushButton1->click();
        // Second entry: only the description is typed, so both amounts store the 0 left by Save
        // and New.
        type(m_dialog->txtDescription, "Books");
        m_dialog->PushButton1->click();
        type(m_dialog->txtDescription, "Trip");
        type(m_dialog->txtExpenses, "80.25");
        m_dialog->PushButton1->click();
        fieldsAfterwards << m_dialog->txtDescription->text() << m_dialog->txtIncome->text()
                         << m_dialog->txtExpenses->text();
        openAfterwards = m_dialog->isVisible();
    });
    QVERIFY(openAfterwards);
    // After the last Save and New the fields are reset again: an empty description and 0 in both
    // amounts.
    QCOMPARE(fieldsAfterwards, QStringList({"", "0", "0"}));
    QVERIFY(m_ui->messages().isEmpty());
    const QList<qint64> rows = ids(*m_db);
    QCOMPARE(rows.size(), 3);
    const QVariant student(m_student);
    QCOMPARE(entry(*m_db, rows[0]), (Entry{student, "Fee", 250.0, QVariant()}));
    QCOMPARE(entry(*m_db, rows[1]), (Entry{student, "Books", 0.0, 0.0}));
    QCOMPARE(entry(*m_db, rows[2]), (Entry{student, "Trip", 0.0, 80.25}));
}

void TestFinancialDialog::editWithSaveAndExitChangesOnlyThatRow()
{
    const qint64 other = m_db->addStudent({{"First Name", "Bob"}});
    // Two entries of the test's student and one of another student, so the checks can show that
    // only the edited row changes.
    const qint64 a = m_db->insert(
        "Financial", {{"StudentID", m_student}, {"Description", "Fee"}, {"Income", 100.0}});
    const qint64 b = m_db->insert(
        "Financial", {{"StudentID", m_student}, {"Description", "Books"}, {"Expenses", 20.0}});
    const qint64 c = m_db->insert(
        "Financial", {{"StudentID", other}, {"Description", "Fee"}, {"Income", 100.0}});
    const Entry before_a = entry(*m_db, a), before_c = entry(*m_db, c);
    bool openAfterwards = true;
    show(QString::number(b), [&] {
        type(m_dialog->txtDescription, "Books and pens");
        // An emptied income stores null; the expenses change from 20 to 35.5.
        type(m_dialog->txtIncome, "");
        type(m_dialog->txtExpenses, "35.5");
        m_dialog->PushButton2->click();
        openAfterwards = m_dialog->isVisible();
    });
    QVERIFY(!openAfterwards);
    // The same ids in the same order: the edit updated row b in place and added no row.
    QCOMPARE(ids(*m_db), QList<qint64>({a, b, c}));
    QCOMPARE(entry(*m_db, b), (Entry{QVariant(m_student), "Books and pens", QVariant(), 35.5}));
    QCOMPARE(entry(*m_db, a), before_a);
    QCOMPARE(entry(*m_db, c), before_c);
}

// "Save and New" after editing turns the dialog to a new entry, so the next
// description is a row of its own and the edited entry stays as saved.
void TestFinancialDialog::editWithSaveAndNewThenAddsANewRow()
{
    const qint64 a = m_db->insert(
        "Financial", {{"StudentID", m_student}, {"Description", "Fee"}, {"Income", 100.0}});
    // Starts non-empty, so the check proves that Save and New emptied the id.
    QString idAfterSaveAndNew = "unset";
    show(QString::number(a), [&] {
        type(m_dialog->txtDescription, "Fee for May");
        type(m_dialog->txtIncome, "120");
        // Saves the edit of a, then turns the dialog to a new entry.
        m_dialog->PushButton1->click();
        idAfterSaveAndNew = m_dialog->m_FinancialID;
        type(m_dialog->txtDescription, "Fee for June");
        m_dialog->PushButton2->click();
    });
    QCOMPARE(idAfterSaveAndNew, QString());
    const QList<qint64> rows = ids(*m_db);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], a);
    const QVariant student(m_student);
    QCOMPARE(entry(*m_db, a), (Entry{student, "Fee for May", 120.0, QVariant()}));
    // The June entry is a new row, with amounts of 0 because Save and New reset them and only the
    // description was typed.
    QCOMPARE(entry(*m_db, rows[1]), (Entry{student, "Fee for June", 0.0, 0.0}));
}

void TestFinancialDialog::refusedStatementIsReportedAndTheEntryKept_data()
{
    QTest::addColumn<bool>("saveAndNew");
    QTest::addColumn<bool>("refuse");       // a trigger refuses every insert
    QTest::addColumn<QString>("studentId"); // empty: the test's student
    QTest::addColumn<QString>("financialId");
    QTest::addColumn<QString>("expected");
    // Each expected message is the reason, this fixed text, the handler of the button that was
    // pressed, and a fixed closing text.
    const QString at = "\r\nin Tessivar2021/08/31.frmFinancial.";
    const QString tail = " at line 102\r\n\r\nPlease email screenshot of this message to "
                         "support@brevant.com";
    // A trigger aborts every insert with the text 'the disk is full', which the dialog reports as
    // the reason.
    QTest::newRow("Save and New, database refuses")
        << true << true << ""
        << ""
        << "the disk is full" + at + "PushButton1_Click" + tail;
    QTest::newRow("Save and Exit, database refuses")
        << false << true << ""
        << ""
        << "the disk is full" + at + "PushButton2_Click" + tail;
    // A student id that is not a plain number is refused with a message quoting it, and nothing is
    // inserted.
    QTest::newRow("student id with SQL")
        << false << false << "1); DROP TABLE Financial; --"
        << ""
        << "'1); DROP TABLE Financial; --' is not a valid record number." + at +
               "PushButton2_Click" + tail;
    // An entry id that is not a plain number is refused the same way, here through Save and New.
    QTest::newRow("entry id with SQL")
        << true << false << ""
        << "0 OR 1=1"
        << "'0 OR 1=1' is not a valid record number." + at + "PushButton1_Click" + tail;
    // Editing an id that no row has reports that the entry no longer exists.
    QTest::newRow("edited entry deleted meanwhile")
        << false << false << ""
        << "999999"
        << "The entry could not be saved: it no longer exists." + at + "PushButton2_Click" + tail;
}

void TestFinancialDialog::refusedStatementIsReportedAndTheEntryKept()
{
    QFETCH(bool, saveAndNew);
    QFETCH(bool, refuse);
    QFETCH(QString, studentId);
    QFETCH(QString, financialId);
    QFETCH(QString, expected);
    // The trigger is dropped again in cleanup.
    if (refuse)
        m_db->conn()->exec("CREATE TRIGGER refuse BEFORE INSERT ON Financial "
                           "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    bool openAfterwards = false;
    QString descriptionAfterwards;
    m_ui->modalHandlers.push_back([&](QWidget*) {
        type(m_dialog->txtDescription, "Fee");
        type(m_dialog->txtIncome, "250");
        (saveAndNew ? m_dialog->PushButton1 : m_dialog->PushButton2)->click();
        openAfterwards = m_dialog->isVisible();
        descriptionAfterwards = m_dialog->txtDescription->text();
    });
    // Set after the handler is queued but before the dialog is shown, since the dialog reads both
    // fields once it is shown.
    m_dialog->m_StudentID = studentId.isEmpty() ? QString::number(m_student) : studentId;
    m_dialog->m_FinancialID = financialId;
    interaction().showModal(m_dialog, nullptr);
    // Exactly one error, with the text built in the data function.
    QCOMPARE(m_ui->errors(), QStringList({expected}));
    // The table stays empty: init cleared it and no insert or update went through.
    QCOMPARE(m_db->count("Financial"), 0);
    // The refused entry stays on screen to be corrected, whichever button was pressed.
    QVERIFY(openAfterwards);
    QCOMPARE(descriptionAfterwards, QString("Fee"));
    QCOMPARE(m_dialog->txtIncome->text(), QString("250"));
}

QTEST_MAIN(TestFinancialDialog)
#include "tst_financialdialog.moc"

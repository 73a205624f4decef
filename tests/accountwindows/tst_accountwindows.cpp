// The accounts' windows driven through their controls, offscreen: the fee
// schedule refusing bad input, a term's dry run and issue, payments from
// the Accounts window, its sorting and searching, the reminders, and the
// student window's Account… button.
#include "accountdocuments.h"
#include "accountui.h"
#include "apperror.h"
#include "balancesmodel.h"
#include "discountspage.h"
#include "environment.h"
#include "feeitemspage.h"
#include "frmaccounts.h"
#include "frmfees.h"
#include "frminvoices.h"
#include "frmrecordpayment.h"
#include "frmreminderletters.h"
#include "frmreminders.h"
#include "frmstudentaccount.h"
#include "frmstudentinformation.h"
#include "ledgerfixture.h"
#include "reminders.h"
#include "remindersettings.h"
#include "reportpreview.h"
#include "scriptedinteraction.h"
#include "settingsstore.h"
#include "termspage.h"
#include "twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace corvane;
using namespace corvane::accounts;
using namespace corvane::accountwindows;
using namespace corvane::test;

namespace {

// The due day is five days before today, so unpaid invoices of a term in these tests are 5 days
// overdue.
const QDate kToday(2026, 9, 20);
const QDate kStarts(2026, 9, 1);
const QDate kEnds(2026, 12, 18);
const QDate kDue(2026, 9, 15);

// What the accounts themselves say when they refuse `attempt`; empty when
// they do not.
template <typename F> QString refusal(F&& attempt)
{
    try {
        attempt();
    } catch (const AppError& e) {
        return e.description();
    }
    return QString();
}

// An office over a fresh register: dollars with two decimals in its own
// settings file, a fixed day, and every prompt scripted.
struct Office {
    // Holds the settings file named by CORVANE_SETTINGS_FILE. The folder is removed when the
    // Office goes.
    QTemporaryDir files;
    TestDb db;
    // Built from db, so db must stay declared above it: members are initialised in declaration
    // order.
    Ledger ledger{db};
    // Takes every message and modal window the windows show. Answers come from its queues, which
    // must be filled before the click that asks.
    ScriptedInteraction ui;

    Office()
    {
        // The variable is set before settingsStore() is read, so the dollar with two decimals is
        // written to this office's own file.
        qputenv("CORVANE_SETTINGS_FILE", (files.path() + "/settings.ini").toUtf8());
        auto store = settingsStore();
        store->setValue("Accounts/Currency Symbol", "$");
        store->setValue("Accounts/Decimals", 2);
        store->sync();
        // Today is fixed at kToday for env's callers. The destructor gives back an empty function.
        env::setToday([] { return kToday; });
    }
    ~Office() { env::setToday({}); }

    Connection& conn() { return *db.conn(); }
    CurrencyFormat currency() const { return officeCurrency(); }
    // Adds the Autumn term (1 September to 18 December, due 15 September) and returns its id.
    qint64 autumn() { return ledger.term("Autumn", kStarts, kEnds, kDue); }
    QStringList issuedNumbers()
    {
        QStringList numbers;
        // Only invoices with a number are listed, in the order they were numbered within each
        // year.
        Statement st(conn(), "SELECT \"Number\" FROM \"Account Invoices\" WHERE \"Number\" IS "
                             "NOT NULL ORDER BY \"Year\", \"Sequence\"");
        while (st.step())
            numbers << st.column(0).toString();
        return numbers;
    }
};

QStringList columnTexts(const QTableWidget* list, int column)
{
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << list->item(r, column)->text();
    return texts;
}

// Reads the model's own rows, so the checks see the order and filter the model itself applies
// after a sort or a search.
QStringList modelColumn(const QAbstractItemModel* model, int column)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}

// Answers the next modal window, which must be the report preview, with
// what it shows: its caption and how many pages.
struct PreviewSeen {
    QString title;
    int pages = 0;
};
void expectPreview(ScriptedInteraction& ui, PreviewSeen& seen)
{
    // seen is captured by reference and must outlive the modal call that fills it. A QVERIFY
    // failing inside the handler returns only from the handler.
    ui.modalHandlers.push_back([&seen](QWidget* shown) {
        auto* preview = qobject_cast<reports::ReportPreview*>(shown);
        QVERIFY(preview);
        seen.title = preview->windowTitle();
        seen.pages = preview->pageCount();
    });
}

void selectFamily(frmAccounts& w, qint64 payer)
{
    // rowOf gives a negative row for a family not listed. A failing QVERIFY then ends this helper,
    // not the calling test.
    const int row = w.Balances->rowOf(payer);
    QVERIFY(row >= 0);
    w.List->setCurrentIndex(w.Balances->index(row, 0));
}

} // namespace

class TestAccountWindows : public QObject {
    Q_OBJECT

private slots:
    void badFeeAmountWritesNothing_data();
    void badFeeAmountWritesNothing();
    void badScheduleInputWritesNothing_data();
    void badScheduleInputWritesNothing();
    void feeIsStoredToTheCentAndEdited();
    void dryRunThenIssueGivesGaplessNumbers();
    void issueAnsweredNoWritesNothing();
    void proposedPayersJoinTheDryRun();
    void termWithoutFeesWritesNothing();
    void paymentFromTheAccountsWindowUpdatesTheBalanceRow();
    void badPaymentWritesNothing_data();
    void badPaymentWritesNothing();
    void accountsListSortsAndSearches();
    void reminderRunIsRecordedOnce();
    void reminderLetterTextIsStored();
    void accountButtonSitsOnHistorysRow();
    void unsavedStudentHasNoAccountYet();
    void payerChangedFromTheStudentWindowIsStored_data();
    void payerChangedFromTheStudentWindowIsStored();
};

void TestAccountWindows::badFeeAmountWritesNothing_data()
{
    QTest::addColumn<QString>("typed");
    // Each text here is one the accounts refuse. The last one is past the largest amount.
    QTest::newRow("negative") << "-5.00";
    QTest::newRow("letters") << "ten dollars";
    QTest::newRow("empty") << "";
    QTest::newRow("more decimals than the currency") << "4.155";
    QTest::newRow("two decimal points") << "4.1.5";
    QTest::newRow("larger than a column holds") << "99999999999999";
}

void TestAccountWindows::badFeeAmountWritesNothing()
{
    QFETCH(QString, typed);
    Office o;
    // The expected warning is the accounts' own refusal of the same text. An empty one would let
    // the test pass on nothing, hence the check below it.
    const QString expected = refusal([&] { parseAmount(typed, o.currency()); });
    QVERIFY(!expected.isEmpty());
    frmFees w(o.db.conn());
    w.FeeItems->NameBox->setText("Tuition");
    w.FeeItems->AmountBox->setText(typed);
    w.FeeItems->AddButton->click();
    // Exactly one warning, worded as the accounts word it, and neither the table nor the list
    // gains a row.
    QCOMPARE(o.ui.messages(), QStringList{expected});
    QCOMPARE(o.ui.prompts.first().icon, MsgIcon::Warning);
    QCOMPARE(o.db.count("Account Fee Items"), 0);
    QCOMPARE(w.FeeItems->List->rowCount(), 0);
}

void TestAccountWindows::badScheduleInputWritesNothing_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("table");
    QTest::newRow("fee without a name") << "fee without a name"
                                        << "Account Fee Items";
    QTest::newRow("term ending before it starts") << "term ending before it starts"
                                                  << "Account Terms";
    QTest::newRow("sibling discount above 100 %") << "sibling discount above 100 %"
                                                  << "Account Discounts";
    QTest::newRow("student's discount above 100 %") << "student's discount above 100 %"
                                                    << "Account Discounts";
}

void TestAccountWindows::badScheduleInputWritesNothing()
{
    QFETCH(QString, what);
    QFETCH(QString, table);
    Office o;
    // The student gives the per-student discount someone to choose. The other rows leave it
    // unused.
    const qint64 student = o.ledger.student("Ann", "Grade 1");
    frmFees w(o.db.conn());
    QString expected;
    // Each case first takes its message from the same mistake made through the accounts' calls,
    // then makes that mistake through the window. The cases are a fee with an amount but no name,
    // a term with start and end swapped, or a percentage of 150.
    if (what == "fee without a name") {
        expected = refusal([&] {
            FeeItem f;
            f.amount = Money{100};
            saveFeeItem(o.conn(), f);
        });
        w.FeeItems->AmountBox->setText("1.00");
        w.FeeItems->AddButton->click();
    } else if (what == "term ending before it starts") {
        expected = refusal([&] { saveTerm(o.conn(), Term{0, "Autumn", kEnds, kStarts, kDue}); });
        w.Terms->NameBox->setText("Autumn");
        w.Terms->StartsEdit->setDate(kEnds);
        w.Terms->EndsEdit->setDate(kStarts);
        w.Terms->DueEdit->setDate(kDue);
        w.Terms->AddButton->click();
    } else {
        expected = refusal([&] { parsePercent("150"); });
        const bool sibling = what.startsWith("sibling");
        // Kind 0 holds the second and third child's percentages. Kind 1 is a discount for one
        // chosen student, given here as a percentage.
        w.Discounts->KindBox->setCurrentIndex(sibling ? 0 : 1);
        if (sibling) {
            w.Discounts->SecondBox->setText("10");
            w.Discounts->ThirdBox->setText("150");
        } else {
            w.Discounts->StudentBox->setCurrentIndex(w.Discounts->StudentBox->findData(student));
            w.Discounts->PercentOption->setChecked(true);
            w.Discounts->OffBox->setText("150");
        }
        w.Discounts->AddButton->click();
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(o.ui.messages(), QStringList{expected});
    // Only the table of the case's own kind is checked to be empty.
    QCOMPARE(o.db.count(table), 0);
}

void TestAccountWindows::feeIsStoredToTheCentAndEdited()
{
    Office o;
    o.db.insert("Levels", {{"Title", "Grade 1"}});
    o.db.insert("Levels", {{"Title", "Grade 2"}});
    frmFees w(o.db.conn());
    FeeItemsPage& page = *w.FeeItems;
    // The level list is filled from the Levels table, one entry for each row.
    QCOMPARE(page.LevelList->count(), 2);
    page.NameBox->setText("Lunch");
    // Grouped input is read, so 1,234.55 becomes 123455 cents.
    page.AmountBox->setText("1,234.55");
    // Checking only the second entry stores the fee for Grade 2 alone.
    page.LevelList->item(1)->setCheckState(Qt::Checked);
    page.FrequencyBox->setCurrentIndex(page.FrequencyBox->findData(int(Frequency::PerMonth)));
    page.AddButton->click();
    QVERIFY2(o.ui.messages().isEmpty(), qPrintable(o.ui.messages().join('\n')));
    QVector<FeeItem> stored = feeItems(o.conn());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].amount.cents, 123455);
    QCOMPARE(stored[0].levels, QStringList{"Grade 2"});
    QCOMPARE(stored[0].frequency, Frequency::PerMonth);
    QCOMPARE(page.List->item(0, 1)->text(), o.currency().format(Money{123455}));

    // Chosen in the list, changed and saved: the same row, a new amount.
    page.List->selectRow(0);
    // Choosing the row loads the amount into the box in its plain form, without the sign.
    QCOMPARE(page.AmountBox->text(), o.currency().plain(Money{123455}));
    page.AmountBox->setText("4.15");
    // All levels is stored as an empty level list.
    page.AllLevelsOption->setChecked(true);
    page.SaveButton->click();
    stored = feeItems(o.conn());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].amount.cents, 415);
    QVERIFY(stored[0].levels.isEmpty());

    // Removed after the question.
    o.ui.messageAnswers.push_back(MsgResult::Yes);
    page.List->selectRow(0);
    page.RemoveButton->click();
    QCOMPARE(o.db.count("Account Fee Items"), 0);
    QCOMPARE(page.List->rowCount(), 0);
}

void TestAccountWindows::dryRunThenIssueGivesGaplessNumbers()
{
    Office o;
    Ledger& l = o.ledger;
    // The birth dates give the two Adams children an order. The discount is 10 % of one tuition:
    // 41550 × 2 − 4155 = 78945 cents.
    const qint64 a1 = l.student("Amy", "Grade 1", QDate(2015, 1, 1));
    const qint64 a2 = l.student("Al", "Grade 1", QDate(2017, 1, 1));
    const qint64 b1 = l.student("Ben", "Grade 1");
    const qint64 c1 = l.student("Cal", "Grade 2");
    l.student("Dot", "Grade 1"); // no payer: left out
    l.family("Adams", {a1, a2});
    const qint64 brown = l.family("Brown", {b1});
    l.family("Clark", {c1});
    l.fee("Tuition", "415.50");
    // The second child gets 10 % off and the third 20 %.
    l.siblingRule("10", "20");
    const qint64 term = o.autumn();

    frmInvoices w(o.db.conn());
    QCOMPARE(w.selectedTerm(), term);
    // Issue stays off until a dry run is shown.
    QVERIFY(!w.IssueButton->isEnabled());
    w.DryRunButton->click();
    const InvoiceRun expected = dryRun(o.conn(), term);
    QCOMPARE(expected.invoices.size(), 3);
    QCOMPARE(expected.leftOut.size(), 1);
    // Three families, plus one more top entry holding the students left out, each with its reason.
    QCOMPARE(w.RunList->topLevelItemCount(), 4);
    for (int i = 0; i < expected.invoices.size(); ++i) {
        const QTreeWidgetItem* family = w.RunList->topLevelItem(i);
        QCOMPARE(family->text(0), expected.invoices[i].payerName);
        QCOMPARE(family->text(4), o.currency().format(expected.invoices[i].total));
        QCOMPARE(family->childCount(), expected.invoices[i].lines.size());
    }
    // Adams: two tuitions and the second child's discount.
    QCOMPARE(w.RunList->topLevelItem(0)->childCount(), 3);
    QCOMPARE(w.RunList->topLevelItem(0)->text(4), o.currency().format(Money{41550 * 2 - 4155}));
    const QTreeWidgetItem* left = w.RunList->topLevelItem(3);
    QCOMPARE(left->childCount(), 1);
    QCOMPARE(left->child(0)->text(1), expected.leftOut[0].reason);
    // A dry run writes no invoice.
    QCOMPARE(o.db.count("Account Invoices"), 0);

    // A family of the dry run previewed: its draft, without a number.
    QVERIFY(!w.PreviewButton->isEnabled());
    w.RunList->setCurrentItem(w.RunList->topLevelItem(1)->child(0));
    // Preview needs an entry chosen. A line under Brown's family picks Brown's draft.
    QVERIFY(w.PreviewButton->isEnabled());
    PreviewSeen draft;
    expectPreview(o.ui, draft);
    w.PreviewButton->click();
    QCOMPARE(
        draft.title,
        accountprint::draftInvoiceDocument(o.conn(), expected.invoices[1], expected.term).title);
    QVERIFY(draft.pages >= 1);
    QCOMPARE(o.db.count("Account Invoices"), 0);

    // Yes is queued for the question the Issue button asks.
    o.ui.messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(w.IssueButton->isEnabled());
    w.IssueButton->click();
    QVERIFY(o.ui.errors().isEmpty());
    // Issued in 2026 in the dry run's order, numbered 1 to 3 with no gap.
    const QStringList gapless{invoiceNumber(2026, 1), invoiceNumber(2026, 2),
                              invoiceNumber(2026, 3)};
    QCOMPARE(o.issuedNumbers(), gapless);
    QCOMPARE(columnTexts(w.IssuedList, 0), gapless);
    QCOMPARE(columnTexts(w.IssuedList, 1), QStringList({"Adams", "Brown", "Clark"}));
    // The first message prompt is the Yes/No question. The message after issuing names the first
    // and last numbers.
    const auto question =
        std::find_if(o.ui.prompts.cbegin(), o.ui.prompts.cend(),
                     [](const Prompt& p) { return p.kind == Prompt::Kind::Message; });
    QVERIFY(question != o.ui.prompts.cend());
    QCOMPARE(question->buttons, MsgButtons::YesNo);
    QVERIFY(o.ui.messages().last().contains(gapless.first()));
    QVERIFY(o.ui.messages().last().contains(gapless.last()));
    // Once issued, the run is cleared and Issue turns off again.
    QCOMPARE(w.RunList->topLevelItemCount(), 0);
    QVERIFY(!w.IssueButton->isEnabled());

    // The issued invoice previewed with its number.
    w.IssuedList->selectRow(2);
    PreviewSeen issued;
    expectPreview(o.ui, issued);
    w.PreviewButton->click();
    QCOMPARE(issued.title, accountprint::invoiceDocument(o.conn(), currentId(w.IssuedList)).title);
    QVERIFY(issued.title.contains(gapless[2]));
    QVERIFY(issued.pages >= 1);

    // Brown's invoice cancelled by a credit note keeps its number; Brown is
    // invoiced again with the next one.
    o.ui.inputAnswers.push_back("Billed at the wrong rate");
    w.IssuedList->selectRow(1);
    QVERIFY(w.CancelInvoiceButton->isEnabled());
    w.CancelInvoiceButton->click();
    // Cancelling writes one credit note and marks the invoice Cancelled. The row keeps number
    // 2026-0002.
    QCOMPARE(o.db.count("Account Credit Notes"), 1);
    QCOMPARE(w.IssuedList->item(1, 3)->text(), statusName(InvoiceStatus::Cancelled));
    QCOMPARE(w.IssuedList->item(1, 0)->text(), gapless[1]);
    // Only Brown is billed again, since Adams and Clark still hold their Autumn invoices. The new
    // invoice takes number 4, not the cancelled 2.
    w.DryRunButton->click();
    QCOMPARE(w.shownRun()->invoices.size(), 1);
    QCOMPARE(w.shownRun()->invoices[0].payer, brown);
    o.ui.messageAnswers.push_back(MsgResult::Yes);
    w.IssueButton->click();
    QCOMPARE(o.issuedNumbers(), gapless + QStringList{invoiceNumber(2026, 4)});
    QCOMPARE(columnTexts(w.IssuedList, 0), o.issuedNumbers());
    QVERIFY(o.ui.errors().isEmpty());
}

void TestAccountWindows::issueAnsweredNoWritesNothing()
{
    Office o;
    o.ledger.family("Adams", {o.ledger.student("Amy", "Grade 1")});
    o.ledger.fee("Tuition", "100");
    o.autumn();
    frmInvoices w(o.db.conn());
    w.DryRunButton->click();
    o.ui.messageAnswers.push_back(MsgResult::No);
    w.IssueButton->click();
    // The only message is the question, and answering No leaves the register as it was.
    QCOMPARE(o.ui.messages().size(), 1);
    QCOMPARE(o.db.count("Account Invoices"), 0);
    QCOMPARE(w.IssuedList->rowCount(), 0);
    // The run stays shown, to be issued after all.
    QCOMPARE(w.RunList->topLevelItemCount(), 1);
}

// Two sisters with one mother and a boy with none are left out for want of a
// payer; proposing payers bills the sisters on one invoice and leaves the boy
// out, and the dry run shown is made again.
void TestAccountWindows::proposedPayersJoinTheDryRun()
{
    Office o;
    const qint64 ann = o.ledger.student("Ann", "Grade 1");
    const qint64 bea = o.ledger.student("Bea", "Grade 1");
    o.ledger.student("Cy", "Grade 1");
    const qint64 mother = o.db.addGuardian({{"Last Name", "Pupil"}, {"First Name", "Eve"}});
    for (qint64 child : {ann, bea})
        o.db.insert("Students and Guardians", {{"StudentID", child}, {"GuardianID", mother}});
    o.ledger.fee("Tuition", "100");
    o.autumn();
    frmInvoices w(o.db.conn());
    w.DryRunButton->click();
    // No student has a payer yet, so all three are left out and nothing is billed.
    QCOMPARE(w.shownRun()->invoices.size(), 0);
    QCOMPARE(w.shownRun()->leftOut.size(), 3);

    // Answered No: nothing is written.
    o.ui.messageAnswers.push_back(MsgResult::No);
    w.ProposePayersButton->click();
    QCOMPARE(o.db.count("Account Payers"), 0);

    o.ui.messageAnswers.push_back(MsgResult::Yes);
    w.ProposePayersButton->click();
    // Ann and Bea share one new family. Cy has no guardian, so he gets none and stays left out.
    QCOMPARE(o.ui.messages().last(),
             QStringLiteral("2 students were given the family of their guardians."));
    QCOMPARE(payerOf(o.conn(), ann), payerOf(o.conn(), bea));
    QVERIFY(payerOf(o.conn(), ann) > 0);
    // The run is made again without a click on Dry run: one invoice for two tuitions of 100, so
    // 20000 cents.
    QCOMPARE(w.shownRun()->invoices.size(), 1);
    QCOMPARE(w.shownRun()->invoices[0].total, Money{20000});
    QCOMPARE(w.shownRun()->leftOut.size(), 1);
    QCOMPARE(w.shownRun()->leftOut[0].name.contains(QStringLiteral("Cy")), true);
}

void TestAccountWindows::termWithoutFeesWritesNothing()
{
    Office o;
    o.ledger.family("Adams", {o.ledger.student("Amy", "Grade 1")});
    const qint64 term = o.autumn();
    // With no fee item, issuing the term is refused. The window must show that same refusal and
    // write nothing.
    const QString expected = refusal([&] { issueTerm(o.conn(), term, kToday); });
    QVERIFY(!expected.isEmpty());
    frmInvoices w(o.db.conn());
    w.DryRunButton->click();
    w.IssueButton->click();
    QCOMPARE(o.ui.messages(), QStringList{expected});
    QCOMPARE(o.db.count("Account Invoices"), 0);
    QVERIFY(o.ui.errors().isEmpty());
}

void TestAccountWindows::paymentFromTheAccountsWindowUpdatesTheBalanceRow()
{
    Office o;
    Ledger& l = o.ledger;
    l.family("Adams", {l.student("Amy", "Grade 1")});
    const qint64 brown = l.family("Brown", {l.student("Ben", "Grade 1")});
    l.fee("Tuition", "415.50");
    const qint64 term = o.autumn();
    // Issued on the first day of the term, so Brown owes one tuition of 415.50.
    issueTerm(o.conn(), term, kStarts);
    const Money total = l.invoiceOf(brown, term).total;

    frmAccounts w(o.db.conn());
    selectFamily(w, brown);
    QCOMPARE(w.InvoiceList->rowCount(), 1);
    const int row = w.Balances->rowOf(brown);
    const QModelIndex balance = w.Balances->index(row, BalancesModel::Balance);
    QCOMPARE(balance.data().toString(), o.currency().format(total));
    QCOMPARE(w.Balances->index(row, BalancesModel::DaysOverdue).data().toString(),
             QString::number(kDue.daysTo(kToday)));
    // Handlers are used in the order they were queued: first the payment window, which pays
    // 100.00, then the receipt's preview.
    o.ui.modalHandlers.push_back([](QWidget* window) {
        auto* pay = qobject_cast<frmRecordPayment*>(window);
        QVERIFY(pay);
        pay->AmountBox->setText("100.00");
        pay->ReferenceBox->setText("Bank 42");
        pay->RecordButton->click();
    });
    // The payment's receipt follows it.
    PreviewSeen receipt;
    expectPreview(o.ui, receipt);
    w.RecordPaymentButton->click();
    QVERIFY2(o.ui.messages().isEmpty(), qPrintable(o.ui.messages().join('\n')));
    QCOMPARE(o.db.count("Account Payments"), 1);
    const qint64 payment = paymentsOf(o.conn(), brown).first().id;
    QCOMPARE(receipt.title, accountprint::receiptDocument(o.conn(), payment).title);
    QVERIFY(receipt.pages >= 1);
    // 41550 − 10000 = 31550 cents still owed, both in the accounts and in the family's row.
    const Money owed = total - Money{10000};
    QCOMPARE(balanceOf(o.conn(), brown, kToday).balance, owed);
    QCOMPARE(w.Balances->index(row, BalancesModel::Balance).data().toString(),
             o.currency().format(owed));
    // The payment window's date was left as it came, and the row's last payment shows today.
    QCOMPARE(w.Balances->index(row, BalancesModel::LastPayment).data().toString(),
             dateText(kToday));
    QCOMPARE(w.PaymentList->rowCount(), 1);
    QCOMPARE(w.PaymentList->item(0, 3)->text(), QString("Bank 42"));
    QCOMPARE(w.InvoiceList->item(0, 3)->text(), statusName(InvoiceStatus::PartPaid));

    // Reversed after the question: owed in full again, the payment kept.
    w.PaymentList->selectRow(0);
    QVERIFY(w.ReversePaymentButton->isEnabled());
    o.ui.messageAnswers.push_back(MsgResult::Yes);
    w.ReversePaymentButton->click();
    // A reversal adds a second payment rather than removing the first, and the balance goes back
    // to the full tuition.
    QCOMPARE(o.db.count("Account Payments"), 2);
    QCOMPARE(w.Balances->index(row, BalancesModel::Balance).data().toString(),
             o.currency().format(total));
    QCOMPARE(w.PaymentList->rowCount(), 2);

    PreviewSeen statement;
    expectPreview(o.ui, statement);
    w.StatementButton->click();
    QCOMPARE(statement.title, accountprint::statementDocument(o.conn(), brown, kToday).title);
    QVERIFY(statement.pages >= 1);

    // The arrears as a report, its rows offered for a spreadsheet.
    bool rowsOffered = false;
    o.ui.modalHandlers.push_back([&](QWidget* shown) {
        auto* preview = qobject_cast<reports::ReportPreview*>(shown);
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), accountprint::arrearsReport(o.conn(), kToday).title);
        // The report's preview must offer its rows for export.
        rowsOffered = preview->exportRowsAction()->isVisible();
    });
    w.ArrearsButton->click();
    QVERIFY(rowsOffered);
    QVERIFY(o.ui.errors().isEmpty());
}

void TestAccountWindows::badPaymentWritesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("owes");
    // Zero, negative, empty and unreadable amounts are refused for a family that owes. A family
    // that owes nothing is refused any payment.
    QTest::newRow("negative") << "-5.00" << true;
    QTest::newRow("not a number") << "a hundred" << true;
    QTest::newRow("nothing") << "0" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("a family that owes nothing") << "10.00" << false;
}

void TestAccountWindows::badPaymentWritesNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, owes);
    Office o;
    const qint64 family = o.ledger.family("Adams", {o.ledger.student("Amy", "Grade 1")});
    if (owes) {
        o.ledger.fee("Tuition", "100");
        issueTerm(o.conn(), o.autumn(), kStarts);
    }
    // The refusal may come from reading the text or from recording the payment; either way, its
    // wording is the one expected.
    const QString expected = refusal([&] {
        PaymentInput p;
        p.payer = family;
        p.date = kToday;
        p.amount = parseAmount(typed, o.currency());
        recordPayment(o.conn(), p);
    });
    QVERIFY(!expected.isEmpty());
    frmAccounts w(o.db.conn());
    selectFamily(w, family);
    bool stayedOpen = false;
    o.ui.modalHandlers.push_back([&](QWidget* window) {
        auto* pay = qobject_cast<frmRecordPayment*>(window);
        pay->AmountBox->setText(typed);
        pay->RecordButton->click();
        // Checked inside the handler, while the window is still shown: refused input keeps it open
        // with nothing recorded.
        stayedOpen = pay->isVisible() && pay->recorded() == 0;
    });
    w.RecordPaymentButton->click();
    QVERIFY(stayedOpen);
    QCOMPARE(o.ui.messages(), QStringList{expected});
    QCOMPARE(o.db.count("Account Payments"), 0);
    QCOMPARE(w.PaymentList->rowCount(), 0);
}

void TestAccountWindows::accountsListSortsAndSearches()
{
    Office o;
    Ledger& l = o.ledger;
    // Makes n students in Grade 1 for one family. Their names repeat across families.
    auto children = [&](int n) {
        QVector<qint64> ids;
        for (int i = 0; i < n; ++i)
            ids << l.student(QString("Child %1").arg(i), "Grade 1");
        return ids;
    };
    const qint64 zeta = l.family("zeta", children(3));
    const qint64 emile = l.family("Émile", children(1));
    const qint64 adams = l.family("Adams", children(2));
    l.family("Brown", {});
    // Each child owes 10.00. zeta owes 30.00, Émile 10.00, and Adams 20.00 less 5.00 paid. Brown,
    // with no child, owes 0.
    l.fee("Tuition", "10.00");
    issueTerm(o.conn(), o.autumn(), kStarts);
    l.pay(adams, "5.00", kToday);

    frmAccounts w(o.db.conn());
    QCOMPARE(w.Balances->rowCount(), 4);
    // Letter case and accents keep no name out of its place.
    const QStringList byName{"Adams", "Brown", "Émile", "zeta"};
    QCOMPARE(modelColumn(w.Balances, BalancesModel::Family), byName);
    // Sorting the view reorders the model itself. By balance the order is 0, 10.00, 15.00, 30.00.
    w.List->sortByColumn(BalancesModel::Balance, Qt::AscendingOrder);
    QCOMPARE(modelColumn(w.Balances, BalancesModel::Family),
             QStringList({"Brown", "Émile", "Adams", "zeta"}));
    QCOMPARE(modelColumn(w.Balances, BalancesModel::Balance),
             QStringList({o.currency().format(Money{0}), o.currency().format(Money{1000}),
                          o.currency().format(Money{1500}), o.currency().format(Money{3000})}));
    w.List->sortByColumn(BalancesModel::Family, Qt::DescendingOrder);
    QCOMPARE(modelColumn(w.Balances, BalancesModel::Family),
             QStringList({"zeta", "Émile", "Brown", "Adams"}));
    // Those with a payment first, by its date; the others after.
    w.List->sortByColumn(BalancesModel::LastPayment, Qt::AscendingOrder);
    // Adams alone has paid, so it comes first.
    QCOMPARE(modelColumn(w.Balances, BalancesModel::Family).first(), QString("Adams"));
    w.List->sortByColumn(BalancesModel::Family, Qt::AscendingOrder);
    QCOMPARE(modelColumn(w.Balances, BalancesModel::Family), byName);

    // Narrowed as one types, accents and case aside; the one family left is chosen.
    QTest::keyClicks(w.SearchBox, "EMI");
    // QTRY waits, as the narrowing may not be done when the keys have been sent.
    QTRY_COMPARE(w.Balances->rowCount(), 1);
    QCOMPARE(w.Balances->familyAt(0).payer, emile);
    // With one family left, it becomes the window's current family.
    QCOMPARE(w.currentFamily(), emile);
    QVERIFY(w.FamilyLabel->text().contains("Émile"));
    w.SearchBox->setText("a");
    // Neither Brown nor Émile contains an a.
    QTRY_COMPARE(modelColumn(w.Balances, BalancesModel::Family), QStringList({"Adams", "zeta"}));
    // Words are matched apart: "et z" is not found in "zeta" as a whole, yet zeta is found.
    w.SearchBox->setText("et z");
    QTRY_COMPARE(w.Balances->rowCount(), 1);
    QCOMPARE(w.Balances->familyAt(0).payer, zeta);
    w.SearchBox->clear();
    // Clearing the box brings all four back in name order.
    QTRY_COMPARE(modelColumn(w.Balances, BalancesModel::Family), byName);
    QVERIFY(o.ui.errors().isEmpty());
}

void TestAccountWindows::reminderRunIsRecordedOnce()
{
    Office o;
    Ledger& l = o.ledger;
    l.family("Adams", {l.student("Amy", "Grade 1")});
    l.family("Brown", {l.student("Ben", "Grade 1")});
    l.fee("Tuition", "100");
    issueTerm(o.conn(), o.autumn(), kStarts);
    const ReminderDays days{3, 30, 60};
    // The accounts' own run for days of 3, 30 and 60. Both families are 5 days overdue and so are
    // due a reminder.
    const QVector<ReminderLetter> expected = reminderRun(o.conn(), kToday, days);
    QCOMPARE(expected.size(), 2);

    frmReminders w(o.db.conn());
    QCOMPARE(w.DateEdit->date(), kToday);
    for (int i = 0; i < 3; ++i)
        w.LevelDays[i]->setValue(days[size_t(i)]);
    w.DryRunButton->click();
    QCOMPARE(w.List->topLevelItemCount(), 2);
    QCOMPARE(w.List->topLevelItem(0)->text(0), expected[0].name);
    // Column 1 shows the reminder's level, and each family's child entries list its invoices by
    // number.
    QCOMPARE(w.List->topLevelItem(0)->text(1), QString::number(expected[0].level));
    QCOMPARE(w.List->topLevelItem(0)->child(0)->text(0), expected[0].invoices[0].number);
    QCOMPARE(o.db.count("Account Reminders"), 0);
    // The levels' days are kept for the next run.
    auto storedDays = [] { return accountprint::ReminderSettings::load(*settingsStore()).days(); };
    QCOMPARE(storedDays(), days);

    // The chosen family's letter printed, then recorded as sent after the question.
    w.List->setCurrentItem(w.List->topLevelItem(1));
    PreviewSeen letter;
    expectPreview(o.ui, letter);
    // Yes answers the question of whether the letter went out.
    o.ui.messageAnswers.push_back(MsgResult::Yes);
    w.PrintButton->click();
    QCOMPARE(letter.title, accountprint::reminderLetters(o.conn(), {expected[1]}, kToday).title);
    QVERIFY(letter.pages >= 1);
    QCOMPARE(o.db.count("Account Reminders"), 1);
    // The recorded family leaves the list, and the one at expected[0] stays.
    QCOMPARE(w.List->topLevelItemCount(), 1);
    QCOMPARE(w.List->topLevelItem(0)->text(0), expected[0].name);

    // The rest recorded without printing.
    o.ui.messageAnswers.push_back(MsgResult::Yes);
    w.RecordButton->click();
    QCOMPARE(o.db.count("Account Reminders"), 2);
    w.DryRunButton->click();
    // A new dry run finds no one once both reminders are recorded, and Record is off.
    QCOMPARE(w.List->topLevelItemCount(), 0);
    QVERIFY(!w.RecordButton->isEnabled());

    // Days that do not rise: the accounts' own message, nothing run.
    const ReminderDays falling{30, 10, 60};
    const QString refused = refusal([&] { reminderRun(o.conn(), kToday, falling); });
    QVERIFY(!refused.isEmpty());
    for (int i = 0; i < 3; ++i)
        w.LevelDays[i]->setValue(falling[size_t(i)]);
    w.DryRunButton->click();
    QCOMPARE(o.ui.messages().last(), refused);
    // The refused days are not stored; the last good ones stay.
    QCOMPARE(storedDays(), days);
    QVERIFY(o.ui.errors().isEmpty());
}

void TestAccountWindows::reminderLetterTextIsStored()
{
    Office o;
    const auto before = accountprint::ReminderSettings::load(*settingsStore());
    // A letter with placeholders in braces is stored exactly as typed.
    const QString text = "Dear {family},\n\n{total} is overdue.\n\n{invoices}";
    frmReminders w(o.db.conn());
    o.ui.modalHandlers.push_back([&](QWidget* shown) {
        auto* letters = qobject_cast<frmReminderLetters*>(shown);
        QVERIFY(letters);
        // The window opens with each level's stored letter. Only the second level's text is
        // changed.
        QCOMPARE(letters->LetterBox[1]->toPlainText(), before.levels[1].letter);
        letters->LetterBox[1]->setPlainText(text);
        letters->SaveButton->click();
    });
    w.LettersButton->click();
    const auto after = accountprint::ReminderSettings::load(*settingsStore());
    QCOMPARE(after.levels[1].letter, text);
    // The first level's letter and the levels' days stay as they were.
    QCOMPARE(after.levels[0].letter, before.levels[0].letter);
    QCOMPARE(after.days(), before.days());

    // Cancelled: nothing changes.
    o.ui.modalHandlers.push_back([&](QWidget* shown) {
        auto* letters = qobject_cast<frmReminderLetters*>(shown);
        letters->LetterBox[0]->setPlainText("Not this");
        letters->CancelButton->click();
    });
    w.LettersButton->click();
    QCOMPARE(accountprint::ReminderSettings::load(*settingsStore()).levels[0].letter,
             before.levels[0].letter);
    QVERIFY(o.ui.errors().isEmpty());
}

void TestAccountWindows::accountButtonSitsOnHistorysRow()
{
    Office o;
    frmStudentInformation window;
    const QRect history = window.HistoryButton->geometry();
    const QRect account = window.AccountButton->geometry();
    QCOMPARE(window.AccountButton->text(), QString("Account…"));
    // The new button matches History in size and top edge, sits to its right, and stays inside the
    // window.
    QCOMPARE(account.size(), history.size());
    QCOMPARE(account.top(), history.top());
    QVERIFY(account.left() > history.right());
    QVERIFY(account.right() < window.width());
    // The tabs keep their place and size.
    QCOMPARE(window.TabControl1->geometry(), twips::rect(120, 630, 11640, 6855));
    QCOMPARE(window.TabControl1->count(), 5);
}

void TestAccountWindows::unsavedStudentHasNoAccountYet()
{
    Office o;
    frmStudentInformation window;
    // With an empty SelectedID, Account… shows one message, makes no family, and no prompt's text
    // equals the account window's class name.
    window.SelectedID = "";
    // The student window is shown through the scripted interaction, and this handler clicks
    // Account… while it is up.
    o.ui.modalHandlers.push_back([&](QWidget*) { window.AccountButton->click(); });
    interaction().showModal(&window, nullptr);
    QCOMPARE(o.ui.messages().size(), 1);
    QVERIFY(o.ui.errors().isEmpty());
    for (const Prompt& p : std::as_const(o.ui.prompts))
        QVERIFY(p.text != QLatin1String(frmStudentAccount::staticMetaObject.className()));
    QCOMPARE(o.db.count("Account Payers"), 0);
}

void TestAccountWindows::payerChangedFromTheStudentWindowIsStored_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another family") << "another family";
    QTest::newRow("the student pays") << "the student pays";
    QTest::newRow("a family of its guardians") << "a family of its guardians";
}

void TestAccountWindows::payerChangedFromTheStudentWindowIsStored()
{
    QFETCH(QString, change);
    Office o;
    Ledger& l = o.ledger;
    // Amy has Carter as guardian but is billed to Adams. Brown is a family with no students.
    const qint64 amy = l.student("Amy", "Grade 1");
    const qint64 carter = o.db.addGuardian({{"Last Name", "Carter"}});
    o.db.insert("Students and Guardians", {{"StudentID", amy}, {"GuardianID", carter}});
    const qint64 adams = l.family("Adams", {amy});
    const qint64 brown = l.family("Brown", {});
    l.fee("Tuition", "415.50");
    issueTerm(o.conn(), o.autumn(), kStarts);
    // Adams's balance after issuing is one tuition of 415.50.
    const Money owed = balanceOf(o.conn(), adams, kToday).balance;

    frmStudentInformation window;
    window.SelectedID = QString::number(amy);
    bool opened = false;
    // The outer handler runs when the student window is shown. It queues the account window's
    // handler before clicking Account…, as that window is shown from within the click.
    o.ui.modalHandlers.push_back([&](QWidget*) {
        o.ui.modalHandlers.push_back([&](QWidget* shown) {
            auto* account = qobject_cast<frmStudentAccount*>(shown);
            QVERIFY(account);
            opened = true;
            QVERIFY(account->PayerLabel->text().contains("Adams"));
            QVERIFY(account->BalanceLabel->text().contains(o.currency().format(owed)));
            // Each row changes the payer in a different way. Where the new payer has a name, the
            // row checks that the label shows it.
            if (change == "another family") {
                account->FamilyBox->setCurrentIndex(account->FamilyBox->findData(brown));
                account->UseFamilyButton->click();
                QVERIFY(account->PayerLabel->text().contains("Brown"));
            } else if (change == "the student pays") {
                account->OwnPayerButton->click();
            } else {
                account->GuardiansFamilyButton->click();
                QVERIFY(account->PayerLabel->text().contains("Carter"));
            }
        });
        window.AccountButton->click();
    });
    interaction().showModal(&window, nullptr);
    QVERIFY(opened);
    QVERIFY2(o.ui.messages().isEmpty(), qPrintable(o.ui.messages().join('\n')));
    const Payer now = payer(o.conn(), payerOf(o.conn(), amy));
    if (change == "another family") {
        QCOMPARE(now.id, brown);
    } else if (change == "the student pays") {
        QCOMPARE(now.student, amy);
        QVERIFY(now.guardians.isEmpty());
    } else {
        // The guardians' family has no student and Carter as its one guardian, and it is a
        // different payer from Adams.
        QCOMPARE(now.student, qint64(0));
        QCOMPARE(now.guardians, QVector<qint64>{carter});
        QVERIFY(now.id != adams);
    }
    // Adams keeps its invoice: a payer's change moves no amount.
    QCOMPARE(balanceOf(o.conn(), adams, kToday).balance, owed);
}

// QTEST_MAIN gives the widgets the application object they need.
QTEST_MAIN(TestAccountWindows)
#include "tst_accountwindows.moc"

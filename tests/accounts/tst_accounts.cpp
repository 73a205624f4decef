// The accounts on both engines: a table of money cases with their exact
// totals in cents, numbering without gaps, two desks issuing at once,
// refused input that writes nothing, the history of the accounts' tables
// and an older register brought up to date.
#include "accountsheets.h"
#include "apperror.h"
#include "history.h"
#include "ledgerfixture.h"
#include "moddatabase.h"
#include "registertransfer.h"
#include "reminders.h"
#include "serverschema.h"
#include "testserver.h"

#include <QProcess>
#include <QSet>
#include <QTest>
#include <memory>

using namespace corvane;
using namespace corvane::accounts;
using namespace corvane::test;

namespace {

// kJan1 is the start of most terms and the usual issue date. kToday is the date used for payments,
// cancellations and balances, and it falls after the 2026-01-15 date passed as the last argument
// of the Spring terms.
const QDate kJan1(2026, 1, 1);
const QDate kToday(2026, 2, 1);

struct Outcome {
    qint64 total = 0;   // the family's last invoice
    qint64 balance = 0; // what the family owes
    QString status;     // of that invoice
};

// The accounts' tables and the history, row counts: what a refusal must
// leave as it was.
QStringList accountTables()
{
    // Keeps the companion tables whose names begin with "Account " and adds History, so a snapshot
    // covers both the ledger rows and any history entries a write would add.
    QStringList tables;
    for (const QString& t : companionTableNames())
        if (t.startsWith(QLatin1String("Account ")) || t == QLatin1String("History"))
            tables << t;
    return tables;
}

// Maps each of those tables to its row count. Two snapshots compare equal as QMaps only when every
// table has the same count, which is how a refused call is shown to have written nothing.
QMap<QString, int> rowCounts(TestDb& db)
{
    QMap<QString, int> counts;
    for (const QString& t : accountTables())
        counts.insert(t, db.count(t));
    return counts;
}

} // namespace

// A data-driven Qt test class. Most *_data slots call engines(), so the same body runs once on a
// file register and once on a register created on m_server.
class TstAccounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void moneyCases_data();
    void moneyCases();
    void dryRunListsWhoIsLeftOut_data() { engines(); }
    void dryRunListsWhoIsLeftOut();
    void numbersRunWithoutGapsPerYear_data() { engines(); }
    void numbersRunWithoutGapsPerYear();
    void twoDesksNeverShareANumber();
    void refusedInputWritesNothing_data();
    void refusedInputWritesNothing();
    void scheduleRemovals_data() { engines(); }
    void scheduleRemovals();
    void historyKeepsAmountsInCents_data() { engines(); }
    void historyKeepsAmountsInCents();
    void olderRegisterGetsTheAccounts_data() { engines(); }
    void olderRegisterGetsTheAccounts();
    void payersProposedFromGuardians();
    void remindersEscalate_data() { engines(); }
    void remindersEscalate();

private:
    void engines();
    std::unique_ptr<TestDb> freshRegister(QString* uri = nullptr);
    std::unique_ptr<TestServer> m_server;
};

// Starts the shared TestServer once for the whole run. An error here fails the case, and every
// later server row would then have nowhere to create its database.
void TstAccounts::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
}

// Adds the rows "file" and "server". The bool column is declared, but freshRegister picks the
// engine from the data tag's prefix, so every tag must begin with "file" or "server".
void TstAccounts::engines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// A tag starting with "server" gets a new database on m_server; any other tag, or no tag at all,
// gets a file-backed TestDb. A failed creation stops the whole run through qFatal. The uri
// out-parameter is written only in the server case and otherwise keeps whatever the caller put
// there.
std::unique_ptr<TestDb> TstAccounts::freshRegister(QString* uri)
{
    bool server = false;
    if (QTest::currentDataTag())
        server = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("server"));
    if (!server)
        return std::make_unique<TestDb>();
    const QString made = m_server->createDatabase();
    if (made.isEmpty())
        qFatal("%s", qPrintable(m_server->error()));
    if (uri)
        *uri = made;
    return std::make_unique<TestDb>(made);
}

// Builds one row per engine and scenario, tagged "file: name" or "server: name" so that
// freshRegister can choose the engine. The scenario text is also what moneyCases branches on, so a
// new row needs a matching branch there or it ends in QFAIL.
void TstAccounts::moneyCases_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<QString>("status");
    struct Case {
        const char* scenario;
        qint64 total, balance;
        const char* status;
    };
    // Worked out by hand, in cents.
    const Case cases[] = {
        // 17 months at 4.15: 70.55.
        {"rounding per line", 7055, 7055, "Issued"},
        // 333.33 each; the second child 10 % off: 33.333 -> 33.33.
        {"sibling discount, two children", 63333, 63333, "Issued"},
        // The third 12.5 % off: 41.66625 -> 41.67.
        {"sibling discount, three children", 92499, 92499, "Issued"},
        // In a currency without decimals: 3,333 each, 10 % off the second is 333.
        {"sibling discount in a whole currency", 633300, 633300, "Issued"},
        // 15 % of 333.33 = 49.9995 -> 50.00.
        {"per-student percentage", 28333, 28333, "Issued"},
        {"per-student fixed amount", 28333, 28333, "Issued"},
        // Tuition for both children, the lab fee (20.05) for the senior only.
        {"fee for some levels only", 68671, 68671, "Issued"},
        {"part-payment", 33333, 23333, "Part-paid"},
        // 400.00 on 333.33 leaves 66.67, which settles part of the next term.
        {"overpayment carried forward", 33333, 26666, "Part-paid"},
        {"reversed payment", 33333, 33333, "Issued"},
        // 100.00 paid, then the invoice cancelled: the family is 100.00 in credit.
        {"credit note", 33333, -10000, "Cancelled"},
        // The credit a cancelled invoice left settles the next one.
        {"cancelled invoice, then the next term", 33333, 23333, "Part-paid"},
    };
    // The engine loop is outermost, so all file rows run before any server row, each against a
    // register of its own.
    for (const char* engine : {"file", "server"})
        for (const Case& c : cases)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(engine, c.scenario)))
                << QString::fromLatin1(c.scenario) << c.total << c.balance
                << QString::fromLatin1(c.status);
}

// Each scenario builds its own register through a Ledger, issues invoices and leaves lastTerm on
// the term whose invoice is checked. The shared tail then checks lines against the total, the
// total itself, the status and the balance. When the family is not in credit, it also checks that
// the open amounts of its uncancelled invoices add up to the balance.
void TstAccounts::moneyCases()
{
    QFETCH(QString, scenario);
    QFETCH(qint64, total);
    QFETCH(qint64, balance);
    QFETCH(QString, status);
    const auto db = freshRegister();
    Ledger l(*db);
    // Spring and Summer do not overlap; Summer is issued only where credit left from Spring must
    // settle a later invoice.
    const qint64 spring = l.term("Spring", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    const qint64 summer =
        l.term("Summer", QDate(2026, 4, 1), QDate(2026, 6, 30), QDate(2026, 4, 15));
    qint64 family = 0;
    qint64 lastTerm = spring;
    // Passed as issueTerm's last argument. The whole-currency scenario uses 100 and writes its fee
    // without decimals; every other scenario uses 1.
    const qint64 unit = scenario.endsWith("whole currency") ? 100 : 1;
    // Every issue in this test is dated kJan1 and passes nullptr where dryRunListsWhoIsLeftOut
    // passes the dry run it showed.
    auto issue = [&](qint64 t) { issueTerm(l.conn, t, kJan1, nullptr, unit); };
    if (scenario == "rounding per line") {
        // Runs from January 2026 to May 2027, 17 months, so a per-month fee of 4.15 gives 17 × 415
        // = 7055 cents.
        const qint64 long17 =
            l.term("Long", kJan1, QDate(2027, 5, 31), QDate(2026, 1, 15)); // 17 months
        l.fee("Lunch", "4.15", Frequency::PerMonth);
        family = l.family("Able", {l.student("Ann", "One")});
        issue(long17);
        lastTerm = long17;
    } else if (scenario.startsWith("sibling discount")) {
        // In the whole currency the fee is 3333 with unit 100. That is 333300 per child, and 10 %
        // off the second is 33300, so 333300 + 300000 = 633300.
        l.fee("Tuition", unit == 100 ? "3333" : "333.33");
        // 10 % off the second child and 12.5 % off the third. With 333.33 each, two children give
        // 33333 + 30000 = 63333, and three give 33333 + 30000 + 29166 = 92499.
        l.siblingRule("10", "12.5");
        // The children are listed youngest first, with birth dates. The loop below checks that no
        // Discount line names the eldest, so the eldest pays in full whatever the order given.
        QVector<qint64> children{l.student("Youngest", "One", QDate(2019, 5, 1)),
                                 l.student("Eldest", "One", QDate(2014, 5, 1))};
        if (scenario.endsWith("three children"))
            children << l.student("Middle", "One", QDate(2016, 5, 1));
        family = l.family("Baker", children);
        issue(spring);
        // The eldest pays in full.
        const Invoice inv = l.invoiceOf(family, spring);
        for (const InvoiceLine& line : inv.lines)
            if (line.kind == InvoiceLine::Kind::Discount)
                QVERIFY2(!line.studentName.startsWith("Eldest"), qPrintable(line.description));
    } else if (scenario.startsWith("per-student")) {
        l.fee("Tuition", "333.33");
        const qint64 kid = l.student("Cid", "One");
        family = l.family("Cole", {kid});
        // A discount tied to this one student. 15 % of 333.33 is 49.9995, which rounds to 50.00,
        // and the fixed case takes 50 off, so both rows expect 33333 − 5000 = 28333.
        Discount d;
        d.kind = Discount::Kind::Student;
        d.student = kid;
        if (scenario.endsWith("percentage"))
            d.percent = parsePercent("15", QLocale::c());
        else
            d.amount = l.amount("50");
        saveDiscount(l.conn, d);
        issue(spring);
    } else if (scenario == "fee for some levels only") {
        l.fee("Tuition", "333.33");
        // The Lab fee is limited to level Senior. Dee pays 333.33 + 20.05 and Dan pays 333.33,
        // which gives 2 × 33333 + 2005 = 68671.
        l.fee("Lab", "20.05", Frequency::PerTerm, {"Senior"});
        family = l.family("Dunn", {l.student("Dee", "Senior"), l.student("Dan", "Junior")});
        issue(spring);
    } else {
        l.fee("Tuition", "333.33");
        family = l.family("Eyre", {l.student("Eve", "One")});
        issue(spring);
        // first keeps the Spring invoice id, because the branches below check its status or cancel
        // it before any later term is issued.
        const qint64 first = l.invoiceOf(family, spring).id;
        if (scenario == "part-payment") {
            // 100.00 on 333.33 leaves 23333 owing and the invoice Part-paid.
            l.pay(family, "100", kToday);
        } else if (scenario == "overpayment carried forward") {
            l.pay(family, "400.00", kToday);
            QCOMPARE(invoice(l.conn, first).status, InvoiceStatus::Paid);
            // 40000 − 33333 = 6667 in credit, shown as a negative balance. Summer's 33333 less
            // that credit leaves 26666, Part-paid.
            QCOMPARE(balanceOf(l.conn, family, kToday).balance.cents, -6667);
            issue(summer);
            lastTerm = summer;
        } else if (scenario == "reversed payment") {
            const qint64 paid = l.pay(family, "333.33", kToday);
            QCOMPARE(invoice(l.conn, first).status, InvoiceStatus::Paid);
            // The reversal shows up as a second entry in the family's payments. The invoice goes
            // back to Issued with the full 33333 owing.
            reversePayment(l.conn, paid, kToday.addDays(3));
            QCOMPARE(paymentsOf(l.conn, family).size(), 2);
        } else if (scenario == "credit note") {
            l.pay(family, "100", kToday);
            // Cancelling after a 100.00 payment gives a credit note for the whole 33333 and leaves
            // the family 10000 in credit. The note's row points back to the cancelled invoice.
            const CreditNote note = cancelInvoice(l.conn, first, kToday, "Left the school");
            QCOMPARE(note.amount.cents, 33333);
            QCOMPARE(l.conn
                         .scalar("SELECT [Invoice] FROM [Account Credit Notes] WHERE [Number] = "
                                 "?",
                                 {note.number})
                         .toLongLong(),
                     first);
            // This branch checks the cancelled invoice itself: it keeps its 33333 total and takes
            // the Cancelled status. It then returns without running the shared checks.
            const Invoice cancelled = invoice(l.conn, first);
            QCOMPARE(statusName(cancelled.status), status);
            QCOMPARE(cancelled.total.cents, total);
            QCOMPARE(balanceOf(l.conn, family, kToday).balance.cents, balance);
            return;
        } else if (scenario == "cancelled invoice, then the next term") {
            l.pay(family, "100", kToday);
            // The 10000 credit left by the cancellation settles part of Summer: 33333 − 10000 =
            // 23333, Part-paid.
            cancelInvoice(l.conn, first, kToday, QString());
            issue(summer);
            lastTerm = summer;
        } else {
            QFAIL("no such scenario");
        }
    }
    const Invoice inv = l.invoiceOf(family, lastTerm);
    QVERIFY(inv.id > 0);
    Money lines;
    for (const InvoiceLine& line : inv.lines)
        lines += line.amount;
    // The invoice total must be exactly the sum of its already rounded lines, to the cent.
    QCOMPARE(lines.cents, inv.total.cents);
    QCOMPARE(inv.total.cents, total);
    QCOMPARE(statusName(inv.status), status);
    const FamilyBalance b = balanceOf(l.conn, family, kToday);
    QCOMPARE(b.balance.cents, balance);
    // What the invoices still want is the balance when nothing is in credit.
    if (balance >= 0) {
        Money open;
        for (const Invoice& i : invoicesOf(l.conn, family))
            if (i.status != InvoiceStatus::Cancelled)
                open += i.open();
        QCOMPARE(open.cents, balance);
    }
}

void TstAccounts::dryRunListsWhoIsLeftOut()
{
    const auto db = freshRegister();
    Ledger l(*db);
    const qint64 spring = l.term("Spring", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    // Tuition is for level One only. Enrolment has no level list and is charged once.
    l.fee("Tuition", "100", Frequency::PerTerm, {"One"});
    l.fee("Enrolment", "25", Frequency::Once);
    const qint64 noPayer = l.student("Nia", "One");
    const qint64 otherLevel = l.student("Oto", "Two");
    const qint64 billed = l.student("Bea", "One");
    l.family("Fox", {billed});
    // Oto's family has only the once-fee... which is for every level.
    const qint64 fox2 = l.family("Gray", {otherLevel});
    // Fox gets 100 + 25 = 12500. Gray, whose student is in level Two, gets only the once-fee,
    // 2500. Nia belongs to no family and is left out with "no payer". The index checks rely on the
    // order dryRun returns.
    const InvoiceRun run = dryRun(l.conn, spring);
    QCOMPARE(run.invoices.size(), 2);
    QCOMPARE(run.invoices[0].payerName, QString("Fox"));
    QCOMPARE(run.invoices[0].total.cents, 12500);
    QCOMPARE(run.invoices[1].total.cents, 2500);
    QCOMPARE(run.leftOut.size(), 1);
    QCOMPARE(run.leftOut[0].student, noPayer);
    QCOMPARE(run.leftOut[0].reason, QString("no payer"));
    // A dry run writes nothing and gives no number.
    QCOMPARE(db->count("Account Invoices"), 0);
    // After the real issue, a second dry run of Spring has no invoices and three left-out entries:
    // Nia and the two families already invoiced.
    issueTerm(l.conn, spring, kJan1);
    // Issued once, the term leaves those families out; the once-fee is not
    // charged again in the next term.
    const InvoiceRun again = dryRun(l.conn, spring);
    QVERIFY(again.invoices.isEmpty());
    QCOMPARE(again.leftOut.size(), 3);
    QCOMPARE(again.leftOut[1].reason, QString("already invoiced for this term"));
    const qint64 summer =
        l.term("Summer", QDate(2026, 4, 1), QDate(2026, 6, 30), QDate(2026, 4, 15));
    // In Summer, Fox owes only tuition, 10000, because Enrolment was already charged. Gray has
    // nothing left to charge.
    const InvoiceRun next = dryRun(l.conn, summer);
    QCOMPARE(next.invoices.size(), 1);
    QCOMPARE(next.invoices[0].total.cents, 10000);
    QCOMPARE(next.leftOut.size(), 2);
    QCOMPARE(next.leftOut[1].student, otherLevel);
    QCOMPARE(next.leftOut[1].reason, QString("nothing left to charge"));
    Q_UNUSED(fox2);
    // No fee at all for a level.
    l.conn.exec("DELETE FROM [Account Fee Items] WHERE [Name] = 'Enrolment'");
    const InvoiceRun levels = dryRun(l.conn, summer);
    QCOMPARE(levels.leftOut[1].reason, QString("no fee for their level"));
    // The run the office looked at is issued as it was, unless the register
    // changed since: then it is made again, and a family added meanwhile is
    // invoiced too.
    const qint64 autumn =
        l.term("Autumn", QDate(2026, 9, 1), QDate(2026, 12, 31), QDate(2026, 9, 15));
    // The dry run of Autumn shows one invoice. Hart is added before shown is passed to issueTerm,
    // so the run is made again: two invoices, the second to the payer of the newest student, Hal.
    const InvoiceRun shown = dryRun(l.conn, autumn);
    QCOMPARE(shown.invoices.size(), 1);
    l.family("Hart", {l.student("Hal", "One")});
    const QVector<IssuedInvoice> issued = issueTerm(l.conn, autumn, kToday, &shown);
    QCOMPARE(issued.size(), 2);
    QCOMPARE(issued[1].payer,
             payerOf(l.conn, l.db.scalar("SELECT max(ID) FROM Students").toLongLong()));
}

void TstAccounts::numbersRunWithoutGapsPerYear()
{
    const auto db = freshRegister();
    Ledger l(*db);
    const qint64 spring = l.term("Spring", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    const qint64 autumn =
        l.term("Autumn", QDate(2026, 9, 1), QDate(2026, 12, 31), QDate(2026, 9, 15));
    const qint64 next =
        l.term("Spring 27", QDate(2027, 1, 1), QDate(2027, 3, 31), QDate(2027, 1, 15));
    l.fee("Tuition", "100");
    QVector<qint64> families;
    for (const char* name : {"Alder", "Birch", "Cedar"})
        families << l.family(name, {l.student(name, "One")});
    QStringList numbers;
    // Numbers are the year and a four-digit count, starting at 0001 within the year in issue
    // order.
    for (const IssuedInvoice& inv : issueTerm(l.conn, spring, kJan1))
        numbers << inv.number;
    QCOMPARE(numbers, QStringList({"2026-0001", "2026-0002", "2026-0003"}));
    // Birch's invoice is cancelled: it keeps its number, and the next ones
    // go on after it.
    const Invoice birch = l.invoiceOf(families[1], spring);
    QCOMPARE(birch.number, QString("2026-0002"));
    // Credit notes count in their own series, so this is CN-2026-0001. The invoice keeps
    // 2026-0002, and cancelling it a second time throws AppError.
    const CreditNote note = cancelInvoice(l.conn, birch.id, kToday, "Wrong level");
    QCOMPARE(note.number, QString("CN-2026-0001"));
    QCOMPARE(invoice(l.conn, birch.id).number, QString("2026-0002"));
    QVERIFY_THROWS_EXCEPTION(AppError, cancelInvoice(l.conn, birch.id, kToday, QString()));
    // Birch is invoiced for the term again, under the next number.
    const QVector<IssuedInvoice> again = issueTerm(l.conn, spring, kToday);
    QCOMPARE(again.size(), 1);
    QCOMPARE(again[0].number, QString("2026-0004"));
    QStringList autumnNumbers;
    // Autumn is issued in August, before the term starts but in the same year, and continues at
    // 0005 to 0007.
    for (const IssuedInvoice& inv : issueTerm(l.conn, autumn, QDate(2026, 8, 20)))
        autumnNumbers << inv.number;
    QCOMPARE(autumnNumbers, QStringList({"2026-0005", "2026-0006", "2026-0007"}));
    // A new year starts again at one.
    QCOMPARE(issueTerm(l.conn, next, QDate(2027, 1, 2)).first().number, QString("2027-0001"));
    // Every number of 2026 once, none missing.
    QSet<QString> given;
    // Reads back every 2026 number: seven distinct values covering 1 to 7, with no gap left by the
    // cancellation.
    Statement st(l.conn, "SELECT [Number] FROM [Account Invoices] WHERE [Year] = 2026");
    while (st.step())
        given.insert(st.column(0).toString());
    QCOMPARE(given.size(), 7);
    for (int i = 1; i <= 7; ++i)
        QVERIFY(given.contains(invoiceNumber(2026, i)));
}

// Server only, because two separate desk processes open the same database URI.
void TstAccounts::twoDesksNeverShareANumber()
{
    const QString uri = m_server->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
    QVector<qint64> termIds;
    {
        TestDb db(uri);
        Ledger l(db);
        for (const char* name : {"A", "B", "C"})
            termIds << l.term(name, kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
        l.fee("Tuition", "100");
        // Families split by term: A and B each bill their own half; C bills all.
        for (int i = 0; i < 80; ++i)
            l.family(QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')),
                     {l.student(QStringLiteral("S%1").arg(i), "One")});
        // Term A only for the first half's level, B for the second's.
        l.conn.exec("UPDATE Students SET Level = 'Two' WHERE ID > 40");
        l.conn.exec("DELETE FROM [Account Fee Items]");
        l.fee("Tuition A", "100", Frequency::PerTerm, {"One"});
        // The year's counter is there already, as after any earlier issue:
        // the desks meet on its row, not on making it.
        l.conn.exec("INSERT INTO [Account Numbers] ([Series], [Year], [Last]) VALUES "
                    "('invoice', 2026, 0)");
    }
    // The desk program is found through CORVANE_PROGRAM_DIR. Each desk gets the URI, a term id and
    // the issue date as arguments.
    const QString desk =
        qEnvironmentVariable("CORVANE_PROGRAM_DIR") + QStringLiteral("/corvane_issuedesk");
    // Each desk prints "ready" once it is set up and then waits for a "go" line. Both are started
    // and ready before either is told to go. Lines beginning "2026-" are taken as invoice numbers,
    // and lines beginning "message: " as error text with the nine-character prefix cut off. Exit
    // codes are appended for a, then b.
    auto race = [&](qint64 first, qint64 second, QStringList& numbers, QVector<int>& codes,
                    QStringList& messages) {
        QProcess a, b;
        for (auto [p, t] : {std::pair{&a, first}, std::pair{&b, second}}) {
            p->start(desk, {uri, QString::number(t), "2026-01-05"});
            QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
        }
        for (QProcess* p : {&a, &b}) {
            // Waits up to 60 seconds for the first output line, which must read exactly "ready".
            QVERIFY(p->waitForReadyRead(60000));
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        // Told at once, both issue at the same moment.
        a.write("go\n");
        b.write("go\n");
        a.waitForBytesWritten();
        b.waitForBytesWritten();
        for (QProcess* p : {&a, &b}) {
            // Each desk gets up to two minutes to finish before its exit code and output are read.
            QVERIFY(p->waitForFinished(120000));
            codes << p->exitCode();
            for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
                if (line.startsWith("2026-"))
                    numbers << QString::fromLatin1(line.trimmed());
                else if (line.startsWith("message: "))
                    messages << QString::fromUtf8(line.mid(9).trimmed());
        }
    };
    // Both levels billed by one fee each, on two terms at once.
    {
        TestDb db(uri);
        Ledger l(db);
        // Tuition B covers level Two, so every family now has exactly one fee, and terms A and B
        // each bill all 80 families.
        l.fee("Tuition B", "100", Frequency::PerTerm, {"Two"});
    }
    QStringList numbers;
    QVector<int> codes;
    QStringList messages;
    race(termIds[0], termIds[1], numbers, codes, messages);
    QCOMPARE(messages, QStringList());
    QCOMPARE(codes, QVector<int>({0, 0}));
    // 80 families, each on both terms: 160 invoices, numbered 1 to 160, each once.
    QCOMPARE(numbers.size(), 160);
    QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 160);
    for (int i = 1; i <= 160; ++i)
        QVERIFY2(numbers.contains(invoiceNumber(2026, i)), qPrintable(invoiceNumber(2026, i)));
    // Both on the same term: one issues, the other finds nothing left.
    QStringList third;
    QVector<int> thirdCodes;
    QStringList refused;
    // Both desks issue term C. Which one wins is not fixed, so the codes are sorted before the
    // check: one exits 0 and the other 1.
    race(termIds[2], termIds[2], third, thirdCodes, refused);
    std::sort(thirdCodes.begin(), thirdCodes.end());
    QCOMPARE(thirdCodes, QVector<int>({0, 1}));
    // Refused because the other desk had issued them all, not by a clash.
    QCOMPARE(refused, QStringList({"There is nothing to invoice for C: no student has a fee for "
                                   "it. Nothing was issued."}));
    QCOMPARE(third.size(), 80);
    for (int i = 161; i <= 240; ++i)
        QVERIFY(third.contains(invoiceNumber(2026, i)));
    TestDb db(uri);
    // Checks the database as a whole: 160 + 80 = 240 invoice rows.
    QCOMPARE(db.count("Account Invoices"), 240);
}

// Each row names the input to refuse and the exact text AppError::description() must give, on both
// engines.
void TstAccounts::refusedInputWritesNothing_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"file", "server"}) {
        const QString e = QString::fromLatin1(engine) + ": ";
        QTest::newRow(qPrintable(e + "negative fee")) << "negative fee"
                                                      << "A fee cannot be negative.";
        QTest::newRow(qPrintable(e + "non-numeric payment"))
            << "non-numeric payment"
            << "\"ten\" is not an amount: type a number such as 12.50.";
        QTest::newRow(qPrintable(e + "negative payment"))
            << "negative payment"
            << "A payment must be more than nothing. Nothing was recorded.";
        QTest::newRow(qPrintable(e + "payment owed nothing"))
            << "payment owed nothing"
            << "Hale owes nothing, so no payment was recorded.";
        QTest::newRow(qPrintable(e + "term with no fees"))
            << "term with no fees"
            << "There is nothing to invoice for Empty: no student has a fee for it. Nothing was "
               "issued.";
        QTest::newRow(qPrintable(e + "discount over 100 %"))
            << "discount over 100 %"
            << "A discount is between 0 and 100 %.";
    }
}

void TstAccounts::refusedInputWritesNothing()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    const auto db = freshRegister();
    Ledger l(*db);
    const qint64 spring = l.term("Spring", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    const qint64 empty = l.term("Empty", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    l.fee("Tuition", "100", Frequency::PerTerm, {"One"});
    // Hale's only student is in level Two, while the only fee is for One, so Hale gets no invoice
    // and owes nothing. Iles is invoiced 100.00 by the issue below.
    const qint64 hale = l.family("Hale", {l.student("Hal", "Two")});
    const qint64 owing = l.family("Iles", {l.student("Ivy", "One")});
    issueTerm(l.conn, spring, kJan1);
    // Fees are not tied to a term: a term has none when the schedule has
    // none left for anyone.
    if (what == "term with no fees")
        l.conn.exec("DELETE FROM [Account Fee Items]");
    const QMap<QString, int> before = rowCounts(*db);
    // Every branch must throw AppError; reaching QFAIL means the input was accepted. After the
    // catch, every account table and History must keep its earlier row count, and no transaction
    // may be left open.
    try {
        if (what == "negative fee") {
            FeeItem f;
            f.name = "Refund";
            f.amount = Money{-500};
            saveFeeItem(l.conn, f);
        } else if (what == "non-numeric payment") {
            l.pay(owing, "ten", kToday);
        } else if (what == "negative payment") {
            PaymentInput p;
            p.payer = owing;
            p.date = kToday;
            p.amount = Money{-100};
            recordPayment(l.conn, p);
        } else if (what == "payment owed nothing") {
            l.pay(hale, "10", kToday);
        } else if (what == "term with no fees") {
            issueTerm(l.conn, empty, kToday);
        } else if (what == "discount over 100 %") {
            Discount d;
            // Only second is set, with a value saveDiscount refuses with the 0 to 100 % message.
            d.second = 10001;
            saveDiscount(l.conn, d);
        }
        QFAIL("it was taken");
    } catch (const AppError& e) {
        QCOMPARE(e.description(), message);
    }
    QCOMPARE(rowCounts(*db), before);
    QVERIFY(!l.conn.inTransaction());
}

// A term with invoices stays; a fee item removed leaves the invoices that
// charged it as they were.
void TstAccounts::scheduleRemovals()
{
    const auto db = freshRegister();
    Ledger l(*db);
    const qint64 spring = l.term("Spring", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    const qint64 unused = l.term("Unused", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    const qint64 tuition = l.fee("Tuition", "100");
    const qint64 family = l.family("Nash", {l.student("Ned", "One")});
    issueTerm(l.conn, spring, kJan1);
    // Snapshot taken after the issue, so the refused removal of Spring must leave every count as
    // it was.
    const QMap<QString, int> before = rowCounts(*db);
    try {
        removeTerm(l.conn, spring);
        QFAIL("a term with invoices was removed");
    } catch (const AppError& e) {
        QCOMPARE(e.description(), QString("The term Spring has invoices, so it stays."));
    }
    QCOMPARE(rowCounts(*db), before);
    // Unused has no invoices, so it can be removed, leaving only Spring.
    removeTerm(l.conn, unused);
    QCOMPARE(terms(l.conn).size(), 1);
    // Removing Tuition after it was charged leaves no fee items. The issued invoice keeps its
    // single Tuition line of 10000.
    removeFeeItem(l.conn, tuition);
    QVERIFY(feeItems(l.conn).isEmpty());
    const Invoice inv = l.invoiceOf(family, spring);
    QCOMPARE(inv.total.cents, 10000);
    QCOMPARE(inv.lines.size(), 1);
    QCOMPARE(inv.lines[0].description, QString("Tuition"));
    QCOMPARE(inv.lines[0].amount.cents, 10000);
}

void TstAccounts::historyKeepsAmountsInCents()
{
    const auto db = freshRegister();
    Ledger l(*db);
    const qint64 item = l.fee("Lunch", "4.15", Frequency::PerMonth);
    FeeItem changed = feeItems(l.conn).first();
    changed.amount = l.amount("70.55");
    saveFeeItem(l.conn, changed);
    // History rows for this fee item, in ID order, each joined as Action|Field|Old|New. Old and
    // New go through historyText before toString, and the result must be the same on both engines.
    Statement st(l.conn, "SELECT [Action], [Field], [Old], [New] FROM [History] WHERE [Table] = "
                         "'Account Fee Items' AND [Row] = ? ORDER BY [ID]");
    st.bindAll({item});
    QStringList seen;
    while (st.step())
        seen << QStringList{st.column(0).toString(), st.column(1).toString(),
                            historyText(st.column(2)).toString(),
                            historyText(st.column(3)).toString()}
                    .join('|');
    // The same entries on both engines: an amount in cents.
    QCOMPARE(seen, QStringList({"insert|||", "update|Amount|415|7055"}));
    // An issue records each invoice; its lines come with it, and a line
    // changed afterwards (never by Corvane) is recorded.
    const qint64 spring = l.term("Spring", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    // Lake has two students and Moor one, so two invoices with three Lunch lines, each 3 months ×
    // 7055 = 21165.
    l.family("Lake", {l.student("Lia", "One"), l.student("Leo", "One")});
    l.family("Moor", {l.student("Max", "One")});
    issueTerm(l.conn, spring, kJan1);
    QCOMPARE(db->count("History", "[Table] = 'Account Invoices' AND [Action] = 'insert'"), 2);
    QCOMPARE(db->count("Account Invoice Lines"), 3);
    QCOMPARE(db->count("History", "[Table] = 'Account Invoice Lines'"), 0);
    l.conn.exec("UPDATE [Account Invoice Lines] SET [Amount] = [Amount] * 2 WHERE [ID] = 1");
    QCOMPARE(historyText(l.db.scalar("SELECT [New] FROM [History] WHERE [Table] = 'Account "
                                     "Invoice Lines' AND [Field] = 'Amount'"))
                 .toString(),
             QString("42330")); // 70.55 for each of three months, doubled
    // A copy between engines turns the amounts and keeps the tallies alike.
    if (!l.conn.isServer()) {
        const QString uri = m_server->createDatabase();
        auto server = Connection::openServer(uri);
        copyRegister(l.conn, *server);
        QCOMPARE(
            server->scalar("SELECT CAST([Amount] AS text) FROM [Account Fee Items]").toString(),
            QString("70.55"));
    }
}

void TstAccounts::olderRegisterGetsTheAccounts()
{
    QString uri;
    const auto db = freshRegister(&uri);
    // Only the "Account " tables are dropped. History stays, so the recreated tables can be
    // checked for history through it.
    const QStringList tables = accountTables().filter("Account ");
    for (const QString& t : tables)
        db->conn()->exec("DROP TABLE " + quoteIdentifier(t));
    // On the server the schema version is set back to 4, and opening another connection must raise
    // it to the current one. A file register is brought up to date by UpgradeDatabase on its path.
    if (db->conn()->isServer()) {
        db->conn()->exec("UPDATE \"Corvane Schema\" SET \"Version\" = 4");
        // The next desk to connect adds them.
        auto next = Connection::openServer(uri);
        QCOMPARE(serverSchemaVersion(*next), currentServerSchemaVersion());
    } else {
        UpgradeDatabase(db->path());
    }
    // Reopened per engine for the checks; uri was set by freshRegister only in the server case.
    auto after =
        db->conn()->isServer() ? Connection::openServer(uri) : Connection::open(db->path());
    for (const QString& t : tables)
        QVERIFY2(after->hasTable(t), qPrintable(t));
    // With their history.
    FeeItem f;
    f.name = "Tuition";
    f.amount = Money{100};
    // Exactly one history row for the new fee item shows the recreated tables are tracked.
    const qint64 id = saveFeeItem(*after, f);
    QCOMPARE(after
                 ->scalar("SELECT count(*) FROM [History] WHERE [Table] = 'Account Fee Items' AND "
                          "[Row] = ?",
                          {id})
                 .toInt(),
             1);
}

// File register only. Ann and Ben share mum, and Ben and Cal share dad, so all three land in one
// payer although Ann and Cal share no guardian. Dee, with the Reed guardian, gets a payer of her
// own. Eve has no guardian and gets none.
void TstAccounts::payersProposedFromGuardians()
{
    TestDb db;
    Ledger l(db);
    const qint64 ann = l.student("Ann", "One");
    const qint64 ben = l.student("Ben", "One");
    const qint64 cal = l.student("Cal", "One");
    const qint64 dee = l.student("Dee", "One");
    const qint64 mum = db.addGuardian({{"Last Name", "Moss"}});
    const qint64 dad = db.addGuardian({{"Last Name", "Moss"}});
    const qint64 other = db.addGuardian({{"Last Name", "Reed"}});
    // Ann and Ben share their mother; Cal has only his father, whom Ben shares.
    db.insert("Students and Guardians", {{"StudentID", ann}, {"GuardianID", mum}});
    db.insert("Students and Guardians", {{"StudentID", ben}, {"GuardianID", mum}});
    db.insert("Students and Guardians", {{"StudentID", ben}, {"GuardianID", dad}});
    db.insert("Students and Guardians", {{"StudentID", cal}, {"GuardianID", dad}});
    db.insert("Students and Guardians", {{"StudentID", dee}, {"GuardianID", other}});
    const qint64 none = l.student("Eve", "One");
    // Returns how many students were given a payer: Ann, Ben, Cal and Dee, so 4.
    QCOMPARE(proposePayers(l.conn), 4);
    QVERIFY(payerOf(l.conn, ann) > 0);
    QCOMPARE(payerOf(l.conn, ben), payerOf(l.conn, ann));
    QCOMPARE(payerOf(l.conn, cal), payerOf(l.conn, ann));
    QVERIFY(payerOf(l.conn, dee) != payerOf(l.conn, ann));
    QCOMPARE(payerOf(l.conn, none), 0);
    // The payer is named from the guardians' shared last name and holds both Moss guardians.
    QCOMPARE(payer(l.conn, payerOf(l.conn, ann)).name, QString("Moss family"));
    QCOMPARE(payer(l.conn, payerOf(l.conn, ann)).guardians.size(), 2);
    // A new sibling joins the family its guardian is billed in.
    const qint64 fay = l.student("Fay", "One");
    db.insert("Students and Guardians", {{"StudentID", fay}, {"GuardianID", dad}});
    // A second run places only the new student Fay, into the existing Moss payer, and creates
    // none, so there are two payer rows in all.
    QCOMPARE(proposePayers(l.conn), 1);
    QCOMPARE(payerOf(l.conn, fay), payerOf(l.conn, ann));
    QCOMPARE(db.count("Account Payers"), 2);
    // Eve pays for herself.
    setPayer(l.conn, none, createSelfPayer(l.conn, none));
    QCOMPARE(payer(l.conn, payerOf(l.conn, none)).student, none);
}

// A reminder level is sent once per invoice, the highest one due; a family
// gets one letter at its invoices' highest level; what is paid is not
// reminded.
void TstAccounts::remindersEscalate()
{
    const auto db = freshRegister();
    Ledger l(*db);
    const qint64 spring = l.term("Spring", kJan1, QDate(2026, 3, 31), QDate(2026, 1, 15));
    l.fee("Tuition", "100");
    const qint64 ames = l.family("Ames", {l.student("Al", "One")});
    const qint64 bell = l.family("Bell", {l.student("Bo", "One")});
    issueTerm(l.conn, spring, kJan1);
    l.pay(bell, "100", QDate(2026, 1, 10));
    // Reminder levels begin at 7, 21 and 45 days overdue. Bell paid in full on Jan 10 and never
    // appears.
    const ReminderDays days{7, 21, 45};
    // Formats each letter as name, level and open amount, joined with ", ". An empty string means
    // no letter is due.
    auto levels = [&](const QDate& on) {
        QStringList shown;
        for (const ReminderLetter& letter : reminderRun(l.conn, on, days))
            shown << QStringLiteral("%1 %2 %3")
                         .arg(letter.name)
                         .arg(letter.level)
                         .arg(decimalText(letter.open));
        return shown.join(", ");
    };
    // Counting from the Jan 15 due date, Jan 21 is 6 days overdue, too early, and Jan 22 is 7
    // days, so level 1.
    QCOMPARE(levels(QDate(2026, 1, 21)), QString()); // 6 days overdue
    QCOMPARE(levels(QDate(2026, 1, 22)), QString("Ames 1 100.00"));
    recordReminders(l.conn, reminderRun(l.conn, QDate(2026, 1, 22), days), QDate(2026, 1, 22));
    // Jan 30 is 15 days overdue: still level 1, and that level is already recorded.
    QCOMPARE(levels(QDate(2026, 1, 30)), QString()); // level 1 sent already
    l.pay(ames, "40", QDate(2026, 2, 1));
    // 59 days: straight to the third, for what is still open.
    const QVector<ReminderLetter> third = reminderRun(l.conn, QDate(2026, 3, 15), days);
    QCOMPARE(levels(QDate(2026, 3, 15)), QString("Ames 3 60.00"));
    QCOMPARE(third[0].invoices[0].sentBefore, 1);
    recordReminders(l.conn, third, QDate(2026, 3, 15));
    // Recording the level 3 run adds a second reminder row for the same invoice.
    QCOMPARE(db->count("Account Reminders",
                       QStringLiteral("[Invoice] = %1").arg(third[0].invoices[0].invoice)),
             2);
    // By June the highest level has been sent, so no further letter is due.
    QCOMPARE(levels(QDate(2026, 6, 1)), QString());
    // Reminder days that are not in rising order are refused with AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, reminderRun(l.conn, kToday, ReminderDays{10, 5, 20}));
}

QTEST_GUILESS_MAIN(TstAccounts)
#include "tst_accounts.moc"

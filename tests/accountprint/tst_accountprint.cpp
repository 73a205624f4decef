// The accounts' documents written to PDF as the preview exports them, read
// back with pdftotext, and their text and amounts checked to the cent:
// invoices (issued, draft, cancelled), receipts, a statement's running
// balance, reminder letters and the arrears report; and the reminder
// levels' settings.
#include "accountdocuments.h"
#include "accountsheets.h"
#include "apperror.h"
#include "ledgerfixture.h"
#include "pdffile.h"
#include "reminders.h"
#include "remindersettings.h"
#include "settingsstore.h"
#include "shortdate.h"
#include "testserver.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace corvane;
using namespace corvane::accounts;
using namespace corvane::accountprint;
using namespace corvane::test;

namespace {

// The autumn term opens and is issued on the first date and falls due on the second. The tests
// count days overdue from kAutumnDue: on 15 Dec 2026 that is 31 + 30 + 15 = 76 days.
const QDate kAutumnStarts(2026, 9, 1);
const QDate kAutumnDue(2026, 9, 30);

// Dates are expected exactly as the documents print them, through the same short-date formatter
// under the American default locale set in initTestCase.
QString day(const QDate& d)
{
    return formatShortDate(d);
}

// A school of two terms whose families are billed for tuition, the second
// child of a family with 10 % off.
struct School {
    // The late term falls due on 10 Nov, 35 days before the 15 Dec used by the reminder and
    // arrears tests. The single Tuition fee is 450.00 per term. The sibling rule takes "10" for
    // the second child and "20" for the third child onward.
    explicit School(TestDb& db) : l(db)
    {
        autumn = l.term("Autumn 2026", kAutumnStarts, QDate(2026, 12, 18), kAutumnDue);
        late = l.term("Late 2026", QDate(2026, 10, 15), QDate(2026, 12, 18), QDate(2026, 11, 10));
        l.fee("Tuition", "450.00");
        l.siblingRule("10", "20");
    }

    // Children are born in successive years from 2014, so each has its own date of birth and the
    // first named is the oldest. In the invoice case the second named, Ben, is the child
    // discounted.
    qint64 family(const QString& name, const QStringList& children)
    {
        QVector<qint64> ids;
        int born = 2014;
        for (const QString& c : children)
            ids << l.student(c, "Four", QDate(born++, 3, 1));
        return l.family(name, ids);
    }

    // Issues the term's invoices for every family at once. Where one term is issued with two
    // families, the expected numbers put Ilves before Young.
    void issue(qint64 term, const QDate& on) { issueTerm(l.conn, term, on); }

    // The family's guardian lives at this address, street lines separated by '\n'.
    void address(qint64 payer, const QString& first, const QString& street, const QString& city,
                 const QString& state, const QString& zip)
    {
        // Only the payer's first guardian is changed. The newline in the street value comes out as
        // separate printed lines, and city, state and ZIP print together as "Springfield, IL
        // 62701".
        l.conn.exec(
            "UPDATE \"Guardians\" SET \"First Name\" = ?, \"Address\" = ?, \"City\" = "
            "?, \"State/Province\" = ?, \"ZIP/Postal Code\" = ? WHERE \"ID\" = ?",
            {first, street, city, state, zip, accounts::payer(l.conn, payer).guardians.first()});
    }

    // Built before the constructor body runs, which then fills autumn and late with the saved
    // terms' IDs; both are 0 until then.
    Ledger l;
    qint64 autumn = 0;
    qint64 late = 0;
};

// pdftotext's reading of a PDF, with blank lines dropped and each line's column gaps reduced to
// single spaces, so that expectations need no exact spacing.
struct Pdf {
    QStringList pages; // each page's lines, spaces run together
    QString error;

    QString all() const { return pages.join(QLatin1Char('\n')); }
    // The first line of the page that holds every part, in order, or -1.
    static int lineWith(const QStringList& lines, const QStringList& parts, int from = 0)
    {
        // Scans from line `from` and returns the first match, so a caller can step through the
        // page in order.
        for (int i = from; i < lines.size(); ++i) {
            qsizetype at = 0;
            bool all = true;
            for (const QString& p : parts) {
                // Each part is searched for from where the previous part ended, so the parts must
                // appear left to right and cannot overlap. For example, {"Total", "$855.00"}
                // matches "Total $855.00" but not "$855.00 Total". A match is only a substring, so
                // "Total" also matches "Total overdue".
                at = lines[i].indexOf(p, at);
                if (at < 0) {
                    all = false;
                    break;
                }
                at += p.size();
            }
            if (all)
                return i;
        }
        return -1;
    }
};

// The document as its PDF file reads.
Pdf readBack(const Document& doc)
{
    Pdf pdf;
    // The directory and the PDF in it are removed when this function returns, after pdftotext has
    // read the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    // Exported the way the preview exports, always in portrait, so the test reads the same file a
    // user would save.
    if (!reports::exportPdf(doc.pages, reports::Orientation::Portrait, path, doc.title)) {
        pdf.error = QStringLiteral("not written");
        return pdf;
    }
    QProcess p;
    // -layout keeps each table row on one line, and the path "-" sends the text to standard
    // output. If the tool has not finished within 30 seconds or exits with an error, its error
    // output becomes the error.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        pdf.error =
            QStringLiteral("pdftotext: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return pdf;
    }
    // pdftotext ends each page with a form feed, which leaves an empty piece after the last page;
    // that piece is dropped so pages.size() counts real pages.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (const QString& page : pages) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        pdf.pages << lines.join(QLatin1Char('\n'));
    }
    return pdf;
}

// Undoes the join in readBack, giving the page's non-blank lines in order.
QStringList linesOf(const QString& page)
{
    return page.split(QLatin1Char('\n'));
}

} // namespace

class TstAccountPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void documentsReadBack_data();
    void documentsReadBack();
    // The statement test runs once on a file register and once on a server register.
    void statementRunsItsBalance_data() { engines(); }
    void statementRunsItsBalance();
    void statementStopsAtTheDay();
    void longStatementContinuesOnPages();
    void reminderLettersOnePageSetEach();
    void arrearsLongestOverdueFirst();
    void reminderSettingsChecked_data();
    void reminderSettingsChecked();
    void reminderSettingsReadAndWritten();
    void amountsFollowTheCurrencySetting();
    void missingRecordsRefused();
    void nothingToListSaysSo();

private:
    void engines();
    std::unique_ptr<TestDb> freshRegister(bool server);
    // Holds the settings file for the whole run; init empties it before each test.
    QTemporaryDir m_settings;
    // Started on the first server row and shared by every later server row; each row still gets a
    // database of its own.
    std::unique_ptr<TestServer> m_server;
    // An empty register created once and reused by every reminderSettingsChecked row.
    std::unique_ptr<TestDb> m_empty;
};

void TstAccountPrint::initTestCase()
{
    // The amounts and dates below are written as an American office sees them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The environment variable points the settings store at a file inside the temporary directory.
    // It is set here, before any test calls settingsStore().
    QVERIFY(m_settings.isValid());
    qputenv("CORVANE_SETTINGS_FILE", m_settings.filePath(QStringLiteral("settings.ini")).toUtf8());
}

void TstAccountPrint::engines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// The register on the file, or on the test's server, started when first
// needed.
std::unique_ptr<TestDb> TstAccountPrint::freshRegister(bool server)
{
    // A file register is new on every call.
    if (!server)
        return std::make_unique<TestDb>();
    if (!m_server)
        m_server = std::make_unique<TestServer>();
    // qFatal ends the whole run, not just this row, when no server could be started.
    if (!m_server->error().isEmpty())
        qFatal("%s", qPrintable(m_server->error()));
    // A fresh database per call, so rows on the shared server never see each other's families or
    // invoice numbers.
    const QString uri = m_server->createDatabase();
    if (uri.isEmpty())
        qFatal("%s", qPrintable(m_server->error()));
    return std::make_unique<TestDb>(uri);
}

// Runs before each test. Clearing the store undoes what the currency and reminder-letter tests
// write, and resets amounts to "$" with 2 decimals, as the dollar expectations need.
void TstAccountPrint::init()
{
    const auto store = settingsStore();
    store->clear();
    store->setValue(QStringLiteral("Accounts/Currency Symbol"), QStringLiteral("$"));
    store->setValue(QStringLiteral("Accounts/Decimals"), 2);
}

void TstAccountPrint::documentsReadBack_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("document");
    // Lines of the document in the order printed, each with its parts in
    // order, separated by '|'.
    QTest::addColumn<QStringList>("lines");
    // Words that must appear nowhere in the document's text.
    QTest::addColumn<QStringList>("absent");

    struct Case {
        const char* name;
        QString document;
        QStringList lines;
        QStringList absent;
    };
    // The receipt's 555.00 is 855.00 less 300.00. The reversal puts the 300.00 back, so 855.00 is
    // owed again. The credit note credits all 855.00, leaving 0.00 open.
    const Case cases[] = {
        // Anna 450.00; Ben 450.00 less 10 % = 405.00; 855.00 in all.
        {"invoice of two siblings",
         "invoice",
         {"Invoice number:|2026-0001", "Status:|Issued", "Family:|Hartley", "Address:|Mary Hartley",
          "12 Elm Street", "Flat 3", "Springfield, IL 62701", "Term:|Autumn 2026",
          "Due date:|" + day(kAutumnDue), "Anna Pupil", "Tuition|1|$450.00|$450.00", "Ben Pupil",
          "Sibling discount (2nd child, 10 %)|-$45.00", "Subtotal for Ben Pupil|$405.00",
          "Total|$855.00", "Paid|$0.00", "Open|$855.00"},
         {"DRAFT", "CANCELLED"}},
        {"draft",
         "draft",
         {"DRAFT", "Family:|Hartley", "Term:|Autumn 2026",
          "Sibling discount (2nd child, 10 %)|-$45.00", "Total|$855.00"},
         {"2026-", "Invoice number"}},
        {"cancelled invoice",
         "cancelled",
         {"Invoice number:|2026-0001", "Status:|Cancelled", "CANCELLED",
          "Cancelled by:|Credit note CN-2026-0001|" + day(QDate(2026, 10, 1)) + "|$855.00",
          "Reason:|Billed twice", "Total|$855.00", "Credited|$855.00", "Open|$0.00"},
         {"DRAFT"}},
        {"receipt of a part-payment",
         "receipt",
         {"Receipt", "Family:|Hartley", "Date:|" + day(QDate(2026, 9, 10)), "Amount:|$300.00",
          "Method:|Bank transfer", "Reference:|BT-778", "Invoice 2026-0001|$300.00",
          "Balance after this payment:|$555.00"},
         {"Left as credit", "reversed"}},
        // 1,000.00 on 855.00: 145.00 stays as credit.
        {"receipt of an overpayment",
         "overpayment",
         {"Amount:|$1,000.00", "Invoice 2026-0001|$855.00", "Left as credit:|$145.00",
          "Balance after this payment:|$145.00 (in credit)"},
         {}},
        {"receipt of a reversal",
         "reversal",
         {"Reversal of a payment", "Reverses:|Payment no.|" + day(QDate(2026, 9, 10)),
          "Amount:|$300.00", "Invoices opened again", "Invoice 2026-0001|$300.00",
          "Balance after this reversal:|$855.00"},
         {"Left as credit"}},
    };
    // Every case runs on both registers, with row names such as "draft (server)".
    for (const bool server : {false, true})
        for (const Case& c : cases)
            QTest::addRow("%s (%s)", c.name, server ? "server" : "file")
                << server << c.document << c.lines << c.absent;
}

void TstAccountPrint::documentsReadBack()
{
    QFETCH(bool, server);
    QFETCH(QString, document);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);

    const auto db = freshRegister(server);
    School s(*db);
    // Anna and Ben share one family, so the run yields a single invoice covering both children.
    const qint64 hartley = s.family("Hartley", {"Anna", "Ben"});
    s.address(hartley, "Mary", "12 Elm Street\nFlat 3", "Springfield", "IL", "62701");
    Document doc;
    // A dry run issues nothing, so the draft carries no invoice number and the text must not
    // contain "2026-".
    if (document == QLatin1String("draft")) {
        const InvoiceRun run = dryRun(s.l.conn, s.autumn);
        QCOMPARE(run.invoices.size(), 1);
        doc = draftInvoiceDocument(s.l.conn, run.invoices.first(), run.term);
    } else {
        s.issue(s.autumn, kAutumnStarts);
        const Invoice inv = s.l.invoiceOf(hartley, s.autumn);
        if (document == QLatin1String("invoice")) {
            doc = invoiceDocument(s.l.conn, inv.id);
        } else if (document == QLatin1String("cancelled")) {
            // Cancelling on 1 Oct creates the credit note CN-2026-0001 that the cancelled invoice
            // names.
            cancelInvoice(s.l.conn, inv.id, QDate(2026, 10, 1), "Billed twice");
            doc = invoiceDocument(s.l.conn, inv.id);
        } else {
            PaymentInput p;
            p.payer = hartley;
            p.date = QDate(2026, 9, 10);
            p.amount = s.l.amount(document == QLatin1String("overpayment") ? "1000" : "300");
            p.method = "Bank transfer";
            p.reference = "BT-778";
            qint64 id = recordPayment(s.l.conn, p);
            // The receipt printed is for the reversal record that reversePayment returns, not for
            // the original payment.
            if (document == QLatin1String("reversal"))
                id = reversePayment(s.l.conn, id, QDate(2026, 9, 12));
            doc = receiptDocument(s.l.conn, id);
        }
    }
    QVERIFY(!doc.title.isEmpty());
    const Pdf pdf = readBack(doc);
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    // Every document in the table fits on one page.
    QCOMPARE(pdf.pages.size(), 1);
    const QStringList text = linesOf(pdf.pages.first());
    // The expected lines must come in the listed order: each search starts on the line after the
    // previous match.
    int at = 0;
    for (const QString& line : lines) {
        const int found = Pdf::lineWith(text, line.split(QLatin1Char('|')), at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("no line \"%1\" after line %2 in:\n%3")
                                            .arg(line)
                                            .arg(at)
                                            .arg(pdf.all())));
        at = found + 1;
    }
    // Absence is checked against the whole text, whichever page and line the word might be on.
    for (const QString& word : absent)
        QVERIFY2(!pdf.all().contains(word),
                 qPrintable(QStringLiteral("\"%1\" in:\n%2").arg(word, pdf.all())));
}

void TstAccountPrint::statementRunsItsBalance()
{
    QFETCH(bool, server);
    const auto db = freshRegister(server);
    School s(*db);
    const qint64 hartley = s.family("Hartley", {"Anna", "Ben"});
    s.issue(s.autumn, kAutumnStarts);
    const Invoice autumn = s.l.invoiceOf(hartley, s.autumn);
    const qint64 part = s.l.pay(hartley, "300", QDate(2026, 9, 10));
    s.l.pay(hartley, "700", QDate(2026, 9, 20));
    // The reversal is dated after the 700.00 payment, so the running balance first goes into
    // credit and then back into debt.
    reversePayment(s.l.conn, part, QDate(2026, 9, 25));
    cancelInvoice(s.l.conn, autumn.id, QDate(2026, 10, 1), "Billed twice");
    // The 700.00 left as credit settles most of the next invoice.
    s.issue(s.late, QDate(2026, 10, 15));
    const QDate today(2026, 12, 1);

    // The statement runs to 1 Dec, after every entry above.
    const Pdf pdf = readBack(statementDocument(s.l.conn, hartley, today));
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    QCOMPARE(pdf.pages.size(), 1);
    const QStringList text = linesOf(pdf.pages.first());
    QVERIFY(Pdf::lineWith(text, {"Family:", "Hartley"}) >= 0);

    struct Row {
        QDate date;
        QString what, amount, balance;
    };
    // The running balance is 855 − 300 = 555, then 555 − 700 = −145 (in credit), then −145 + 300 =
    // 155, then 155 − 855 = −700 after the credit note, and finally −700 + 855 = 155 after the
    // late invoice. Amounts print unsigned; only the balance shows the sign.
    const Row rows[] = {
        {kAutumnStarts, "Invoice 2026-0001", "$855.00", "$855.00"},
        {QDate(2026, 9, 10), "Payment no.", "$300.00", "$555.00"},
        {QDate(2026, 9, 20), "Payment no.", "$700.00", "-$145.00"},
        {QDate(2026, 9, 25), "Reversal of payment no.", "$300.00", "$155.00"},
        {QDate(2026, 10, 1), "Credit note CN-2026-0001", "$855.00", "-$700.00"},
        {QDate(2026, 10, 15), "Invoice 2026-0002", "$855.00", "$155.00"},
    };
    int at = 0;
    for (const Row& r : rows) {
        const int found = Pdf::lineWith(text, {day(r.date), r.what, r.amount, r.balance}, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("no row %1 %2 %3 %4 after line %5 in:\n%6")
                                            .arg(day(r.date), r.what, r.amount, r.balance)
                                            .arg(at)
                                            .arg(pdf.all())));
        // The balance is the row's last column.
        QVERIFY2(text[found].endsWith(r.balance), qPrintable(text[found]));
        at = found + 1;
    }
    // The closing line must come after the last row.
    const int closing = Pdf::lineWith(text, {"Closing balance", "$155.00"}, at);
    QVERIFY2(closing >= 0, qPrintable(pdf.all()));
    // The ledger's own balance on the same day must agree with the printed closing balance.
    QCOMPARE(balanceOf(s.l.conn, hartley, today).balance, s.l.amount("155"));
}

void TstAccountPrint::statementStopsAtTheDay()
{
    TestDb db;
    School s(db);
    // One child, so the autumn invoice is 450.00 with no discount.
    const qint64 ilves = s.family("Ilves", {"Ida"});
    s.issue(s.autumn, kAutumnStarts);
    s.l.pay(ilves, "100", QDate(2026, 9, 10));
    s.l.pay(ilves, "50", QDate(2026, 9, 21));

    // The statement stops on 20 Sep: the 100.00 payment (450 − 100 = 350) is included, the 50.00
    // on 21 Sep is not.
    const Pdf pdf = readBack(statementDocument(s.l.conn, ilves, QDate(2026, 9, 20)));
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    const QStringList text = linesOf(pdf.pages.first());
    QVERIFY(Pdf::lineWith(text, {day(QDate(2026, 9, 10)), "$100.00", "$350.00"}) >= 0);
    // This checks that the 21 Sep date appears nowhere on the page, which also rules out any row
    // from after the statement day.
    QVERIFY2(!pdf.all().contains(day(QDate(2026, 9, 21))), qPrintable(pdf.all()));
    QVERIFY2(Pdf::lineWith(text, {"Closing balance", "$350.00"}) >= 0, qPrintable(pdf.all()));
}

void TstAccountPrint::longStatementContinuesOnPages()
{
    TestDb db;
    School s(db);
    const qint64 hartley = s.family("Hartley", {"Anna", "Ben"});
    s.issue(s.autumn, kAutumnStarts);
    // Sixty payments of 10.00, one a day from 2 Sep to 31 Oct.
    const int payments = 60;
    for (int i = 0; i < payments; ++i)
        s.l.pay(hartley, "10", QDate(2026, 9, 2).addDays(i));

    const Pdf pdf = readBack(statementDocument(s.l.conn, hartley, QDate(2026, 12, 1)));
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    // The invoice row plus 60 payment rows run onto exactly two pages.
    QCOMPARE(pdf.pages.size(), 2);
    int rows = 0;
    for (int p = 0; p < pdf.pages.size(); ++p) {
        const QStringList text = linesOf(pdf.pages[p]);
        // The columns' titles head every page the table runs on.
        QVERIFY2(Pdf::lineWith(text, {"Date", "Description", "Charges", "Credits", "Balance"}) >= 0,
                 qPrintable(pdf.pages[p]));
        QVERIFY(Pdf::lineWith(text, {QStringLiteral("Page %1 of 2").arg(p + 1)}) >= 0);
        for (const QString& line : text)
            rows += line.contains("Payment no.") ? 1 : 0;
    }
    // Not a row lost or printed twice at the page break; 855.00 less 60 x 10.00.
    QCOMPARE(rows, payments);
    const QStringList last = linesOf(pdf.pages[1]);
    // The last payment is dated 2 Sep plus 59 days, which is 31 Oct, and leaves 855 − 600 = 255.
    const int final =
        Pdf::lineWith(last, {day(QDate(2026, 9, 2).addDays(payments - 1)), "$10.00", "$255.00"});
    QVERIFY2(final >= 0, qPrintable(pdf.pages[1]));
    QVERIFY(Pdf::lineWith(last, {"Closing balance", "$255.00"}, final + 1) >= 0);
}

void TstAccountPrint::reminderLettersOnePageSetEach()
{
    // Level 3 in the office's own words, without the list (it follows the
    // text); level 2 in the default words.
    settingsStore()->setValue(QStringLiteral("Accounts/Reminder 3/Letter"),
                              QStringLiteral("FINAL for {family}: {total} by {date}."));
    TestDb db;
    School s(db);
    s.family("Young", {"Yara", "Yann"});
    const qint64 ilves = s.family("Ilves", {"Ida"});
    s.address(ilves, "Ivo", "4 Mill Lane", "Shelbyville", "IL", "62565");
    s.issue(s.autumn, kAutumnStarts);
    s.issue(s.late, QDate(2026, 10, 15));
    // Paying 450.00 against Ilves's autumn invoice settles it in full, leaving only the late
    // invoice open.
    s.l.pay(ilves, "450", QDate(2026, 9, 15), s.l.invoiceOf(ilves, s.autumn).id);
    // Autumn 76 days overdue, Late 35: Young gets level 3, Ilves level 2.
    const QDate today(2026, 12, 15);
    const ReminderSettings settings = ReminderSettings::load(*settingsStore());
    // One letter per family due a reminder. The level is chosen from the days in the loaded
    // settings.
    const QVector<ReminderLetter> run = reminderRun(s.l.conn, today, settings.days());
    QCOMPARE(run.size(), 2);

    const Pdf pdf = readBack(reminderLetters(s.l.conn, run, today));
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    // Each letter is a page of its own, Ilves first.
    QCOMPARE(pdf.pages.size(), 2);
    const QString ilvesLetter = pdf.pages[0];
    const QString youngLetter = pdf.pages[1];
    const QStringList i = linesOf(ilvesLetter);
    const QStringList y = linesOf(youngLetter);

    QVERIFY2(Pdf::lineWith(i, {"Second reminder"}) >= 0, qPrintable(ilvesLetter));
    // The guardian's name and the family name head the address, and the street and city lines
    // follow on the next two lines.
    const int to = Pdf::lineWith(i, {"Address:", "Ivo Ilves"});
    QVERIFY2(to >= 0 && Pdf::lineWith(i, {"4 Mill Lane"}) == to + 1 &&
                 Pdf::lineWith(i, {"Shelbyville, IL 62565"}) == to + 2,
             qPrintable(ilvesLetter));
    QVERIFY(Pdf::lineWith(i, {"Dear Ilves,"}) >= 0);
    QVERIFY(ilvesLetter.contains("We wrote to you recently"));
    // simplified() joins the page's lines, so the sentence is found even if the letter text wraps.
    QVERIFY2(ilvesLetter.simplified().contains("Please pay the $450.00 owed"),
             qPrintable(ilvesLetter));
    // An invoice row gives the number, the due date, the days overdue and the amount.
    QVERIFY(Pdf::lineWith(i, {"Invoice 2026-0003", day(QDate(2026, 11, 10)), "35", "$450.00"}) >=
            0);
    // The list stands where the text names it: the closing words follow it.
    const int total = Pdf::lineWith(i, {"Total overdue", "$450.00"});
    QVERIFY(total > Pdf::lineWith(i, {"Dear Ilves,"}));
    QVERIFY2(Pdf::lineWith(i, {"Yours sincerely,"}) > total, qPrintable(ilvesLetter));
    QVERIFY(!ilvesLetter.contains("{invoices}"));
    QVERIFY(!ilvesLetter.contains("Young"));
    // 2026-0001 is Ilves's paid autumn invoice, and 2026-0002 and 2026-0004 are Young's. The
    // letter lists only the family's own open invoices.
    for (const char* other : {"2026-0001", "2026-0002", "2026-0004"})
        QVERIFY2(!ilvesLetter.contains(other), other);
    QVERIFY(Pdf::lineWith(i, {"Page 1 of 1"}) >= 0);

    QVERIFY2(Pdf::lineWith(y, {"Final reminder"}) >= 0, qPrintable(youngLetter));
    // {family}, {total} and {date} are filled with the family name, the 855 + 855 owed and the
    // reminder day.
    const int final = Pdf::lineWith(y, {"FINAL for Young: $1,710.00 by " + day(today) + "."});
    const int first = Pdf::lineWith(y, {"Invoice 2026-0002", day(kAutumnDue), "76", "$855.00"});
    const int second =
        Pdf::lineWith(y, {"Invoice 2026-0004", day(QDate(2026, 11, 10)), "35", "$855.00"});
    // The office's text comes first, then the invoices, oldest due first.
    QVERIFY2(final >= 0 && first > final && second > first, qPrintable(youngLetter));
    QVERIFY(Pdf::lineWith(y, {"Total overdue", "$1,710.00"}) > second);
    QVERIFY(!youngLetter.contains("Ilves"));
    // Young has no address set, so the letter prints no address block.
    QVERIFY(!youngLetter.contains("Address:"));
    QVERIFY(Pdf::lineWith(y, {"Page 1 of 1"}) >= 0);
}

void TstAccountPrint::arrearsLongestOverdueFirst()
{
    TestDb db;
    School s(db);
    const qint64 abbot = s.family("Abbot", {"Ada"});
    s.family("Abel", {"Abe"});
    const qint64 ilves = s.family("Ilves", {"Ida"});
    s.family("Young", {"Yara", "Yann"});
    s.issue(s.autumn, kAutumnStarts);
    s.issue(s.late, QDate(2026, 10, 15));
    // Abbot's 900.00 covers both 450.00 invoices, so Abbot owes nothing and must not be listed.
    s.l.pay(abbot, "900", QDate(2026, 11, 1));
    s.l.pay(ilves, "450", QDate(2026, 9, 15), s.l.invoiceOf(ilves, s.autumn).id);
    const QDate today(2026, 12, 15);

    const Pdf pdf = readBack(arrearsReport(s.l.conn, today));
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    const QStringList text = linesOf(pdf.pages.first());
    // Young and Abel are as long overdue: the one owing more comes first.
    const int header =
        Pdf::lineWith(text, {"Family", "Balance", "Oldest Due", "Days Overdue", "Last Payment"});
    // Young owes 855 × 2 = 1,710.00 and Abel owes 450 × 2 = 900.00, both 76 days overdue. Ilves
    // owes only the late 450.00, 35 days overdue, and shows its last payment date.
    const int young = Pdf::lineWith(text, {"Young", "$1,710.00", day(kAutumnDue), "76"});
    const int abel = Pdf::lineWith(text, {"Abel", "$900.00", day(kAutumnDue), "76"});
    const int ilvesRow = Pdf::lineWith(
        text, {"Ilves", "$450.00", day(QDate(2026, 11, 10)), "35", day(QDate(2026, 9, 15))});
    QVERIFY2(header >= 0 && young > header && abel > young && ilvesRow > abel,
             qPrintable(pdf.all()));
    // 1,710 + 900 + 450 = 3,060.00.
    QVERIFY(Pdf::lineWith(text, {"Total owed", "$3,060.00"}) > ilvesRow);
    QVERIFY2(!pdf.all().contains("Abbot"), qPrintable(pdf.all()));

    // In the order of the arrears export.
    const Sheet sheet = arrearsSheet(s.l.conn, today);
    QCOMPARE(sheet.rows.size(), 3);
    const int rows[] = {young, abel, ilvesRow};
    for (int r = 0; r < 3; ++r)
        QVERIFY(text[rows[r]].startsWith(sheet.rows[r][0].toString()));
}

void TstAccountPrint::reminderSettingsChecked_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("third");
    QTest::addColumn<QString>("problem"); // a part of the message; empty: none

    // Days must rise strictly from one level to the next; a first level of 0, on the due date
    // itself, is allowed.
    QTest::newRow("rising") << 14 << 30 << 60 << QString();
    QTest::newRow("on the due date") << 0 << 7 << 14 << QString();
    QTest::newRow("second as the first")
        << 30 << 30 << 60 << "Reminder 2 must come later than reminder 1";
    QTest::newRow("third before the second")
        << 14 << 60 << 30 << "Reminder 3 must come later than reminder 2";
    QTest::newRow("before the due date") << -1 << 30 << 60 << "before the due date";
}

void TstAccountPrint::reminderSettingsChecked()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, third);
    QFETCH(QString, problem);

    ReminderSettings settings = ReminderSettings::defaults();
    settings.levels[0].days = first;
    settings.levels[1].days = second;
    settings.levels[2].days = third;
    // A message is given exactly when the row expects one.
    QCOMPARE(settings.problem().isEmpty(), problem.isEmpty());
    QVERIFY2(settings.problem().contains(problem), qPrintable(settings.problem()));

    // What the settings pass, a reminder run takes; what they refuse, it refuses.
    // One empty register serves every row: it is only read.
    if (!m_empty)
        m_empty = std::make_unique<TestDb>();
    bool refused = false;
    try {
        // The run is given the days alone, so it checks them itself.
        reminderRun(*m_empty->conn(), QDate(2026, 12, 15), settings.days());
    } catch (const AppError&) {
        refused = true;
    }
    QCOMPARE(refused, !problem.isEmpty());
    // check() throws AppError exactly when problem() gives a message.
    if (problem.isEmpty())
        settings.check();
    else
        QVERIFY_THROWS_EXCEPTION(AppError, settings.check());
}

void TstAccountPrint::reminderSettingsReadAndWritten()
{
    const auto store = settingsStore();
    // Nothing set: 14, 30 and 60 days, each with a letter naming the family,
    // the total and the list.
    const ReminderSettings defaults = ReminderSettings::load(*store);
    // With nothing stored, the days are the defaults 14, 30 and 60.
    QCOMPARE(defaults.days(), (ReminderDays{14, 30, 60}));
    for (const ReminderLevel& level : defaults.levels)
        for (const char* placeholder : {"{family}", "{total}", "{invoices}"})
            QVERIFY2(level.letter.contains(placeholder), qPrintable(level.letter));
    // The levels' default letters differ at least between the first level and the third.
    QVERIFY(defaults.levels[0].letter != defaults.levels[2].letter);

    ReminderSettings mine = defaults;
    // Replaces both the days and the letter of the second level.
    mine.levels[1] = {21, QStringLiteral("Second, for {family}")};
    mine.levels[2].days = 45;
    mine.save(*store);
    store->sync();
    // Stored keys count levels from 1 while levels[] counts from 0, so levels[1] is "Reminder 2".
    QCOMPARE(store->value("Accounts/Reminder 2/Days").toInt(), 21);
    QCOMPARE(store->value("Accounts/Reminder 2/Letter").toString(),
             QStringLiteral("Second, for {family}"));
    // Days that are not a number fall back to the default.
    store->setValue("Accounts/Reminder 1/Days", "soon");
    const ReminderSettings back = ReminderSettings::load(*store);
    // The unreadable first level falls back to 14, while the saved 21 and 45 are read back.
    QCOMPARE(back.days(), (ReminderDays{14, 21, 45}));
    QCOMPARE(back.levels[1].letter, QStringLiteral("Second, for {family}"));
    QCOMPARE(back.levels[0].letter, defaults.levels[0].letter);
}

void TstAccountPrint::amountsFollowTheCurrencySetting()
{
    // An office that bills in whole euros.
    const auto store = settingsStore();
    store->setValue(QStringLiteral("Accounts/Currency Symbol"), QStringLiteral("€"));
    // With 0 decimals, amounts print as whole numbers. init resets both values afterwards.
    store->setValue(QStringLiteral("Accounts/Decimals"), 0);
    // Written out before the documents are built, so that they read the euro settings.
    store->sync();
    TestDb db;
    School s(db);
    const qint64 hartley = s.family("Hartley", {"Anna", "Ben"});
    s.issue(s.autumn, kAutumnStarts);

    const Pdf pdf = readBack(invoiceDocument(s.l.conn, s.l.invoiceOf(hartley, s.autumn).id));
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    const QStringList text = linesOf(pdf.pages.first());
    QVERIFY2(Pdf::lineWith(text, {"Tuition", "€450", "€450"}) >= 0, qPrintable(pdf.all()));
    QVERIFY(Pdf::lineWith(text, {"Sibling discount", "-€45"}) >= 0);
    QVERIFY(Pdf::lineWith(text, {"Total", "€855"}) >= 0);
    QVERIFY(!pdf.all().contains("$"));
    // No dollar sign and no two-decimal amount may remain anywhere in the text.
    QVERIFY(!pdf.all().contains("855.00"));
}

void TstAccountPrint::missingRecordsRefused()
{
    TestDb db;
    School s(db);
    // No record 999 exists in a fresh register. Each document refuses a missing record with
    // AppError instead of printing an empty page.
    QVERIFY_THROWS_EXCEPTION(AppError, invoiceDocument(s.l.conn, 999));
    QVERIFY_THROWS_EXCEPTION(AppError, receiptDocument(s.l.conn, 999));
    QVERIFY_THROWS_EXCEPTION(AppError, statementDocument(s.l.conn, 999, QDate(2026, 12, 1)));
}

void TstAccountPrint::nothingToListSaysSo()
{
    TestDb db;
    School s(db);
    const qint64 abbot = s.family("Abbot", {"Ada"});
    s.issue(s.autumn, kAutumnStarts);
    // One child, so 450.00 settles the only invoice and nothing is overdue.
    s.l.pay(abbot, "450", QDate(2026, 9, 5));
    const QDate today(2026, 12, 15);

    // An empty run still gives one page, which states that no reminder is due on that day.
    const Pdf letters = readBack(reminderLetters(s.l.conn, {}, today));
    QCOMPARE(letters.pages.size(), 1);
    QVERIFY2(letters.all().contains("No family is due a reminder on " + day(today) + "."),
             qPrintable(letters.all()));
    const Pdf arrears = readBack(arrearsReport(s.l.conn, today));
    QCOMPARE(arrears.pages.size(), 1);
    QVERIFY2(arrears.all().contains("No family owes anything."), qPrintable(arrears.all()));
    QVERIFY(!arrears.all().contains("Abbot"));
}

QTEST_MAIN(TstAccountPrint)
#include "tst_accountprint.moc"

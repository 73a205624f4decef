// The accounts' lists from the command line (--export arrears|invoices|
// payments), read back from the files they wrote.
#include "commandrun.h"
#include "connection.h"
#include "csvreader.h"
#include "invoicing.h"
#include "moddatabase.h"
#include "payers.h"
#include "payments.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;
using namespace corvane::accounts;

namespace {

// A register in a data folder of its own, with three families: one paid
// up, one part-paid long overdue, one not paid at all and overdue less.
struct Office {
    QTemporaryDir appData;
    QTemporaryDir out;
    Office()
    {
        qputenv("CORVANE_APPDATA", appData.path().toUtf8());
        qputenv("CORVANE_SETTINGS_FILE", (appData.path() + "/settings.ini").toUtf8());
        // The day is fixed at 1 March 2026. From there, Bell's invoice, due 10 January, is 50 days
        // overdue, and Cobb's, due 20 February, is 9 days overdue.
        qputenv("CORVANE_TODAY", "2026-03-01");
        // createDatabaseFile writes db() inside folder(), so that folder has to exist first.
        QDir().mkpath(folder());
        createDatabaseFile(db());
    }
    ~Office()
    {
        // Cached rows are released before the shared DbConnection is reset. The variables are then
        // unset, so that each Office (mistakes makes one per data row) starts without the previous
        // one's paths and day.
        releaseCachedRows();
        DbConnection.reset();
        qunsetenv("CORVANE_APPDATA");
        qunsetenv("CORVANE_SETTINGS_FILE");
        qunsetenv("CORVANE_TODAY");
    }
    QString folder() const { return appData.path() + "/Brevant/Corvane"; }
    QString db() const { return folder() + "/Database.mdb"; }
    QString file(const QString& name) const { return out.filePath(name); }
};

// Reads a written CSV back through CsvReader, which takes the file over. The header goes to
// *header, and each later record's fields become one row. A file that will not open gives an empty
// list and leaves *header as it was.
QList<QStringList> readBack(const QString& path, QStringList* header)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return {};
    CsvReader reader(std::move(file));
    *header = reader.header();
    QList<QStringList> rows;
    CsvRecord record;
    while (reader.next(record))
        rows << record.fields;
    return rows;
}

} // namespace

class TstAccountsExport : public QObject {
    Q_OBJECT
private slots:
    void listsReadBack();
    void mistakes_data();
    void mistakes();
};

void TstAccountsExport::listsReadBack()
{
    Office office;
    // Filled through the accounts' own calls, on the register's file.
    auto conn = Connection::open(office.db());
    // Each term is built in a lambda that is called at once, so its saved id can be kept const.
    const qint64 early = [&] {
        Term t;
        t.name = "Winter";
        t.starts = QDate(2026, 1, 1);
        t.ends = QDate(2026, 1, 31);
        t.due = QDate(2026, 1, 10);
        return saveTerm(*conn, t);
    }();
    const qint64 late = [&] {
        Term t;
        t.name = "February";
        t.starts = QDate(2026, 2, 1);
        t.ends = QDate(2026, 2, 28);
        t.due = QDate(2026, 2, 20);
        return saveTerm(*conn, t);
    }();
    FeeItem fee;
    fee.name = "Tuition";
    // 41500 cents is 415.00, charged only to level One.
    fee.amount = Money{41500};
    fee.levels = {"One"};
    saveFeeItem(*conn, fee);
    // Makes a student and a guardian under the same name, a family on that guardian, and bills the
    // student to it. It returns the family's payer id.
    auto family = [&](const QString& name, const QString& level) {
        conn->exec("INSERT INTO Students ([First Name], [Level]) VALUES (?, ?)", {name, level});
        const qint64 kid = conn->lastInsertRowId();
        conn->exec("INSERT INTO Guardians ([Last Name]) VALUES (?)", {name});
        const qint64 payerId = createFamily(*conn, {conn->lastInsertRowId()}, name);
        setPayer(*conn, kid, payerId);
        return payerId;
    };
    const qint64 paidUp = family("Ames", "One");
    const qint64 partPaid = family("Bell", "One");
    // Winter is issued before Cobb exists, so only Ames and Bell get its invoice.
    issueTerm(*conn, early, QDate(2026, 1, 2));
    const qint64 lateComer = family("Cobb", "One");
    // Ames and Bell move to level Two, which has no fee, so Cobb alone is billed for February.
    // That makes three invoices in all.
    conn->exec("UPDATE Students SET Level = 'Two' WHERE [First Name] IN ('Ames', 'Bell')");
    issueTerm(*conn, late, QDate(2026, 2, 2));
    PaymentInput p;
    p.date = QDate(2026, 1, 20);
    p.method = "Cash";
    p.payer = paidUp;
    p.amount = Money{41500};
    // Ames pays 415.00 in full and Bell pays 100.00 of it. Cobb's 50.00 is recorded and then
    // reversed on 25 February.
    recordPayment(*conn, p);
    p.payer = partPaid;
    p.amount = Money{10000};
    p.reference = "Receipt 7";
    recordPayment(*conn, p);
    p.payer = lateComer;
    p.amount = Money{5000};
    p.reference = "Cheque 12";
    const qint64 bounced = recordPayment(*conn, p);
    reversePayment(*conn, bounced, QDate(2026, 2, 25));
    // The test's own connection is closed before the command line runs on the same file.
    conn.reset();

    // Both endings must export without errors, exit with 0, and leave a file with content.
    for (const char* name : {"arrears.csv", "arrears.xlsx"}) {
        const Run run = command({"--export", "arrears", office.file(name)});
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.code, 0);
        QVERIFY(QFileInfo(office.file(name)).size() > 0);
    }
    // No file ending in .part is left beside the exports.
    QCOMPARE(QDir(office.out.path()).entryList({"*.part"}, QDir::Files), QStringList());
    QStringList header;
    const QList<QStringList> arrears = readBack(office.file("arrears.csv"), &header);
    QCOMPARE(header,
             QStringList({"Family", "Balance", "Oldest Due", "Days Overdue", "Last Payment"}));
    // Bell: 415.00 less 100.00, due 10 January, 50 days before 1 March; Cobb:
    // 415.00 (the payment reversed), due 20 February, and no payment standing.
    QCOMPARE(arrears.size(), 2);
    // Ames owes nothing and so has no row in the arrears.
    QCOMPARE(arrears[0], QStringList({"Bell", "315.00", "2026-01-10", "50", "2026-01-20"}));
    QCOMPARE(arrears[1], QStringList({"Cobb", "415.00", "2026-02-20", "9", ""}));

    QVERIFY(command({"--export", "invoices", office.file("invoices.csv")}).code == 0);
    const QList<QStringList> invoices = readBack(office.file("invoices.csv"), &header);
    QCOMPARE(header.first(), QString("Number"));
    QCOMPARE(invoices.size(), 3);
    // Columns 1 and 2 of the first row are skipped. The rest show Ames's Winter invoice as paid in
    // full, with nothing left owing.
    QCOMPARE(
        invoices[0].mid(0, 1) + invoices[0].mid(3),
        QStringList({"2026-0001", "Ames", "Winter", "Paid", "415.00", "415.00", "0.00", "0.00"}));
    QCOMPARE(invoices[1].mid(5), QStringList({"Part-paid", "415.00", "100.00", "0.00", "315.00"}));
    // Numbers run on across terms, so Cobb's February invoice comes third.
    QCOMPARE(invoices[2][0], QString("2026-0003"));

    QVERIFY(command({"--export", "payments", office.file("payments.csv")}).code == 0);
    const QList<QStringList> payments = readBack(office.file("payments.csv"), &header);
    // Three payments plus the reversal, which is a row of its own rather than a removal.
    QCOMPARE(payments.size(), 4);
    // The reversal's row from its second column on: dated 25 February, minus 50.00, with the
    // bounced payment's method and reference. Its last field is the first field of that payment's
    // row.
    QCOMPARE(payments[3].mid(1),
             QStringList({"2026-02-25", "Cobb", "-50.00", "Cash", "Cheque 12", payments[2][0]}));
}

void TstAccountsExport::mistakes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no search in a list of the accounts")
        << QStringList{"--export", "arrears", "a.csv", "--search", "x"}
        << "corvane: the arrears list has no search\n";
    QTest::newRow("unknown ending") << QStringList{"--export", "payments", "a.ods"}
                                    << "corvane: the file must end in .xlsx or .csv: a.ods\n";
}

void TstAccountsExport::mistakes()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Office office;
    const Run run = command(args);
    // A mistake in the arguments exits with code 2. The message comes first, followed by the usage
    // text.
    QCOMPARE(run.code, 2);
    QVERIFY2(run.errors.startsWith(message), qPrintable(run.errors));
    QVERIFY(run.errors.contains("usage: corvane"));
}

QTEST_MAIN(TstAccountsExport)
#include "tst_accountsexport.moc"

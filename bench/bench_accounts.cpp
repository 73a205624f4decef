// bench_accounts: the fees and family accounts on a large register. It
// prints figures; it never passes or fails.
//
//   bench_accounts [--students N] [--families F] [--payments P] [--repeat R] [--seed S]
//
// It generates N students (default 100,000) into a temporary database and
// bills them in F families (default 60,000: the first F students each head
// a family, the rest join one as a younger sibling). The schedule has a
// tuition fee per term, a monthly lunch fee for two levels, an enrolment fee
// charged once and a sibling rule. It times a term's dry run and its issue
// (one transaction), P payments (default 5,000, each its own transaction),
// one family's balance, every family's balance (what the Accounts window
// reads) and the arrears export to .xlsx and .csv. Repeated steps print the
// median of R runs.
#include "accountsample.h"
#include "accountsheets.h"
#include "benchutil.h"
#include "connection.h"
#include "invoicing.h"
#include "moddatabase.h"
#include "payments.h"
#include "progress.h"
#include "sampledata.h"
#include "schedule.h"
#include "sheetfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

using namespace corvane;
using namespace corvane::accounts;
using namespace corvane::bench;

namespace {

void line(const char* what, const Timing& t)
{
    std::printf("  %-44s %8.1f %8.1f\n", what, t.wall, t.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options(argc, argv,
                          {{"--students", "100000"},
                           {"--families", "60000"},
                           {"--payments", "5000"},
                           {"--repeat", "200"},
                           {"--seed", "1"}},
                          "bench_accounts [--students N] [--families F] [--payments P] "
                          "[--repeat R] [--seed S]");
    if (!options.ok())
        return 2;
    const int students = int(options.number("--students"));
    const int families = int(std::min<long long>(options.number("--families"), students));
    const int payments = int(options.number("--payments", 0));
    const int repeat = int(options.number("--repeat"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Database.mdb"));
    createDatabaseFile(path);
    fillSampleData(path, students, std::uint32_t(options.number("--seed")));
    auto conn = Connection::open(path);

    addSampleFamilies(*conn, students, families);
    QStringList levels;
    Statement st(*conn, QStringLiteral("SELECT DISTINCT \"Level\" FROM \"Students\" WHERE "
                                       "\"Level\" IS NOT NULL ORDER BY 1 LIMIT 2"));
    while (st.step())
        levels << st.column(0).toString();
    FeeItem tuition{0, QStringLiteral("Tuition"), Money{41550}, {}, Frequency::PerTerm};
    FeeItem lunch{0, QStringLiteral("Lunch"), Money{415}, levels, Frequency::PerMonth};
    FeeItem enrolment{0, QStringLiteral("Enrolment"), Money{2500}, {}, Frequency::Once};
    for (const FeeItem& f : {tuition, lunch, enrolment})
        saveFeeItem(*conn, f);
    Discount sibling;
    sibling.second = 1000;
    sibling.thirdOn = 2000;
    saveDiscount(*conn, sibling);
    const qint64 term = saveTerm(*conn, Term{0, QStringLiteral("Autumn"), QDate(2026, 9, 1),
                                             QDate(2026, 12, 18), QDate(2026, 9, 15)});
    const QDate today(2026, 11, 1);

    std::printf("bench_accounts: %d students in %d families (figures in ms: wall, CPU)\n", students,
                families);
    InvoiceRun run;
    const Timing dry = timed([&] { run = dryRun(*conn, term); });
    line("term's dry run", dry);
    QVector<IssuedInvoice> issued;
    const Timing issue = timed([&] { issued = issueTerm(*conn, term, QDate(2026, 8, 25), &run); });
    line("term's issue (one transaction)", issue);
    std::printf("  %-44s %8.1f\n", "dry run + issue", dry.wall + issue.wall);
    std::printf(
        "  (%lld invoices, %lld lines, %lld left out, total %s)\n", qint64(issued.size()),
        conn->scalar(QStringLiteral("SELECT count(*) FROM \"Account Invoice Lines\"")).toLongLong(),
        qint64(run.leftOut.size()), qPrintable(decimalText(run.total)));

    std::mt19937 rnd(std::uint32_t(options.number("--seed")));
    TimingSeries paying;
    for (int i = 0; i < payments && !issued.isEmpty(); ++i) {
        const IssuedInvoice& inv = issued[int(rnd() % std::uint32_t(issued.size()))];
        PaymentInput p{inv.payer, today, Money{inv.total.cents / 2 + 1}, QStringLiteral("Cash"),
                       QString(), 0};
        try {
            paying.add(timed([&] { recordPayment(*conn, p); }));
        } catch (const AppError&) {
            // Paid up already by an earlier draw.
        }
    }
    paying.print(QStringLiteral("one payment (median)"));

    TimingSeries one;
    for (int i = 0; i < repeat; ++i) {
        const qint64 payer = 1 + qint64(rnd() % std::uint32_t(families));
        one.add(timed([&] { balanceOf(*conn, payer, today); }));
    }
    one.print(QStringLiteral("one family's balance (median)"));
    QVector<FamilyBalance> all;
    line("every family's balance", timed([&] { all = balances(*conn, today); }));
    for (const char* ending : {"xlsx", "csv"}) {
        const QString file = dir.filePath(QStringLiteral("arrears.") + QLatin1String(ending));
        const Timing t =
            timed([&] { writeSheetFile(arrearsSheet(*conn, today), file, noProgress()); });
        line(qPrintable(QStringLiteral("arrears export, .%1 (%2 kB)")
                            .arg(QLatin1String(ending))
                            .arg(QFileInfo(file).size() / 1024)),
             t);
    }
    return 0;
}

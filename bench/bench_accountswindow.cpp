// bench_accountswindow: the Accounts window on a large register. It prints
// figures; it never passes or fails.
//
//   bench_accountswindow [--students N] [--families F] [--payments P] [--repeat R] [--seed S]
//
// It generates N students (default 100,000) in F families (default 60,000),
// billed as bench_accounts bills them: a term's invoices issued, and P
// payments (default 5,000) so that last payments differ. It times the
// window's opening, from reading every family's balance to its first
// paint, then a sort by balance, by name and a search typed into its box.
// Repeated steps print the median of R runs. Run offscreen unless a
// display is named.
#include "accountsample.h"
#include "balancesmodel.h"
#include "benchutil.h"
#include "connection.h"
#include "environment.h"
#include "frmaccounts.h"
#include "invoicing.h"
#include "moddatabase.h"
#include "payments.h"
#include "sampledata.h"
#include "schedule.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

using namespace corvane;
using namespace corvane::accounts;
using namespace corvane::bench;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options(argc, argv,
                          {{"--students", "100000"},
                           {"--families", "60000"},
                           {"--payments", "5000"},
                           {"--repeat", "5"},
                           {"--seed", "1"}},
                          "bench_accountswindow [--students N] [--families F] [--payments P] "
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
    saveFeeItem(*conn, FeeItem{0, QStringLiteral("Tuition"), Money{41550}, {}, Frequency::PerTerm});
    Discount sibling;
    sibling.second = 1000;
    sibling.thirdOn = 2000;
    saveDiscount(*conn, sibling);
    const qint64 term = saveTerm(*conn, Term{0, QStringLiteral("Autumn"), QDate(2026, 9, 1),
                                             QDate(2026, 12, 18), QDate(2026, 9, 15)});
    const QVector<IssuedInvoice> issued = issueTerm(*conn, term, QDate(2026, 8, 25));
    std::mt19937 rnd(std::uint32_t(options.number("--seed")));
    for (int i = 0; i < payments && !issued.isEmpty(); ++i) {
        const IssuedInvoice& inv = issued[int(rnd() % std::uint32_t(issued.size()))];
        PaymentInput p{inv.payer,
                       QDate(2026, 9, 1).addDays(int(rnd() % 60)),
                       Money{inv.total.cents / 2 + 1},
                       QStringLiteral("Cash"),
                       QString(),
                       0};
        try {
            recordPayment(*conn, p);
        } catch (const AppError&) {
            // Paid up already by an earlier draw.
        }
    }
    env::setToday([] { return QDate(2026, 11, 1); });

    std::printf("bench_accountswindow: %d students in %d families, %lld invoices (figures in ms: "
                "wall, CPU)\n",
                students, families, qint64(issued.size()));
    TimingSeries reading, opening, byBalance, byName, search;
    for (int r = 0; r < repeat; ++r) {
        reading.add(timed([&] { balances(*conn, env::today()); }));
        std::unique_ptr<accountwindows::frmAccounts> window;
        opening.add(timed([&] {
            window = std::make_unique<accountwindows::frmAccounts>(conn);
            window->show();
            QApplication::processEvents();
        }));
        byBalance.add(timed([&] {
            window->List->sortByColumn(accountwindows::BalancesModel::Balance, Qt::DescendingOrder);
            QApplication::processEvents();
        }));
        byName.add(timed([&] {
            window->List->sortByColumn(accountwindows::BalancesModel::Family, Qt::DescendingOrder);
            QApplication::processEvents();
        }));
        search.add(timed([&] {
            window->SearchBox->setText(QStringLiteral("family 123"));
            window->SearchBox_Search();
            QApplication::processEvents();
        }));
    }
    reading.print(QStringLiteral("every family's balance, read (median)"));
    opening.print(QStringLiteral("Accounts window open, to first paint (median)"));
    byBalance.print(QStringLiteral("sorted by balance (median)"));
    byName.print(QStringLiteral("sorted by name (median)"));
    search.print(QStringLiteral("narrowed by a search (median)"));
    return 0;
}

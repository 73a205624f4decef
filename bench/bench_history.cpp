// bench_history: what the history of changes costs a save of one student, on
// the file and on a PostgreSQL server (a throw-away cluster on this machine,
// as the tests make), and how long one keystroke of search as you type takes
// against the same 24 LIKE terms in the sqlite3 shell. It prints figures; it
// never passes or fails.
//
//   bench_history [--students N] [--seed S] [--repeat R] [--sqlite3 PROGRAM]
//                 [--no-server]
#include "benchutil.h"
#include "connection.h"
#include "history.h"
#include "keptsearchtext.h"
#include "moddatabase.h"
#include "recordset.h"
#include "registertransfer.h"
#include "sampledata.h"
#include "searchfilter.h"
#ifdef CORVANE_BENCH_SERVER
#include "testserver.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace corvane;
using namespace corvane::bench;

namespace {

// The shell's wall time for one statement on `file`, its start included (as
// a person running it would wait for it); -1 when it fails or is missing.
double shellMs(const QString& program, const QString& file, const QString& sql)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    const auto wall = Clock::now();
    p.start(program, {QStringLiteral("-batch"), file, sql});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
}

QString likeQuery(const QString& text)
{
    QStringList terms;
    for (const QString& column : searchColumns())
        terms << quoteIdentifier(column) + QStringLiteral(" LIKE '%") + text + QStringLiteral("%'");
    return QStringLiteral("SELECT count(*) FROM \"Students Extended\" WHERE ") +
           terms.join(QStringLiteral(" OR ")) + QLatin1Char(';');
}

// The student window's save: every field written back, one of them changed.
void saveOne(Connection& conn, qint64 id, int turn)
{
    static const QStringList fields = {QStringLiteral("Last Name"),
                                       QStringLiteral("First Name"),
                                       QStringLiteral("Student ID"),
                                       QStringLiteral("Level"),
                                       QStringLiteral("Room"),
                                       QStringLiteral("E-mail Address"),
                                       QStringLiteral("Web Page"),
                                       QStringLiteral("Home Phone"),
                                       QStringLiteral("Mobile Phone"),
                                       QStringLiteral("Address"),
                                       QStringLiteral("City"),
                                       QStringLiteral("State/Province"),
                                       QStringLiteral("ZIP/Postal Code"),
                                       QStringLiteral("Country/Region"),
                                       QStringLiteral("Notes"),
                                       QStringLiteral("Allergies")};
    QStringList sets;
    QVector<QVariant> values;
    Statement read(conn, QStringLiteral("SELECT * FROM \"Students\" WHERE \"ID\" = ?"));
    read.bindAll({id});
    read.step();
    for (int c = 0; c < read.columnCount(); ++c) {
        const QString name = read.columnName(c);
        if (!fields.contains(name))
            continue;
        sets << quoteIdentifier(name) + QStringLiteral(" = ?");
        values << (name == QLatin1String("City") ? QVariant(QStringLiteral("City %1").arg(turn))
                                                 : read.column(c));
    }
    values << id;
    conn.begin();
    conn.exec(QStringLiteral("UPDATE \"Students\" SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE \"ID\" = ?"),
              values);
    conn.commit();
}

// Saves in turns on a register with the history and on one without, so load
// falls on both alike; prints the medians and the median of the ratios.
void compareSaves(const char* engine, Connection& with, Connection& without, qint64 id, int repeat)
{
    std::vector<double> tw, tn, ratios;
    for (int i = 0; i < repeat; ++i) {
        const double x = timed([&] { saveOne(with, id, i); }).wall;
        const double y = timed([&] { saveOne(without, id, i); }).wall;
        tw.push_back(x);
        tn.push_back(y);
        ratios.push_back(x / y);
    }
    std::printf("%-7s save of one student   with history %7.2f ms   without %7.2f ms   "
                "ratio (median of pairs) %.2f\n",
                engine, median(tw), median(tn), median(ratios));
    std::printf("        history size: %lld entries\n\n", (long long)history::sizeOf(with).entries);
}

#ifdef CORVANE_BENCH_SERVER
// The same comparison on a server: the register copied into two databases,
// one of them without the history's triggers. False when no server runs.
bool compareServerSaves(const QString& withoutHistory, qint64 id, int repeat)
{
    test::TestServer cluster;
    if (!cluster.error().isEmpty()) {
        std::fprintf(stderr, "bench_history: no server: %s\n", qPrintable(cluster.error()));
        return false;
    }
    auto file = Connection::open(withoutHistory);
    ConnectionPtr with = Connection::openServer(cluster.createDatabase());
    ConnectionPtr without = Connection::openServer(cluster.createDatabase());
    const Timing copy = timed([&] { copyRegister(*file, *with); });
    copyRegister(*file, *without);
    for (const QString& table : registerTableNames())
        without->exec(QStringLiteral("DROP TRIGGER IF EXISTS ") +
                      quoteIdentifier(table + QStringLiteral(" History")) + QStringLiteral(" ON ") +
                      quoteIdentifier(table));
    with->exec(QStringLiteral("ANALYZE"));
    without->exec(QStringLiteral("ANALYZE"));
    std::printf("        (the copy to the server: %.0f ms)\n", copy.wall);
    compareSaves("server", *with, *without, id, repeat);
    return true;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int students = 100000;
    std::uint32_t seed = 1;
    int repeat = 30;
    QString shell = QStringLiteral("sqlite3");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--students"))
            students = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = std::max(3, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--sqlite3"))
            shell = args[i + 1];
    }
    const bool onServer = !args.contains(QStringLiteral("--no-server"));
    QTemporaryDir dir;
    const QString with = dir.path() + QStringLiteral("/with.mdb");
    const QString without = dir.path() + QStringLiteral("/without.mdb");
    createDatabaseFile(with);
    fillSampleData(with, students, seed);
    QFile::copy(with, without);
    {
        // The same register as it was before the history.
        auto conn = Connection::open(without);
        QStringList drops;
        Statement st(*conn, QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                           "'trigger' AND name LIKE '% History %'"));
        while (st.step())
            drops << QStringLiteral("DROP TRIGGER ") + quoteIdentifier(st.column(0).toString());
        drops << QStringLiteral("DROP TABLE \"History\"");
        conn->execScript(drops.join(QStringLiteral(";\n")) + QLatin1Char(';'));
    }
    std::printf("%d students (seed %u), %d turns each\n\n", students, seed, repeat);

    // A save, with and without the history.
    {
        auto a = Connection::open(with);
        history::identifyProgram(*a);
        auto b = Connection::open(without);
        compareSaves("file", *a, *b, students / 2, repeat);
    }
#ifdef CORVANE_BENCH_SERVER
    if (onServer && !compareServerSaves(without, students / 2, repeat))
        return 1;
#else
    if (onServer)
        std::printf("server  (not measured: built without the tests' server support)\n\n");
#endif

    // One keystroke: the list's rows are kept between keystrokes, so a keystroke
    // is the selection (reused) and the filter over the 24 columns.
    {
        auto conn = Connection::open(with);
        SelectRecords(QStringLiteral("[Students Extended]"), conn, QString(), QStringLiteral("*"),
                      3, 3, 3); // the list as it stands before the first keystroke
        // "whole": the text searched over every row (a first keystroke, or a
        // pasted text); "typed on": its last letter typed after the rest, so
        // the rows the rest matched are narrowed, as the main list does.
        shellMs(shell, with, likeQuery(QStringLiteral("warm")));
        const auto select = [&] {
            return SelectRecords(QStringLiteral("[Students Extended]"), conn, QString(),
                                 QStringLiteral("*"), 3, 3, 3);
        };
        // The first search after a load folds the 24 columns of every row
        // once and keeps them; later keystrokes read the kept text.
        {
            auto rs = select();
            const double first =
                timed([&] { rs->setFilter(composeSearchFilter(QStringLiteral("zzz"))); }).wall;
            const double again =
                timed([&] { rs->setFilter(composeSearchFilter(QStringLiteral("zzy"))); }).wall;
            std::vector<int> columns;
            for (const QString& name : searchColumns())
                columns.push_back(rs->fieldIndex(name));
            const double mb = double(rs->rows()->keptSearchText(columns).bytes()) / 1048576.0;
            std::printf("first search after a load %.1f ms (keeps the folded text, %.1f MB), the "
                        "next %.1f ms\n\n",
                        first, mb, again);
        }
        std::printf("%-10s %10s %10s %10s %8s %7s\n", "typed", "whole ms", "typed on", "sqlite3 ms",
                    "ratio", "rows");
        for (const char* typed : {"e", "em", "emi", "emil", "emile", "muller", "zzz"}) {
            const QString text = QString::fromLatin1(typed);
            std::vector<int> before;
            if (text.size() > 1) {
                auto rs = select();
                rs->setFilter(composeSearchFilter(text.chopped(1)));
                before = rs->visibleRows();
            }
            std::vector<double> whole, typedOn, theirs;
            int rows = 0;
            for (int i = 0; i < std::max(3, repeat / 6); ++i) {
                whole.push_back(timed([&] {
                                    auto rs = select();
                                    rs->setFilter(composeSearchFilter(text));
                                    rows = rs->recordCount();
                                }).wall);
                typedOn.push_back(timed([&] {
                                      auto rs = select();
                                      if (text.size() > 1)
                                          rs->setFilterWithin(composeSearchFilter(text), before);
                                      else
                                          rs->setFilter(composeSearchFilter(text));
                                  }).wall);
                theirs.push_back(shellMs(shell, with, likeQuery(text)));
            }
            const double s = median(theirs);
            std::printf("%-10s %10.1f %10.1f %10.1f %8.3f %7d\n", typed, median(whole),
                        median(typedOn), s, s > 0 ? median(typedOn) / s : -1.0, rows);
        }
    }
    return 0;
}

// bench_recordset: how long the main list takes to load and to search, against
// the sqlite3 shell on the same file. It prints figures; it never passes or fails.
//
//   bench_recordset [--students N] [--seed S] [--repeat R] [--db FILE] [--sqlite3 PROGRAM]
//
// Without --db it generates N students (default 100,000) into a temporary file and
// measures in a fresh process on that file.
#include "benchutil.h"
#include "connection.h"
#include "moddatabase.h"
#include "readingorder.h"
#include "recordset.h"
#include "sampledata.h"
#include "searchfilter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

using namespace corvane;

using namespace corvane::bench;

namespace {

// User and system time of the child processes waited for so far.
double childrenCpuMs()
{
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    auto ms = [](const timeval& tv) { return tv.tv_sec * 1e3 + tv.tv_usec / 1e3; };
    return ms(ru.ru_utime) + ms(ru.ru_stime);
}

Timing median(const std::vector<Timing>& runs)
{
    std::vector<double> wall, cpu;
    for (const Timing& t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {bench::median(wall), bench::median(cpu)};
}

// Runs the sqlite3 shell once on `file` with one statement; no timing when it
// fails or is missing. The output is discarded unless `output` asks for it.
Timing shellRun(const QString& program, const QString& file, const QString& sql,
                QByteArray* output = nullptr)
{
    if (program.isEmpty())
        return {};
    QProcess p;
    if (!output)
        p.setStandardOutputFile(QProcess::nullDevice());
    const double cpu = childrenCpuMs();
    const auto wall = Clock::now();
    p.start(program, {QStringLiteral("-batch"), file, sql});
    const bool finished = p.waitForFinished(-1);
    const Timing t{std::chrono::duration<double, std::milli>(Clock::now() - wall).count(),
                   childrenCpuMs() - cpu};
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    if (output)
        *output = p.readAllStandardOutput().trimmed();
    return t;
}

// Our step and the shell's, measured in turns so that a change in the
// machine's load falls on both alike; `ratio` is the median of the pairs' ratios.
struct Paired {
    Timing ours, shell, ratio;
};

template <typename F>
Paired paired(int repeat, F&& ourStep, const QString& program, const QString& file,
              const QString& sql, QByteArray* output = nullptr)
{
    shellRun(program, file, sql); // warm-up: page cache and the shell's binary
    std::vector<Timing> ours, shell, ratios;
    for (int i = 0; i < repeat; ++i) {
        ours.push_back(ourStep());
        shell.push_back(shellRun(program, file, sql, output));
        if (shell.back().wall > 0)
            ratios.push_back({ours.back().wall / shell.back().wall,
                              ours.back().cpu / std::max(shell.back().cpu, 0.001)});
    }
    return {median(ours), shell.back().wall < 0 ? Timing{} : median(shell),
            ratios.empty() ? Timing{} : median(ratios)};
}

// The 24 search terms as one SQL query, for the shell.
QString likeQuery(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    QStringList terms;
    for (const QString& column : searchColumns())
        terms << quoteIdentifier(column) + QStringLiteral(" LIKE '%") + escaped +
                     QStringLiteral("%'");
    return QStringLiteral("SELECT count(*) FROM \"Students Extended\" WHERE ") +
           terms.join(QStringLiteral(" OR ")) + QLatin1Char(';');
}

// The words of a text as the same query: each word in one of the 24 columns.
QString wordsQuery(const QString& text)
{
    QStringList groups;
    for (const QString& word : searchWords(text)) {
        QString escaped = word;
        escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
        QStringList terms;
        for (const QString& column : searchColumns())
            terms << quoteIdentifier(column) + QStringLiteral(" LIKE '%") + escaped +
                         QStringLiteral("%'");
        groups << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return QStringLiteral("SELECT count(*) FROM \"Students Extended\" WHERE ") +
           groups.join(QStringLiteral(" AND ")) + QLatin1Char(';');
}

// A real read every time: the rows of an unchanged large selection would
// otherwise be reused, which is what the main list wants and not what is measured.
RecordsetPtr openList(const ConnectionPtr& conn)
{
    releaseCachedRows();
    return SelectRecords(QStringLiteral("[Students Extended]"), conn, QString(),
                         QStringLiteral("*"), 3, 3, 3);
}

QString ms(double v)
{
    return v < 0 ? QStringLiteral("n/a") : QString::number(v, 'f', 1);
}

QString ratio(double r)
{
    return r < 0 ? QStringLiteral("-") : QString::number(r, 'f', 2);
}

void row(const QString& what, const Paired& p, const QString& rows)
{
    std::printf("%-36s %9s %9s %9s %9s %6s %6s  %s\n", qPrintable(what),
                qPrintable(ms(p.ours.wall)), qPrintable(ms(p.ours.cpu)),
                qPrintable(ms(p.shell.wall)), qPrintable(ms(p.shell.cpu)),
                qPrintable(ratio(p.ratio.wall)), qPrintable(ratio(p.ratio.cpu)), qPrintable(rows));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options(argc, argv,
                          {{"--students", "100000"},
                           {"--seed", "1"},
                           {"--repeat", "5"},
                           {"--db", ""},
                           {"--sqlite3", "sqlite3"}},
                          "bench_recordset [--students N] [--seed S] [--repeat R] [--db FILE] "
                          "[--sqlite3 PROGRAM]");
    if (!options.ok())
        return 2;
    int students = int(options.number("--students", 0));
    const auto seed = std::uint32_t(options.text("--seed").toUInt());
    const int repeat = int(options.number("--repeat"));
    QString dbPath = options.text("--db");
    const QString shell = options.text("--sqlite3");

    QTemporaryDir dir;
    if (dbPath.isEmpty()) {
        dbPath = dir.path() + QStringLiteral("/bench.mdb");
        SampleDataCounts n;
        const Timing made = timed([&] {
            createDatabaseFile(dbPath);
            n = fillSampleData(dbPath, students, seed);
        });
        std::printf("generated %lld students, %lld guardians, %lld links, %lld attendance and "
                    "%lld financial entries (seed %u) in %.0f ms\n",
                    (long long)n.students, (long long)n.guardians, (long long)n.links,
                    (long long)n.attendance, (long long)n.financial, seed, made.wall);
        std::fflush(stdout);
        // Measure in a fresh process, as the program starts: the generator's
        // freed heap would otherwise slow the loads measured after it.
        QProcess measure;
        measure.setProcessChannelMode(QProcess::ForwardedChannels);
        measure.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--db"), dbPath, QStringLiteral("--repeat"),
                       QString::number(repeat), QStringLiteral("--sqlite3"), shell});
        measure.waitForFinished(-1);
        return measure.exitStatus() == QProcess::NormalExit ? measure.exitCode() : 1;
    }
    const QString shellProgram = QStandardPaths::findExecutable(shell).isEmpty()
                                     ? QString()
                                     : QStandardPaths::findExecutable(shell);

    ConnectionPtr conn = Connection::open(dbPath);
    const long long rows =
        conn->scalar(QStringLiteral("SELECT count(*) FROM \"Students\"")).toLongLong();

    // (c) memory, over the first load from a reset peak. That load also warms
    // the page cache and the heap, as the shell's warm-up run does for it.
    const long long rssBefore = statusKb("VmRSS");
    const long long hwmBefore = statusKb("VmHWM");
    const bool peakReset = resetPeak();
    RecordsetPtr rs;
    rusage usageBefore{}, usageAfter{};
    getrusage(RUSAGE_SELF, &usageBefore);
    const Timing firstLoad = timed([&] { rs = openList(conn); });
    getrusage(RUSAGE_SELF, &usageAfter);
    const double firstLoadSystemMs =
        (usageAfter.ru_stime.tv_sec - usageBefore.ru_stime.tv_sec) * 1e3 +
        (usageAfter.ru_stime.tv_usec - usageBefore.ru_stime.tv_usec) / 1e3;
    const long firstLoadFaults = usageAfter.ru_minflt - usageBefore.ru_minflt;
    const long long rssAfter = statusKb("VmRSS");
    const long long hwmAfter = statusKb("VmHWM");

    // (a) load time, against the shell printing the same query to /dev/null.
    // Each record set is dropped before the next load.
    std::vector<Timing> frees;
    const Paired load = paired(
        repeat,
        [&] {
            frees.push_back(timed([&] {
                rs.reset();
                releaseCachedRows();
            }));
            return timed([&] { rs = openList(conn); });
        },
        shellProgram, dbPath, QStringLiteral("SELECT * FROM \"Students Extended\";"));

    // Of the load: taking the view's order again by collation (sort keys and a
    // stable sort), on a copy of the rows put back into about the order SQLite
    // gives them (letter case folded, accented letters after z).
    std::vector<Timing> orderings;
    const OrderTerms viewOrder =
        readingOrderTerms(*conn, QStringLiteral("SELECT * FROM [Students Extended]"),
                          QStringLiteral("Students Extended"));
    for (int i = 0; i < repeat; ++i) {
        RecordsetRows copy;
        copy.columns = rs->rows()->columns;
        copy.kinds = rs->rows()->kinds;
        copy.rows = rs->rows()->rows;
        const int fileAs = copy.columnIndex(QStringLiteral("File As"));
        std::stable_sort(copy.rows.begin(), copy.rows.end(), [&](const auto& a, const auto& b) {
            return a.values[fileAs].toString().compare(b.values[fileAs].toString(),
                                                       Qt::CaseInsensitive) < 0;
        });
        orderings.push_back(timed([&] { sortRowsByCollation(copy, viewOrder); }));
    }
    const Timing ordering = median(orderings);

    // (b) the 24-column search filter, against the same 24 LIKE terms in SQL.
    struct Search {
        Search(QString t, QString l) : text(std::move(t)), label(std::move(l)) {}
        QString text, label;
        Paired timing;
        int found = 0;
        QByteArray shellFound;
    };
    std::vector<Search> searches = {
        {QStringLiteral("smith"), QStringLiteral("search \"smith\"")},
        {QStringLiteral("qxzvj"), QStringLiteral("search \"qxzvj\" (no row has it)")},
        {QStringLiteral("2012"), QStringLiteral("search \"2012\" (a birth year)")},
    };
    for (Search& s : searches) {
        const QString filter = composeSearchFilter(s.text);
        s.timing = paired(
            repeat, [&] { return timed([&] { rs->setFilter(filter); }); }, shellProgram, dbPath,
            likeQuery(s.text), &s.shellFound);
        s.found = rs->recordCount();
    }
    rs->setFilter(QString());

    // (b') search as you type: every word in one of the 24 columns, against
    // the same words in SQL. "whole": the text over every row; a keystroke:
    // the text's last letter typed after the rest, narrowing the rows the
    // rest found where the main list does.
    struct Keystroke {
        QString typed;
        Paired timing;
        int found = 0;
        QByteArray shellFound;
        bool narrowed = false;
    };
    struct Typing {
        QString text;
        bool everyKeystroke;
        Paired whole;
        int found = 0;
        QByteArray shellFound;
        std::vector<Keystroke> keystrokes;
    };
    std::vector<Typing> typings = {
        {QStringLiteral("Jürgen Harris"), true, {}, 0, {}, {}},
        {QStringLiteral("harris grade 3"), true, {}, 0, {}, {}},
        {QStringLiteral("maple street springfield"), false, {}, 0, {}, {}}};
    for (Typing& t : typings) {
        const QString filter = composeWordsFilter(t.text);
        t.whole = paired(
            repeat, [&] { return timed([&] { rs->setFilter(filter); }); }, shellProgram, dbPath,
            wordsQuery(t.text), &t.shellFound);
        t.found = rs->recordCount();
        const int first = t.everyKeystroke ? 1 : int(t.text.size());
        for (int n = first; n <= t.text.size(); ++n) {
            Keystroke k;
            k.typed = t.text.left(n);
            const QString before = t.text.left(n - 1);
            const QString beforeFilter =
                searchWords(before).isEmpty() ? QString() : composeWordsFilter(before);
            const QString nowFilter = composeWordsFilter(k.typed);
            k.narrowed = searchNarrows(beforeFilter, before, nowFilter, k.typed);
            k.timing = paired(
                repeat,
                [&] {
                    rs->setFilter(beforeFilter);
                    const std::vector<int> passed = rs->visibleRows();
                    return timed([&] {
                        if (k.narrowed)
                            rs->setFilterWithin(nowFilter, passed);
                        else
                            rs->setFilter(nowFilter);
                    });
                },
                shellProgram, dbPath, wordsQuery(k.typed), &k.shellFound);
            k.found = rs->recordCount();
            t.keystrokes.push_back(k);
        }
    }
    rs->setFilter(QString());

    // The shell's own start-up, which its figures above include.
    std::vector<Timing> starts;
    for (int i = 0; i < repeat; ++i)
        starts.push_back(shellRun(shellProgram, dbPath, QStringLiteral("SELECT 1;")));
    const Timing shellStart = median(starts);

    std::printf("\n[Students Extended] with %lld students, file %.1f MB, %d cores; "
                "median of %d runs, in ms\n",
                rows, QFileInfo(dbPath).size() / 1048576.0, QThread::idealThreadCount(), repeat);
    std::printf("sqlite3 shell: %s\n\n", shellProgram.isEmpty()
                                             ? "not found (install the sqlite3 package)"
                                             : qPrintable(shellProgram));
    std::printf("%-36s %19s %19s %13s\n", "", "Corvane", "sqlite3 shell", "ratio");
    std::printf("%-36s %9s %9s %9s %9s %6s %6s  %s\n", "", "wall", "cpu", "wall", "cpu", "wall",
                "cpu", "rows");
    row(QStringLiteral("open into a record set / SELECT *"), load,
        QString::number(rs->recordCount()));
    for (const Search& s : searches)
        row(s.label, s.timing,
            QString::number(s.found) + QStringLiteral(" (shell: ") +
                QString::fromUtf8(s.shellFound) + QLatin1Char(')'));
    row(QStringLiteral("shell start-up alone (SELECT 1)"), Paired{Timing{}, shellStart, Timing{}},
        QString());
    std::printf("(ratio: the median of the ratios of runs taken in turns)\n");

    std::printf("\nsearch as you type by words (every word in one of the 24 columns; the shell: "
                "the same words, AND of 24 LIKE terms each)\n");
    double worst = 0;
    for (const Typing& t : typings) {
        row(QStringLiteral("words \"%1\", whole").arg(t.text), t.whole,
            QString::number(t.found) + QStringLiteral(" (shell: ") +
                QString::fromUtf8(t.shellFound) + QLatin1Char(')'));
        for (const Keystroke& k : t.keystrokes) {
            row(QStringLiteral("  typed \"%1\"%2").arg(k.typed, k.narrowed ? "" : " (all rows)"),
                k.timing,
                QString::number(k.found) + QStringLiteral(" (shell: ") +
                    QString::fromUtf8(k.shellFound) + QLatin1Char(')'));
            worst = std::max(worst, k.timing.ratio.wall);
        }
    }
    std::printf("slowest keystroke against the shell: %s x\n", qPrintable(ratio(worst)));

    std::printf("of the load, taking the order again by collation (%s): %s ms wall, %s ms cpu\n",
                qPrintable(collationLocaleName()), qPrintable(ms(ordering.wall)),
                qPrintable(ms(ordering.cpu)));

    const Timing dropped = median(frees);
    std::printf("\nfirst load in this process (fresh memory): %s ms wall, %s ms cpu, of which "
                "%.1f ms in the kernel for %ld page faults\n",
                qPrintable(ms(firstLoad.wall)), qPrintable(ms(firstLoad.cpu)), firstLoadSystemMs,
                firstLoadFaults);
    std::printf("dropping a loaded list: %s ms wall\n", qPrintable(ms(dropped.wall)));
    std::printf("memory: VmRSS %.1f MB before the first load, %.1f MB after (+%.1f MB, %.0f bytes "
                "a student)\n",
                mb(rssBefore), mb(rssAfter), mb(rssAfter - rssBefore),
                rows > 0 ? (rssAfter - rssBefore) * 1024.0 / double(rows) : 0.0);
    std::printf("        VmHWM %.1f MB before, peak %.1f MB during the first load%s\n",
                mb(hwmBefore), mb(hwmAfter),
                peakReset ? "" : " (the peak could not be reset: it includes the generation)");
    return 0;
}

// bench_recordset: how long the main list takes to load and to search, against
// the sqlite3 shell on the same file. It prints figures; it never passes or fails.
//
//   bench_recordset [--students N] [--seed S] [--repeat R] [--db FILE] [--sqlite3 PROGRAM]
//
// Without --db it generates N students (default 100,000) into a temporary file.
#include "connection.h"
#include "moddatabase.h"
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
#include <functional>
#include <vector>

using namespace corvane;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// A "VmXXX:" line of /proc/self/status in kB; -1 when absent.
long long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets VmHWM to the current RSS (Linux 4.0 on), so that the next reading is
// the peak of what follows rather than of the generation before it.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

double mb(long long kb) {
    return kb / 1024.0;
}

struct ShellRun {
    double ms = 0;
    QByteArray output;
    bool ok = false;
};

// Runs the sqlite3 shell on `file` with one statement; output is discarded
// unless `keepOutput`.
ShellRun runShell(const QString& program, const QString& file, const QString& sql,
                  bool keepOutput) {
    QProcess p;
    if (!keepOutput)
        p.setStandardOutputFile(QProcess::nullDevice());
    const auto start = Clock::now();
    p.start(program, {QStringLiteral("-batch"), file, sql});
    const bool finished = p.waitForFinished(-1);
    ShellRun r;
    r.ms = msSince(start);
    r.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (keepOutput)
        r.output = p.readAllStandardOutput().trimmed();
    return r;
}

double shellMedian(const QString& program, const QString& file, const QString& sql, int repeat,
                   QByteArray* output = nullptr) {
    std::vector<double> times;
    runShell(program, file, sql, false); // warm-up: page cache and shell binary
    for (int i = 0; i < repeat; ++i) {
        ShellRun r = runShell(program, file, sql, output != nullptr);
        if (!r.ok)
            return -1;
        if (output)
            *output = r.output;
        times.push_back(r.ms);
    }
    return median(times);
}

// The 24 search terms as one SQL query, for the shell.
QString likeQuery(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    QStringList terms;
    for (const QString& column : searchColumns())
        terms << quoteIdentifier(column) + QStringLiteral(" LIKE '%") + escaped +
                     QStringLiteral("%'");
    return QStringLiteral("SELECT count(*) FROM \"Students Extended\" WHERE ") +
           terms.join(QStringLiteral(" OR ")) + QLatin1Char(';');
}

RecordsetPtr openList(const ConnectionPtr& conn) {
    return SelectRecords(QStringLiteral("[Students Extended]"), conn, QString(),
                         QStringLiteral("*"), 3, 3, 3);
}

QString ratio(double ours, double theirs) {
    if (ours < 0 || theirs <= 0)
        return QStringLiteral("-");
    return QString::number(ours / theirs, 'f', 2);
}

QString msText(double ms) {
    return ms < 0 ? QStringLiteral("n/a") : QString::number(ms, 'f', 1) + QStringLiteral(" ms");
}

void row(const QString& what, double ours, double shell, const QString& note = QString()) {
    std::printf("%-44s %12s %12s %7s  %s\n", qPrintable(what), qPrintable(msText(ours)),
                qPrintable(shell == 0 ? QString() : msText(shell)),
                qPrintable(shell == 0 ? QString() : ratio(ours, shell)), qPrintable(note));
}

int usage() {
    std::fprintf(stderr, "usage: bench_recordset [--students N] [--seed S] [--repeat R] "
                         "[--db FILE] [--sqlite3 PROGRAM]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int students = 100000;
    std::uint32_t seed = 1;
    int repeat = 5;
    QString dbPath;
    QString shell = QStringLiteral("sqlite3");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size())
            return usage();
        const QString v = args[++i];
        if (a == QLatin1String("--students"))
            students = v.toInt();
        else if (a == QLatin1String("--seed"))
            seed = v.toUInt();
        else if (a == QLatin1String("--repeat"))
            repeat = std::max(1, v.toInt());
        else if (a == QLatin1String("--db"))
            dbPath = v;
        else if (a == QLatin1String("--sqlite3"))
            shell = v;
        else
            return usage();
    }

    QTemporaryDir dir;
    if (dbPath.isEmpty()) {
        dbPath = dir.path() + QStringLiteral("/bench.mdb");
        const auto start = Clock::now();
        createDatabaseFile(dbPath);
        const SampleDataCounts n = fillSampleData(dbPath, students, seed);
        std::printf("generated %lld students, %lld guardians, %lld links, %lld attendance, "
                    "%lld financial entries (seed %u) in %.0f ms\n",
                    (long long)n.students, (long long)n.guardians, (long long)n.links,
                    (long long)n.attendance, (long long)n.financial, seed, msSince(start));
    }
    const QString shellProgram = QStandardPaths::findExecutable(shell).isEmpty()
                                     ? QString()
                                     : QStandardPaths::findExecutable(shell);

    ConnectionPtr conn = Connection::open(dbPath);
    const long long rows =
        conn->scalar(QStringLiteral("SELECT count(*) FROM \"Students\"")).toLongLong();

    // (c) memory: the first load, measured from a reset peak.
    const long long rssBefore = statusKb("VmRSS");
    const long long hwmBefore = statusKb("VmHWM");
    const bool peakReset = resetPeak();
    std::vector<double> loads;
    auto start = Clock::now();
    RecordsetPtr rs = openList(conn);
    loads.push_back(msSince(start));
    const long long rssAfter = statusKb("VmRSS");
    const long long hwmAfter = statusKb("VmHWM");

    // (a) load time: further loads, each record set dropped before the next.
    double freeMs = 0;
    for (int i = 1; i < repeat; ++i) {
        start = Clock::now();
        rs.reset();
        freeMs = msSince(start);
        start = Clock::now();
        rs = openList(conn);
        loads.push_back(msSince(start));
    }

    // (b) the 24-column search filter.
    struct Search {
        Search(QString t, QString l) : text(std::move(t)), label(std::move(l)) {}
        QString text, label;
        double ms = 0;
        int found = 0;
        double shellMs = 0;
        QByteArray shellFound;
    };
    std::vector<Search> searches = {
        {QStringLiteral("smith"), QStringLiteral("search \"smith\"")},
        {QStringLiteral("qxzvj"), QStringLiteral("search \"qxzvj\" (no row holds it)")},
        {QStringLiteral("2012"), QStringLiteral("search \"2012\" (a birth year)")},
    };
    for (Search& s : searches) {
        const QString filter = composeSearchFilter(s.text);
        std::vector<double> times;
        for (int i = 0; i < repeat; ++i) {
            start = Clock::now();
            rs->setFilter(filter);
            times.push_back(msSince(start));
        }
        s.ms = median(times);
        s.found = rs->recordCount();
    }
    rs->setFilter(QString());

    // (d) the sqlite3 shell on the same file.
    double shellStart = -1, shellLoad = -1;
    if (!shellProgram.isEmpty()) {
        shellStart = shellMedian(shellProgram, dbPath, QStringLiteral("SELECT 1;"), repeat);
        shellLoad = shellMedian(shellProgram, dbPath,
                                QStringLiteral("SELECT * FROM \"Students Extended\";"), repeat);
        for (Search& s : searches)
            s.shellMs = shellMedian(shellProgram, dbPath, likeQuery(s.text), repeat, &s.shellFound);
    }

    const double load = median(loads);
    std::printf("\nCorvane record set over [Students Extended]: %lld students, file %.1f MB, "
                "%d cores, median of %d runs\n",
                rows, QFileInfo(dbPath).size() / 1048576.0, QThread::idealThreadCount(), repeat);
    std::printf("sqlite3 shell: %s\n\n", shellProgram.isEmpty()
                                             ? "not found (install the sqlite3 package)"
                                             : qPrintable(shellProgram));
    std::printf("%-44s %12s %12s %7s  %s\n", "", "Corvane", "sqlite3", "ratio", "rows");
    row(QStringLiteral("open [Students Extended] (SELECT *)"), load, shellLoad < 0 ? -1 : shellLoad,
        QString::number(rs->recordCount()));
    for (const Search& s : searches)
        row(s.label + QStringLiteral(", 24 columns"), s.ms, s.shellMs < 0 ? -1 : s.shellMs,
            QString::number(s.found) + QStringLiteral(" (sqlite3 LIKE: ") +
                QString::fromUtf8(s.shellFound) + QLatin1Char(')'));
    std::printf("\nsqlite3 shell start-up alone (SELECT 1): %s; load net of it: %s (ratio %s)\n",
                qPrintable(msText(shellStart)), qPrintable(msText(shellLoad - shellStart)),
                qPrintable(ratio(load, shellLoad - shellStart)));
    std::printf("loads: ");
    for (double t : loads)
        std::printf("%.1f ", t);
    std::printf("ms; freeing a loaded record set: %.1f ms\n", freeMs);
    std::printf("\nmemory (kB from /proc/self/status):\n");
    std::printf("  VmRSS before first load %8.1f MB, after %8.1f MB (+%.1f MB, %.0f bytes a "
                "student)\n",
                mb(rssBefore), mb(rssAfter), mb(rssAfter - rssBefore),
                rows > 0 ? (rssAfter - rssBefore) * 1024.0 / double(rows) : 0.0);
    std::printf("  VmHWM before %8.1f MB, peak during first load %8.1f MB%s\n", mb(hwmBefore),
                mb(hwmAfter), peakReset ? "" : " (peak could not be reset: includes generation)");
    return 0;
}

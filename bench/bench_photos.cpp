// bench_photos: what photos cost the main list. The same register is measured
// without photos and with a photo of about 200 KB for every student: start-up
// to the main window shown (through bench_startup's probe, in a fresh process)
// and loading the main list's rows on its own (also in a fresh process, so
// that SQLite's cache starts empty as it does at start-up). It prints figures;
// it never passes or fails.
//
//   bench_photos [--students N] [--photo-kb K] [--repeat R]
#include "benchutil.h"
#include "connection.h"
#include "moddatabase.h"
#include "recordset.h"
#include "sampledata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvane;
using namespace corvane::bench;

namespace {

// One load of the main list's rows in this process: prints "ms rows peak_kb".
int probeList(const QString& databasePath)
{
    auto conn = Connection::open(databasePath);
    resetPeak();
    const long long before = statusKb("VmRSS");
    int rows = 0;
    const Timing t = timed([&] {
        auto rs = SelectRecords(QStringLiteral("[Students Extended]"), conn, QString(),
                                QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
        rows = rs->recordCount();
    });
    std::printf("%.1f %d %lld\n", t.wall, rows, statusKb("VmHWM") - before);
    return 0;
}

struct Figures {
    double startMs = -1, startPeakMb = -1, listMs = -1, listMb = -1;
    QString rows = QStringLiteral("-");
};

// Runs `program args` `repeat` times with `environment`; each run prints
// numbers separated by blanks. Returns the runs' numbers, column by column.
std::vector<std::vector<double>> runs(const QString& program, const QStringList& args,
                                      const QProcessEnvironment& environment, int repeat,
                                      int columns)
{
    std::vector<std::vector<double>> out(static_cast<size_t>(columns));
    for (int r = 0; r < repeat; ++r) {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(program, args);
        p.waitForFinished(-1);
        const QStringList f =
            QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (f.size() != columns) {
            std::fprintf(stderr, "probe failed: %s\n", p.readAllStandardError().constData());
            return {};
        }
        for (int c = 0; c < columns; ++c)
            out[size_t(c)].push_back(f[c].toDouble());
    }
    return out;
}

Figures measure(const QString& appData, const QString& databasePath, int repeat)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANE_APPDATA"), appData);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("CORVANE_PROGRAM_DIR"),
                       QCoreApplication::applicationDirPath());
    Figures f;
    // bench_startup --probe: "start_ms search_ms rows peak_kb".
    const auto start =
        runs(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup"),
             {QStringLiteral("--probe"), QStringLiteral("smith")}, environment, repeat, 4);
    if (!start.empty()) {
        f.startMs = median(start[0]);
        f.startPeakMb = *std::max_element(start[3].begin(), start[3].end()) / 1024.0;
    }
    const auto list = runs(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--probe-list"), databasePath}, environment, repeat, 3);
    if (!list.empty()) {
        f.listMs = median(list[0]);
        f.rows = QString::number(qint64(list[1].front()));
        f.listMb = median(list[2]) / 1024.0;
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--probe-list")
        return probeList(QString::fromLocal8Bit(argv[2]));

    const Options options(argc, argv,
                          {{"--students", "500"}, {"--photo-kb", "200"}, {"--repeat", "5"}},
                          "bench_photos [--students N] [--photo-kb K] [--repeat R]");
    if (!options.ok())
        return 2;
    const int students = int(options.number("--students"));
    const int photoKb = int(options.number("--photo-kb"));
    const int repeat = int(options.number("--repeat"));
    QCoreApplication core(argc, argv);
    std::printf("%d students, photos of about %d KB; median of %d fresh processes, 2 cores\n\n",
                students, photoKb, repeat);
    std::printf("%-16s %10s %12s %14s %12s %14s %8s\n", "register", "file (MB)", "start (ms)",
                "start peak MB", "list (ms)", "list mem (MB)", "rows");
    for (bool photos : {false, true}) {
        QTemporaryDir appData;
        const QString folder = appData.path() + QStringLiteral("/Brevant/Corvane");
        QDir().mkpath(folder);
        const QString db = folder + QStringLiteral("/Database.mdb");
        createDatabaseFile(db);
        fillSampleData(db, students, 1);
        if (photos) {
            // Photos do not compress; their sizes vary a little, as real ones do.
            auto conn = Connection::open(db);
            conn->exec(QStringLiteral("UPDATE Students SET Attachments = randomblob(? + (ID * "
                                      "7919) % 20480)"),
                       {qint64(photoKb) * 1024 - 10240});
        }
        const Figures f = measure(appData.path(), db, repeat);
        std::printf("%-16s %10.1f %12.1f %14.1f %12.1f %14.1f %8s\n",
                    photos ? "with photos" : "without photos", QFileInfo(db).size() / 1048576.0,
                    f.startMs, f.startPeakMb, f.listMs, f.listMb, qPrintable(f.rows));
    }
    std::printf("\nstart: to the main window shown (bench_startup's probe); list: reading the "
                "main list's rows on a fresh connection; mem: peak memory it added\n");
    return 0;
}

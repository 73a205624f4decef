// bench_engines: the main list on both engines, side by side in one run. The
// same sample register is opened from its file and from a database on a
// PostgreSQL server (a throw-away cluster on this machine, through its Unix
// socket), and the list is opened and searched on each. It prints figures;
// it never passes or fails.
//
//   bench_engines [--students N] [--repeat R] [--server URI]
//
// Without --server it makes its own cluster, as the tests do.
#include "benchutil.h"
#include "connection.h"
#include "moddatabase.h"
#include "registertransfer.h"
#include "sampledata.h"
#include "searchfilter.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace corvane;
using namespace corvane::bench;

namespace {

RecordsetPtr openList(const ConnectionPtr& conn)
{
    releaseCachedRows(); // a real read every time, not the kept rows
    return SelectRecords(QStringLiteral("[Students Extended]"), conn, QString(),
                         QStringLiteral("*"), 3, 3, 3);
}

struct Figures {
    double open = -1;
    double searches[3] = {-1, -1, -1};
    int rows = 0;
};

const char* const kSearches[3] = {"smith", "qxzvj", "2012"};

Figures measure(const ConnectionPtr& conn, int repeat)
{
    Figures f;
    std::vector<double> opens;
    RecordsetPtr rs;
    for (int i = 0; i < repeat; ++i)
        opens.push_back(timed([&] { rs = openList(conn); }).wall);
    f.open = median(opens);
    f.rows = rs->recordCount();
    for (int s = 0; s < 3; ++s) {
        const QString filter = composeSearchFilter(QString::fromLatin1(kSearches[s]));
        std::vector<double> runs;
        for (int i = 0; i < repeat; ++i)
            runs.push_back(timed([&] { rs->setFilter(filter); }).wall);
        f.searches[s] = median(runs);
        rs->setFilter(QString());
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int students = 100000;
    int repeat = 3;
    QString server;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--students"))
            students = args[++i].toInt();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--server"))
            server = args[++i];
    }
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Database.mdb");
    createDatabaseFile(file);
    fillSampleData(file, students);

    std::unique_ptr<test::TestServer> cluster;
    if (server.isEmpty()) {
        cluster = std::make_unique<test::TestServer>();
        if (!cluster->error().isEmpty()) {
            std::fprintf(stderr, "bench_engines: %s\n", qPrintable(cluster->error()));
            return 1;
        }
        server = cluster->createDatabase();
    }
    ConnectionPtr onFile = Connection::open(file);
    ConnectionPtr onServer = Connection::openServer(server);
    const Timing copy = timed([&] { copyRegister(*onFile, *onServer); });
    onServer->exec(QStringLiteral("ANALYZE"));

    const Figures a = measure(onFile, repeat);
    const Figures b = measure(onServer, repeat);
    std::printf("%d students, median of %d, wall ms         file     server   server/file\n",
                students, repeat);
    std::printf("open the main list (%d / %d rows)   %8.1f %10.1f %10.2f\n", a.rows, b.rows, a.open,
                b.open, b.open / a.open);
    for (int s = 0; s < 3; ++s)
        std::printf("24-column search \"%s\"              %8.1f %10.1f %10.2f\n", kSearches[s],
                    a.searches[s], b.searches[s], b.searches[s] / a.searches[s]);
    std::printf("copy the file to the server (--copy-to)  %.0f ms\n", copy.wall);
    return 0;
}

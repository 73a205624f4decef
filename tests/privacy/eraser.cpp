// Erases the leavers of a register as Tools ▸ Erase Personal Data… does,
// for the test that kills it midway:
//   corvane_eraser <database> <left before, YYYY-MM-DD>
// Prints "done" with the number of students erased.
#include "connection.h"
#include "erasure.h"
#include "safekeeping.h"

#include <QCoreApplication>
#include <cstdio>

using namespace corvane;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    try {
        auto conn = Connection::open(args[1]);
        const privacy::ErasurePlan plan =
            privacy::planErasure(*conn, QDate::fromString(args[2], Qt::ISODate));
        const privacy::ErasureDone done = privacy::erase(*conn, plan, [&] {
            return safekeeping::makeBackup(args[1], safekeeping::BackupKind::Manual).path;
        });
        std::printf("done %d\n", done.students);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

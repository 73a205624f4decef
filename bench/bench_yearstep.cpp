// bench_yearstep: how long the move to a new school year takes on a large
// register: the list of moves (the dry run), the move itself (one
// transaction) and its undo, and the verified backup each of them makes
// first. It prints figures; it never passes or fails.
//
//   bench_yearstep [--students N] [--repeat R] [--seed S]
//
// It generates N students (default 100,000) into a temporary database, puts
// the sample's levels in order (Pre-K up to Grade 8, who leave), and then R
// times (default 3) lists the moves, makes them and undoes them, so that
// every run starts from the same register. Each figure is the median of the
// R runs, in milliseconds of wall-clock and of CPU time.
#include "benchutil.h"
#include "connection.h"
#include "fileschema.h"
#include "history.h"
#include "levelorder.h"
#include "safekeeping.h"
#include "sampledata.h"
#include "schoolyears.h"
#include "yearstep.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace corvane;
using namespace corvane::bench;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int students = 100000;
    int repeat = 3;
    unsigned seed = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--students"))
            students = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
        else {
            std::fprintf(stderr, "usage: bench_yearstep [--students N] [--repeat R] [--seed S]\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Database.mdb"));
    createDatabaseFile(path);
    fillSampleData(path, students, seed);
    auto conn = Connection::open(path);
    history::identifyProgram(*conn);

    // The sample's levels in the school's order, each to the next; the last leaves.
    QList<years::LevelPlace> levels;
    for (const years::LevelPlace& p : years::levelsInOrder(*conn))
        levels << p;
    const QStringList order = {"Pre-K",   "Kindergarten", "Grade 1", "Grade 2", "Grade 3",
                               "Grade 4", "Grade 5",      "Grade 6", "Grade 7", "Grade 8"};
    QList<years::LevelPlace> placed;
    for (const QString& title : order)
        for (const years::LevelPlace& p : levels)
            if (p.title == title)
                placed << p;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        placed[i].position = int(i) + 1;
        placed[i].leaves = i + 1 == placed.size();
        placed[i].next = placed[i].leaves ? 0 : placed[i + 1].level;
    }
    conn->begin();
    years::saveLevelOrder(*conn, placed);
    conn->commit();
    const QDate firstDay(2026, 9, 1);
    years::currentYear(*conn, firstDay);
    const QDate today(2027, 8, 20);
    const years::SchoolYear next = years::yearAfter(years::yearHolding(firstDay));

    std::printf("bench_yearstep: %d students, %d runs (median ms)\n", students, repeat);
    std::printf("  %-44s %8s %8s\n", "", "wall", "cpu");
    TimingSeries plan, step, undo, backup;
    int moved = 0, left = 0, stayed = 0;
    const auto verifiedBackup = [&] {
        QString made;
        backup.add(timed(
            [&] { made = safekeeping::makeBackup(path, safekeeping::BackupKind::Manual).path; }));
        return made;
    };
    for (int run = 0; run < repeat; ++run) {
        years::YearStepPlan p;
        plan.add(timed([&] { p = years::planYearStep(*conn, next, today); }));
        years::YearStepDone done;
        // The step's own time, less the backup it waits for (measured apart).
        const Timing whole = timed([&] { done = years::takeYearStep(*conn, p, verifiedBackup); });
        step.add({whole.wall - backup.wall.back(), whole.cpu - backup.cpu.back()});
        moved = done.moved;
        left = done.left;
        stayed = done.stayed;
        const Timing u = timed([&] { years::undoYearStep(*conn, verifiedBackup); });
        undo.add({u.wall - backup.wall.back(), u.cpu - backup.cpu.back()});
    }
    plan.print(QStringLiteral("list of moves (dry run)"));
    step.print(QStringLiteral("the move, one transaction"));
    undo.print(QStringLiteral("its undo, one transaction"));
    backup.print(QStringLiteral("verified backup before each"));
    std::printf("  moved %d, left %d, stayed %d\n", moved, left, stayed);
    return 0;
}

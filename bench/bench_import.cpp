// Spreadsheets in and out at size: the export of a large student list to
// CSV and to an Excel workbook, and the import of that CSV file into an
// empty register (every student added), into the same register again
// (every student compared, nothing written), and once more after every
// stored last name was changed (those students updated), with the backup an
// import makes first. Prints figures only.
//
//   bench_import [--students N] [--repeat R]
#include "benchutil.h"
#include "connection.h"
#include "csvreader.h"
#include "importplan.h"
#include "listsheets.h"
#include "moddatabase.h"
#include "progress.h"
#include "safekeeping.h"
#include "sampledata.h"
#include "sheetfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace corvane;
using namespace corvane::bench;

namespace {

using Figures = TimingSeries;

std::unique_ptr<CsvReader> openCsv(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    file->open(QIODevice::ReadOnly);
    return std::make_unique<CsvReader>(std::move(file));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int students = 10000;
    int repeat = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--students")
            students = args[i + 1].toInt();
        else if (args[i] == "--repeat")
            repeat = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    const QString source = dir.filePath("Source.mdb");
    createDatabaseFile(source);
    fillSampleData(source, students);
    const QString csv = dir.filePath("students.csv");
    const QString xlsx = dir.filePath("students.xlsx");

    Figures exportCsv, exportXlsx, readPlan, backup, addAll, updateAll, whole, replan, sameAll;
    for (int r = 0; r < repeat; ++r) {
        {
            auto conn = Connection::open(source);
            Sheet sheet;
            exportCsv.add(timed([&] {
                sheet = studentListSheet(conn, QString());
                writeSheetFile(sheet, csv, noProgress());
            }));
            exportXlsx.add(timed([&] { writeSheetFile(sheet, xlsx, noProgress()); }));
            releaseCachedRows();
        }
        const QString target = dir.filePath(QStringLiteral("Target%1.mdb").arg(r));
        createDatabaseFile(target);
        auto conn = Connection::open(target);
        ImportPlan plan;
        const Timing all = timed([&] {
            readPlan.add(timed([&] {
                const auto reader = openCsv(csv);
                plan = planImport(*conn, *reader, ImportKind::Students,
                                  matchHeaders(ImportKind::Students, reader->header()),
                                  shortDateOrder());
            }));
            backup.add(
                timed([&] { safekeeping::makeBackup(target, safekeeping::BackupKind::Manual); }));
            addAll.add(timed([&] { applyImport(*conn, plan, noProgress()); }));
        });
        whole.add(all);
        // The same file again: every student matched and compared, none changed.
        ImportPlan again;
        replan.add(timed([&] {
            const auto reader = openCsv(csv);
            again =
                planImport(*conn, *reader, ImportKind::Students,
                           matchHeaders(ImportKind::Students, reader->header()), shortDateOrder());
        }));
        sameAll.add(timed([&] { applyImport(*conn, again, noProgress()); }));
        // Every stored last name in capitals (the names still match, case
        // aside): the file then changes each student who has one.
        conn->exec(QStringLiteral(R"(UPDATE "Students" SET "Last Name" = upper("Last Name"))"));
        const auto reader = openCsv(csv);
        const ImportPlan changed =
            planImport(*conn, *reader, ImportKind::Students,
                       matchHeaders(ImportKind::Students, reader->header()), shortDateOrder());
        updateAll.add(timed([&] { applyImport(*conn, changed, noProgress()); }));
        if (r == 0)
            std::printf("%d students\n  first import:  %s\n  second import: %s\n"
                        "  third import:  %s\n",
                        students, qPrintable(importSummary(plan, true)),
                        qPrintable(importSummary(again, true)),
                        qPrintable(importSummary(changed, true)));
    }
    std::printf("CSV %.1f MB, workbook %.1f MB\n", QFileInfo(csv).size() / 1048576.0,
                QFileInfo(xlsx).size() / 1048576.0);
    std::printf("  %-44s %8s %8s\n", "median, ms", "wall", "cpu");
    exportCsv.print("export to CSV (list read and written)");
    exportXlsx.print("export to an Excel workbook");
    readPlan.print("import: read the file and dry run");
    backup.print("import: verified backup first");
    addAll.print("import: every student added, one transaction");
    whole.print("import of the whole file (dry run, backup, add)");
    replan.print("second import: dry run, every student compared");
    sameAll.print("second import: nothing changed, nothing written");
    updateAll.print("third import: every student with a last name updated");
    return 0;
}

// corvane_sampledata <output.mdb> <students> [seed]
// Creates a new Corvane database from the schema and fills it with sample data.
#include "apperror.h"
#include "moddatabase.h"
#include "sampledata.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <cstdio>

using namespace corvane;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: corvane_sampledata <output.mdb> <students> [seed]\n"
                         "Creates <output.mdb> from the Corvane schema and fills it with\n"
                         "<students> generated students (the same seed gives the same data).\n"
                         "An existing file is never overwritten.\n");
    // Exit code 2 marks a usage error, apart from 1 for a failure while creating or filling.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
        return usage();
    const QString path = QString::fromLocal8Bit(argv[1]);
    bool ok = false;
    // ok is false for text that is not a number or does not fit an int; negative counts are
    // refused too, while zero passes.
    const int students = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || students < 0)
        return usage();
    std::uint32_t seed = 1;
    if (argc == 4) {
        seed = QString::fromLocal8Bit(argv[3]).toUInt(&ok);
        if (!ok)
            return usage();
    }
    // Checked before anything is created, so an existing file is never touched.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "corvane_sampledata: '%s' already exists; it is left as it is.\n",
                     argv[1]);
        return 1;
    }

    // If createDatabaseFile itself throws, created stays false and the catch removes nothing.
    bool created = false;
    try {
        // The time reported covers both creating the file and filling it.
        const auto start = std::chrono::steady_clock::now();
        createDatabaseFile(path);
        created = true;
        const SampleDataCounts n = fillSampleData(path, students, seed);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %lld students, %lld guardians, %lld links, %lld attendance entries, "
                    "%lld financial entries, %lld levels (seed %u) in %.2f s\n",
                    argv[1], (long long)n.students, (long long)n.guardians, (long long)n.links,
                    (long long)n.attendance, (long long)n.financial, (long long)n.levels, seed,
                    seconds);
        return 0;
    } catch (const std::exception& e) {
        // A half-made file would be refused next time; remove what this run created.
        if (created)
            QFile::remove(path);
        std::fprintf(stderr, "corvane_sampledata: %s\n", e.what());
        return 1;
    }
}

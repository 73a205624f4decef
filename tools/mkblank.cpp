// Generates the empty template database (dbBlank.mdb) from the schema at build time.
#include "apperror.h"
#include "moddatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Building into a ".part" file first means a failure in createDatabaseFile leaves any earlier
// output as it was; the old output is touched only once the new file is complete.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane_mkblank <output.mdb>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString temp = out + QStringLiteral(".part");
    QFile::remove(temp);
    try {
        corvane::createDatabaseFile(temp);
    } catch (const corvane::AppError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // QFile::rename does not overwrite an existing file, so the old output has to be removed
    // first.
    QFile::remove(out);
    if (!QFile::rename(temp, out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

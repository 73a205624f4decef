/*
 * Runs the --export-person command. The kind, the ID and the file name are checked in turn, and
 * each mistake goes through `mistake`. Then the output place is checked and the register is opened
 * for reading, before the person's record is gathered and written as a zip archive. Any later
 * failure is printed to standard error and gives 1.
 */
#include "personcommand.h"

#include "apperror.h"
#include "commandoutput.h"
#include "connection.h"
#include "personarchive.h"

#include <cstdio>

namespace corvane {

int runPersonExport(const QString& kind, const QString& id, const QString& file,
                    const CommandMistake& mistake)
{
    privacy::PersonKind person;
    if (!privacy::kindFromName(kind, &person))
        return mistake(
            QStringLiteral("--export-person takes student or guardian, not \"%1\"").arg(kind));
    bool isNumber = false;
    const qint64 key = id.toLongLong(&isNumber);
    // toLongLong rejects "12a" and an empty ID; zero and negative numbers fail the second test.
    if (!isNumber || key <= 0)
        return mistake(QStringLiteral("the ID must be a whole number above 0, not \"%1\"").arg(id));
    if (!file.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return mistake(QStringLiteral("the file must end in .zip: %1").arg(file));
    if (const QString reason = outputProblem(file); !reason.isEmpty()) {
        printCommandError(reason);
        return 1;
    }
    QString error;
    const auto conn = openRegisterForReading(error);
    if (!conn) {
        printCommandError(error);
        return 1;
    }
    // The success line is printed only after the archive has been written.
    try {
        const privacy::PersonRecord record = privacy::collectPerson(*conn, person, key);
        privacy::writePersonArchive(record, file);
        std::printf("Everything held about %s (%s %lld) is in %s\n",
                    record.name.toLocal8Bit().constData(), kind.toLocal8Bit().constData(),
                    static_cast<long long>(key), shownPath(file).toLocal8Bit().constData());
    } catch (const std::exception& e) {
        printCommandError(describe(e));
        return 1;
    }
    return 0;
}

} // namespace corvane

/*
 * Writes a Sheet to a .csv or .xlsx file chosen by the path's suffix. writeSheetFile removes
 * leftovers, has writeCsv or writeXlsx fill a part file while reporting rows to Progress, then
 * sets permissions and replaces the target with the part. A throw or a cancel deletes the part
 * instead. Progress begin and end bracket the write on every way out.
 */
#include "sheetfile.h"

#include "apperror.h"
#include "commandoutput.h"
#include "csvwriter.h"
#include "privatefiles.h"
#include "progress.h"
#include "unfinishedfile.h"
#include "xlsxbook.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace corvane {

namespace {

// Rows gather in a buffer that is written out and emptied at row 0 and each 256th row after, which
// is also when a cancel is checked. Example: 600 rows flush after rows 0, 256 and 512; the final
// write takes rows 513 to 599.
bool writeCsv(const Sheet& sheet, const QString& part, const QString& path, Progress& progress)
{
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(
            QStringLiteral("%1 cannot be written: %2").arg(shownPath(path), file.errorString()));
    QByteArray bytes = utf8ByteOrderMark() + csvHeaderLine(sheet).toUtf8();
    for (int r = 0; r < sheet.rows.size(); ++r) {
        bytes += csvRowLine(sheet.rows[r], sheet).toUtf8();
        if (r % 256 == 0) {
            if (!progress.step(r))
                return false;
            if (file.write(bytes) != bytes.size())
                break;
            bytes.clear();
        }
    }
    bool written = file.write(bytes) == bytes.size() && file.flush();
#ifdef Q_OS_UNIX
    // On Unix the bytes reach the disk before the part can replace the target.
    written = written && ::fsync(file.handle()) == 0;
#endif
    // The reason is taken before close(), so the message names what went wrong while writing.
    const QString reason = file.errorString();
    file.close();
    // file.error() also catches a failure during close() itself.
    if (!written || file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("%1 cannot be written: %2").arg(shownPath(path), reason));
    return true;
}

} // namespace

std::optional<SheetFormat> sheetFormatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return SheetFormat::Csv;
    if (suffix == QLatin1String("xlsx"))
        return SheetFormat::Xlsx;
    return std::nullopt;
}

bool writeSheetFile(const Sheet& sheet, const QString& path, Progress& progress)
{
    const auto format = sheetFormatFor(path);
    if (!format)
        throw AppError(
            QStringLiteral("%1 is neither a .xlsx nor a .csv file").arg(shownPath(path)));
    // What a killed export to this file left unfinished goes; an export to
    // it that still runs keeps its own.
    removeLeftBehind(path);
    const QString part = unfinishedPath(path);
    // The total counts rows, matching the row index writeCsv and writeXlsx pass to step.
    progress.begin(QStringLiteral("Exporting %1 rows…").arg(sheet.rows.size()), sheet.rows.size());
    bool complete = false;
    try {
        complete = *format == SheetFormat::Csv ? writeCsv(sheet, part, path, progress)
                                               : writeXlsx(sheet, part, path, progress);
        if (complete) {
            giveUsersPermissions(part);
            replaceWithFinished(part, path);
        }
    } catch (...) {
        QFile::remove(part);
        progress.end();
        throw;
    }
    // A cancel removes the part too; an earlier file at path stays as it was.
    if (!complete)
        QFile::remove(part);
    progress.end();
    return complete;
}

} // namespace corvane

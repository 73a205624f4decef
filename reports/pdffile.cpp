#include "pdffile.h"

#include "apperror.h"
#include "commandoutput.h"
#include "privatefiles.h"
#include "reportpainter.h"
#include "unfinishedfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace corvane::reports {

namespace {

// True when the file's last bytes are the PDF end marker.
bool endsWithEofMarker(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5)
        return false;
    file.seek(qMax<qint64>(0, file.size() - 32));
    return file.readAll().trimmed().endsWith("%%EOF");
}

AppError unwritable(const QString& path, const QString& why)
{
    return AppError(QStringLiteral("%1 cannot be written: %2").arg(shownPath(path), why));
}

// Draws the pages as a PDF into `device`; false when the painter could not
// draw them.
bool paintPdf(QIODevice& device, const std::vector<Page>& pages, Orientation orientation,
              const QString& title, Progress& progress)
{
    QPdfWriter writer(&device);
    writer.setResolution(1200);
    writer.setPageLayout(pageLayoutFor(pages, orientation));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Corvane"));
    ReportPainter painter;
    return painter.paintPages(writer, pages, 1, 0, progress);
}

// Draws the pages into `part` and checks what was written: the file reported
// no error, it was flushed to the disk and closed cleanly, and it ends with the
// PDF's end marker. A full disk (or a file-size limit) shows up as one of these.
// False when the user cancelled.
bool writeVerified(const std::vector<Page>& pages, Orientation orientation, const QString& part,
                   const QString& path, const QString& title, Progress& progress)
{
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw unwritable(path, file.errorString());
    bool drawn = false;
    try {
        drawn = paintPdf(file, pages, orientation, title, progress);
    } catch (const Cancelled&) {
        return false;
    }
    bool written = drawn && file.flush() && file.error() == QFileDevice::NoError;
#ifdef Q_OS_UNIX
    written = written && ::fsync(file.handle()) == 0;
#endif
    const QString reason = file.errorString();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written)
        throw unwritable(path, file.error() == QFileDevice::NoError
                                   ? QStringLiteral("the report was not drawn")
                                   : reason);
    if (!endsWithEofMarker(part))
        throw unwritable(path, QStringLiteral("the file was left incomplete"));
    return true;
}

} // namespace

bool exportPdf(const std::vector<Page>& pages, Orientation orientation, const QString& path,
               const QString& title, Progress& progress)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("The PDF file has no name."));
    if (QFileInfo(path).isDir())
        throw unwritable(path, QStringLiteral("it is a folder"));
    // What a killed export to this file left unfinished goes; an export to
    // it that still runs keeps its own.
    removeLeftBehind(path);
    const QString part = unfinishedPath(path);
    progress.begin(QStringLiteral("Exporting %1 %2 to PDF…")
                       .arg(pages.size())
                       .arg(pages.size() == 1 ? QStringLiteral("page") : QStringLiteral("pages")),
                   qint64(pages.size()));
    struct Ending {
        Progress& progress;
        ~Ending() { progress.end(); }
    } ending{progress};
    try {
        if (!writeVerified(pages, orientation, part, path, title, progress)) {
            QFile::remove(part);
            return false;
        }
        giveUsersPermissions(part);
        replaceWithFinished(part, path);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    return true;
}

QByteArray pdfBytes(const std::vector<Page>& pages, Orientation orientation, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    paintPdf(buffer, pages, orientation, title, noProgress());
    buffer.close();
    return buffer.data();
}

} // namespace corvane::reports

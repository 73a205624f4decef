/*
 * Helpers for command-line runs that write files: a message on standard error, paths in the form
 * messages show, a check of whether a path can be written, and replacing a file with a finished
 * one by renaming.
 */
#include "commandoutput.h"

#include "apperror.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>

namespace corvane {

void printCommandError(const QString& text)
{
    // The text is converted with the local 8-bit encoding and flushed at once, so it appears
    // before the run goes on or ends.
    std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

void replaceWithFinished(const QString& part, const QString& path)
{
    std::error_code failed;
    // The error_code overload of rename is used so that a failure becomes an AppError naming the
    // target instead of a filesystem_error.
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), failed);
    if (failed)
        throw AppError(QStringLiteral("%1 cannot be replaced: %2")
                           .arg(shownPath(path), QString::fromLocal8Bit(failed.message().c_str())));
}

QString outputProblem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a file").arg(shownPath(path));
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("the folder %1 does not exist")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    // An existing file must itself be writable; a new one needs a writable folder.
    if (info.exists() ? !info.isWritable() : !folder.isWritable())
        return QStringLiteral("%1 cannot be written").arg(shownPath(path));
    return QString();
}

} // namespace corvane

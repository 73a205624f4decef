/*
 * Keeps the data folder private to its owner. keepNewFilesPrivate swaps the process umask for one
 * clearing group and other bits and remembers the user's own. giveUsersPermissions widens an
 * export back with that remembered mask. tightenDataFolder strips group and other bits from a
 * whole folder tree and logs what it changed through logLine.
 */
#include "privatefiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <sys/stat.h>

namespace corvane {

namespace {

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

// The user's umask, once keepNewFilesPrivate() has replaced it.
bool g_remembered = false;
mode_t g_userMask = 0;

// Removes the group's and others' bits; true when there were any.
bool restrict(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Symbolic links are skipped because chmod follows links and would change a file outside the
    // folder. A failed lstat or an already private path counts as unchanged.
    if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode) || !(st.st_mode & kOthers))
        return false;
    // Masking with 07777 passes chmod only permission and special bits: a file at 0644 becomes
    // 0600.
    return ::chmod(name.constData(), st.st_mode & ~kOthers & 07777) == 0;
}

} // namespace

QString logPath(const QString& folder)
{
    return folder + QStringLiteral("/Corvane.log");
}

void logLine(const QString& folder, const QString& text)
{
    QFile log(logPath(folder));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return; // a log that cannot be written stops nothing
    log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    log.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ' + text.toUtf8() +
              '\n');
}

void keepNewFilesPrivate()
{
    g_userMask = ::umask(kOthers);
    g_remembered = true;
}

void giveUsersPermissions(const QString& path)
{
    if (!g_remembered)
        return; // made with the user's umask already
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~g_userMask);
}

QStringList tightenDataFolder(const QString& folder)
{
    QStringList changed;
    if (!QFileInfo(folder).isDir())
        return changed;
    if (restrict(folder))
        changed << folder;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (restrict(path))
            changed << path;
    }
    if (!changed.isEmpty()) {
        QStringList names;
        for (const QString& path : changed)
            names << QDir::toNativeSeparators(path);
        logLine(folder, QStringLiteral("made readable by their owner only, as the register's "
                                       "files must be: ") +
                            names.join(QStringLiteral(", ")));
    }
    return changed;
}

} // namespace corvane

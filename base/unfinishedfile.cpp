#include "unfinishedfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace corvane {

QString unfinishedPath(const QString& path)
{
    return path + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) +
           QStringLiteral(".part");
}

std::optional<UnfinishedName> readUnfinishedName(const QString& fileName)
{
    // The owned form first: "x.12.part" is x written by process 12, never a
    // file "x.12" of the earlier form.
    static const QRegularExpression owned(
        QStringLiteral("^(.+)\\.([1-9][0-9]{0,17})\\.part(?:-journal|-wal|-shm)?$"));
    static const QRegularExpression earlier(QStringLiteral("^(.+)\\.part(?:-journal|-wal|-shm)?$"));
    const QString name = QFileInfo(fileName).fileName();
    if (const auto m = owned.match(name); m.hasMatch())
        return UnfinishedName{m.captured(1), m.captured(2).toLongLong()};
    if (const auto m = earlier.match(name); m.hasMatch())
        return UnfinishedName{m.captured(1), 0};
    return std::nullopt;
}

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_UNIX
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
#ifdef Q_OS_LINUX
    // A zombie has ended; only its exit status waits for its parent.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'Z')
            return false;
    }
#endif
    return true;
#else
    // Without a way to ask here, every owner is taken to run: a leftover
    // stays rather than a live file going.
    return true;
#endif
}

bool isLeftBehind(const UnfinishedName& name)
{
    return name.owner == 0 || !processRuns(name.owner);
}

QStringList removeLeftBehind(const QString& path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDir folder = target.absoluteDir();
    QStringList removed;
    for (const QString& file :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!file.startsWith(prefix))
            continue;
        const auto unfinished = readUnfinishedName(file);
        if (unfinished && unfinished->target == target.fileName() && isLeftBehind(*unfinished) &&
            QFile::remove(folder.filePath(file)))
            removed << folder.filePath(file);
    }
    return removed;
}

} // namespace corvane

#include "instancelock.h"

#include <QLockFile>
#include <QSysInfo>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace corvane {

namespace {
std::unique_ptr<InstanceLock> g_held;
}

QString InstanceLock::pathFor(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/Corvane.lock");
}

InstanceLock::InstanceLock(const QString& dataFolder)
    : m_path(pathFor(dataFolder)), m_file(std::make_unique<QLockFile>(m_path))
{
    // The program holds its lock for hours: only a gone owner makes it stale,
    // never its age.
    m_file->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Outcome InstanceLock::tryLock()
{
    if (m_file->isLocked() || m_file->tryLock(0))
        return Outcome::Taken;
    if (m_file->error() != QLockFile::LockFailedError)
        return Outcome::Unavailable;
    // A lock whose owner has ended is taken over by writing beside it; where
    // nothing can be written it stays, and no program is running all the same.
    return ownerHasEnded() ? Outcome::LeftBehind : Outcome::HeldByOther;
}

bool InstanceLock::ownerHasEnded() const
{
#ifdef Q_OS_UNIX
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_file->getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    // A process of another machine (a shared folder) cannot be asked.
    if (host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    return false;
#endif
}

bool InstanceLock::isLocked() const
{
    return m_file->isLocked();
}

void InstanceLock::unlock()
{
    m_file->unlock();
}

void holdInstanceLock(std::unique_ptr<InstanceLock> lock)
{
    g_held = std::move(lock);
}

void releaseInstanceLock()
{
    g_held.reset();
}

bool holdsInstanceLock(const QString& dataFolder)
{
    return g_held && g_held->isLocked() && g_held->path() == InstanceLock::pathFor(dataFolder);
}

} // namespace corvane

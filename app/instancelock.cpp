#include "instancelock.h"

#include <QLockFile>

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
    return m_file->error() == QLockFile::LockFailedError ? Outcome::HeldByOther
                                                         : Outcome::Unavailable;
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

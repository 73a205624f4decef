#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace corvane {

// One running program per data folder: a lock file beside the database that
// names its owner's process and host. A lock left behind by a process that is
// gone (killed, crashed, a restart of the machine) is taken over; a live
// owner's lock never is, however old.
class InstanceLock {
public:
    enum class Outcome {
        Taken,       // this process holds the lock now
        HeldByOther, // another running program holds it
        Unavailable, // no lock file can be made here (a read-only folder, say)
        LeftBehind,  // its owner has ended, but nothing can be written to take it over
                     // (a full disk, a folder that cannot be written)
    };

    explicit InstanceLock(const QString& dataFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome tryLock();
    bool isLocked() const;
    void unlock();
    QString path() const { return m_path; }

    // The lock file of a data folder.
    static QString pathFor(const QString& dataFolder);

private:
    // True when the lock file names a process of this machine that has ended.
    bool ownerHasEnded() const;
    QString m_path;
    std::unique_ptr<QLockFile> m_file;
};

// The lock the running program holds from start-up until it ends.
void holdInstanceLock(std::unique_ptr<InstanceLock> lock);
void releaseInstanceLock();
// True when this process holds the lock of that data folder.
bool holdsInstanceLock(const QString& dataFolder);

} // namespace corvane

#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLockFile;

namespace corvane {

class Progress;

// One writer at a time among the pieces of work that fill or replace the
// register as a whole: an import, a restore, and the backup each makes
// first. Each holds this lock while it works, so a restore never replaces a
// register an import is in the middle of writing, and an import plans
// against the register as the last writer left it. A lock file beside the
// database (Corvane.writing.lock) names its owner's process, as the instance
// lock does; a lock left by a process that has ended is taken over. Separate
// from the instance lock, which the window holds for hours: a command may
// import while the window runs (SQLite keeps their transactions apart), but
// not while the window restores or imports.
class WriterLock {
public:
    enum class Outcome {
        Taken,       // this process holds the lock now
        TimedOut,    // another process held it for the whole wait
        Cancelled,   // the one waiting gave up
        Unavailable, // no lock file can be made here (a folder that cannot be written)
    };

    explicit WriterLock(const QString& dataFolder);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Takes the lock, waiting up to waitLimitMs() while another process
    // holds it. `waiting` is told the holder's process id when the first try
    // fails and then about ten times a second; it answers false to stop
    // waiting.
    Outcome take(const std::function<bool(qint64 holder)>& waiting = {});
    bool isTaken() const;
    // The process that held the lock at the last try; 0 when unknown.
    qint64 holder() const { return m_holder; }

    static QString pathFor(const QString& dataFolder);
    // How long a writer waits for another: a minute, or the milliseconds in
    // CORVANE_TEST_WRITER_WAIT_MS (a test's shorter wait).
    static int waitLimitMs();

private:
    std::unique_ptr<QLockFile> m_file;
    qint64 m_holder = 0;
};

// Takes the lock for a command: says once on standard error whom it waits
// for ("corvane: waiting for …"). Empty when the work may go on; otherwise
// the plain reason it may not.
QString takeWriterLockForCommand(WriterLock& lock);

// Takes the lock for the window: the wait shows through `progress`, whose
// Cancel gives it up. A wait that runs out is told in a message. True when
// the work may go on.
bool takeWriterLockInWindow(WriterLock& lock, Progress& progress);

} // namespace corvane

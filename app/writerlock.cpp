/*
 * Keeps one whole-register writer at a time through a lock file beside the database, and offers
 * two ways of waiting for it. take() tries the lock at once, then every tenth of a second until
 * waitLimitMs() runs out, and reports the holder to a callback on each round; the callback's
 * answer decides whether the wait goes on. takeWriterLockForCommand reports the wait once on
 * standard error and turns a timeout into a reason text. takeWriterLockInWindow shows the wait as
 * progress whose Cancel ends it, and reports a timeout in a message box. holder() keeps the last
 * owner seen, for those texts.
 */
#include "writerlock.h"

#include "commandoutput.h"
#include "interaction.h"
#include "progress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>
#include <algorithm>

namespace corvane {

namespace {

constexpr int kDefaultWaitMs = 60000;
constexpr int kTryEveryMs = 100;

QString whom(qint64 holder)
{
    // A holder of 0, meaning the lock file named nobody readable, is described without a process
    // number.
    return holder > 0 ? QStringLiteral("another Corvane (process %1)").arg(holder)
                      : QStringLiteral("another Corvane");
}

// In the window the holder may be this very process: its day's backup, made
// on a thread of its own, takes the lock like any other writer.
QString waitingText(qint64 holder)
{
    if (holder == QCoreApplication::applicationPid())
        return QStringLiteral("Waiting for today's backup of the register to finish\u2026");
    return QStringLiteral("Waiting for %1 to finish changing the register\u2026").arg(whom(holder));
}

QString duration(int milliseconds)
{
    // Rounds up to whole seconds and never goes below one: 60000 ms reads "60 seconds", 1500 ms
    // reads "2 seconds", and 0 ms still reads "1 second".
    const int seconds = std::max(1, (milliseconds + 999) / 1000);
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

} // namespace

WriterLock::WriterLock(const QString& dataFolder)
    : m_file(std::make_unique<QLockFile>(pathFor(dataFolder)))
{
    // A writer may work for minutes on a large register: only a gone owner
    // makes the lock stale, never its age.
    m_file->setStaleLockTime(0);
}

WriterLock::~WriterLock() = default;

QString WriterLock::pathFor(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/Corvane.writing.lock");
}

int WriterLock::waitLimitMs()
{
    bool given = false;
    const int forced = qEnvironmentVariableIntValue("CORVANE_TEST_WRITER_WAIT_MS", &given);
    // An unset or unreadable variable, or a negative value, gives the one-minute default. A value
    // of 0 makes take() give up right after its first failed try.
    return given && forced >= 0 ? forced : kDefaultWaitMs;
}

bool WriterLock::isTaken() const
{
    return m_file->isLocked();
}

WriterLock::Outcome WriterLock::take(const std::function<bool(qint64)>& waiting)
{
    // When this object already holds the lock, take() reports Taken without touching the file
    // again.
    if (m_file->isLocked())
        return Outcome::Taken;
    QDeadlineTimer deadline(waitLimitMs());
    for (;;) {
        if (m_file->tryLock(0))
            return Outcome::Taken;
        // Any failure other than another holder ends at once as Unavailable, without waiting, for
        // example when the file cannot be created.
        if (m_file->error() != QLockFile::LockFailedError)
            return Outcome::Unavailable;
        qint64 pid = 0;
        QString host;
        QString application;
        // Read before the callback and the deadline check, so holder() still names the last owner
        // seen when the wait then times out.
        m_holder = m_file->getLockInfo(&pid, &host, &application) ? pid : 0;
        // The callback runs before the deadline is checked, so it is told at least once even when
        // the wait limit is zero.
        if (waiting && !waiting(m_holder))
            return Outcome::Cancelled;
        if (deadline.hasExpired())
            return Outcome::TimedOut;
        QThread::msleep(kTryEveryMs);
    }
}

QString takeWriterLockForCommand(WriterLock& lock)
{
    bool told = false;
    const WriterLock::Outcome outcome = lock.take([&](qint64 holder) {
        if (!told)
            printCommandError(
                QStringLiteral("waiting for %1 to finish changing the register").arg(whom(holder)));
        told = true;
        return true;
    });
    // Taken and Unavailable both let the command go on. Cancelled cannot occur here, because the
    // callback always answers true.
    if (outcome != WriterLock::Outcome::TimedOut)
        // Where no lock file can be made nothing else can be written either:
        // the work goes on and fails with its own reason.
        return QString();
    return QStringLiteral("the register is still being changed by %1 after %2; try again when "
                          "it has finished")
        .arg(whom(lock.holder()), duration(WriterLock::waitLimitMs()));
}

bool takeWriterLockInWindow(WriterLock& lock, Progress& progress)
{
    bool begun = false;
    const WriterLock::Outcome outcome = lock.take([&](qint64 holder) {
        if (!begun)
            progress.begin(waitingText(holder), 0);
        begun = true;
        // The answer from progress.step becomes the callback's answer, so a false from it ends the
        // wait as Cancelled.
        return progress.step(0);
    });
    if (begun)
        progress.end();
    if (outcome != WriterLock::Outcome::TimedOut)
        return outcome != WriterLock::Outcome::Cancelled;
    interaction().messageBox(QStringLiteral("The register is still being changed by %1 after %2. "
                                            "Try again when it has finished; nothing was changed.")
                                 .arg(whom(lock.holder()), duration(WriterLock::waitLimitMs())),
                             QString(), MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

} // namespace corvane

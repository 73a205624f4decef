#include "backgroundbackup.h"

#include "apperror.h"
#include "progress.h"
#include "safekeeping.h"
#include "writerlock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace corvane {

namespace {

// Tells the copy to stop once the window closes. A test hook, never set in
// use: with CORVANE_TEST_PAUSE_BACKUP naming a file, the copy makes that
// file once its first pages are written and waits (a minute at most, or
// until it is cancelled) until the file is gone, so that a test meets the
// backup under way at a known moment instead of by chance.
class Stoppable final : public Progress {
public:
    explicit Stoppable(const std::atomic<bool>& cancel)
        : m_cancel(cancel), m_pauseFile(qEnvironmentVariable("CORVANE_TEST_PAUSE_BACKUP"))
    {
    }
    void begin(const QString&, qint64) override {}
    bool step(qint64) override
    {
        if (!m_pauseFile.isEmpty()) {
            QFile mark(m_pauseFile);
            if (mark.open(QIODevice::WriteOnly))
                mark.close();
            const QDeadlineTimer deadline(60000);
            while (QFile::exists(m_pauseFile) && !deadline.hasExpired() && !m_cancel)
                QThread::msleep(20);
            m_pauseFile.clear();
        }
        return !m_cancel;
    }
    void end() override {}

private:
    const std::atomic<bool>& m_cancel;
    QString m_pauseFile;
};

} // namespace

BackgroundBackup::BackgroundBackup(const QString& databasePath, QObject* parent)
    : QObject(parent), m_databasePath(databasePath)
{
}

BackgroundBackup::~BackgroundBackup()
{
    cancelAndWait();
}

QString BackgroundBackup::runningText()
{
    return QStringLiteral("Making today's backup of the register…");
}

void BackgroundBackup::start()
{
    if (m_running)
        return;
    cancelAndWait();
    m_cancel = false;
    m_running = true;
    const int generation = ++m_generation;
    m_thread = std::thread([this, generation] { run(generation); });
}

void BackgroundBackup::cancelAndWait()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
}

void BackgroundBackup::run(int generation)
{
    Outcome outcome = Outcome::Failed;
    QString text;
    try {
        WriterLock writing(QFileInfo(m_databasePath).absolutePath());
        // An import or a restore under way finishes first; where no lock
        // file can be made the copy goes on and fails with its own reason.
        const WriterLock::Outcome taken = writing.take([this](qint64) { return !m_cancel; });
        if (taken == WriterLock::Outcome::Cancelled) {
            outcome = Outcome::Cancelled;
        } else if (taken == WriterLock::Outcome::TimedOut) {
            text = QStringLiteral("The register was being changed by another Corvane (process "
                                  "%1) all the while it waited.")
                       .arg(writing.holder());
        } else if (!safekeeping::dailyBackupDue(m_databasePath)) {
            // Another start made it while this one waited for the lock.
            outcome = Outcome::NotDue;
        } else {
            Stoppable progress(m_cancel);
            // Unmapped: mapped, the register's pages and those of its copy
            // would count in the program's memory beside the main list, more
            // than the list itself on a large register; the copy's speed
            // matters less while the window is in use.
            const safekeeping::BackupInfo made = safekeeping::makeBackup(
                m_databasePath, safekeeping::BackupKind::Daily, QDateTime::currentDateTime(),
                progress, safekeeping::Reading::Unmapped);
            outcome = Outcome::Made;
            text = QDir::toNativeSeparators(made.path);
        }
    } catch (const Cancelled&) {
        outcome = Outcome::Cancelled;
    } catch (const AppError& e) {
        outcome = e.kind() == AppError::Kind::Damaged ? Outcome::Damaged : Outcome::Failed;
        text = describe(e);
    } catch (const std::exception& e) {
        text = describe(e);
    }
    // Told on the window's thread; a copy cancelled meanwhile tells nothing.
    QMetaObject::invokeMethod(
        this,
        [this, generation, outcome, text] {
            if (generation != m_generation || !m_running)
                return;
            if (m_thread.joinable())
                m_thread.join();
            const bool cancelled = m_cancel;
            m_running = false;
            if (!cancelled)
                emit finished(outcome, text);
        },
        Qt::QueuedConnection);
}

} // namespace corvane

#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace corvane {

// The day's backup, made on a thread of its own once the main window is
// shown, so that a large register's copy never holds the window up. It takes
// the writer lock as every writer does (an import or a restore, of this
// program or another, never meets it half way), copies through a connection
// of its own, and tells its outcome in one line of plain words. Cancelled,
// it leaves no unfinished file behind.
class BackgroundBackup : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Made,      // `text` says where it went
        NotDue,    // today's backup was there already (another start made it)
        Failed,    // `text` says why
        Damaged,   // the register itself failed the check of the copy; `text` says how
        Cancelled, // the window closed first: nothing was made, nothing left behind
    };

    explicit BackgroundBackup(const QString& databasePath, QObject* parent = nullptr);
    // Cancels a backup still under way and waits for its thread.
    ~BackgroundBackup() override;
    BackgroundBackup(const BackgroundBackup&) = delete;
    BackgroundBackup& operator=(const BackgroundBackup&) = delete;

    void start();
    bool isRunning() const { return m_running; }
    // Asks the copy to stop and waits until its thread has ended and its
    // unfinished file is gone. Nothing is told through finished() then.
    void cancelAndWait();

    // The line the window shows while the copy is being made.
    static QString runningText();

signals:
    // On the thread that started it.
    void finished(corvane::BackgroundBackup::Outcome outcome, const QString& text);

private:
    void run(int generation);

    QString m_databasePath;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    int m_generation = 0; // which start the thread's outcome belongs to
};

} // namespace corvane

/*
 * Watches the given folders with inotify on a background thread, noting every file name an event
 * reports and, separately, each file whose first 16 bytes are the SQLite header. The constructor
 * adds the watches and starts the thread at once; stop, which the destructor also calls, sets the
 * atomic flag, waits for the thread to end and only then closes the inotify descriptor. plainFiles
 * and seen return copies taken under the mutex, so a test may read them while the thread still
 * runs.
 */
#pragma once

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace corvane::test {

// Watches folders with inotify and reads the beginning of every file as it
// is written: whatever begins as an SQLite database (a register in the
// clear) is noted.
class PlainWatch {
public:
    explicit PlainWatch(const QStringList& folders)
    {
        m_fd = inotify_init1(IN_NONBLOCK);
        for (const QString& folder : folders) {
            const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                             IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
            m_folders.insert(wd, folder);
        }
        m_thread = QThread::create([this] { run(); });
        m_thread->start();
    }
    ~PlainWatch() { stop(); }
    void stop()
    {
        if (!m_thread)
            return;
        m_stop = true;
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        ::close(m_fd);
    }
    QStringList plainFiles() const
    {
        QMutexLocker lock(&m_guard);
        return m_plain;
    }
    QStringList seen() const
    {
        QMutexLocker lock(&m_guard);
        return m_seen;
    }

private:
    void run()
    {
        alignas(inotify_event) char buffer[8192];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // poll waits at most 5 ms, so a flag set by stop is noticed within about that time
            // even when no event arrives.
            if (::poll(&p, 1, 5) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // Each record is the fixed inotify_event header followed by e->len bytes of name,
                // so the next record starts that far on; events with no name, about the watched
                // folder itself, are skipped.
                at += sizeof(inotify_event) + e->len;
                if (e->len == 0)
                    continue;
                const QString path = m_folders.value(e->wd) + '/' + QFile::decodeName(e->name);
                QByteArray head;
                // A file that cannot be opened, for instance one already removed, leaves head
                // empty: it is listed as seen but never as plain.
                if (QFile f(path); f.open(QIODevice::ReadOnly))
                    head = f.read(16);
                QMutexLocker lock(&m_guard);
                if (!m_seen.contains(path))
                    m_seen << path;
                // The header is built with an explicit length of 16 so that its trailing NUL byte
                // is part of the comparison.
                if (head == QByteArray("SQLite format 3\0", 16) && !m_plain.contains(path))
                    m_plain << path;
            }
        }
    }
    int m_fd = -1;
    QHash<int, QString> m_folders;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    mutable QMutex m_guard;
    QStringList m_plain;
    QStringList m_seen;
};

} // namespace corvane::test

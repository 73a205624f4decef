#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace corvane {

// SIGTERM and SIGHUP (a logout, a shutdown, `kill`) end the program the way
// its Exit does, so the database is closed cleanly and the lock released. The
// signal handler only writes a byte to a pipe; the event loop reads it and
// runs `end` on the main thread. One at a time; the default handling comes
// back when this object goes.
class SignalEnding : public QObject {
public:
    explicit SignalEnding(std::function<void()> end);
    ~SignalEnding() override;

private:
    void readSignals();

    std::function<void()> m_end;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace corvane

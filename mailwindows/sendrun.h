#pragma once

#include "mailsecret.h"
#include "mailsettings.h"
#include "outbox.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QWidget;

namespace corvane {
class Connection;
}

namespace corvane::mailwindows {

// The register's writer lock for the length of a run, taken by the program
// (the windows' library does not own it): the holder, or null when it could
// not be taken (the taker has said why). By default nothing is taken.
using WriterHold = std::shared_ptr<void>;
void setWriterLockTaker(std::function<WriterHold(QWidget* owner)> taker);
WriterHold takeWriterLock(QWidget* owner);

// One run of the outbox's queued messages on a thread of its own, over a
// connection of its own to the same register, so that the window stays
// drawn and Cancel is heard while the server takes its time. Cancel stops
// after the message being handed over.
class SendRun : public QObject {
    Q_OBJECT
public:
    SendRun(const Connection& conn, const mail::MailSettings& account,
            const mail::Credentials& login, QObject* parent = nullptr);
    ~SendRun() override;

    void start();
    void cancel() { m_cancelled = true; }
    bool isRunning() const;
    // Waits for the run to end (after a cancel); the report is given then.
    void wait();
    const mail::SendReport& report() const { return m_report; }

signals:
    void progressed(int done, int total);
    void finished();

private:
    QString m_register;
    bool m_server = false;
    mail::MailSettings m_account;
    mail::Credentials m_login;
    std::atomic<bool> m_cancelled{false};
    mail::SendReport m_report;
    QThread* m_thread = nullptr;
};

} // namespace corvane::mailwindows

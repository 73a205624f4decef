/*
 * Sends the outbox's queued messages on a worker thread, which opens its own connection from the
 * register path and server flag copied in the constructor. The progress callback emits progressed
 * and returns false once cancel is set, which stops sendQueued. The report is written on the
 * worker and is read after finished or wait. A process-wide taker, set by setWriterLockTaker,
 * supplies the writer lock.
 */
#include "sendrun.h"

#include "apperror.h"
#include "connection.h"
#include "smtpsender.h"

#include <QThread>

namespace corvane::mailwindows {

namespace {

std::function<WriterHold(QWidget*)>& lockTaker()
{
    static std::function<WriterHold(QWidget*)> taker;
    return taker;
}

} // namespace

void setWriterLockTaker(std::function<WriterHold(QWidget*)> taker)
{
    lockTaker() = std::move(taker);
}

WriterHold takeWriterLock(QWidget* owner)
{
    // With no taker set, a non-null dummy holder is returned, so callers treat the lock as taken.
    if (!lockTaker())
        return std::make_shared<int>(0);
    return lockTaker()(owner);
}

SendRun::SendRun(const Connection& conn, const mail::MailSettings& account,
                 const mail::Credentials& login, QObject* parent)
    : QObject(parent), m_register(conn.path()), m_server(conn.isServer()), m_account(account),
      m_login(login)
{
}

SendRun::~SendRun()
{
    cancel();
    wait();
    // The secret is blanked only after wait, once the worker can no longer use it.
    m_login.secret.fill(QLatin1Char(' '));
}

void SendRun::start()
{
    m_thread = QThread::create([this] {
        try {
            auto conn =
                m_server ? Connection::openServer(m_register) : Connection::open(m_register);
            mail::SmtpSender sender(m_account, m_login);
            m_report = mail::sendQueued(
                *conn, sender,
                [this](int done, int total) {
                    emit progressed(done, total);
                    return !m_cancelled.load();
                },
                m_account.pauseMs());
        } catch (const std::exception& e) {
            // Any exception replaces a partial report with a stopped one that carries its
            // description.
            m_report = {};
            m_report.stopped = true;
            m_report.stopAnswer = describe(e);
        }
        // A cancel that arrives after the last progress callback still marks the report as
        // cancelled.
        m_report.cancelled = m_report.cancelled || m_cancelled.load();
    });
    connect(m_thread, &QThread::finished, this, &SendRun::finished);
    m_thread->start();
}

bool SendRun::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void SendRun::wait()
{
    if (m_thread) {
        m_thread->wait();
        // After deletion the pointer is cleared, so a second wait or the destructor does nothing.
        delete m_thread;
        m_thread = nullptr;
    }
}

} // namespace corvane::mailwindows

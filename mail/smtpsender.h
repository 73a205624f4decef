#pragma once

#include "mailsecret.h"
#include "mailsettings.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace corvane::mail {

// How the server took one message.
struct SmtpResult {
    enum class Outcome {
        Accepted, // the server took the message (250 after its text)
        Refused,  // the server refused this message or its recipient for good (5xx)
        Stopped,  // the run cannot go on now: no connection, a login refused, a
                  // dropped connection, a server busy for a while (4xx)
        Unsure,   // the connection ended after the whole message was handed over
                  // and before the server's answer: it may have been taken
    };
    Outcome outcome = Outcome::Stopped;
    int code = 0;   // the server's last reply code, 0 when none came
    QString answer; // what the server said last, or why there was no answer
};

// One session with the mail server through libcurl, kept open between
// messages (a dropped one is opened again at the next message). The
// secret is given to libcurl only; nothing said on the way out is kept.
class SmtpSender {
public:
    SmtpSender(const MailSettings& account, const Credentials& login);
    ~SmtpSender();
    SmtpSender(const SmtpSender&) = delete;
    SmtpSender& operator=(const SmtpSender&) = delete;

    // Hands `message` (the whole text, CRLF line ends) to the server for
    // `recipient`, from the account's sender address.
    SmtpResult send(const QString& recipient, const QByteArray& message);

    // The server's certificate is checked against the system's authorities;
    // a test's server names its own authority here (a PEM file).
    static void setCertificateAuthority(const QString& pemFile);

private:
    struct Curl;
    std::unique_ptr<Curl> m_curl;
    MailSettings m_account;
    Credentials m_login;
};

} // namespace corvane::mail

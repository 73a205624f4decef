#pragma once

#include <QString>

class QSettings;

namespace corvane::mail {

// How the connection to the mail server is protected.
enum class Security {
    StartTls, // plain at first, then STARTTLS before anything is said (port 587)
    Tls,      // TLS from the start (port 465)
    None,     // nothing: only for a server on this machine
};

// The school's mail account, as the office enters it. The secret is not
// here: it lives in the keyring or in memory (see MailSecret), or is printed
// by the password command each time.
struct MailSettings {
    QString server;
    int port = 587;
    Security security = Security::StartTls;
    QString senderName;
    QString senderAddress;
    QString user;
    // A command whose printed output is an OAuth2 access token, sent with
    // XOAUTH2 instead of a password; empty for a password.
    QString passwordCommand;
    // How many messages a run hands over a minute at most, for a server
    // that limits its senders; 0 (the default) sends without pausing.
    int messagesPerMinute = 0;
    // The school's name as letters name it (the merge field {School});
    // empty: the sender's name stands for it.
    QString schoolName;

    // The pause between two messages that the pace asks for, in ms.
    int pauseMs() const;

    // Empty when the settings can be used; otherwise the plain reason not.
    QString problem() const;
    // True when the server is this machine (no network between).
    bool serverIsLocal() const;
};

QString securityName(Security security); // "STARTTLS", "TLS" or "none"
bool securityFromName(const QString& name, Security* security);

// Read and written under "Mail/" in `settings`.
MailSettings loadMailSettings(QSettings& settings);
void saveMailSettings(QSettings& settings, const MailSettings& mail);

} // namespace corvane::mail

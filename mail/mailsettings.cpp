/*
 * Moves the mail account between MailSettings and the QSettings keys under "Mail/", and maps
 * Security to the names stored there and back. Loading puts a default in place of any missing or
 * unreadable value, while saving trims the text fields except user and password command. problem()
 * reports only the first check that fails, in this order: server, port, security against where the
 * server is, and sender address. pauseMs turns the pace into the wait between two messages.
 */
#include "mailsettings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

namespace corvane::mail {

namespace {

const QString kServer = QStringLiteral("Mail/Server");
const QString kPort = QStringLiteral("Mail/Port");
const QString kSecurity = QStringLiteral("Mail/Security");
const QString kSenderName = QStringLiteral("Mail/Sender Name");
const QString kSenderAddress = QStringLiteral("Mail/Sender Address");
const QString kUser = QStringLiteral("Mail/User");
const QString kPasswordCommand = QStringLiteral("Mail/Password Command");
const QString kMessagesPerMinute = QStringLiteral("Mail/Messages per Minute");
const QString kSchoolName = QStringLiteral("Mail/School Name");

QString tr(const char* text)
{
    return QCoreApplication::translate("MailSettings", text);
}

} // namespace

// None, and any value outside the three, gives "none".
QString securityName(Security security)
{
    switch (security) {
    case Security::StartTls:
        return QStringLiteral("STARTTLS");
    case Security::Tls:
        return QStringLiteral("TLS");
    case Security::None:
        break;
    }
    return QStringLiteral("none");
}

bool securityFromName(const QString& name, Security* security)
{
    // The match ignores case, so "starttls" gives StartTls. An unknown name leaves *security
    // unchanged and returns false.
    for (Security s : {Security::StartTls, Security::Tls, Security::None})
        if (name.compare(securityName(s), Qt::CaseInsensitive) == 0) {
            *security = s;
            return true;
        }
    return false;
}

bool MailSettings::serverIsLocal() const
{
    const QString host = server.trimmed();
    // Only "localhost", a host beginning "127." and "::1", bare or in brackets, count as this
    // machine.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // The loopback addresses, written as an address book or a URL would.
    return host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1") ||
           host == QLatin1String("[::1]");
}

QString MailSettings::problem() const
{
    if (server.trimmed().isEmpty())
        return tr("No mail server is set.");
    if (port < 1 || port > 65535)
        return tr("The mail server's port must be between 1 and 65535.");
    // Plain text across a network would show the password and every
    // family's letter to whoever listens on the way.
    if (security == Security::None && !serverIsLocal())
        return tr("The mail server %1 is not on this computer: choose STARTTLS or TLS.")
            .arg(server.trimmed());
    static const QRegularExpression address(
        QStringLiteral("^[^@\\s<>\"]+@[^@\\s<>\"]+\\.[^@\\s<>\"]+$"));
    if (!address.match(senderAddress.trimmed()).hasMatch())
        return tr("The sender's address \"%1\" is not an e-mail address.").arg(senderAddress);
    return QString();
}

MailSettings loadMailSettings(QSettings& settings)
{
    MailSettings mail;
    mail.server = settings.value(kServer).toString();
    // A missing port gives 587; text that is not a number gives 0, which problem() then rejects.
    mail.port = settings.value(kPort, 587).toInt();
    // A missing or unknown security name falls back to StartTls.
    if (!securityFromName(settings.value(kSecurity).toString(), &mail.security))
        mail.security = Security::StartTls;
    mail.senderName = settings.value(kSenderName).toString();
    mail.senderAddress = settings.value(kSenderAddress).toString();
    mail.user = settings.value(kUser).toString();
    mail.passwordCommand = settings.value(kPasswordCommand).toString();
    // A negative pace is read as 0, which means no pause.
    mail.messagesPerMinute = qMax(0, settings.value(kMessagesPerMinute, 0).toInt());
    mail.schoolName = settings.value(kSchoolName).toString();
    return mail;
}

void saveMailSettings(QSettings& settings, const MailSettings& mail)
{
    settings.setValue(kServer, mail.server.trimmed());
    settings.setValue(kPort, mail.port);
    settings.setValue(kSecurity, securityName(mail.security));
    settings.setValue(kSenderName, mail.senderName.trimmed());
    settings.setValue(kSenderAddress, mail.senderAddress.trimmed());
    // The user is stored as typed because keyOf in MailSecret builds the secret's key from it
    // untrimmed.
    settings.setValue(kUser, mail.user);
    settings.setValue(kPasswordCommand, mail.passwordCommand);
    settings.setValue(kMessagesPerMinute, qMax(0, mail.messagesPerMinute));
    settings.setValue(kSchoolName, mail.schoolName.trimmed());
}

int MailSettings::pauseMs() const
{
    // Integer division: 7 a minute gives 8571 ms; above 60000 a minute the pause rounds down to 0.
    return messagesPerMinute > 0 ? 60000 / messagesPerMinute : 0;
}

} // namespace corvane::mail

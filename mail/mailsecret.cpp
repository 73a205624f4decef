/*
 * Gives the login for a mail account. A password is kept in a secret store under one service name,
 * keyed by user and trimmed server, so store, forget, isKnown and credentialsFor all find the same
 * entry. An account with a password command instead gets an OAuth2 token by running that command
 * in a shell at every credentialsFor call. Failures come back as AppError text that names neither
 * the secret nor the command's output.
 */
#include "mailsecret.h"

#include "apperror.h"
#include "secretstore.h"

#include <QCoreApplication>
#include <QProcess>

namespace corvane::mail {

namespace {

const QString kService = QStringLiteral("Corvane Mail");

QString tr(const char* text)
{
    return QCoreApplication::translate("MailSecret", text);
}

QString keyOf(const MailSettings& account)
{
    // User "office" on server " mail " gives the key "office@mail". Changing either part, beyond
    // spaces around the server, leaves a stored password unfound.
    return account.user + QLatin1Char('@') + account.server.trimmed();
}

// The token the command prints on its first line: its standard error and
// any other line are never shown, as they may hold the secret.
QString tokenFromCommand(const QString& command)
{
    // With separate channels, standard error never mixes into the token. Reading input from the
    // null device gives a command that waits for input end-of-file instead of a wait up to the
    // time limit.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // The command runs through /bin/sh -c, so pipes and quoting written in the settings work.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!process.waitForStarted(10000))
        throw AppError(tr("The password command could not be started."));
    // After a minute the process is killed and given up to two more seconds to end before the
    // error is raised.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
        throw AppError(tr("The password command did not finish within a minute."));
    }
    // A crash counts as failure as much as a non-zero exit code; the message carries only the
    // code.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw AppError(tr("The password command failed (exit status %1).").arg(process.exitCode()));
    // Only the first line counts, trimmed: output "abc\nxyz\n" gives the token "abc".
    const QString token = QString::fromUtf8(process.readAllStandardOutput())
                              .section(QLatin1Char('\n'), 0, 0)
                              .trimmed();
    if (token.isEmpty())
        throw AppError(tr("The password command printed nothing."));
    return token;
}

} // namespace

bool MailSecret::store(const MailSettings& account, const QString& password)
{
    return secrets::store(kService, keyOf(account), password);
}

void MailSecret::forget(const MailSettings& account)
{
    secrets::forget(kService, keyOf(account));
}

bool MailSecret::isKnown(const MailSettings& account)
{
    return !secrets::find(kService, keyOf(account)).isEmpty();
}

Credentials MailSecret::credentialsFor(const MailSettings& account)
{
    Credentials login;
    login.user = account.user;
    // A password command wins over any stored password; a command of only spaces counts as none.
    if (!account.passwordCommand.trimmed().isEmpty()) {
        login.kind = Credentials::Kind::OAuth2Token;
        login.secret = tokenFromCommand(account.passwordCommand);
        return login;
    }
    // Without a user the result is Kind None with an empty secret, and the store is not asked.
    if (account.user.isEmpty())
        return login;
    login.secret = secrets::find(kService, keyOf(account));
    if (login.secret.isEmpty())
        throw AppError(tr("No password is known for %1 on %2: enter it in Mail Settings.")
                           .arg(account.user, account.server.trimmed()));
    login.kind = Credentials::Kind::Password;
    return login;
}

} // namespace corvane::mail

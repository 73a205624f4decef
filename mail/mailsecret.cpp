#include "mailsecret.h"

#include "apperror.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace corvane::mail {

namespace {

const QString kService = QStringLiteral("Corvane Mail");

QString tr(const char* text)
{
    return QCoreApplication::translate("MailSecret", text);
}

QString keyOf(const MailSettings& account)
{
    return account.user + QLatin1Char('@') + account.server.trimmed();
}

// The run's own store, for a desktop without a keyring.
QHash<QString, QString>& memory()
{
    static QHash<QString, QString> secrets;
    return secrets;
}

QMutex& memoryLock()
{
    static QMutex lock;
    return lock;
}

// A keyring is reached over the session's message bus; without one (a
// scheduled task, a terminal over ssh) there is none to ask.
bool keyringMayRun()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
           qEnvironmentVariableIsEmpty("CORVANE_NO_KEYRING");
}

// Runs a keychain job to its end, or gives up after a few seconds (a keyring
// that asks to be unlocked with nobody there).
bool runJob(QKeychain::Job& job)
{
    if (!keyringMayRun() || QCoreApplication::instance() == nullptr)
        return false;
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

QString fromKeyring(const QString& key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    return runJob(job) ? job.textData() : QString();
}

// The token the command prints on its first line: its standard error and
// any other line are never shown, as they may hold the secret.
QString tokenFromCommand(const QString& command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!process.waitForStarted(10000))
        throw AppError(tr("The password command could not be started."));
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
        throw AppError(tr("The password command did not finish within a minute."));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw AppError(tr("The password command failed (exit status %1).").arg(process.exitCode()));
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
    const QString key = keyOf(account);
    {
        QMutexLocker lock(&memoryLock());
        memory().insert(key, password);
    }
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(password);
    return runJob(job);
}

void MailSecret::forget(const MailSettings& account)
{
    const QString key = keyOf(account);
    {
        QMutexLocker lock(&memoryLock());
        memory().remove(key);
    }
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    runJob(job);
}

bool MailSecret::isKnown(const MailSettings& account)
{
    {
        QMutexLocker lock(&memoryLock());
        if (memory().contains(keyOf(account)))
            return true;
    }
    return !fromKeyring(keyOf(account)).isEmpty();
}

Credentials MailSecret::credentialsFor(const MailSettings& account)
{
    Credentials login;
    login.user = account.user;
    if (!account.passwordCommand.trimmed().isEmpty()) {
        login.kind = Credentials::Kind::OAuth2Token;
        login.secret = tokenFromCommand(account.passwordCommand);
        return login;
    }
    if (account.user.isEmpty())
        return login;
    const QString key = keyOf(account);
    {
        QMutexLocker lock(&memoryLock());
        login.secret = memory().value(key);
    }
    if (login.secret.isEmpty())
        login.secret = fromKeyring(key);
    if (login.secret.isEmpty())
        throw AppError(tr("No password is known for %1 on %2: enter it in Mail Settings.")
                           .arg(account.user, account.server.trimmed()));
    login.kind = Credentials::Kind::Password;
    return login;
}

} // namespace corvane::mail

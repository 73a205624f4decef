#include "secretstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace corvane::secrets {

namespace {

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

QString memoryKey(const QString& service, const QString& key)
{
    return service + QLatin1Char('\n') + key;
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

} // namespace

void remember(const QString& service, const QString& key, const QString& secret)
{
    QMutexLocker lock(&memoryLock());
    memory().insert(memoryKey(service, key), secret);
}

bool store(const QString& service, const QString& key, const QString& secret)
{
    remember(service, key, secret);
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job);
}

void forget(const QString& service, const QString& key)
{
    {
        QMutexLocker lock(&memoryLock());
        memory().remove(memoryKey(service, key));
    }
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    runJob(job);
}

QString find(const QString& service, const QString& key)
{
    {
        QMutexLocker lock(&memoryLock());
        const QString known = memory().value(memoryKey(service, key));
        if (!known.isEmpty())
            return known;
    }
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    return runJob(job) ? job.textData() : QString();
}

} // namespace corvane::secrets

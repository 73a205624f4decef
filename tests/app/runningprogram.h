#pragma once

// The real program, started as a child process on a data folder of the
// test's own, drawing offscreen, for the cases that need two processes: a
// second start, a lock left by a killed program, the end by a signal.
#include "environment.h"
#include "instancelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

namespace corvane::test {

inline QString programPath()
{
    return env::programFolder() + QStringLiteral("/corvane");
}

inline QProcessEnvironment programEnvironment(const QString& appData, const QString& settings)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANE_APPDATA"), appData);
    environment.insert(QStringLiteral("CORVANE_SETTINGS_FILE"), settings);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// The process id written in a lock file (its first line), or 0.
inline qint64 lockOwner(const QString& lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}

// Starts the program and waits until it holds its lock (its signal handling
// is in place by then): the lock file names the program, as it does a moment
// after the file appears. Null when it did not get that far.
inline std::unique_ptr<QProcess> startProgram(const QString& appData, const QString& settings)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(programEnvironment(appData, settings));
    process->start(programPath(), {});
    if (!process->waitForStarted(30000))
        return nullptr;
    const QString lock = InstanceLock::pathFor(appData + QStringLiteral("/Brevant/Corvane"));
    QDeadlineTimer deadline(60000);
    while (lockOwner(lock) != process->processId()) {
        if (deadline.hasExpired() || process->state() != QProcess::Running)
            return nullptr;
        QTest::qWait(20);
    }
    return process;
}

} // namespace corvane::test

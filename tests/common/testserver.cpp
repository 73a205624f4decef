#include "testserver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace corvane::test {

namespace {
const QString kUser = QStringLiteral("corvane");
const QString kServerUser = QStringLiteral("postgres");
} // namespace

TestServer::TestServer() : m_dir(QDir::tempPath() + QStringLiteral("/corvane-pg-XXXXXX"))
{
    const QString bin = qEnvironmentVariable("CORVANE_PG_BIN", "/usr/lib/postgresql/15/bin");
    m_bin = bin;
    if (!QFileInfo::exists(bin + QStringLiteral("/initdb"))) {
        m_error = QStringLiteral("PostgreSQL's initdb is not in %1: install postgresql-15 "
                                 "(scripts/setup.sh does)")
                      .arg(bin);
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // The server listens on no network at all; the port only names its
    // socket, which lives in this folder, so the usual one never clashes.
    m_port = 5432;
    if (!run({QStringLiteral("chown"), kServerUser, m_dir.path()}))
        return;
    if (!run({QStringLiteral("runuser"), QStringLiteral("-u"), kServerUser, QStringLiteral("--"),
              bin + QStringLiteral("/initdb"), QStringLiteral("-D"),
              m_dir.path() + QStringLiteral("/data"), QStringLiteral("-U"), kUser,
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}))
        return;
    start();
}

TestServer::~TestServer()
{
    if (m_running)
        stop();
}

bool TestServer::run(const QStringList& command, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2")
                      .arg(command.join(QLatin1Char(' ')),
                           p.errorString() + QLatin1Char(' ') + QString::fromUtf8(p.readAll()));
        return false;
    }
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return true;
}

bool TestServer::start()
{
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off "
                                           "-c full_page_writes=off")
                                .arg(m_dir.path())
                                .arg(m_port);
    m_running = run({QStringLiteral("runuser"), QStringLiteral("-u"), kServerUser,
                     QStringLiteral("--"), m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
                     m_dir.path() + QStringLiteral("/data"), QStringLiteral("-l"),
                     m_dir.path() + QStringLiteral("/server.log"), QStringLiteral("-w"),
                     QStringLiteral("-o"), options, QStringLiteral("start")});
    return m_running;
}

bool TestServer::stop()
{
    const bool stopped =
        run({QStringLiteral("runuser"), QStringLiteral("-u"), kServerUser, QStringLiteral("--"),
             m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
             m_dir.path() + QStringLiteral("/data"), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    m_running = m_running && !stopped;
    return stopped;
}

QString TestServer::uri(const QString& database) const
{
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
        .arg(kUser, database, m_dir.path())
        .arg(m_port);
}

bool TestServer::psql(const QString& database, const QString& sql)
{
    return run({m_bin + QStringLiteral("/psql"), QStringLiteral("-X"), QStringLiteral("-q"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                uri(database), QStringLiteral("-c"), sql});
}

QString TestServer::createDatabase()
{
    if (!m_running)
        return QString();
    const QString name = QStringLiteral("register%1").arg(++m_databases);
    if (!psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name)))
        return QString();
    return uri(name);
}

} // namespace corvane::test

/*
 * Builds, runs and removes a private PostgreSQL cluster for tests. The constructor looks for
 * initdb under CORVANE_PG_BIN, gives the temporary folder to the postgres account, runs initdb as
 * that account with trust login for the corvane owner and, in the TLS mode, picks a loopback port
 * and makes a certificate before start(). Every outside program goes through run(), which on
 * failure writes the command and its output to m_error and ends the chain. start() and stop() keep
 * m_running, which the destructor and createDatabase check; uri, tcpUri and uriAs build connection
 * text from the folder and the port.
 */
#include "testserver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane::test {

namespace {
// The cluster owner's role, given to initdb -U and placed in every connection text; kServerUser is
// the system account that owns the files and runs the server programs.
const QString kUser = QStringLiteral("corvane");
const QString kServerUser = QStringLiteral("postgres");

// A loopback port nothing listens on now.
int freeLoopbackPort()
{
    // The address's port is zero, so bind lets the system choose a free one, which getsockname
    // reads back. Any failure returns 0, and the socket is closed so the server can bind the port
    // itself.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}
} // namespace

TestServer::TestServer(Listening listening)
    : m_dir(QDir::tempPath() + QStringLiteral("/corvane-pg-XXXXXX")), m_listening(listening)
{
    // m_bin is reused by start, stop, psql and passwordRole to find the server programs.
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
    // The folder must belong to the postgres account before initdb, running as that account, can
    // create the data folder inside it.
    if (!run({QStringLiteral("chown"), kServerUser, m_dir.path()}))
        return;
    // trust lets every local login in without a password, which passwordRole later overrides for
    // one role; --no-sync skips flushing the new files to disk.
    if (!run({QStringLiteral("runuser"), QStringLiteral("-u"), kServerUser, QStringLiteral("--"),
              bin + QStringLiteral("/initdb"), QStringLiteral("-D"),
              m_dir.path() + QStringLiteral("/data"), QStringLiteral("-U"), kUser,
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}))
        return;
    // In SocketOnly mode m_tcpPort stays 0, and start, uri and passwordRole use that to choose
    // m_port instead.
    if (m_listening == Listening::SocketAndLoopbackTls) {
        m_tcpPort = freeLoopbackPort();
        if (m_tcpPort == 0) {
            m_error = QStringLiteral("no free loopback port");
            return;
        }
        // The certificate must be in the data folder before start, because the server is started
        // with ssl=on.
        if (!makeCertificate())
            return;
    }
    // The result is not checked here: a failed start has already put its reason in m_error through
    // run().
    start();
}

// A self-signed certificate, enough for TLS without checking who the server is.
bool TestServer::makeCertificate()
{
    // server.key and server.crt are the names the server looks for in its data folder by default;
    // the key is made private with mode 600, since the server refuses a key others can read.
    const QString data = m_dir.path() + QStringLiteral("/data");
    return run({QStringLiteral("openssl"), QStringLiteral("req"), QStringLiteral("-x509"),
                QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"),
                data + QStringLiteral("/server.key"), QStringLiteral("-out"),
                data + QStringLiteral("/server.crt")}) &&
           run({QStringLiteral("chown"), kServerUser, data + QStringLiteral("/server.key"),
                data + QStringLiteral("/server.crt")}) &&
           run({QStringLiteral("chmod"), QStringLiteral("600"),
                data + QStringLiteral("/server.key")});
}

TestServer::~TestServer()
{
    // m_dir is destroyed after this body, so the server is stopped before its folder is removed.
    if (m_running)
        stop();
}

bool TestServer::run(const QStringList& command, QString* output)
{
    QProcess p;
    // Merged so the failure message also carries what the program wrote to its error output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    // A program that cannot start, runs past two minutes, crashes or exits non-zero all count as
    // failure.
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
    // The TCP port names the socket too when the server listens on both.
    const int port = m_tcpPort ? m_tcpPort : m_port;
    // An empty listen_addresses turns TCP off, leaving only the Unix socket.
    const QString network = m_tcpPort ? QStringLiteral("-c listen_addresses=127.0.0.1 -c ssl=on")
                                      : QStringLiteral("-c listen_addresses=''");
    // -k puts the socket in the temporary folder; fsync and full_page_writes are off because a
    // throw-away cluster need not survive a crash.
    const QString options = QStringLiteral("-k %1 -p %2 %3 -c fsync=off -c full_page_writes=off")
                                .arg(m_dir.path())
                                .arg(port)
                                .arg(network);
    // pg_ctl -w waits until the server accepts connections, so callers can connect as soon as this
    // returns true.
    m_running = run({QStringLiteral("runuser"), QStringLiteral("-u"), kServerUser,
                     QStringLiteral("--"), m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
                     m_dir.path() + QStringLiteral("/data"), QStringLiteral("-l"),
                     m_dir.path() + QStringLiteral("/server.log"), QStringLiteral("-w"),
                     QStringLiteral("-o"), options, QStringLiteral("start")});
    return m_running;
}

bool TestServer::stop()
{
    // Immediate mode ends the server without a clean shutdown, as a crash would.
    const bool stopped =
        run({QStringLiteral("runuser"), QStringLiteral("-u"), kServerUser, QStringLiteral("--"),
             m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
             m_dir.path() + QStringLiteral("/data"), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    // A failed stop leaves m_running set, so the destructor tries again.
    m_running = m_running && !stopped;
    return stopped;
}

QString TestServer::uri(const QString& database) const
{
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
        .arg(kUser, database, m_dir.path())
        .arg(m_tcpPort ? m_tcpPort : m_port);
}

QString TestServer::tcpUri(const QString& database, const QString& sslMode) const
{
    // Uses m_tcpPort alone, which is 0 unless the server also listens on the loopback address.
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=%4")
        .arg(kUser)
        .arg(m_tcpPort)
        .arg(database, sslMode);
}

QString TestServer::passwordRole(const QString& role, const QString& password,
                                 const QString& database)
{
    // Role and password are the test's own words, never outside input.
    if (!psql(QStringLiteral("postgres"),
              QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER PASSWORD '%2'").arg(role, password)))
        return QString();
    // Its lines come before the ones that let everyone in without one.
    const QString hba = m_dir.path() + QStringLiteral("/data/pg_hba.conf");
    // The server uses the first pg_hba.conf line that matches, so the new lines are written ahead
    // of the old contents.
    QFile file(hba);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1 cannot be read").arg(hba);
        return QString();
    }
    const QByteArray before = file.readAll();
    file.close();
    const QByteArray lines = QStringLiteral("local all %1 scram-sha-256\n"
                                            "host all %1 127.0.0.1/32 scram-sha-256\n")
                                 .arg(role)
                                 .toUtf8();
    // Comparing the count written with the total catches a short write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(lines + before) != lines.size() + before.size()) {
        m_error = QStringLiteral("%1 cannot be written").arg(hba);
        return QString();
    }
    file.close();
    // reload makes the running server read pg_hba.conf again without a restart.
    if (!run({QStringLiteral("runuser"), QStringLiteral("-u"), kServerUser, QStringLiteral("--"),
              m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
              m_dir.path() + QStringLiteral("/data"), QStringLiteral("reload")}))
        return QString();
    const QString address = QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
                                .arg(role, database, m_dir.path())
                                .arg(m_tcpPort ? m_tcpPort : m_port);
    // The server reads its rules again a moment after it is told: until a
    // login without the password is refused.
    for (int tries = 0; tries < 100; ++tries) {
        // Each try runs psql with no password at all: PGPASSWORD removed, PGPASSFILE pointing at
        // nothing and -w forbidding a prompt. A non-zero exit is taken as the refusal; 100 tries
        // with 50 ms pauses allow about five seconds of waiting.
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PGPASSWORD"));
        environment.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent"));
        p.setProcessEnvironment(environment);
        p.start(m_bin + QStringLiteral("/psql"),
                {QStringLiteral("-X"), QStringLiteral("-w"), QStringLiteral("-d"), address,
                 QStringLiteral("-c"), QStringLiteral("SELECT 1")});
        p.waitForFinished(30000);
        if (p.exitCode() != 0)
            return address;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("the server never asked %1 for a password").arg(role);
    return QString();
}

bool TestServer::psql(const QString& database, const QString& sql)
{
    // ON_ERROR_STOP makes psql exit non-zero on an SQL error, so run() reports it; -X skips any
    // psqlrc file.
    return run({m_bin + QStringLiteral("/psql"), QStringLiteral("-X"), QStringLiteral("-q"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                uri(database), QStringLiteral("-c"), sql});
}

QString TestServer::uriAs(const QString& login, const QString& database) const
{
    QString text = uri(database);
    return text.replace(QStringLiteral("postgresql://%1@").arg(kUser),
                        QStringLiteral("postgresql://%1@").arg(login));
}

bool TestServer::psqlAs(const QString& login, const QString& database, const QString& sql,
                        QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -A and -t print values without alignment or headings, so a single value comes back as bare
    // text once trimmed.
    p.start(m_bin + QStringLiteral("/psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
             QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
             uriAs(login, database), QStringLiteral("-c"), sql});
    // Output is read whether or not psql succeeded, so the caller also sees its error messages.
    const bool finished = p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAll()).trimmed();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString TestServer::createDatabase()
{
    // Returns empty without a new message; error() still holds why the server is not running.
    if (!m_running)
        return QString();
    // The counter gives each call a new name: register1, then register2, and so on.
    const QString name = QStringLiteral("register%1").arg(++m_databases);
    if (!psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name)))
        return QString();
    return uri(name);
}

} // namespace corvane::test

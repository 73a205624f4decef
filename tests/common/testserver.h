#pragma once

#include <QString>
#include <QTemporaryDir>

namespace corvane::test {

// A throw-away PostgreSQL cluster: made with initdb in a temporary folder,
// run as the unprivileged postgres user (the server refuses root), reached
// only through a Unix socket in that folder, and stopped and removed at the
// end. There is no stand-in: when the server's programs are missing or it
// cannot start, error() says why and the test must fail on it.
class TestServer {
public:
    // Where it listens: its private Unix socket only, or that and the
    // loopback address (127.0.0.1, a free port) with TLS offered there.
    enum class Listening { SocketOnly, SocketAndLoopbackTls };
    explicit TestServer(Listening listening = Listening::SocketOnly);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Empty when the server runs.
    const QString& error() const { return m_error; }

    // Makes a new, empty database; its connection text, or the empty text
    // (and error() says why).
    QString createDatabase();
    // The connection text of a database (its name only).
    QString uri(const QString& database) const;
    // The same over TCP to 127.0.0.1 (SocketAndLoopbackTls only), with
    // libpq's sslmode (disable, require).
    QString tcpUri(const QString& database, const QString& sslMode) const;
    // A role that may log in with a password only (over the socket and over
    // TCP), allowed everything the cluster's owner is; its connection text
    // to a database, without the password.
    QString passwordRole(const QString& role, const QString& password, const QString& database);
    // Runs SQL on a database as the cluster's owner; false on failure.
    bool psql(const QString& database, const QString& sql);
    // The connection text of a database for another login (no password).
    QString uriAs(const QString& login, const QString& database) const;
    // Runs SQL through psql as that login, unaligned and without headings;
    // false when psql failed. `output` gets what it printed (errors too).
    bool psqlAs(const QString& login, const QString& database, const QString& sql, QString* output);

    // Stops the server the hard way (as a crash or a cut cable would) and
    // starts it again, for the tests of a server that goes away.
    bool stop();
    bool start();

private:
    bool run(const QStringList& command, QString* output = nullptr);
    bool makeCertificate();
    QTemporaryDir m_dir;
    Listening m_listening = Listening::SocketOnly;
    int m_tcpPort = 0;
    QString m_bin;
    int m_port = 0;
    int m_databases = 0;
    bool m_running = false;
    QString m_error;
};

} // namespace corvane::test

/*
 * Runs the mail tests' SMTP script as a python3 child process and gives a test its port and the
 * message files the script stored. makeSmtpCertificate comes first: it checks that the aiosmtpd
 * module imports, then has openssl write a self-signed certificate and key. SmtpTestServer passes
 * those, the fixed login, the token and its received folder to the script, and learns the port
 * from the script's first output line; port() and received() are meaningful only after start()
 * returned true. parsedMail runs a second script that turns one stored message into a JSON object.
 */
#pragma once

// The real SMTP server of the mail tests (tests/mail/smtpserver.py, Debian's
// python3-aiosmtpd) for the windows' tests: STARTTLS on a certificate made
// for the run, a checked login, each accepted message kept as a file.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace corvane::test {

inline const QString kSmtpPython = QStringLiteral("/usr/bin/python3");
inline const QString kSmtpUser = QStringLiteral("office@school.test");
inline const QString kSmtpPassword = QStringLiteral("Tr0ub4dor&3-mail");
inline const QString kSmtpToken = QStringLiteral("ya29.token-for-the-window-test");

// MAIL_TEST_DIR must be a string literal, since it is joined to "/" at compile time; the name
// "smtpserver.py" becomes that folder followed by "/smtpserver.py".
inline QString mailTestFile(const char* name)
{
    return QStringLiteral(MAIL_TEST_DIR "/") + QLatin1String(name);
}

// Empty when python3-aiosmtpd and openssl are there and the certificate
// was made; otherwise what is missing.
inline QString makeSmtpCertificate(const QString& certificate, const QString& key)
{
    // Only whether the import succeeds within 30 seconds matters; a python3 that cannot start
    // gives the same message.
    QProcess probe;
    probe.start(kSmtpPython, {"-c", "import aiosmtpd"});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return QStringLiteral("the mail tests need Debian's python3-aiosmtpd");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", certificate, "-days", "2", "-subj", "/CN=localhost",
                              "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return QStringLiteral("openssl could not make the test server's certificate");
    return QString();
}

class SmtpTestServer {
public:
    // The received folder and any missing parents are made at once, so the folder exists before
    // the script is told to write there.
    SmtpTestServer(const QString& folder, const QString& certificate, const QString& key)
        : m_folder(folder), m_certificate(certificate), m_key(key)
    {
        QDir().mkpath(m_folder + "/received");
    }
    ~SmtpTestServer() { stop(); }

    bool start(const QStringList& extra = {})
    {
        // Stderr is kept apart, so the ready line on stdout is not mixed with diagnostics; the
        // warning prints those separately.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        const QStringList args{mailTestFile("smtpserver.py"),
                               "--cert",
                               m_certificate,
                               "--key",
                               m_key,
                               "--user",
                               kSmtpUser,
                               "--password",
                               kSmtpPassword,
                               "--token",
                               kSmtpToken,
                               "--out",
                               m_folder + "/received",
                               "--port",
                               QString::number(m_port)};
        m_process.start(kSmtpPython, args + extra);
        if (!m_process.waitForStarted(10000))
            return false;
        // Waits up to 100 rounds of 200 ms, about 20 seconds, for one whole line on stdout.
        for (int i = 0; i < 100 && !m_process.canReadLine(); ++i)
            m_process.waitForReadyRead(200);
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("ready ")) {
            qWarning("the SMTP server did not start: %s %s", line.constData(),
                     m_process.readAllStandardError().constData());
            return false;
        }
        // For the line "ready 2525", mid(6) skips the six characters of "ready " and gives 2525;
        // text that is not a number gives 0.
        m_port = line.mid(6).toInt();
        return true;
    }
    void stop()
    {
        // Asks the process to end and kills it only if it has not ended within 10 seconds; the
        // destructor calls this too.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int port() const { return m_port; }

    QStringList received() const
    {
        // Returns full paths of the .eml files only, sorted by name.
        QStringList files;
        for (const QString& name :
             QDir(m_folder + "/received").entryList({"*.eml"}, QDir::Files, QDir::Name))
            files << m_folder + "/received/" + name;
        return files;
    }

private:
    QString m_folder, m_certificate, m_key;
    QProcess m_process;
    // Passed as --port on start, then replaced by the port the script announces.
    int m_port = 0;
};

// A received message as Python's e-mail parser reads it.
inline QJsonObject parsedMail(const QString& file)
{
    QProcess p;
    p.start(kSmtpPython, {mailTestFile("parsemail.py"), file});
    // A timeout, a failing script or output that is not a JSON object all give an empty object.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace corvane::test

#pragma once
// What the mail tests share: a real SMTP server (Debian's python3-aiosmtpd,
// smtpserver.py) started and stopped by the test, and Python's own e-mail
// parser reading what it received.

#include "smtpsender.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

namespace corvane::test {

inline const QString kPython = QStringLiteral("/usr/bin/python3");
inline const QString kUser = QStringLiteral("office@school.test");
inline const QString kPassword = QStringLiteral("Tr0ub4dor&3-mail");
inline const QString kToken = QStringLiteral("ya29.token-for-the-test");

inline QString testFile(const char* name)
{
    return QStringLiteral(MAIL_TEST_DIR "/") + QLatin1String(name);
}

// The server: one process of smtpserver.py, stopped with the fixture.
class SmtpServer {
public:
    SmtpServer(const QString& folder, const QString& certificate, const QString& key)
        : m_folder(folder), m_certificate(certificate), m_key(key)
    {
        QDir().mkpath(m_folder + "/received");
    }
    ~SmtpServer() { stop(); }

    // Starts it (on the port of the last start, when there was one).
    bool start(const QStringList& extra = {})
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args{testFile("smtpserver.py"),
                         "--cert",
                         m_certificate,
                         "--key",
                         m_key,
                         "--user",
                         kUser,
                         "--password",
                         kPassword,
                         "--token",
                         kToken,
                         "--out",
                         m_folder + "/received",
                         "--port",
                         QString::number(m_port)};
        m_process.start(kPython, args + extra);
        if (!m_process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 100 && !m_process.canReadLine(); ++i)
            m_process.waitForReadyRead(200);
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("ready ")) {
            qWarning("the SMTP server did not start: %s %s", line.constData(),
                     m_process.readAllStandardError().constData());
            return false;
        }
        m_port = line.mid(6).toInt();
        return true;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Whether it ended by itself (a dropped connection).
    bool ended() { return m_process.waitForFinished(5000); }
    int port() const { return m_port; }

    QStringList received() const
    {
        QStringList files;
        for (const QString& name :
             QDir(m_folder + "/received").entryList({"*.eml"}, QDir::Files, QDir::Name))
            files << m_folder + "/received/" + name;
        return files;
    }

private:
    QString m_folder, m_certificate, m_key;
    QProcess m_process;
    int m_port = 0;
};

// A received message as Python's e-mail parser reads it.
inline QJsonObject parsed(const QString& file)
{
    QProcess p;
    p.start(kPython, {testFile("parsemail.py"), file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning("parsing %s failed: %s", qPrintable(file), p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A real PDF, with text beyond ASCII in it.
inline QByteArray makePdf(const QString& text)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/letter.pdf";
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 400), text);
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Whether python3 can start the server; the test fails (never skips) without.
inline bool canRunSmtpServer()
{
    QProcess probe;
    probe.start(kPython, {"-c", "import aiosmtpd"});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

// A self-signed certificate for 127.0.0.1 and localhost, made in `folder`.
inline bool makeCertificate(const QString& folder, QString* certificate, QString* key)
{
    *certificate = folder + "/cert.pem";
    *key = folder + "/key.pem";
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", *key,
                              "-out", *certificate, "-days", "2", "-subj", "/CN=localhost",
                              "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}

// Everything the mail tests' server needs, made in `folder`: its certificate,
// trusted by the sender, and no desktop keyring (it is not a test's to fill).
// Empty when ready; otherwise what the machine lacks, for the test to fail
// on (it never skips).
inline QString prepareSmtpServer(const QString& folder, QString* certificate, QString* key)
{
    if (!canRunSmtpServer())
        return QStringLiteral("the mail tests need Debian's python3-aiosmtpd (/usr/bin/python3 "
                              "-c 'import aiosmtpd' failed): install it with scripts/setup.sh");
    if (!makeCertificate(folder, certificate, key))
        return QStringLiteral("openssl could not make the test server's certificate");
    mail::SmtpSender::setCertificateAuthority(*certificate);
    qputenv("CORVANE_NO_KEYRING", "1");
    return QString();
}

} // namespace corvane::test

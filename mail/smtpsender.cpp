#include "smtpsender.h"

#include <QCoreApplication>
#include <QStringList>
#include <curl/curl.h>
#include <functional>
#include <mutex>

namespace corvane::mail {

namespace {

QString& authorityFile()
{
    static QString file;
    return file;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("SmtpSender", text);
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The message's bytes, read out by libcurl in pieces.
struct Upload {
    const QByteArray* bytes = nullptr;
    qsizetype offset = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->bytes->size() - upload->offset;
    const qsizetype n = std::min(room, left);
    memcpy(buffer, upload->bytes->constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

// Keeps what the server says; what goes out (the login among it) is never
// looked at.
int keepReplies(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    if (type == CURLINFO_HEADER_IN)
        static_cast<QByteArray*>(userData)->append(data, qsizetype(size));
    return 0;
}

} // namespace

struct SmtpSender::Curl {
    CURL* handle = nullptr;
    QByteArray url, user, secret, from, authority;
    QByteArray replies;
    char error[CURL_ERROR_SIZE] = {};
};

void SmtpSender::setCertificateAuthority(const QString& pemFile)
{
    authorityFile() = pemFile;
}

SmtpSender::SmtpSender(const MailSettings& account, const Credentials& login)
    : m_curl(std::make_unique<Curl>()), m_account(account), m_login(login)
{
    initCurlOnce();
    m_curl->handle = curl_easy_init();
    const QByteArray scheme = account.security == Security::Tls ? "smtps://" : "smtp://";
    QByteArray host = account.server.trimmed().toUtf8();
    if (host.contains(':') && !host.startsWith('['))
        host = '[' + host + ']';
    m_curl->url = scheme + host + ':' + QByteArray::number(account.port);
    m_curl->from = '<' + account.senderAddress.trimmed().toUtf8() + '>';
    m_curl->user = login.user.toUtf8();
    m_curl->secret = login.secret.toUtf8();
    // A school's own authority (an office server's certificate it signed
    // itself) may be named in CORVANE_MAIL_CA_FILE.
    const QString authority =
        authorityFile().isEmpty() ? qEnvironmentVariable("CORVANE_MAIL_CA_FILE") : authorityFile();
    m_curl->authority = authority.toLocal8Bit();
}

SmtpSender::~SmtpSender()
{
    if (m_curl->handle)
        curl_easy_cleanup(m_curl->handle);
    m_curl->secret.fill('\0');
}

SmtpResult SmtpSender::send(const QString& recipient, const QByteArray& message)
{
    CURL* curl = m_curl->handle;
    SmtpResult result;
    if (!curl) {
        result.answer = tr("The mail library could not be started.");
        return result;
    }
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, m_curl->url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_curl->error);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering in the middle is a dropped connection.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    switch (m_account.security) {
    case Security::StartTls:
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    case Security::Tls:
        break;
    case Security::None:
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    }
    if (!m_curl->authority.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_curl->authority.constData());
    if (m_login.kind != Credentials::Kind::None) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_curl->user.constData());
        if (m_login.kind == Credentials::Kind::OAuth2Token) {
            curl_easy_setopt(curl, CURLOPT_XOAUTH2_BEARER, m_curl->secret.constData());
            curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=XOAUTH2");
        } else {
            curl_easy_setopt(curl, CURLOPT_PASSWORD, m_curl->secret.constData());
        }
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, m_curl->from.constData());
    const QByteArray to = '<' + recipient.trimmed().toUtf8() + '>';
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    Upload upload{&message, 0};
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    m_curl->replies.clear();
    m_curl->error[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keepReplies);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &m_curl->replies);

    const CURLcode done = curl_easy_perform(curl);
    curl_slist_free_all(recipients);

    // The server's replies, each whole ("250-..." lines and the "250 ..."
    // that ends them joined). What counts is its last refusal when the
    // message did not go, and its acceptance of the message when it did
    // (not the goodbye to QUIT that follows).
    struct Reply {
        int code;
        QString text;
    };
    QList<Reply> replies;
    QStringList pending;
    for (const QString& line :
         QString::fromUtf8(m_curl->replies).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        pending << line;
        if (line.size() < 4 || line.at(3) != QLatin1Char('-')) {
            replies.append({line.left(3).toInt(), pending.join(QLatin1Char(' ')).trimmed()});
            pending.clear();
        }
    }
    const auto lastWhere = [&](const std::function<bool(int)>& wanted) -> const Reply* {
        for (auto it = replies.crbegin(); it != replies.crend(); ++it)
            if (wanted(it->code))
                return &*it;
        return nullptr;
    };
    const Reply* told = done == CURLE_OK ? lastWhere([](int c) { return c == 250; })
                                         : lastWhere([](int c) { return c >= 400; });
    if (told) {
        result.code = told->code;
        result.answer = told->text;
    }
    if (done == CURLE_OK) {
        result.outcome = SmtpResult::Outcome::Accepted;
        return result;
    }
    if (!told)
        result.answer =
            QString::fromUtf8(m_curl->error[0] ? m_curl->error : curl_easy_strerror(done));
    // Once the whole text is handed over, only the server's answer says
    // whether it took the message; without one, sending it again may send
    // it twice.
    if (!told && upload.offset == message.size()) {
        result.outcome = SmtpResult::Outcome::Unsure;
        result.answer = tr("The connection ended after the whole message was handed over and "
                           "before the server answered (%1): it may have been sent.")
                            .arg(result.answer);
        return result;
    }
    const int code = result.code;
    // A refusal of this message for good lets the others go on; a refused
    // login, a busy server or a lost connection stops the run, leaving the
    // message queued.
    const bool loginRefused = done == CURLE_LOGIN_DENIED;
    if (code >= 500 && code < 600 && !loginRefused)
        result.outcome = SmtpResult::Outcome::Refused;
    else
        result.outcome = SmtpResult::Outcome::Stopped;
    return result;
}

} // namespace corvane::mail

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace corvane::mail {

struct Attachment {
    QString fileName; // as the family sees it
    QByteArray mimeType = "application/octet-stream";
    QByteArray content;
};

// One message as it is handed to the server.
struct OutgoingMail {
    QString fromName;
    QString fromAddress;
    QString toName;
    QString toAddress;
    QString subject;
    QString text;
    QList<Attachment> attachments;
    QByteArray messageId; // with its angle brackets; made by newMessageId()
    QDateTime date;
};

// "<unique@domain>": a new Message-ID in the sender's domain.
QByteArray newMessageId(const QString& senderAddress);

// A header word: as it is when plain ASCII, else UTF-8 encoded words
// ("=?UTF-8?B?...?=") of at most 75 characters each, folded between them.
QByteArray encodedWords(const QString& text);
// "Name <address>", the name encoded or quoted as it needs.
QByteArray mailbox(const QString& name, const QString& address);

// The whole message with CRLF line ends: the text as a UTF-8 part, each
// attachment base64 after it (multipart/mixed when there are any).
QByteArray buildMessage(const OutgoingMail& mail);

} // namespace corvane::mail

#pragma once

#include "mimemessage.h"

#include <QList>
#include <QString>
#include <functional>

namespace corvane {
class Connection;
}

namespace corvane::mail {

class SmtpSender;

// A message waiting in the outbox, or one that went or failed.
struct OutboxEntry {
    qint64 id = 0;
    qint64 guardian = 0;
    QString recipient;
    QString subject;
    QString body;
    QStringList attachments; // the files' names
    QByteArray messageId;
    QString state; // "queued", "sending", "sent", "failed"
    QString answer;
    QString queued; // ISO times, UTC
    QString sent;
};

// Puts messages in the outbox, all or none: each gets its Message-ID (when
// it has none) and its whole text now, so that it goes out the same however
// often a run is resumed. `guardians` names whom each is for (0 for none);
// may be shorter than `mails`. Gives the new entries' keys. The caller holds
// the register's writer lock.
QList<qint64> queueMessages(Connection& conn, QList<OutgoingMail> mails,
                            const QList<qint64>& guardians = {});

// The outbox's entries in the order queued; `state` empty for all.
QList<OutboxEntry> outboxEntries(Connection& conn, const QString& state = QString());

// What a sending run did.
struct SendReport {
    int sent = 0;
    int refused = 0;        // refused by the server for good: marked failed
    int left = 0;           // still queued when the run ended
    bool stopped = false;   // ended before the outbox was empty
    bool cancelled = false; // by the one watching
    QString stopAnswer;     // why it stopped: the server's answer or the reason
    QStringList refusals;   // "recipient: the server's answer", one a refusal
};

// Sends the queued messages one by one, oldest first. Each is marked as
// being handed over before it goes, and sent only once the server accepted
// it; a refusal for good marks it failed with the server's answer; a login
// refused, a lost connection or a busy server stops the run with the
// message queued again. A message a killed run left being handed over goes
// again (with its Message-ID, by which a mail program knows a repeat).
// `progress` is told (done, total) before each message and answers false
// to stop after the current one. `pauseMs` spaces the messages, for a
// server that limits how fast it takes them. The caller holds the
// register's writer lock.
SendReport sendQueued(Connection& conn, SmtpSender& sender,
                      const std::function<bool(int done, int total)>& progress = {},
                      int pauseMs = 0);

} // namespace corvane::mail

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
    // "queued", "sending", "sent", "failed", or "unsure": handed to the
    // server by a run that ended before it heard the answer, so it may have
    // been sent; it waits for the office (sendAgain() or markAsSent()).
    QString state;
    QString answer;
    QString queued; // ISO times, UTC
    QString sent;
    QList<qint64> students; // whom the message is about
};

// Puts messages in the outbox, all or none: each gets its Message-ID (when
// it has none) and its whole text now, so that it goes out the same however
// often a run is resumed. `guardians` names whom each is for (0 for none)
// and `students` the students each is about; either may be shorter than
// `mails`. Gives the new entries' keys. The caller holds the register's
// writer lock.
QList<qint64> queueMessages(Connection& conn, QList<OutgoingMail> mails,
                            const QList<qint64>& guardians = {},
                            const QList<QList<qint64>>& students = {});

// The outbox's entries in the order queued; `state` empty for all.
QList<OutboxEntry> outboxEntries(Connection& conn, const QString& state = QString());
// What was queued about one student, or for one guardian (logged for it,
// or sent to its address, which guardians who share one share), newest first.
QList<OutboxEntry> outboxForStudent(Connection& conn, qint64 student);
QList<OutboxEntry> outboxForGuardian(Connection& conn, qint64 guardian);

// The office's decision on an unsure message (or on one another desk's run
// still holds as being handed over): queue it again to go with the next run
// (its Message-ID unchanged, so a mail program that has it already knows the
// repeat), or record that it did arrive. False when the message is not
// unsure or being handed over (it was decided meanwhile).
bool sendAgain(Connection& conn, qint64 id);
bool markAsSent(Connection& conn, qint64 id);

// What a sending run did.
struct SendReport {
    int sent = 0;
    int refused = 0;        // refused by the server for good: marked failed
    int left = 0;           // still queued when the run ended
    int unsure = 0;         // held for the office: may have been sent (all in the outbox)
    int elsewhere = 0;      // being handed over by another run that is still alive
    bool stopped = false;   // ended before the outbox was empty
    bool cancelled = false; // by the one watching
    QString stopAnswer;     // why it stopped: the server's answer or the reason
    QStringList refusals;   // "recipient: the server's answer", one a refusal
};

// Sends the queued messages one by one, oldest first. Each is marked as
// being handed over before it goes, and sent only once the server accepted
// it; a refusal for good marks it failed with the server's answer; a login
// refused, a lost connection or a busy server stops the run with the
// message queued again, unless the connection was lost after its whole text
// went and before the answer: then it may have been taken, and it is held
// as unsure. Each run claims the messages it hands over with a
// token of its own (host, process, random). A message a run left being
// handed over is held as unsure, never sent again by itself, once that run
// is known to be gone: a claim of this host whose process is not alive, an
// earlier run of this process, or a claim from before claims existed. A
// claim of another host is left to its run or to the office. `progress` is
// told (done, total) before each message and answers false to stop after
// the current one. `pauseMs` spaces the messages (MailSettings::pauseMs(),
// the office's pace). The caller holds the register's writer lock.
// CORVANE_MAIL_HOLD_AFTER_ACCEPT_MS pauses after each acceptance, before
// the mark, for the test that kills a run there.
SendReport sendQueued(Connection& conn, SmtpSender& sender,
                      const std::function<bool(int done, int total)>& progress = {},
                      int pauseMs = 0);

} // namespace corvane::mail

/*
 * Keeps outgoing mail in the "Mail Outbox" table and sends it in runs. queueMessages stores each
 * message's finished bytes, a readable summary and the students it concerns, all in one
 * transaction. sendQueued works through the "queued" rows. It takes each one as "sending" under a
 * per-run claim, hands it to SmtpSender, and writes the outcome back. Rows that a run known to be
 * gone left as "sending" become "unsure" at the start of a later run, and only sendAgain or
 * markAsSent moves them on. The read functions share readEntries, which loads rows in kColumns
 * order and then each row's students.
 */
#include "outbox.h"

#include "connection.h"
#include "smtpsender.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#include <unistd.h>
#endif

namespace corvane::mail {

namespace {

// The values of the "State" column. A row moves from queued to sending, then to sent, failed,
// unsure or back to queued; the office moves unsure or sending rows to queued or sent.
const QString kQueued = QStringLiteral("queued");
const QString kSending = QStringLiteral("sending");
const QString kSent = QStringLiteral("sent");
const QString kFailed = QStringLiteral("failed");
const QString kUnsure = QStringLiteral("unsure");

// The order must match the indexes readEntries reads, 0 for ID through 10 for Sent.
const QString kColumns =
    QStringLiteral("o.\"ID\", o.\"Guardian\", o.\"Recipient\", o.\"Subject\", o.\"Body\", "
                   "o.\"Attachments\", o.\"Message-ID\", o.\"State\", o.\"Answer\", o.\"Queued\", "
                   "o.\"Sent\"");

QString now()
{
    // UTC with milliseconds, stored as text in "Queued" and "Sent".
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QStringList namesOf(const QList<Attachment>& attachments)
{
    QStringList names;
    for (const Attachment& a : attachments)
        names << a.fileName;
    return names;
}

} // namespace

QList<qint64> queueMessages(Connection& conn, QList<OutgoingMail> mails,
                            const QList<qint64>& guardians, const QList<QList<qint64>>& students)
{
    // The mails are taken by value, so the IDs and dates filled in below never reach the caller's
    // copies.
    QList<qint64> keys;
    // The whole batch shares one queue time.
    const QString queued = now();
    conn.begin();
    try {
        for (qsizetype i = 0; i < mails.size(); ++i) {
            OutgoingMail& mail = mails[i];
            // The ID and date are fixed before buildMessage, so the stored bytes stay the same
            // every time the row is sent again.
            if (mail.messageId.isEmpty())
                mail.messageId = newMessageId(mail.fromAddress);
            if (!mail.date.isValid())
                mail.date = QDateTime::currentDateTime();
            // A missing or zero guardian is stored as NULL and reads back as 0.
            const qint64 guardian = i < guardians.size() ? guardians[i] : 0;
            conn.exec(QStringLiteral(
                          "INSERT INTO \"Mail Outbox\" (\"Guardian\", \"Recipient\", \"Subject\", "
                          "\"Body\", \"Attachments\", \"Message-ID\", \"Message\", \"State\", "
                          "\"Queued\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {guardian > 0 ? QVariant(guardian) : QVariant(), mail.toAddress.trimmed(),
                       mail.subject, mail.text, namesOf(mail.attachments).join(QLatin1Char('\n')),
                       QString::fromLatin1(mail.messageId), buildMessage(mail), kQueued, queued});
            // The key of the row just inserted, which links this message's student rows to it.
            const qint64 key = conn.lastInsertRowId();
            keys << key;
            // The QSet drops duplicates, so students {4, 4, 7} give two link rows.
            if (i < students.size())
                for (const qint64 student : QSet<qint64>(students[i].begin(), students[i].end()))
                    conn.exec(QStringLiteral("INSERT INTO \"Mail Outbox Students\" "
                                             "(\"Message\", \"Student\") VALUES (?, ?)"),
                              {key, student});
        }
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
    return keys;
}

namespace {

// The entries a query gives (its columns kColumns), each with its students.
QList<OutboxEntry> readEntries(Connection& conn, const QString& sql,
                               const QVector<QVariant>& params)
{
    QList<OutboxEntry> entries;
    {
        // The block ends this statement before the per-entry student queries open their own.
        Statement st(conn, sql);
        st.bindAll(params);
        while (st.step()) {
            OutboxEntry e;
            e.id = st.column(0).toLongLong();
            e.guardian = st.column(1).toLongLong();
            e.recipient = st.column(2).toString();
            e.subject = st.column(3).toString();
            e.body = st.column(4).toString();
            // SkipEmptyParts makes a message without attachments read back as an empty list, not
            // as one empty name.
            e.attachments = st.column(5).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            e.messageId = st.column(6).toString().toLatin1();
            e.state = st.column(7).toString();
            e.answer = st.column(8).toString();
            e.queued = st.column(9).toString();
            e.sent = st.column(10).toString();
            entries << e;
        }
    }
    for (OutboxEntry& e : entries) {
        Statement st(conn, QStringLiteral("SELECT \"Student\" FROM \"Mail Outbox Students\" "
                                          "WHERE \"Message\" = ? ORDER BY \"Student\""));
        st.bindAll({e.id});
        while (st.step())
            e.students << st.column(0).toLongLong();
    }
    return entries;
}

} // namespace

QList<OutboxEntry> outboxEntries(Connection& conn, const QString& state)
{
    QString sql = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM \"Mail Outbox\" o");
    QVector<QVariant> params;
    // An empty state adds no WHERE clause, so every row is listed.
    if (!state.isEmpty()) {
        sql += QStringLiteral(" WHERE o.\"State\" = ?");
        params << state;
    }
    sql += QStringLiteral(" ORDER BY o.\"ID\"");
    return readEntries(conn, sql, params);
}

QList<OutboxEntry> outboxForStudent(Connection& conn, qint64 student)
{
    return readEntries(conn,
                       QStringLiteral("SELECT ") + kColumns +
                           QStringLiteral(" FROM \"Mail Outbox Students\" s JOIN \"Mail "
                                          "Outbox\" o ON o.\"ID\" = s.\"Message\" WHERE "
                                          "s.\"Student\" = ? ORDER BY o.\"ID\" DESC"),
                       {student});
}

// A row matches when it was logged for the guardian, or when its recipient equals the guardian's
// trimmed address ignoring case. The ID is bound twice, once for each placeholder.
QList<OutboxEntry> outboxForGuardian(Connection& conn, qint64 guardian)
{
    return readEntries(conn,
                       QStringLiteral("SELECT ") + kColumns +
                           QStringLiteral(" FROM \"Mail Outbox\" o WHERE o.\"Guardian\" = ? "
                                          "OR lower(o.\"Recipient\") = (SELECT "
                                          "lower(trim(\"E-mail Address\")) FROM \"Guardians\" "
                                          "WHERE \"ID\" = ?) ORDER BY o.\"ID\" DESC"),
                       {guardian, guardian});
}

// The state condition leaves alone a row that was meanwhile sent, failed or queued. The result is
// true only when exactly one row changed, and clearing Claim keeps the row from being treated as
// held.
bool sendAgain(Connection& conn, qint64 id)
{
    return conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Claim\" = "
                                    "NULL, \"Answer\" = ? WHERE \"ID\" = ? AND \"State\" IN "
                                    "(?, ?)"),
                     {kQueued, QStringLiteral("Queued again by the office."), id, kUnsure,
                      kSending}) == 1;
}

// The state condition leaves alone a row decided meanwhile. The result is true only when exactly
// one row changed, and Sent takes the time of this decision.
bool markAsSent(Connection& conn, qint64 id)
{
    return conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Claim\" = "
                                    "NULL, \"Answer\" = ?, \"Sent\" = ? WHERE \"ID\" = ? AND "
                                    "\"State\" IN (?, ?)"),
                     {kSent, QStringLiteral("Marked as sent by the office."), now(), id, kUnsure,
                      kSending}) == 1;
}

namespace {

// "host pid token": the run's own claim on the messages it hands over.
QString newClaim()
{
    // Host, process ID and 16 zero-padded hex digits, separated by spaces; claimAbandoned splits
    // them back into three parts.
    return QStringLiteral("%1 %2 %3")
        .arg(QSysInfo::machineHostName())
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// Whether the run that made `claim` is known to be gone: a claim from
// before claims existed, an earlier run of this process (its runs follow one
// another), or one of this host whose process is not alive. Another host's
// run cannot be seen from here: it is left to that run, or to the office.
bool claimAbandoned(const QString& claim)
{
    const QStringList parts = claim.split(QLatin1Char(' '));
    // A NULL claim reads as empty, and like a malformed one it counts as gone.
    if (claim.isEmpty() || parts.size() != 3)
        return true;
    if (parts[0] != QSysInfo::machineHostName())
        return false;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || pid <= 0)
        return true;
    // The same process ID means an earlier run of this process, because its runs follow one
    // another.
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_UNIX
    // Signal 0 only tests whether the process exists. ESRCH means there is none, while EPERM means
    // it exists under another user and is kept.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    return false;
#endif
}

// A pause after the server accepted a message and before it is marked, for
// the test that kills a run exactly there.
int holdAfterAcceptMs()
{
    // Read once per process; an unset or non-numeric value gives 0, meaning no pause.
    static const int ms = qEnvironmentVariableIntValue("CORVANE_MAIL_HOLD_AFTER_ACCEPT_MS");
    return ms;
}

} // namespace

SendReport sendQueued(Connection& conn, SmtpSender& sender,
                      const std::function<bool(int done, int total)>& progress, int pauseMs)
{
    // One claim per run, stamped on every row this run takes.
    const QString claim = newClaim();
    // A message a gone run left being handed over may have reached the
    // server: it is held for the office, never sent again by itself.
    {
        // IDs are collected before any update, and each update also requires the row to be still
        // "sending" with the same claim, so a row another run moved meanwhile is left untouched.
        QList<QPair<qint64, QString>> left;
        Statement st(conn, QStringLiteral("SELECT \"ID\", \"Claim\" FROM \"Mail Outbox\" WHERE "
                                          "\"State\" = ? ORDER BY \"ID\""));
        st.bindAll({kSending});
        while (st.step())
            left << qMakePair(st.column(0).toLongLong(), st.column(1).toString());
        for (const auto& [id, owner] : left) {
            if (!claimAbandoned(owner))
                continue;
            const QString unsure = QStringLiteral(
                "The run that handed it to the server ended before the server's answer was "
                "written, so it may have been sent.");
            // A NULL claim reads back as an empty string, and "= ?" with an empty string would not
            // match NULL, hence the separate IS NULL form.
            if (owner.isEmpty())
                conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Answer\" = "
                                         "? WHERE \"ID\" = ? AND \"State\" = ? AND \"Claim\" IS "
                                         "NULL"),
                          {kUnsure, unsure, id, kSending});
            else
                conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Answer\" = "
                                         "? WHERE \"ID\" = ? AND \"State\" = ? AND \"Claim\" = ?"),
                          {kUnsure, unsure, id, kSending, owner});
        }
    }
    QList<qint64> ids;
    {
        // The queued rows are listed once, so rows queued later wait for the next run.
        Statement st(conn, QStringLiteral("SELECT \"ID\" FROM \"Mail Outbox\" WHERE \"State\" = ? "
                                          "ORDER BY \"ID\""));
        st.bindAll({kQueued});
        while (st.step())
            ids << st.column(0).toLongLong();
    }
    SendReport report;
    const int total = int(ids.size());
    bool handedOver = false;
    for (int i = 0; i < total; ++i) {
        // progress is asked before each message with the count done so far; false ends the run
        // before this message, marked as both cancelled and stopped.
        if (progress && !progress(i, total)) {
            report.cancelled = report.stopped = true;
            break;
        }
        // The pause falls only between handovers, never before the first one or after rows skipped
        // as taken.
        if (handedOver && pauseMs > 0)
            QThread::msleep(pauseMs);
        const qint64 id = ids[i];
        // Taken only if still queued: whatever took it meanwhile keeps it.
        if (conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Claim\" = ? "
                                     "WHERE \"ID\" = ? AND \"State\" = ?"),
                      {kSending, claim, id, kQueued}) != 1)
            continue;
        QString recipient;
        QByteArray message;
        {
            Statement st(conn, QStringLiteral("SELECT \"Recipient\", \"Message\" FROM \"Mail "
                                              "Outbox\" WHERE \"ID\" = ?"));
            st.bindAll({id});
            if (st.step()) {
                recipient = st.column(0).toString();
                message = st.column(1).toByteArray();
            }
        }
        // Set before sending, so the pause follows every attempt, whatever its outcome.
        handedOver = true;
        const SmtpResult result = sender.send(recipient, message);
        switch (result.outcome) {
        case SmtpResult::Outcome::Accepted:
            // The hold comes after acceptance and before the mark, leaving the row "sending" under
            // this claim for that window.
            if (const int hold = holdAfterAcceptMs(); hold > 0)
                QThread::msleep(hold);
            // The server has it: sent, whoever decided on it meanwhile.
            conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Answer\" = ?, "
                                     "\"Sent\" = ?, \"Claim\" = NULL WHERE \"ID\" = ?"),
                      {kSent, result.answer, now(), id});
            ++report.sent;
            break;
        case SmtpResult::Outcome::Refused:
            // A refusal for good clears the claim, records the answer, and lets the run go on to
            // the next message.
            conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Answer\" = ?, "
                                     "\"Claim\" = NULL WHERE \"ID\" = ?"),
                      {kFailed, result.answer, id});
            ++report.refused;
            // Each refusal is recorded as "recipient: answer".
            report.refusals << recipient + QStringLiteral(": ") + result.answer;
            break;
        case SmtpResult::Outcome::Stopped:
        case SmtpResult::Outcome::Unsure: {
            // A message that may have been taken is held for the office, as
            // one a killed run left is; any other goes with the next run.
            const bool unsure = result.outcome == SmtpResult::Outcome::Unsure;
            conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Answer\" = ?, "
                                     "\"Claim\" = NULL WHERE \"ID\" = ?"),
                      {unsure ? kUnsure : kQueued, result.answer, id});
            // Both outcomes end the run after this message.
            report.stopped = true;
            report.stopAnswer = result.answer;
            break;
        }
        }
        if (report.stopped)
            break;
    }
    // The counts cover the whole table, not just this run's rows. "sending" rows are ones other
    // runs still hold, since this run clears its own claims.
    const auto count = [&](const QString& state) {
        return conn
            .scalar(QStringLiteral("SELECT count(*) FROM \"Mail Outbox\" WHERE \"State\" = ?"),
                    {state})
            .toInt();
    };
    report.left = count(kQueued);
    report.unsure = count(kUnsure);
    report.elsewhere = count(kSending);
    return report;
}

} // namespace corvane::mail

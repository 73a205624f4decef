#include "outbox.h"

#include "connection.h"
#include "smtpsender.h"

#include <QDateTime>
#include <QThread>

namespace corvane::mail {

namespace {

const QString kQueued = QStringLiteral("queued");
const QString kSending = QStringLiteral("sending");
const QString kSent = QStringLiteral("sent");
const QString kFailed = QStringLiteral("failed");

QString now()
{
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
                            const QList<qint64>& guardians)
{
    QList<qint64> keys;
    const QString queued = now();
    conn.begin();
    try {
        for (qsizetype i = 0; i < mails.size(); ++i) {
            OutgoingMail& mail = mails[i];
            if (mail.messageId.isEmpty())
                mail.messageId = newMessageId(mail.fromAddress);
            if (!mail.date.isValid())
                mail.date = QDateTime::currentDateTime();
            const qint64 guardian = i < guardians.size() ? guardians[i] : 0;
            conn.exec(QStringLiteral(
                          "INSERT INTO \"Mail Outbox\" (\"Guardian\", \"Recipient\", \"Subject\", "
                          "\"Body\", \"Attachments\", \"Message-ID\", \"Message\", \"State\", "
                          "\"Queued\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {guardian > 0 ? QVariant(guardian) : QVariant(), mail.toAddress.trimmed(),
                       mail.subject, mail.text, namesOf(mail.attachments).join(QLatin1Char('\n')),
                       QString::fromLatin1(mail.messageId), buildMessage(mail), kQueued, queued});
            keys << conn.lastInsertRowId();
        }
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
    return keys;
}

QList<OutboxEntry> outboxEntries(Connection& conn, const QString& state)
{
    QString sql = QStringLiteral(
        "SELECT \"ID\", \"Guardian\", \"Recipient\", \"Subject\", \"Body\", \"Attachments\", "
        "\"Message-ID\", \"State\", \"Answer\", \"Queued\", \"Sent\" FROM \"Mail Outbox\"");
    QVector<QVariant> params;
    if (!state.isEmpty()) {
        sql += QStringLiteral(" WHERE \"State\" = ?");
        params << state;
    }
    sql += QStringLiteral(" ORDER BY \"ID\"");
    Statement st(conn, sql);
    st.bindAll(params);
    QList<OutboxEntry> entries;
    while (st.step()) {
        OutboxEntry e;
        e.id = st.column(0).toLongLong();
        e.guardian = st.column(1).toLongLong();
        e.recipient = st.column(2).toString();
        e.subject = st.column(3).toString();
        e.body = st.column(4).toString();
        e.attachments = st.column(5).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        e.messageId = st.column(6).toString().toLatin1();
        e.state = st.column(7).toString();
        e.answer = st.column(8).toString();
        e.queued = st.column(9).toString();
        e.sent = st.column(10).toString();
        entries << e;
    }
    return entries;
}

SendReport sendQueued(Connection& conn, SmtpSender& sender,
                      const std::function<bool(int done, int total)>& progress, int pauseMs)
{
    // The writer lock keeps a second run away, so a message still being
    // handed over was left by a run that ended before it heard the answer.
    conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ? WHERE \"State\" = ?"),
              {kQueued, kSending});
    QList<qint64> ids;
    {
        Statement st(conn, QStringLiteral("SELECT \"ID\" FROM \"Mail Outbox\" WHERE \"State\" = ? "
                                          "ORDER BY \"ID\""));
        st.bindAll({kQueued});
        while (st.step())
            ids << st.column(0).toLongLong();
    }
    SendReport report;
    const int total = int(ids.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) {
            report.cancelled = report.stopped = true;
            break;
        }
        if (i > 0 && pauseMs > 0)
            QThread::msleep(pauseMs);
        const qint64 id = ids[i];
        // Taken only if still queued: whatever took it meanwhile keeps it.
        if (conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ? WHERE \"ID\" = ? "
                                     "AND \"State\" = ?"),
                      {kSending, id, kQueued}) != 1)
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
        const SmtpResult result = sender.send(recipient, message);
        switch (result.outcome) {
        case SmtpResult::Outcome::Accepted:
            conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Answer\" = ?, "
                                     "\"Sent\" = ? WHERE \"ID\" = ?"),
                      {kSent, result.answer, now(), id});
            ++report.sent;
            break;
        case SmtpResult::Outcome::Refused:
            conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Answer\" = ? "
                                     "WHERE \"ID\" = ?"),
                      {kFailed, result.answer, id});
            ++report.refused;
            report.refusals << recipient + QStringLiteral(": ") + result.answer;
            break;
        case SmtpResult::Outcome::Stopped:
            conn.exec(QStringLiteral("UPDATE \"Mail Outbox\" SET \"State\" = ?, \"Answer\" = ? "
                                     "WHERE \"ID\" = ?"),
                      {kQueued, result.answer, id});
            report.stopped = true;
            report.stopAnswer = result.answer;
            break;
        }
        if (report.stopped)
            break;
    }
    report.left = conn.scalar(QStringLiteral("SELECT count(*) FROM \"Mail Outbox\" WHERE "
                                             "\"State\" = ?"),
                              {kQueued})
                      .toInt();
    return report;
}

} // namespace corvane::mail

// Mail to families against a real SMTP server started here: Debian's
// python3-aiosmtpd with STARTTLS on a certificate made for the run and a
// checked login, storing each message it accepts as a file.
#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "fileschema.h"
#include "mailfixture.h"
#include "mailsecret.h"
#include "mailsettings.h"
#include "mimemessage.h"
#include "moddatabase.h"
#include "outbox.h"
#include "registertransfer.h"
#include "serverschema.h"
#include "smtpsender.h"
#include "testdb.h"
#include "testserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;
using namespace corvane::mail;
using corvane::test::TestDb;
using corvane::test::TestServer;
using namespace corvane::test;

namespace {

OutgoingMail letter(int n, const QString& toName = QStringLiteral("Family"))
{
    OutgoingMail mail;
    mail.fromName = QStringLiteral("Saint Clare's School Office");
    mail.fromAddress = QStringLiteral("office@school.test");
    mail.toName = toName;
    mail.toAddress = QStringLiteral("family%1@homes.test").arg(n);
    mail.subject = QStringLiteral("Letter %1").arg(n);
    mail.text = QStringLiteral("Dear family,\nthis is letter %1.\n").arg(n);
    return mail;
}

// Reads the State column of one outbox row. The tests use it to check a single message's place in
// the life cycle: queued, sending, sent, failed or unsure.
QString stateOf(Connection& conn, qint64 id)
{
    return conn.scalar("SELECT \"State\" FROM \"Mail Outbox\" WHERE \"ID\" = ?", {id}).toString();
}

} // namespace

// Each test slot runs between init() and cleanup(), so each gets its own temporary folder and a
// new SmtpServer that is not yet running. The certificate, the stored password and the database
// server are made once, in initTestCase().
class TestMail : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void messageArrivesAsQueued_data();
    void messageArrivesAsQueued();
    void headersStayWithinTheirLines();
    void wrongPasswordMarksNothingSent();
    void refusedRecipientFailsAloneWithTheServersAnswer();
    void droppedConnectionResumesWithoutRepeats();
    void droppedBeforeTheAnswerIsHeldForTheOffice();
    void messageLeftBeingHandedOverIsHeldForTheOffice_data();
    void messageLeftBeingHandedOverIsHeldForTheOffice();
    void queueingIsAllOrNothing();
    void outboxOnEitherEngine_data();
    void outboxOnEitherEngine();
    void olderRegisterGetsTheOutbox_data();
    void olderRegisterGetsTheOutbox();
    void outboxCopiedToAServer();
    void olderRegisterGetsMayEmailAndClaims_data();
    void olderRegisterGetsMayEmailAndClaims();
    void plainTextOnlyToThisMachine_data();
    void plainTextOnlyToThisMachine();
    void secretStaysOutOfSettingsAndErrors();
    void passwordCommandLogsInWithItsToken();
    void sendQueuedCommand();
    void sendQueuedCommandMistake();
    void killedSenderResumesWithoutRepeats_data();
    void killedSenderResumesWithoutRepeats();
    void paceIsKeptInTheSettings();

private:
    MailSettings account() const;
    SendReport sendAll(Connection& conn, const MailSettings& settings);
    std::unique_ptr<TestDb> freshRegister(QString* uri = nullptr);
    void engines();

    // Holds cert.pem and key.pem for the whole run. m_run is replaced for every test, and
    // m_database serves the "server" rows of the engine-driven tests.
    QTemporaryDir m_dir;
    QString m_certificate, m_key;
    std::unique_ptr<QTemporaryDir> m_run;
    std::unique_ptr<SmtpServer> m_server;
    std::unique_ptr<TestServer> m_database;
};

// Fails rather than skips when the machine lacks python3's aiosmtpd or openssl, because
// prepareSmtpServer returns what is missing and QVERIFY2 fails on any non-empty text.
void TestMail::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString missing = prepareSmtpServer(m_dir.path(), &m_certificate, &m_key);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // Stores kPassword under localhost and kUser, the same server and user that account() returns,
    // before any test sends with credentialsFor(account()).
    MailSettings office;
    office.server = "localhost";
    office.user = kUser;
    MailSecret::store(office, kPassword);
    m_database = std::make_unique<TestServer>();
    QVERIFY2(m_database->error().isEmpty(), qPrintable(m_database->error()));
}

// Shared data for the *_data slots that take both engines: "file" rows carry false and "server"
// rows carry true. freshRegister reads that column, so it may only be called from tests whose data
// comes from here.
void TestMail::engines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// Returns a file register for false, or a new database on the test server for true. qFatal is used
// because QVERIFY returns void and cannot be used in a function that returns a value. uri is
// written only for server rows.
std::unique_ptr<TestDb> TestMail::freshRegister(QString* uri)
{
    QFETCH(bool, server);
    if (!server)
        return std::make_unique<TestDb>();
    const QString made = m_database->createDatabase();
    if (made.isEmpty())
        qFatal("%s", qPrintable(m_database->error()));
    if (uri)
        *uri = made;
    return std::make_unique<TestDb>(made);
}

// The SmtpServer only makes its received folder here. Each test starts it with its own options,
// and port() stays 0 until a start succeeds.
void TestMail::init()
{
    m_run = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<SmtpServer>(m_run->path(), m_certificate, m_key);
}

void TestMail::cleanup()
{
    // The server goes first: its destructor terminates the process, or kills it after ten seconds,
    // before the folder it writes messages into is removed with m_run.
    m_server.reset();
    m_run.reset();
}

// The port comes from m_server->port(), so this must be called after start() succeeded. Calling it
// earlier gives port 0. STARTTLS matches the server started with the run's certificate and key.
MailSettings TestMail::account() const
{
    MailSettings a;
    a.server = QStringLiteral("localhost");
    a.port = m_server->port();
    a.security = Security::StartTls;
    a.senderName = QStringLiteral("Saint Clare's School Office");
    a.senderAddress = QStringLiteral("office@school.test");
    a.user = kUser;
    return a;
}

// A new SmtpSender for every call, with credentials looked up afresh. credentialsFor throws
// AppError when no secret is known for the settings, as secretStaysOutOfSettingsAndErrors checks.
SendReport TestMail::sendAll(Connection& conn, const MailSettings& settings)
{
    SmtpSender sender(settings, MailSecret::credentialsFor(settings));
    return sendQueued(conn, sender);
}

// An empty fileName means no attachment. The rows cover: plain ASCII; names, subject and body
// beyond ASCII with a PDF; a display name with comma, apostrophe and parentheses; a body line far
// past 78 characters with a CRLF inside it; and long file names, with and without non-ASCII
// characters.
void TestMail::messageArrivesAsQueued_data()
{
    QTest::addColumn<QString>("toName");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain, no attachment") << "Jane Doe"
                                          << "Term dates"
                                          << "Dear Jane,\nterm starts on Monday.\n"
                                          << QString();
    QTest::newRow("names beyond ASCII, a PDF")
        << QStringLiteral("Zoë Ångström-Łukasiewicz")
        << QStringLiteral("Relevé de compte — élève Françoise, trimestre d'automne 2026/2027")
        << QStringLiteral("Chère famille,\nveuillez trouver le relevé ci-joint. 日本語も。\n")
        << QStringLiteral("relevé Françoise.pdf");
    QTest::newRow("a name to quote, a long line")
        << "O'Brien, Mary (mother)"
        << "Invoice 2026-0042"
        << QString("A line much longer than any header, ").repeated(8) + "\r\nends here."
        << "invoice.pdf";
    QTest::newRow("a long file name beyond ASCII, cut into continuations")
        << QStringLiteral("Łucja") << "Statement"
        << "See the attachment.\n"
        << QStringLiteral("Relevé de compte trimestriel — élève Françoise Łukasiewicz-Ångström, "
                          "année scolaire 2026-2027 (copie « définitive »).pdf");
    QTest::newRow("a long plain file name")
        << "Ann"
        << "Statement"
        << "See the attachment.\n"
        << QString("Statement of account for the autumn term of the school year 2026-2027, "
                   "second copy.pdf");
}

// Queues one letter, checks its outbox row, sends it through the real server, then compares what
// Python's parser read from the stored .eml with what was queued, field by field.
void TestMail::messageArrivesAsQueued()
{
    QFETCH(QString, toName);
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(QString, fileName);
    QVERIFY(m_server->start());
    TestDb db;
    OutgoingMail mail = letter(1, toName);
    mail.subject = subject;
    mail.text = text;
    QByteArray pdf;
    if (!fileName.isEmpty()) {
        // The PDF's content is the same in every row; only the attachment's name varies with the
        // data.
        pdf = makePdf(QStringLiteral("Relevé — Françoise"));
        QVERIFY(pdf.startsWith("%PDF"));
        mail.attachments << Attachment{fileName, "application/pdf", pdf};
    }
    // The third argument gives one guardian per mail, in order, so the single row must come back
    // with guardian 7.
    const QList<qint64> keys = queueMessages(*db.conn(), {mail}, {7});
    QCOMPARE(keys.size(), 1);
    const QList<OutboxEntry> queued = outboxEntries(*db.conn());
    QCOMPARE(queued.size(), 1);
    QCOMPARE(queued[0].state, QString("queued"));
    QCOMPARE(queued[0].guardian, 7);
    // letter() left messageId empty, so it was filled at queueing. It is kept here to check later
    // that the same Message-ID arrived.
    QVERIFY(queued[0].messageId.startsWith('<') && queued[0].messageId.endsWith("@school.test>"));

    const SendReport report = sendAll(*db.conn(), account());
    QCOMPARE(report.sent, 1);
    QVERIFY(!report.stopped);
    const QList<OutboxEntry> after = outboxEntries(*db.conn());
    QCOMPARE(after[0].state, QString("sent"));
    // The row keeps the server's own reply to the message, which for an accepted message starts
    // with 250.
    QVERIFY2(after[0].answer.startsWith("250"), qPrintable(after[0].answer));
    QVERIFY(!after[0].sent.isEmpty());

    const QStringList files = m_server->received();
    QCOMPARE(files.size(), 1);
    const QJsonObject got = parsed(files[0]);
    // parsemail.py reports how many defects Python's parser found; any malformed header or part
    // makes this non-zero.
    QCOMPARE(got["defects"].toInt(), 0);
    QCOMPARE(got["to_name"].toString(), toName);
    QCOMPARE(got["to_address"].toString(), mail.toAddress);
    QCOMPARE(got["from_name"].toString(), account().senderName);
    QCOMPARE(got["from_address"].toString(), account().senderAddress);
    QCOMPARE(got["subject"].toString(), subject);
    QCOMPARE(got["message_id"].toString(), QString::fromLatin1(queued[0].messageId));
    // Both sides are reduced to LF line ends. The "a long line" row has "\r\nends here." inside
    // its body, and the transfer may carry line ends as CRLF, so only the text is compared, not
    // the line-end bytes.
    QString expectedText = text;
    expectedText.replace("\r\n", "\n");
    QCOMPARE(got["text"].toString().replace("\r\n", "\n"), expectedText);
    const QJsonArray attachments = got["attachments"].toArray();
    QCOMPARE(attachments.size(), fileName.isEmpty() ? 0 : 1);
    if (!fileName.isEmpty()) {
        QCOMPARE(attachments[0]["name"].toString(), fileName);
        QCOMPARE(attachments[0]["type"].toString(), QString("application/pdf"));
        // The parser hands the attachment back as base64; decoded, it must equal the PDF byte for
        // byte.
        QCOMPARE(QByteArray::fromBase64(attachments[0]["content"].toString().toLatin1()), pdf);
        QCOMPARE(queued[0].attachments, QStringList{fileName});
    }
    // Every line of the message, headers of its parts too, fits 78 characters.
    {
        QFile eml(files[0]);
        QVERIFY(eml.open(QIODevice::ReadOnly));
        // Split on LF and drop a trailing CR, so the 78 limit counts characters without the line
        // end. A line of 78 characters plus CRLF, 80 bytes in all, passes.
        for (QByteArray line : eml.readAll().split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            QVERIFY2(line.size() <= 78, line.constData());
        }
    }
    // smtpserver.py writes the envelope recipient beside each message in a .rcpt file. The test
    // expects the whole file to be exactly the To address.
    QFile rcpt(QString(files[0]).replace(".eml", ".rcpt"));
    QVERIFY(rcpt.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(rcpt.readAll()), mail.toAddress);
}

// Long words beyond ASCII are folded into encoded words the header's
// line can hold (78 characters), and every line ends CRLF.
void TestMail::headersStayWithinTheirLines()
{
    // No server is needed here: buildMessage alone produces the text. Greek words longer than a
    // header line, and a subject of twenty repeated words, force folding into several encoded
    // words.
    OutgoingMail mail =
        letter(1, QStringLiteral("Ἀλέξανδρος Παπαδόπουλος-Κωνσταντινίδης του Γεωργίου"));
    mail.subject = QStringLiteral("Ειδοποίηση απουσίας: ") + QStringLiteral("ωραία ").repeated(20);
    // Set by hand, since this message is built without going through queueMessages.
    mail.messageId = newMessageId(mail.fromAddress);
    const QByteArray text = buildMessage(mail);
    // indexOf finds the blank line between head and body; adding 2 keeps the last header's CRLF.
    // chopped(1) then drops that final LF, so the split yields no empty last piece and every piece
    // should end in CR.
    const QByteArray head = text.left(text.indexOf("\r\n\r\n") + 2);
    for (const QByteArray& line : head.chopped(1).split('\n')) {
        QVERIFY2(line.endsWith('\r'), line.constData());
        // 79 means 78 characters plus the CR kept by the split. The byte check below requires
        // every header byte to be ASCII, so text beyond ASCII can appear only in encoded form.
        QVERIFY2(line.size() <= 79, line.constData());
        for (char c : line)
            QVERIFY2(uchar(c) < 0x80, line.constData());
    }
    // No bare LF anywhere: there is no "\n\n", and once every CRLF is removed no LF remains.
    QVERIFY(!text.contains("\n\n") && !QByteArray(text).replace("\r\n", "").contains('\n'));
}

// Logs in as a different user with a different password, so the server refuses the login before
// any message is handed over.
void TestMail::wrongPasswordMarksNothingSent()
{
    QVERIFY(m_server->start());
    TestDb db;
    queueMessages(*db.conn(), {letter(1), letter(2)});
    MailSettings settings = account();
    settings.user = QStringLiteral("someone-else@school.test");
    const QString wrong = QStringLiteral("not-the-password-Qz9");
    MailSecret::store(settings, wrong);
    const SendReport report = sendAll(*db.conn(), settings);
    QCOMPARE(report.sent, 0);
    QVERIFY(report.stopped);
    // Both letters stay queued, none is sent, and the run stops on 535, the SMTP answer for a
    // failed login.
    QCOMPARE(report.left, 2);
    // The server's own answer, and never the secret.
    QVERIFY2(report.stopAnswer.startsWith("535"), qPrintable(report.stopAnswer));
    QVERIFY(!report.stopAnswer.contains(wrong));
    for (const OutboxEntry& e : outboxEntries(*db.conn())) {
        QCOMPARE(e.state, QString("queued"));
        QVERIFY(!e.answer.contains(wrong));
        QVERIFY(e.sent.isEmpty());
    }
    QVERIFY(m_server->received().isEmpty());
    MailSecret::forget(settings);
}

void TestMail::refusedRecipientFailsAloneWithTheServersAnswer()
{
    // The server refuses this one recipient, which is letter(2)'s address, with a 550 answer.
    QVERIFY(m_server->start({"--refuse", "family2@homes.test"}));
    TestDb db;
    const QList<qint64> keys = queueMessages(*db.conn(), {letter(1), letter(2), letter(3)});
    const SendReport report = sendAll(*db.conn(), account());
    QCOMPARE(report.sent, 2);
    QCOMPARE(report.refused, 1);
    QCOMPARE(report.left, 0);
    QVERIFY(!report.stopped);
    // The middle message fails alone; the one before and the one after it are still sent in the
    // same run.
    QCOMPARE(stateOf(*db.conn(), keys[0]), QString("sent"));
    QCOMPARE(stateOf(*db.conn(), keys[1]), QString("failed"));
    QCOMPARE(stateOf(*db.conn(), keys[2]), QString("sent"));
    const QString answer =
        db.scalar("SELECT \"Answer\" FROM \"Mail Outbox\" WHERE \"ID\" = ?", {keys[1]}).toString();
    QVERIFY2(answer.startsWith("550") && answer.contains("no such mailbox"), qPrintable(answer));
    QCOMPARE(report.refusals.size(), 1);
    // Each refusal reads "address: server answer".
    QVERIFY(report.refusals[0].startsWith("family2@homes.test: 550"));
    QCOMPARE(m_server->received().size(), 2);
    // A second run has nothing left to send, and sends nothing again.
    const SendReport again = sendAll(*db.conn(), account());
    QCOMPARE(again.sent + again.refused, 0);
    QCOMPARE(m_server->received().size(), 2);
}

void TestMail::droppedConnectionResumesWithoutRepeats()
{
    // The server drops the connection after three messages and its process ends, which
    // m_server->ended() checks.
    QVERIFY(m_server->start({"--drop-after", "3"}));
    TestDb db;
    QList<OutgoingMail> mails;
    for (int i = 1; i <= 7; ++i)
        mails << letter(i);
    queueMessages(*db.conn(), mails);
    // These settings are taken once and reused after the restart. That works because start()
    // passes the port of the previous start, so the server comes back where the settings point.
    const MailSettings settings = account();

    const SendReport first = sendAll(*db.conn(), settings);
    QCOMPARE(first.sent, 3);
    QVERIFY(first.stopped);
    QVERIFY(!first.stopAnswer.isEmpty());
    QCOMPARE(first.left, 4);
    QVERIFY(m_server->ended());
    QCOMPARE(m_server->received().size(), 3);
    QCOMPARE(db.count("Mail Outbox", "\"State\" = 'sent'"), 3);

    // The server is back; the run resumes where it stopped.
    QVERIFY(m_server->start());
    const SendReport second = sendAll(*db.conn(), settings);
    QCOMPARE(second.sent, 4);
    QCOMPARE(second.left, 0);
    QVERIFY(!second.stopped);

    // Seven files whose Message-IDs form exactly the set queued: seven files and seven distinct
    // IDs show that none arrived twice and none is missing.
    QSet<QString> arrived;
    for (const QString& file : m_server->received())
        arrived << parsed(file)["message_id"].toString();
    QSet<QString> queued;
    for (const OutboxEntry& e : outboxEntries(*db.conn())) {
        QCOMPARE(e.state, QString("sent"));
        queued << QString::fromLatin1(e.messageId);
    }
    QCOMPARE(m_server->received().size(), 7);
    QCOMPARE(arrived, queued);
}

// The server gone after the whole text of the fourth message arrived and
// before its answer: it may have taken it, so that one is held for the office
// rather than sent again; the others go once each on the resume, and the held
// one goes once more only when the office says so.
void TestMail::droppedBeforeTheAnswerIsHeldForTheOffice()
{
    // The server takes the whole text of the fourth message and then drops the connection without
    // answering. It stores no file for that message, so the files number 3 after the first run and
    // 5 after the second.
    QVERIFY(m_server->start({"--drop-unanswered", "3"}));
    TestDb db;
    QList<OutgoingMail> mails;
    for (int i = 1; i <= 6; ++i)
        mails << letter(i);
    const QList<qint64> keys = queueMessages(*db.conn(), mails);
    const MailSettings settings = account();

    const SendReport first = sendAll(*db.conn(), settings);
    QCOMPARE(first.sent, 3);
    QVERIFY(first.stopped);
    QVERIFY2(first.stopAnswer.contains("may have been sent"), qPrintable(first.stopAnswer));
    QCOMPARE(first.unsure, 1);
    // Six letters: 3 sent, 1 unsure (keys[3], the fourth) and 2 left queued.
    QCOMPARE(first.left, 2);
    QVERIFY(m_server->ended());
    QCOMPARE(db.count("Mail Outbox", QString("\"State\" = 'unsure' AND \"ID\" = %1").arg(keys[3])),
             1);

    QVERIFY(m_server->start());
    // The resume sends the two left and reports the unsure one again without handing it over.
    const SendReport second = sendAll(*db.conn(), settings);
    QCOMPARE(second.sent, 2);
    QCOMPARE(second.unsure, 1);
    QCOMPARE(m_server->received().size(), 5);

    // Only after sendAgain does the held message go out, once, making six files with six distinct
    // Message-IDs.
    QVERIFY(sendAgain(*db.conn(), keys[3]));
    const SendReport third = sendAll(*db.conn(), settings);
    QCOMPARE(third.sent, 1);
    QCOMPARE(third.unsure, 0);
    QSet<QString> arrived;
    for (const QString& file : m_server->received())
        arrived << parsed(file)["message_id"].toString();
    QCOMPARE(m_server->received().size(), 6);
    QCOMPARE(arrived.size(), 6);
}

// A run killed between handing a message over and hearing the answer
// leaves it being handed over: it may have reached the server, so the next
// run holds it as unsure for the office and sends only the others. The
// office's "Send Again" sends it once more, with the Message-ID it was
// queued with; "Mark as Sent" records that it arrived.
void TestMail::messageLeftBeingHandedOverIsHeldForTheOffice_data()
{
    // claim is what the crashed run left on the row; empty means no claim, stored as NULL. held
    // tells whether the next run should treat the row as unsure. Rows claimed by a live process or
    // by another host are counted as elsewhere and keep their state.
    QTest::addColumn<QString>("claim");
    QTest::addColumn<bool>("held");
    const QString host = QSysInfo::machineHostName();
    QTest::newRow("from before claims") << QString() << true;
    // A pid past the kernel's highest is never alive.
    QTest::newRow("a gone process of this host") << host + " 99999999 0123456789abcdef" << true;
    // Pid 1 always exists on Linux, so this claim belongs to a process that is alive.
    QTest::newRow("a live process of this host") << host + " 1 0123456789abcdef" << false;
    QTest::newRow("another host") << "desk-elsewhere.test 4242 0123456789abcdef" << false;
}

void TestMail::messageLeftBeingHandedOverIsHeldForTheOffice()
{
    QFETCH(QString, claim);
    QFETCH(bool, held);
    QVERIFY(m_server->start());
    TestDb db;
    const QList<qint64> keys = queueMessages(*db.conn(), {letter(1), letter(2), letter(3)});
    // Makes it look as if a run died while handing letter(1) over: the row is set to 'sending',
    // with the data row's claim or NULL.
    db.conn()->exec("UPDATE \"Mail Outbox\" SET \"State\" = 'sending', \"Claim\" = ? WHERE "
                    "\"ID\" = ?",
                    {claim.isEmpty() ? QVariant() : QVariant(claim), keys[0]});
    const SendReport report = sendAll(*db.conn(), account());
    QCOMPARE(report.sent, 2);
    QCOMPARE(report.unsure, held ? 1 : 0);
    QCOMPARE(report.elsewhere, held ? 0 : 1);
    // A held row becomes unsure; a row still claimed by someone else stays 'sending' and is left
    // alone.
    QCOMPARE(stateOf(*db.conn(), keys[0]), held ? QString("unsure") : QString("sending"));
    QCOMPARE(m_server->received().size(), 2);
    // A second run sends it no more than the first.
    QCOMPARE(sendAll(*db.conn(), account()).sent, 0);
    QCOMPARE(m_server->received().size(), 2);

    // The test expects sendAgain to succeed once on the row, whether it is unsure or still
    // sending, and to return false when called again.
    QVERIFY(sendAgain(*db.conn(), keys[0]));
    QVERIFY(!sendAgain(*db.conn(), keys[0]));
    QCOMPARE(sendAll(*db.conn(), account()).sent, 1);
    const QStringList files = m_server->received();
    QCOMPARE(files.size(), 3);
    // received() lists by file name, and the test takes the third file as the resent one. Its
    // Message-ID must be the one the row was queued with.
    QCOMPARE(parsed(files[2])["message_id"].toString(),
             QString::fromLatin1(outboxEntries(*db.conn())[0].messageId));
    QCOMPARE(stateOf(*db.conn(), keys[0]), QString("sent"));
    // markAsSent returns false on a row that is already sent.
    QVERIFY(!markAsSent(*db.conn(), keys[0]));

    // Marked as sent: recorded, never handed over.
    db.conn()->exec("UPDATE \"Mail Outbox\" SET \"State\" = 'unsure' WHERE \"ID\" = ?", {keys[1]});
    QVERIFY(markAsSent(*db.conn(), keys[1]));
    QCOMPARE(stateOf(*db.conn(), keys[1]), QString("sent"));
    QCOMPARE(sendAll(*db.conn(), account()).sent, 0);
    QCOMPARE(m_server->received().size(), 3);
}

// A message that cannot be written leaves none of the others queued.
void TestMail::queueingIsAllOrNothing()
{
    // Two mails with the same Message-ID. The test expects the second write to throw AppError and
    // the outbox to hold no rows afterwards, the first mail's row included.
    TestDb db;
    OutgoingMail first = letter(1);
    first.messageId = "<same@school.test>";
    OutgoingMail second = letter(2);
    second.messageId = first.messageId;
    QVERIFY_THROWS_EXCEPTION(AppError, queueMessages(*db.conn(), {first, second}));
    QCOMPARE(db.count("Mail Outbox"), 0);
}

void TestMail::outboxOnEitherEngine_data()
{
    engines();
}

// Queued, sent and logged the same on a server's register: the message's
// bytes kept whole, each change of state in the history.
void TestMail::outboxOnEitherEngine()
{
    // Runs on both engines through freshRegister: a PDF attachment with a non-ASCII name,
    // guardians 11 and 12, and the bytes and history checked after sending.
    QVERIFY(m_server->start());
    const auto db = freshRegister();
    OutgoingMail mail = letter(1, QStringLiteral("Zoë"));
    const QByteArray pdf = makePdf(QStringLiteral("Zoë"));
    mail.attachments << Attachment{QStringLiteral("Zoë.pdf"), "application/pdf", pdf};
    const QList<qint64> keys = queueMessages(*db->conn(), {mail, letter(2)}, {11, 12});
    QCOMPARE(keys.size(), 2);
    const SendReport report = sendAll(*db->conn(), account());
    QCOMPARE(report.sent, 2);
    QCOMPARE(db->count("Mail Outbox", "\"State\" = 'sent'"), 2);
    // The first file by name is taken as the Zoë letter with the attachment, so its decoded
    // content must equal the PDF.
    const QJsonObject got = parsed(m_server->received()[0]);
    QCOMPARE(QByteArray::fromBase64(got["attachments"][0]["content"].toString().toLatin1()), pdf);
    QCOMPARE(db->scalar("SELECT \"Guardian\" FROM \"Mail Outbox\" WHERE \"ID\" = ?", {keys[1]})
                 .toLongLong(),
             12);
    // Queued, then handed over, then sent: each state in the history.
    QCOMPARE(db->count("History", "\"Table\" = 'Mail Outbox' AND \"Field\" = 'State' AND "
                                  "\"Row\" = " +
                                      QString::number(keys[0])),
             2);
}

void TestMail::olderRegisterGetsTheOutbox_data()
{
    engines();
}

// Removes the outbox table and then expects the usual upgrade path to bring it back: opening a new
// server connection, or UpgradeDatabase for a file.
void TestMail::olderRegisterGetsTheOutbox()
{
    QString uri;
    const auto db = freshRegister(&uri);
    db->conn()->exec("DROP TABLE \"Mail Outbox\"");
    if (db->conn()->isServer()) {
        // With the version set to 5, the test expects the next server connection to raise it to
        // currentServerSchemaVersion().
        db->conn()->exec("UPDATE \"Corvane Schema\" SET \"Version\" = 5");
        // The next desk to connect adds it.
        auto next = Connection::openServer(uri);
        QCOMPARE(serverSchemaVersion(*next), currentServerSchemaVersion());
    } else {
        // Points CORVANE_APPDATA at this test's temporary folder before the file upgrade. qputenv
        // keeps it set for the rest of the process.
        qputenv("CORVANE_APPDATA", QFile::encodeName(m_run->path()));
        UpgradeDatabase(db->path());
    }
    auto after =
        db->conn()->isServer() ? Connection::openServer(uri) : Connection::open(db->path());
    QVERIFY(after->hasTable("Mail Outbox"));
    // A row queued into the rebuilt table must write one History row, so the upgrade also restored
    // the table's history logging.
    const QList<qint64> keys = queueMessages(*after, {letter(1)});
    QCOMPARE(after
                 ->scalar("SELECT count(*) FROM \"History\" WHERE \"Table\" = 'Mail Outbox' "
                          "AND \"Row\" = ?",
                          {keys[0]})
                 .toInt(),
             1);
}

// --copy-to carries the outbox, its messages' bytes unchanged.
void TestMail::outboxCopiedToAServer()
{
    // Queues on a file register, copies it to a new server database with copyRegister, and
    // compares the stored Message bytes row by row in ID order.
    TestDb file;
    OutgoingMail mail = letter(1, QStringLiteral("Łucja"));
    // Every byte value 0 to 255, repeated three times, 768 bytes in all, so any change made by
    // treating the data as text would show in the comparison.
    mail.attachments << Attachment{"all bytes.bin", "application/octet-stream", [] {
                                       QByteArray b;
                                       for (int i = 0; i < 256; ++i)
                                           b += char(i);
                                       return b.repeated(3);
                                   }()};
    queueMessages(*file.conn(), {mail, letter(2)});
    const QString uri = m_database->createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(m_database->error()));
    auto server = Connection::openServer(uri);
    copyRegister(*file.conn(), *server);
    const char* sql = "SELECT \"Message\" FROM \"Mail Outbox\" ORDER BY \"ID\"";
    Statement a(*file.conn(), sql);
    Statement b(*server, sql);
    int rows = 0;
    while (a.step()) {
        QVERIFY(b.step());
        QCOMPARE(b.column(0).toByteArray(), a.column(0).toByteArray());
        ++rows;
    }
    QCOMPARE(rows, 2);
    QCOMPARE(outboxEntries(*server)[0].attachments, QStringList{"all bytes.bin"});
}

void TestMail::olderRegisterGetsMayEmailAndClaims_data()
{
    engines();
}

// A register from before the letters to families: its guardians may all be
// e-mailed, its outbox gets claims and the students each message is about.
void TestMail::olderRegisterGetsMayEmailAndClaims()
{
    // The guardian and student exist before the columns are dropped, so the upgrade has to fill
    // May E-mail for a row that is already there.
    QString uri;
    const auto db = freshRegister(&uri);
    const qint64 guardian = db->addGuardian({{"Last Name", "Doe"}});
    const qint64 student = db->addStudent({{"Last Name", "Doe"}});
    Connection& conn = *db->conn();
    // The server form of DROP TRIGGER names the table with ON; the file form does not.
    conn.exec("DROP TRIGGER \"Guardians History May E-mail\"" +
              QString(conn.isServer() ? " ON \"Guardians\"" : ""));
    conn.exec("ALTER TABLE \"Guardians\" DROP COLUMN \"May E-mail\"");
    conn.exec("ALTER TABLE \"Mail Outbox\" DROP COLUMN \"Claim\"");
    conn.exec("DROP TABLE \"Mail Outbox Students\"");
    if (conn.isServer()) {
        conn.exec("UPDATE \"Corvane Schema\" SET \"Version\" = 6");
        auto next = Connection::openServer(uri);
        QCOMPARE(serverSchemaVersion(*next), currentServerSchemaVersion());
    } else {
        qputenv("CORVANE_APPDATA", QFile::encodeName(m_run->path()));
        UpgradeDatabase(db->path());
    }
    auto after = conn.isServer() ? Connection::openServer(uri) : Connection::open(db->path());
    // The guardian that existed before the upgrade gets May E-mail = 1.
    QCOMPARE(after->scalar("SELECT \"May E-mail\" FROM \"Guardians\" WHERE \"ID\" = ?", {guardian})
                 .toInt(),
             1);
    // Changing the flag writes exactly one History row, so the upgrade also put its history
    // trigger back.
    after->exec("UPDATE \"Guardians\" SET \"May E-mail\" = 0 WHERE \"ID\" = ?", {guardian});
    QCOMPARE(after
                 ->scalar("SELECT count(*) FROM \"History\" WHERE \"Table\" = 'Guardians' AND "
                          "\"Field\" = 'May E-mail'")
                 .toInt(),
             1);
    // The fourth argument gives one list of students per mail. The lookups by student and by
    // guardian must both find the single queued row.
    const QList<qint64> keys = queueMessages(*after, {letter(1)}, {guardian}, {{student}});
    QCOMPARE(outboxForStudent(*after, student).size(), 1);
    QCOMPARE(outboxForStudent(*after, student)[0].id, keys[0]);
    QCOMPARE(outboxForGuardian(*after, guardian).size(), 1);
}

void TestMail::plainTextOnlyToThisMachine_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("security");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("none, localhost") << "localhost" << int(Security::None) << true;
    QTest::newRow("none, 127.0.0.1") << "127.0.0.1" << int(Security::None) << true;
    QTest::newRow("none, ::1") << "::1" << int(Security::None) << true;
    QTest::newRow("none, a server elsewhere") << "smtp.school.test" << int(Security::None) << false;
    QTest::newRow("none, a name like this machine's")
        << "localhost.evil.test" << int(Security::None) << false;
    QTest::newRow("STARTTLS elsewhere") << "smtp.school.test" << int(Security::StartTls) << true;
    QTest::newRow("TLS elsewhere") << "smtp.school.test" << int(Security::Tls) << true;
}

void TestMail::plainTextOnlyToThisMachine()
{
    QFETCH(QString, server);
    QFETCH(int, security);
    QFETCH(bool, allowed);
    MailSettings settings;
    settings.server = server;
    settings.security = Security(security);
    settings.senderAddress = "office@school.test";
    // An empty problem() means the settings are acceptable.
    QCOMPARE(settings.problem().isEmpty(), allowed);
}

// The settings file holds the account, never its secret; an error never
// shows it, nor what a failing password command printed.
void TestMail::secretStaysOutOfSettingsAndErrors()
{
    QVERIFY(m_server->start());
    const QString file = m_run->path() + "/Corvane.ini";
    MailSettings settings = account();
    settings.security = Security::Tls;
    {
        // Each QSettings lives in its own scope; its destruction writes the file before it is read
        // back below.
        QSettings store(file, QSettings::IniFormat);
        saveMailSettings(store, settings);
        MailSecret::store(settings, kPassword);
    }
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY(text.contains("localhost"));
    QVERIFY(text.contains("TLS"));
    // Neither the password nor its base64 form may appear in the saved file.
    QVERIFY(!text.contains(kPassword.toUtf8()));
    QVERIFY(!text.contains(kPassword.toUtf8().toBase64()));
    {
        QSettings store(file, QSettings::IniFormat);
        const MailSettings back = loadMailSettings(store);
        QCOMPARE(back.server, settings.server);
        QCOMPARE(back.port, settings.port);
        QCOMPARE(back.security, Security::Tls);
        QCOMPARE(back.user, settings.user);
        QCOMPARE(back.senderName, settings.senderName);
    }
    // TLS from the start against a server that wants STARTTLS: the failure
    // says why, without the password.
    TestDb db;
    queueMessages(*db.conn(), {letter(1)});
    // Implicit TLS against a server that expects STARTTLS fails, and the report must explain why
    // without the password in it.
    const SendReport report = sendAll(*db.conn(), settings);
    QVERIFY(report.stopped);
    QVERIFY(!report.stopAnswer.isEmpty());
    QVERIFY(!report.stopAnswer.contains(kPassword));

    MailSettings commanded = account();
    // The command prints the password on standard output and on standard error, then exits 3. The
    // error must name the exit status but neither output.
    commanded.passwordCommand = "echo " + kPassword + "; echo " + kPassword + " >&2; exit 3";
    try {
        MailSecret::credentialsFor(commanded);
        QFAIL("a failing password command gave a login");
    } catch (const AppError& e) {
        QVERIFY(e.description().contains("exit status 3"));
        QVERIFY(!e.description().contains(kPassword));
    }
    // After forget, the secret is unknown and credentialsFor throws. The password is then stored
    // again under these settings.
    MailSecret::forget(settings);
    QVERIFY(!MailSecret::isKnown(settings));
    QVERIFY_THROWS_EXCEPTION(AppError, MailSecret::credentialsFor(settings));
    MailSecret::store(settings, kPassword);
}

void TestMail::passwordCommandLogsInWithItsToken()
{
    QVERIFY(m_server->start());
    TestDb db;
    queueMessages(*db.conn(), {letter(1)});
    MailSettings settings = account();
    // The server was started with --token kToken. The test expects a password command's output
    // line to be taken as an OAuth2 token, not a password.
    settings.passwordCommand = "printf '%s\\n' '" + kToken + "'";
    const Credentials login = MailSecret::credentialsFor(settings);
    QCOMPARE(login.kind, Credentials::Kind::OAuth2Token);
    QCOMPARE(login.secret, kToken);
    QCOMPARE(sendAll(*db.conn(), settings).sent, 1);

    // A token the server does not know gets 535; nothing more arrives.
    settings.passwordCommand = "echo an-expired-token";
    queueMessages(*db.conn(), {letter(2)});
    const SendReport refused = sendAll(*db.conn(), settings);
    QCOMPARE(refused.sent, 0);
    QVERIFY2(refused.stopAnswer.startsWith("535"), qPrintable(refused.stopAnswer));
    QCOMPARE(m_server->received().size(), 1);
}

// The program itself, as a scheduled task runs it: the password from a
// password command, a dropped connection (exit 1, said on standard error),
// then a run that finishes the queue (exit 0).
void TestMail::sendQueuedCommand()
{
    // The server drops after one message. The register file is made under the folder
    // CORVANE_APPDATA points to, and the block closes its connection before the program opens it.
    QVERIFY(m_server->start({"--drop-after", "1"}));
    const QString appData = m_run->path() + "/appdata";
    const QString folder = appData + "/Brevant/Corvane";
    QVERIFY(QDir().mkpath(folder));
    {
        createDatabaseFile(folder + "/Database.mdb");
        auto conn = Connection::open(folder + "/Database.mdb");
        queueMessages(*conn, {letter(1), letter(2, QStringLiteral("Åsa Öberg"))});
    }
    const QString ini = m_run->path() + "/Corvane.ini";
    {
        QSettings store(ini, QSettings::IniFormat);
        MailSettings settings = account();
        settings.passwordCommand = "printf '%s\\n' '" + kToken + "'";
        saveMailSettings(store, settings);
    }
    // Runs the built corvane program with this test's data folder, settings file and CA file, so
    // the child process trusts the self-signed certificate as this process does. It returns exit
    // code, standard output and standard error.
    const auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("CORVANE_APPDATA", appData);
        e.insert("CORVANE_SETTINGS_FILE", ini);
        e.insert("CORVANE_MAIL_CA_FILE", m_certificate);
        p.setProcessEnvironment(e);
        p.start(env::programFolder() + "/corvane", args);
        p.waitForFinished(120000);
        return std::make_tuple(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                               QString::fromLocal8Bit(p.readAllStandardError()));
    };
    auto [code, out, err] = run({"--send-queued"});
    // Exit 1 when a run stops with messages still queued; the summary goes to standard output and
    // the reason to standard error, without the token.
    QCOMPARE(code, 1);
    QVERIFY2(out.contains("1 sent, 0 refused, 1 still queued"), qPrintable(out));
    QVERIFY2(err.startsWith("corvane: sending stopped: "), qPrintable(err));
    QVERIFY(!err.contains(kToken));
    QVERIFY(m_server->ended());
    QCOMPARE(m_server->received().size(), 1);

    // start() reuses the earlier port, so the port saved in the settings file still matches.
    QVERIFY(m_server->start());
    std::tie(code, out, err) = run({"--send-queued"});
    QCOMPARE(code, 0);
    QVERIFY2(out.contains("1 sent, 0 refused, 0 still queued"), qPrintable(out + err));
    QCOMPARE(m_server->received().size(), 2);
    // The second file is letter 2's, whose display name beyond ASCII must survive the program's
    // path too.
    QCOMPARE(parsed(m_server->received()[1])["to_name"].toString(), QStringLiteral("Åsa Öberg"));

    // A third run with an empty queue exits 0 and says so.
    std::tie(code, out, err) = run({"--send-queued"});
    QCOMPARE(code, 0);
    QCOMPARE(out.trimmed(), QString("no message is queued"));
    QCOMPARE(m_server->received().size(), 2);
}

void TestMail::sendQueuedCommandMistake()
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("CORVANE_APPDATA", m_run->path());
    p.setProcessEnvironment(e);
    // An extra argument after --send-queued gives exit 2 and usage text on standard error. No
    // server or settings are needed for that.
    p.start(env::programFolder() + "/corvane", {"--send-queued", "now"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.startsWith("corvane: unexpected argument \"now\"\nusage: corvane"),
             qPrintable(err));
}

void TestMail::killedSenderResumesWithoutRepeats_data()
{
    // false: the kill lands in the pause between messages. true: it lands after the server stored
    // a message but before the row was marked sent.
    QTest::addColumn<bool>("afterAccept");
    QTest::newRow("killed in the pause between two messages") << false;
    QTest::newRow("killed after the server accepted one, before it was marked") << true;
}

// `corvane --send-queued` killed with SIGKILL in the middle of a run, then
// run again: no message reaches the server twice and none is missing, but
// for the one the server had taken when the run died, which waits for the
// office as unsure.
void TestMail::killedSenderResumesWithoutRepeats()
{
    QFETCH(bool, afterAccept);
    QVERIFY(m_server->start());
    const QString appData = m_run->path() + "/appdata";
    const QString folder = appData + "/Brevant/Corvane";
    const QString database = folder + "/Database.mdb";
    QVERIFY(QDir().mkpath(folder));
    QList<qint64> keys;
    {
        createDatabaseFile(database);
        auto conn = Connection::open(database);
        QList<OutgoingMail> mails;
        for (int i = 1; i <= 5; ++i)
            mails << letter(i);
        keys = queueMessages(*conn, mails);
    }
    const QString ini = m_run->path() + "/Corvane.ini";
    // Writes the settings file for the program with a given pace. 30 per minute makes the
    // two-second pause the comment below names; 0 means no pause.
    const auto settle = [&](int perMinute) {
        QSettings store(ini, QSettings::IniFormat);
        MailSettings settings = account();
        settings.passwordCommand = "printf '%s\\n' '" + kToken + "'";
        settings.messagesPerMinute = perMinute;
        saveMailSettings(store, settings);
    };
    // Two seconds between messages: the kill lands in the pause.
    settle(afterAccept ? 0 : 30);
    // CORVANE_MAIL_HOLD_AFTER_ACCEPT_MS is set only for the first sender of the afterAccept row,
    // to keep it waiting sixty seconds once the server has accepted a message, long enough for the
    // kill below.
    const auto environment = [&](bool hold) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("CORVANE_APPDATA", appData);
        e.insert("CORVANE_SETTINGS_FILE", ini);
        e.insert("CORVANE_MAIL_CA_FILE", m_certificate);
        if (hold)
            e.insert("CORVANE_MAIL_HOLD_AFTER_ACCEPT_MS", "60000");
        return e;
    };
    // Opens its own read-only connection on each call, so it sees what the running child has
    // committed.
    const auto count = [&](const QString& state) {
        auto conn = Connection::open(database, Connection::Access::ReadOnly);
        return conn->scalar("SELECT count(*) FROM \"Mail Outbox\" WHERE \"State\" = ?", {state})
            .toInt();
    };

    QProcess sender;
    sender.setProcessEnvironment(environment(afterAccept));
    sender.start(env::programFolder() + "/corvane", {"--send-queued"});
    QVERIFY(sender.waitForStarted(30000));
    QElapsedTimer waited;
    waited.start();
    // afterAccept waits for the server's first file; otherwise it waits for two rows marked sent,
    // after which the two-second pause begins.
    const auto reached = [&] {
        return afterAccept ? m_server->received().size() >= 1 : count("sent") >= 2;
    };
    // Polls every 20 ms for up to a minute. It stops early if the sender exits, which the next
    // check turns into a failure showing its standard error.
    while (!reached() && waited.elapsed() < 60000 && sender.state() == QProcess::Running)
        QTest::qWait(20);
    QVERIFY2(sender.state() == QProcess::Running,
             qPrintable("the sender ended before the kill: " + sender.readAllStandardError()));
    QVERIFY(reached());
    sender.kill(); // SIGKILL: nothing of the program runs after it
    QVERIFY(sender.waitForFinished(10000));
    QCOMPARE(sender.exitStatus(), QProcess::CrashExit);
    // Hold row: the server has letter 1, its row is still 'sending', and the other four are
    // queued. Pause row: two arrived and two are sent, with three queued.
    if (afterAccept) {
        // The server has the first; the register still says it is being handed over.
        QCOMPARE(m_server->received().size(), 1);
        QCOMPARE(stateOf(*Connection::open(database, Connection::Access::ReadOnly), keys[0]),
                 QString("sending"));
        QCOMPARE(count("queued"), 4);
    } else {
        QCOMPARE(m_server->received().size(), 2);
        QCOMPARE(count("sent"), 2);
        QCOMPARE(count("queued"), 3);
    }

    // The resume runs at full speed with no hold, so it finishes in one go.
    settle(0);
    QProcess resume;
    resume.setProcessEnvironment(environment(false));
    resume.start(env::programFolder() + "/corvane", {"--send-queued"});
    QVERIFY(resume.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(resume.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(resume.readAllStandardError());
    // Five files either way: 1 + 4 for the hold row, 2 + 3 for the pause row.
    QCOMPARE(m_server->received().size(), 5);
    QSet<QString> arrived;
    for (const QString& file : m_server->received())
        arrived << parsed(file)["message_id"].toString();
    QCOMPARE(arrived.size(), 5); // none twice
    QSet<QString> queued;
    for (const OutboxEntry& e : outboxEntries(*Connection::open(database)))
        queued << QString::fromLatin1(e.messageId);
    QCOMPARE(arrived, queued); // none missing
    // The row left 'sending' by the killed process of this host is held as unsure. The run exits 1
    // and names it, while the four others go out.
    if (afterAccept) {
        // Held for the office, said on standard error, and the run not done.
        QCOMPARE(resume.exitCode(), 1);
        QVERIFY2(out.contains("4 sent, 0 refused, 0 still queued"), qPrintable(out + err));
        QVERIFY2(err.contains("corvane: may have been sent already, held for the office: "
                              "family1@homes.test \"Letter 1\""),
                 qPrintable(err));
        QCOMPARE(count("unsure"), 1);
        QCOMPARE(count("sent"), 4);
        // A scheduled run does not send it either, and says why it fails.
        QProcess again;
        again.setProcessEnvironment(environment(false));
        again.start(env::programFolder() + "/corvane", {"--send-queued"});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(again.readAllStandardError())
                    .contains("1 may have been sent already"));
        QCOMPARE(m_server->received().size(), 5);
    } else {
        QCOMPARE(resume.exitCode(), 0);
        QVERIFY2(out.contains("3 sent, 0 refused, 0 still queued"), qPrintable(out + err));
        QCOMPARE(count("sent"), 5);
    }
}

// The pace is the office's setting, kept with the account; none means no pause.
void TestMail::paceIsKeptInTheSettings()
{
    // A fresh file gives 0 per minute and no pause. The numbers fit 60000 / messagesPerMinute: 40
    // gives 1500 ms, and 30 gives the two seconds the killed-sender test relies on.
    const QString file = m_run->path() + "/pace.ini";
    {
        QSettings store(file, QSettings::IniFormat);
        MailSettings fresh = loadMailSettings(store);
        QCOMPARE(fresh.messagesPerMinute, 0);
        QCOMPARE(fresh.pauseMs(), 0);
        fresh.messagesPerMinute = 40;
        fresh.schoolName = QStringLiteral("École Sainte-Claire");
        saveMailSettings(store, fresh);
    }
    QSettings store(file, QSettings::IniFormat);
    const MailSettings back = loadMailSettings(store);
    QCOMPARE(back.messagesPerMinute, 40);
    QCOMPARE(back.pauseMs(), 1500);
    QCOMPARE(back.schoolName, QStringLiteral("École Sainte-Claire"));
}

// QTEST_MAIN makes the application and runs the private slots in the order they are declared. The
// .moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMail)
#include "tst_mail.moc"

// bench_mail: 300 families' letters, each with its own PDF (the family's
// students' report), prepared and queued, then sent to the mail tests'
// local SMTP server (python3-aiosmtpd with STARTTLS and a login). It prints
// figures; it never passes or fails.
//
//   bench_mail [--families N]
#include "benchutil.h"
#include "connection.h"
#include "fileschema.h"
#include "letters.h"
#include "mailfixture.h"
#include "mailsecret.h"
#include "outbox.h"
#include "recipients.h"
#include "smtpsender.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

using namespace corvane;
using namespace corvane::bench;
using namespace corvane::mailing;

int main(int argc, char** argv)
{
    // A QGuiApplication is built below; the offscreen platform lets it start without a display,
    // while a platform the caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set before the application starts and before MailSecret::store below first touches the
    // account's secret.
    qputenv("CORVANE_NO_KEYRING", "1");
    QGuiApplication app(argc, argv);
    int families = 300;
    const QStringList args = app.arguments();
    // Only a "--families" after the program name that has a value after it counts. A value that is
    // not a number reads as 0, which inserts no families, prepares no letters and sends nothing.
    if (const qsizetype at = args.indexOf("--families"); at > 0 && at + 1 < args.size())
        families = args[at + 1].toInt();

    QTemporaryDir dir;
    // The settings file lives in the temporary directory, so it goes with it when main returns.
    qputenv("CORVANE_SETTINGS_FILE", QFile::encodeName(dir.path() + "/Corvane.ini"));
    QString certificate, key;
    // An empty result means the server can be prepared and the certificate and key paths were
    // filled in; otherwise the text says what is missing.
    if (const QString missing = test::prepareSmtpServer(dir.path(), &certificate, &key);
        !missing.isEmpty()) {
        std::fprintf(stderr, "bench_mail: %s\n", qPrintable(missing));
        return 1;
    }
    test::SmtpServer server(dir.path() + "/server", certificate, key);
    if (!server.start()) {
        std::fprintf(stderr, "bench_mail: the SMTP server did not start\n");
        return 1;
    }

    const QString path = dir.path() + "/Database.mdb";
    createDatabaseFile(path);
    auto conn = Connection::open(path);
    // All families go in under one transaction, committed after the loop.
    conn->begin();
    for (int f = 0; f < families; ++f) {
        conn->exec("INSERT INTO \"Guardians\" (\"First Name\", \"Last Name\", \"E-mail "
                   "Address\") VALUES (?, ?, ?)",
                   {QStringLiteral("Parent"), QStringLiteral("Family%1").arg(f),
                    QStringLiteral("family%1@homes.test").arg(f)});
        const qint64 guardian = conn->lastInsertRowId();
        // Even-numbered families get one child and odd ones two, so 300 families give 150 × 1 +
        // 150 × 2 = 450 students.
        for (int c = 0; c < 1 + f % 2; ++c) {
            conn->exec("INSERT INTO \"Students\" (\"First Name\", \"Last Name\", \"Level\", "
                       "\"Room\") VALUES (?, ?, 'Four', 'B')",
                       {QStringLiteral("Child%1").arg(c), QStringLiteral("Family%1").arg(f)});
            // Here lastInsertRowId is the student just inserted. The guardian's row id was kept at
            // the start of the family because this student insert replaces it.
            conn->exec("INSERT INTO \"Students and Guardians\" (\"StudentID\", \"GuardianID\") "
                       "VALUES (?, ?)",
                       {conn->lastInsertRowId(), guardian});
        }
    }
    conn->commit();

    mail::MailSettings account;
    account.server = "localhost";
    account.port = server.port();
    account.senderName = "Saint Clare's School Office";
    account.senderAddress = "office@school.test";
    account.user = test::kUser;
    // The password is stored for this account and fetched again by credentialsFor when the sender
    // is built.
    mail::MailSecret::store(account, test::kPassword);

    Letter letter;
    letter.subject = "Term report for {Children}";
    letter.text = "Dear {Guardian},\n\n{FirstName}'s report is attached.\n\n{School}\n";
    letter.attachments << AttachmentChoice{AttachmentChoice::Kind::Report, 8, {}, {}};

    RecipientList list;
    QList<PreparedMessage> prepared;
    QList<qint64> keys;
    // Every inserted student has Level 'Four', so the selection covers all the families.
    const Timing recipients =
        timed([&] { list = recipientsFor(*conn, studentsOfLevel(*conn, "Four")); });
    const Timing preparing =
        timed([&] { prepared = prepareLetters(*conn, list.families, letter, account); });
    const Timing queueing = timed([&] { keys = queuePrepared(*conn, prepared); });
    qint64 pdfBytes = 0;
    // value(0) yields an empty attachment for a message without one, which adds nothing to the
    // sum.
    for (const PreparedMessage& p : prepared)
        pdfBytes += p.mail.attachments.value(0).content.size();

    mail::SendReport report;
    const Timing sending = timed([&] {
        // The sender is built inside the timed step, so its setup counts toward the sending time
        // and the rate.
        mail::SmtpSender sender(account, mail::MailSecret::credentialsFor(account));
        report = mail::sendQueued(*conn, sender);
    });
    // Sending is left out: this total is the time until the messages wait in the outbox, which is
    // compared with the 10 s aim.
    const double total = recipients.wall + preparing.wall + queueing.wall;
    // The first count is the queued keys and the second the prepared messages. With no messages,
    // the average is printed as 0 rather than divided by zero.
    std::printf("bench_mail: %d families, %lld messages, %lld PDFs of %.1f kB on average\n",
                families, qlonglong(keys.size()), qlonglong(prepared.size()),
                prepared.isEmpty() ? 0.0 : pdfBytes / 1024.0 / prepared.size());
    std::printf("  recipients       %8.0f ms wall %8.0f ms cpu\n", recipients.wall, recipients.cpu);
    std::printf("  letters and PDFs %8.0f ms wall %8.0f ms cpu\n", preparing.wall, preparing.cpu);
    std::printf("  queued           %8.0f ms wall %8.0f ms cpu\n", queueing.wall, queueing.cpu);
    std::printf("  ready in outbox  %8.2f s (aim: at most 10 s)\n", total / 1000.0);
    std::printf("  sent             %d of %lld in %.2f s: %.1f messages a second (aim: at least "
                "20)\n",
                report.sent, qlonglong(keys.size()), sending.wall / 1000.0,
                report.sent / (sending.wall / 1000.0));
    std::printf("  received by the server: %lld\n", qlonglong(server.received().size()));
    // The exit status is 0 only when every queued message was reported sent.
    return report.sent == keys.size() ? 0 : 1;
}

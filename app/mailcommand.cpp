/*
 * Sends the register's queued mail from the command line. runSendQueued loads the mail settings
 * and takes the writer lock when no server is in use. It then opens the register and counts outbox
 * rows by state. When there is work, it logs in through loginFor, hands the connection and an
 * SmtpSender to mail::sendQueued, and prints the report along with anything held for the office.
 * It returns kDone only when nothing was refused, left or unsure, otherwise kFailed.
 */
#include "mailcommand.h"

#include "apperror.h"
#include "commandoutput.h"
#include "environment.h"
#include "mailsecret.h"
#include "mailsettings.h"
#include "outbox.h"
#include "registerinuse.h"
#include "settingsstore.h"
#include "smtpsender.h"
#include "terminalpassword.h"
#include "writerlock.h"

#include <QSettings>
#include <cstdio>

namespace corvane {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// Prints the text as a command error and yields the failure code, so a single return does both.
int failed(const QString& text)
{
    printCommandError(text);
    return kFailed;
}

// The login: known already, or typed at the terminal for this run only.
mail::Credentials loginFor(const mail::MailSettings& account)
{
    try {
        // Stored credentials are tried first; only their failure leads to asking at the terminal.
        return mail::MailSecret::credentialsFor(account);
    } catch (const AppError&) {
        // When a password command is configured, its failure is passed on instead of prompting. An
        // empty typed password also rethrows the original error.
        if (!account.passwordCommand.trimmed().isEmpty())
            throw;
        QByteArray typed = askPasswordOnTerminal(
            QStringLiteral("%1 on %2").arg(account.user, account.server.trimmed()));
        if (typed.isEmpty())
            throw;
        mail::Credentials login;
        login.kind = mail::Credentials::Kind::Password;
        login.user = account.user;
        login.secret = QString::fromUtf8(typed);
        // The typed bytes are overwritten once they are copied into the credentials.
        typed.fill('\0');
        return login;
    }
}

} // namespace

int runSendQueued()
{
    const mail::MailSettings account = mail::loadMailSettings(*settingsStore());
    if (const QString problem = account.problem(); !problem.isEmpty())
        return failed(problem + QStringLiteral(" Nothing was sent."));
    try {
        // The outbox's states are the register's: one writer at a time
        // (a server keeps its writers apart by its own transactions).
        WriterLock writing(env::dataFolder());
        // An empty serverInUse() means a local register: it must exist, and the writer lock must
        // be taken before it is opened.
        if (serverInUse().isEmpty()) {
            if (const QString missing = registerInUseMissing(); !missing.isEmpty())
                return failed(missing);
            if (const QString problem = takeWriterLockForCommand(writing); !problem.isEmpty())
                return failed(problem + QStringLiteral("; nothing was sent"));
        }
        auto conn = openRegisterInUse();
        const auto waiting = [&](const char* state) {
            return conn
                ->scalar(QStringLiteral("SELECT count(*) FROM \"Mail Outbox\" WHERE \"State\" "
                                        "= ?"),
                         {QString::fromLatin1(state)})
                .toInt();
        };
        // Messages still "sending" count as work. When none are queued or sending, any "unsure"
        // ones make the run fail with their count rather than end quietly.
        if (waiting("queued") == 0 && waiting("sending") == 0) {
            if (const int unsure = waiting("unsure"); unsure > 0)
                return failed(QStringLiteral("no message is queued; %1 may have been sent already "
                                             "and wait for the office to send again or mark as "
                                             "sent")
                                  .arg(unsure));
            std::printf("no message is queued\n");
            return kDone;
        }
        mail::SmtpSender sender(account, loginFor(account));
        const mail::SendReport report = mail::sendQueued(*conn, sender, {}, account.pauseMs());
        std::printf("%d sent, %d refused, %d still queued\n", report.sent, report.refused,
                    report.left);
        // Flushed so the summary line is written out before the error lines that follow.
        std::fflush(stdout);
        // Never sent again by a scheduled run: the office decides on each.
        for (const mail::OutboxEntry& e : mail::outboxEntries(*conn, QStringLiteral("unsure")))
            printCommandError(QStringLiteral("may have been sent already, held for the office: "
                                             "%1 \"%2\" (queued %3)")
                                  .arg(e.recipient, e.subject, e.queued));
        if (report.elsewhere > 0)
            printCommandError(QStringLiteral("%1 being handed over by another run, left to it")
                                  .arg(report.elsewhere));
        for (const QString& refusal : report.refusals)
            printCommandError(QStringLiteral("refused: %1").arg(refusal));
        if (report.stopped)
            printCommandError(QStringLiteral("sending stopped: %1; the %2 left stay queued for "
                                             "the next run")
                                  .arg(report.stopAnswer)
                                  .arg(report.left));
        // For example, 3 sent with nothing refused, left or unsure gives kDone; a single refusal
        // gives kFailed.
        return report.refused == 0 && report.left == 0 && report.unsure == 0 ? kDone : kFailed;
    } catch (const std::exception& e) {
        // Any standard exception, from the lock, the register, the login or the sending, ends the
        // run as a printed failure.
        return failed(describe(e));
    }
}

} // namespace corvane

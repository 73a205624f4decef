#pragma once
// A letter to families made into the outbox's messages: merged per family,
// with attachments made per family, previewed as the exact messages that
// will be queued, then queued all or none.

#include "mailsettings.h"
#include "mimemessage.h"
#include "recipients.h"

#include <QDate>
#include <QList>
#include <QString>

namespace corvane {
class Connection;
}

namespace corvane::mailing {

// One attachment of the letter, made for each family.
struct AttachmentChoice {
    enum class Kind {
        Report,    // a report of the menu (1, 2, 7, 8 or 9) over the family's students, as PDF
        Statement, // the family's statement from the accounts, as PDF (none when no account)
        File,      // a file as it is, the same for every family
        Invoice,   // the family's latest invoice not cancelled, as PDF (none when it has none)
    };
    Kind kind = Kind::File;
    int reportIndex = 0; // Kind::Report
    QString path;        // Kind::File
    QString fileName;    // the name the family sees; empty: made from the report or file
};

struct Letter {
    QString subject;
    QString text;
    QDate date; // the {Date} field and the statement's day; invalid: today
    QList<AttachmentChoice> attachments;
};

// One family's message exactly as it will be queued (its Message-ID and
// date fixed now), with whom it is for and about.
struct PreparedMessage {
    FamilyRecipient family;
    mail::OutgoingMail mail;
};

// The first mistake of the letter (a field not known in the subject or the
// text, no subject, a report that cannot be attached, a file that cannot be
// read), empty when it can be prepared.
QString letterProblem(const Letter& letter);

// The messages for `families`, merged and with their attachments, from the
// account's sender. Throws AppError for a mistake in the letter (before
// anything is made) or an attachment that cannot be made. Report PDFs need a
// QGuiApplication.
QList<PreparedMessage> prepareLetters(Connection& conn, const QList<FamilyRecipient>& families,
                                      const Letter& letter, const mail::MailSettings& account);

// Puts the prepared messages in the outbox as they are, all or none, each
// logged for its first guardian and its children. Gives the outbox keys.
QList<qint64> queuePrepared(Connection& conn, const QList<PreparedMessage>& messages);

} // namespace corvane::mailing

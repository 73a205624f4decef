/*
 * Turns one Letter into ready outbox messages, one per family, and queues them. letterProblem
 * finds the letter's first mistake. prepareLetters calls it and throws before it builds anything.
 * It then reads the plain files once and, for each family, works out the balance and merge values,
 * merges the subject and text, and fixes the Message-ID and date. Next it builds that family's
 * report, statement and invoice PDFs, then appends the shared files. queuePrepared lines the
 * prepared messages up as parallel lists for mail::queueMessages.
 */
#include "letters.h"

#include "accountdocuments.h"
#include "apperror.h"
#include "bounddata.h"
#include "connection.h"
#include "documentparts.h"
#include "environment.h"
#include "invoicing.h"
#include "layouts.h"
#include "merge.h"
#include "outbox.h"
#include "payments.h"
#include "pdffile.h"
#include "reportengine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>

namespace corvane::mailing {

namespace {

QString tr(const char* text)
{
    // Every mailing file translates under this same context, so one translation of a text such as
    // " and " serves them all.
    return QCoreApplication::translate("corvane::mailing", text);
}

// The reports that list students, by their menu number, with the title
// their file is named by: those over the students' own rows.
QString reportTitle(int index)
{
    // Only these five menu numbers have a title. Any other index gives an empty string, which
    // letterProblem reports as a report that cannot be attached, so prepareLetters never lays out
    // any other index.
    switch (index) {
    case 1:
        return QStringLiteral("All Students");
    case 2:
        return QStringLiteral("Allergies and Medications");
    case 7:
        return QStringLiteral("Student Phone List");
    case 8:
        return QStringLiteral("Student By Level");
    case 9:
        return QStringLiteral("Student By Room");
    default:
        return QString();
    }
}

// The family's students' rows of the students' saved query, as a report binds them.
std::shared_ptr<reports::TableRows> studentRows(Connection& conn, const QList<Child>& children)
{
    // One "?" is bound per child, in order: three children give "IN (?, ?, ?)". The field names
    // come from the statement's own columns, so the report reads the saved query's column names.
    QStringList marks;
    QVector<QVariant> params;
    for (const Child& c : children) {
        marks << QStringLiteral("?");
        params << c.id;
    }
    Statement st(conn, QStringLiteral("SELECT * FROM \"Students Extended\" WHERE \"ID\" IN (") +
                           marks.join(QStringLiteral(", ")) +
                           QStringLiteral(") ORDER BY \"File As\", \"ID\""));
    st.bindAll(params);
    QStringList fields;
    for (int i = 0; i < st.columnCount(); ++i)
        fields << st.columnName(i);
    auto rows = std::make_shared<reports::TableRows>(fields);
    while (st.step()) {
        QVector<QVariant> values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << st.column(i);
        rows->addRow(values);
    }
    return rows;
}

QString pdfName(QString name)
{
    // A file name the family's computer can save as it is.
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (bad.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('-');
    return name.trimmed() + QStringLiteral(".pdf");
}

} // namespace

QString letterProblem(const Letter& letter)
{
    // The checks run in this order and only the first mistake is returned. A subject of blanks
    // counts as none.
    if (letter.subject.trimmed().isEmpty())
        return tr("The message has no subject.");
    if (const QString p = mergeProblem(letter.subject); !p.isEmpty())
        return tr("In the subject: %1").arg(p);
    if (const QString p = mergeProblem(letter.text); !p.isEmpty())
        return tr("In the text: %1").arg(p);
    for (const AttachmentChoice& a : letter.attachments) {
        switch (a.kind) {
        case AttachmentChoice::Kind::Report:
            // A report needs both a title here and a layout. Both checks are made here, so
            // prepareLetters can dereference the layout without testing it.
            if (reportTitle(a.reportIndex).isEmpty() || !reports::layoutByMenuIndex(a.reportIndex))
                return tr("Report %1 cannot be attached: only the reports that list students "
                          "(1, 2, 7, 8 and 9) are made per family.")
                    .arg(a.reportIndex);
            break;
        case AttachmentChoice::Kind::Statement:
        case AttachmentChoice::Kind::Invoice:
            break;
        case AttachmentChoice::Kind::File: {
            QFile f(a.path);
            // The file is only opened here, not read. prepareLetters opens it again and throws if
            // it has since become unreadable.
            if (!f.open(QIODevice::ReadOnly))
                return tr("The file %1 cannot be read: %2").arg(a.path, f.errorString());
            break;
        }
        }
    }
    return QString();
}

QList<PreparedMessage> prepareLetters(Connection& conn, const QList<FamilyRecipient>& families,
                                      const Letter& letter, const mail::MailSettings& account)
{
    if (const QString problem = letterProblem(letter); !problem.isEmpty())
        throw AppError(problem);
    // This one date feeds {Date}, the balance and the statement, so all three agree for every
    // family.
    const QDate date = letter.date.isValid() ? letter.date : env::today();
    // A blank school name falls back to the sender's name for {School}.
    const QString school =
        account.schoolName.trimmed().isEmpty() ? account.senderName : account.schoolName;
    // Without the "Account Payers" table there is no balance, statement or invoice for any family.
    const bool accounts = conn.hasTable(QStringLiteral("Account Payers"));
    const accounts::CurrencyFormat money = accountprint::currency();

    // The files every family gets alike, read once.
    QList<mail::Attachment> common;
    QMimeDatabase mimes;
    // Plain files are the same for every family, so each is read once here. Its bytes are then
    // appended to every message. Its name is the chosen one or the path's last part.
    for (const AttachmentChoice& a : letter.attachments) {
        if (a.kind != AttachmentChoice::Kind::File)
            continue;
        QFile f(a.path);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(tr("The file %1 cannot be read: %2").arg(a.path, f.errorString()));
        mail::Attachment made;
        made.fileName = a.fileName.isEmpty() ? QFileInfo(a.path).fileName() : a.fileName;
        made.mimeType = mimes.mimeTypeForFile(a.path).name().toLatin1();
        made.content = f.readAll();
        common << made;
    }

    QList<PreparedMessage> prepared;
    for (const FamilyRecipient& family : families) {
        QString balance;
        // Without accounts, or with no payer (0 or less), the balance stays empty and {Balance}
        // merges to nothing.
        if (accounts && family.payer > 0)
            balance = money.format(accounts::balanceOf(conn, family.payer, date).balance);
        const MergeValues values = mergeValues(family, date, balance, school);

        PreparedMessage message;
        message.family = family;
        mail::OutgoingMail& m = message.mail;
        m.fromName = account.senderName;
        m.fromAddress = account.senderAddress.trimmed();
        m.toName = family.name;
        m.toAddress = family.address;
        // merged cannot throw here. letterProblem has already checked both texts, and walk's
        // mistakes never depend on the values.
        m.subject = merged(letter.subject, values);
        m.text = merged(letter.text, values);
        // The Message-ID and date are fixed now, so the preview shows exactly what queuePrepared
        // will store.
        m.messageId = mail::newMessageId(m.fromAddress);
        m.date = QDateTime::currentDateTime();
        for (const AttachmentChoice& a : letter.attachments) {
            switch (a.kind) {
            case AttachmentChoice::Kind::Report: {
                const reports::Layout* layout = reports::layoutByMenuIndex(a.reportIndex);
                // Each report covers only this family's children. Its default name is the title
                // plus the merged children, for example "Student Phone List - Ann and Bob.pdf".
                const std::vector<reports::Page> pages = reports::layoutReport(
                    *layout, reports::BoundData::plain(studentRows(conn, family.children)),
                    layout->orientation);
                const QString title = reportTitle(a.reportIndex);
                m.attachments << mail::Attachment{
                    a.fileName.isEmpty() ? pdfName(title + QStringLiteral(" - ") + values.children)
                                         : a.fileName,
                    "application/pdf", reports::pdfBytes(pages, layout->orientation, title)};
                break;
            }
            case AttachmentChoice::Kind::Statement: {
                // A family without an account has no statement to send.
                if (!accounts || family.payer <= 0)
                    break;
                const accountprint::Document doc =
                    accountprint::statementDocument(conn, family.payer, date);
                m.attachments << mail::Attachment{
                    a.fileName.isEmpty() ? pdfName(doc.title) : a.fileName, "application/pdf",
                    reports::pdfBytes(doc.pages, reports::Orientation::Portrait, doc.title)};
                break;
            }
            case AttachmentChoice::Kind::Invoice: {
                if (!accounts || family.payer <= 0)
                    break;
                const QVector<accounts::Invoice> invoices =
                    accounts::invoicesOf(conn, family.payer);
                // The invoices are searched from the back for the last one, in invoicesOf's order,
                // that is neither cancelled nor a draft. When none qualifies, nothing is attached.
                const auto latest = std::find_if(
                    invoices.crbegin(), invoices.crend(), [](const accounts::Invoice& i) {
                        return i.status != accounts::InvoiceStatus::Cancelled &&
                               i.status != accounts::InvoiceStatus::Draft;
                    });
                if (latest == invoices.crend())
                    break;
                const accountprint::Document doc = accountprint::invoiceDocument(conn, latest->id);
                m.attachments << mail::Attachment{
                    a.fileName.isEmpty() ? pdfName(doc.title) : a.fileName, "application/pdf",
                    reports::pdfBytes(doc.pages, reports::Orientation::Portrait, doc.title)};
                break;
            }
            case AttachmentChoice::Kind::File:
                // Plain files were built once as `common` and are appended after the loop.
                break;
            }
        }
        // The attachment order is the per-family PDFs in the letter's order, followed by every
        // plain file.
        m.attachments << common;
        prepared << message;
    }
    return prepared;
}

QList<qint64> queuePrepared(Connection& conn, const QList<PreparedMessage>& messages)
{
    QList<mail::OutgoingMail> mails;
    QList<qint64> guardians;
    QList<QList<qint64>> students;
    for (const PreparedMessage& p : messages) {
        mails << p.mail;
        // The three lists are parallel, with one entry per message at the same index. value(0)
        // gives 0 for a family with no guardians.
        guardians << p.family.guardians.value(0);
        QList<qint64> about;
        for (const Child& c : p.family.children)
            about << c.id;
        students << about;
    }
    // The keys come back as queueMessages returns them.
    return mail::queueMessages(conn, mails, guardians, students);
}

} // namespace corvane::mailing

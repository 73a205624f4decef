/*
 * Turns an OutgoingMail into the raw bytes of one MIME message, with CRLF line ends. buildMessage
 * writes the headers first. It uses mailbox() and encodedWords() so that names and the subject
 * stay ASCII and within the line limit. Then it writes either a single base64 UTF-8 text part, or
 * a multipart/mixed body whose attachment parts get their file names through
 * headerWithParameter(). newMessageId() makes the ID the caller stores before building. Both that
 * ID and the multipart boundary draw on a fresh UUID each call.
 */
#include "mimemessage.h"

#include <QUrl>
#include <QUuid>

namespace corvane::mail {

namespace {

const QByteArray kCrlf = "\r\n";

// True only when every character lies between space and tilde, so tabs, line breaks and any
// non-ASCII character make the text not plain; an empty string counts as plain.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Characters a display name may hold without quotes (RFC 5322 atext and
// the spaces between words).
bool isAtomText(const QString& text)
{
    // Space is not a special, so "Ann Lee" passes as it is, while the dot in "J. Smith" sends the
    // name to the quoted form.
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    for (QChar c : text)
        if (specials.contains(c))
            return false;
    return true;
}

// Base64 lines of 76 characters, as MIME wants them.
QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray all = bytes.toBase64();
    QByteArray out;
    // Room for the CRLF after each line: 200 base64 characters give 200/76*2+2 = 6 extra bytes,
    // matching three lines of 76, 76 and 48.
    out.reserve(all.size() + all.size() / 76 * 2 + 2);
    // An empty input gives an empty result with no line end.
    for (qsizetype i = 0; i < all.size(); i += 76)
        out += all.mid(i, 76) + kCrlf;
    return out;
}

// "<head>; <name>=<value>" and its line end. A value beyond ASCII goes as
// RFC 2231's name*=UTF-8''percent%20encoded; one too long for a header's
// line (78 characters) is cut into numbered continuations (name*0*=,
// name*1*=, ...), each on a folded line of its own, never inside a %XX.
QByteArray headerWithParameter(const QByteArray& head, const QByteArray& name, const QString& value)
{
    // ASCII with a quote or backslash still takes the percent-encoded form, so the quoted form
    // never needs escapes.
    const bool plain = isPlainAscii(value) && !value.contains(QLatin1Char('"')) &&
                       !value.contains(QLatin1Char('\\'));
    const QByteArray whole =
        plain ? value.toLatin1() : value.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
    const QByteArray one =
        head + "; " + (plain ? name + "=\"" + whole + '"' : name + "*=UTF-8''" + whole);
    // The 78 is measured without the CRLF.
    if (one.size() <= 78)
        return one + kCrlf;
    constexpr qsizetype kPiece = 50;
    QByteArray out = head + ';';
    for (qsizetype at = 0, n = 0; at < whole.size(); ++n) {
        qsizetype size = qMin(kPiece, whole.size() - at);
        // A piece must not end inside %XX: if its last byte is '%', one byte is dropped, and if
        // the byte before it is '%', two are dropped. For example, "%C3" at offsets 48–50 makes
        // the first piece 48 bytes. The last piece needs no check.
        if (!plain && at + size < whole.size()) {
            if (whole[at + size - 1] == '%')
                size -= 1;
            else if (whole[at + size - 2] == '%')
                size -= 2;
        }
        const QByteArray piece = whole.mid(at, size);
        out += kCrlf + ' ' + name + '*' + QByteArray::number(n);
        // Only piece 0 carries the UTF-8'' charset prefix; the quoted form uses name*N= with no
        // trailing star.
        out += plain ? "=\"" + piece + '"' : "*=" + QByteArray(n == 0 ? "UTF-8''" : "") + piece;
        at += size;
        // Continuations are separated by ';', with none after the last.
        if (at < whole.size())
            out += ';';
    }
    return out + kCrlf;
}

QByteArray crlfText(const QString& text)
{
    QString t = text;
    // The order matters. CRLF becomes LF first so it is not doubled, then a lone CR becomes LF,
    // then every LF becomes CRLF: "a\r\nb\rc\n" gives "a\r\nb\r\nc\r\n".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

QByteArray randomToken()
{
    // Id128 gives 32 hex digits with no braces or hyphens, usable inside a Message-ID or boundary.
    return QUuid::createUuid().toByteArray(QUuid::Id128);
}

} // namespace

QByteArray newMessageId(const QString& senderAddress)
{
    QString domain = senderAddress.section(QLatin1Char('@'), 1).trimmed();
    if (domain.isEmpty())
        domain = QStringLiteral("corvane.invalid");
    return '<' + randomToken() + '.' + QByteArray::number(QDateTime::currentSecsSinceEpoch()) +
           '@' + QUrl::toAce(domain) + '>';
}

QByteArray encodedWords(const QString& text)
{
    // Plain ASCII goes out unchanged and unencoded.
    if (isPlainAscii(text))
        return text.toLatin1();
    // Each word holds whole characters: 36 bytes make 48 base64 characters,
    // 60 with "=?UTF-8?B?" and "?=", so that the first word still fits
    // beside the header's name ("Subject: ") within a line of 78.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Every word after the first starts a folded continuation line.
        if (!out.isEmpty())
            out += kCrlf + ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text[i]);
        // A surrogate pair is kept whole, so its four UTF-8 bytes never split across two words. A
        // chunk of 34 bytes meeting a 3-byte character is flushed first, since 37 > 36.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            one += text[++i];
        const QByteArray bytes = one.toUtf8();
        if (chunk.size() + bytes.size() > 36)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray mailbox(const QString& name, const QString& address)
{
    const QByteArray at = address.trimmed().toUtf8();
    const QString shown = name.simplified();
    // With no name, the bare address is returned without angle brackets.
    if (shown.isEmpty())
        return at;
    // The address goes on a line of its own after encoded words, which
    // may already fill theirs.
    if (!isPlainAscii(shown))
        return encodedWords(shown) + kCrlf + " <" + at + '>';
    QByteArray word;
    if (isAtomText(shown))
        word = shown.toLatin1();
    else {
        QString quoted = shown;
        // Backslashes are escaped before quotes, so the backslashes added for quotes are not
        // doubled: Ann "A" Lee becomes "Ann \"A\" Lee".
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
        word = '"' + quoted.toLatin1() + '"';
    }
    return word + " <" + at + '>';
}

QByteArray buildMessage(const OutgoingMail& mail)
{
    QByteArray out;
    const auto header = [&](const QByteArray& name, const QByteArray& value) {
        out += name + ": " + value + kCrlf;
    };
    // A message without a valid date gets the current local time.
    const QDateTime date = mail.date.isValid() ? mail.date : QDateTime::currentDateTime();
    header("Date", date.toString(Qt::RFC2822Date).toLatin1());
    header("From", mailbox(mail.fromName, mail.fromAddress));
    header("To", mailbox(mail.toName, mail.toAddress));
    // simplified() turns line breaks and runs of whitespace in the subject into single spaces.
    header("Subject", encodedWords(mail.subject.simplified()));
    header("Message-ID", mail.messageId);
    header("MIME-Version", "1.0");

    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8" + kCrlf +
                                   "Content-Transfer-Encoding: base64" + kCrlf;
    const QByteArray textBody = base64Lines(crlfText(mail.text));
    // With no attachments, the text part's headers become the message's own, followed by a blank
    // line and the body.
    if (mail.attachments.isEmpty()) {
        out += textHeaders + kCrlf + textBody;
        return out;
    }
    // '_' is outside the base64 alphabet, so the boundary can never occur inside any base64 body
    // line.
    const QByteArray boundary = "=_" + randomToken();
    header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"');
    out += kCrlf;
    // Each base64Lines result ends with CRLF, so every delimiter that follows starts its own line.
    out += "--" + boundary + kCrlf + textHeaders + kCrlf + textBody;
    for (const Attachment& a : mail.attachments) {
        out += "--" + boundary + kCrlf;
        out += headerWithParameter("Content-Type: " + a.mimeType, "name", a.fileName);
        out += headerWithParameter("Content-Disposition: attachment", "filename", a.fileName);
        out += "Content-Transfer-Encoding: base64" + kCrlf + kCrlf;
        out += base64Lines(a.content);
    }
    // The closing delimiter, with its trailing "--", ends the multipart body.
    out += "--" + boundary + "--" + kCrlf;
    return out;
}

} // namespace corvane::mail

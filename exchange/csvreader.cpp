#include "csvreader.h"

#include "apperror.h"

#include <QStringDecoder>

namespace corvane {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five codes it
// leaves unassigned are kept as the control characters of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// Text has few control characters besides tab and line breaks; a binary file
// has many (and NUL bytes, which no text in a single-byte encoding holds).
bool looksLikeText(const QString& text)
{
    qsizetype controls = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0)
            return false;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f')
            ++controls;
    }
    return controls * 100 <= text.size();
}

QString decodeWith(QStringDecoder::Encoding encoding, const QByteArray& bytes, bool* failed)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    *failed = decoder.hasError();
    return text;
}

} // namespace

QString decodeText(const QByteArray& bytes, QString* encoding)
{
    auto named = [encoding](const char* name) {
        if (encoding)
            *encoding = QString::fromLatin1(name);
    };
    QString text;
    bool failed = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        named("UTF-8");
        text = decodeWith(QStringDecoder::Utf8, bytes.mid(3), &failed);
    } else if (bytes.startsWith("\xFF\xFE")) {
        named("UTF-16LE");
        text = decodeWith(QStringDecoder::Utf16LE, bytes.mid(2), &failed);
    } else if (bytes.startsWith("\xFE\xFF")) {
        named("UTF-16BE");
        text = decodeWith(QStringDecoder::Utf16BE, bytes.mid(2), &failed);
    } else {
        text = decodeWith(QStringDecoder::Utf8, bytes, &failed);
        named("UTF-8");
        if (failed) {
            named("Windows-1252");
            text = fromCp1252(bytes);
            failed = false;
        }
    }
    if (text.trimmed().isEmpty())
        throw AppError(QStringLiteral("the file is empty"));
    if (failed || !looksLikeText(text))
        throw AppError(QStringLiteral("the file is not a text file (CSV)"));
    return text;
}

QChar detectDelimiter(const QString& text)
{
    int counts[3] = {0, 0, 0};
    const QChar candidates[3] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    return candidates[best];
}

CsvTable readCsv(const QByteArray& bytes)
{
    CsvTable table;
    const QString text = decodeText(bytes, &table.encoding);
    table.delimiter = detectDelimiter(text);

    QVector<CsvRecord> records;
    CsvRecord record;
    QString field;
    bool inQuotes = false;
    bool wasQuoted = false;
    bool recordStarted = false;
    int line = 1;
    record.line = 1;
    auto endField = [&] {
        record.fields << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    auto endRecord = [&] {
        endField();
        // A line with nothing on it is no record.
        const bool blank = record.fields.size() == 1 && record.fields.first().isEmpty();
        if (!blank)
            records << record;
        record = CsvRecord();
        recordStarted = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!recordStarted) {
            record.line = line;
            recordStarted = true;
        }
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                // A line break inside a field reads as LF, whatever the file used.
                if (!(c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')))
                    field += c == QLatin1Char('\r') ? QChar(QLatin1Char('\n')) : c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !wasQuoted) {
            inQuotes = true;
            wasQuoted = true;
            field.clear();
        } else if (c == table.delimiter) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            endRecord();
        } else if (!wasQuoted) {
            field += c;
        }
    }
    if (inQuotes)
        record.problem = QStringLiteral("a quoted field is never closed");
    if (recordStarted)
        endRecord();

    if (records.isEmpty())
        throw AppError(QStringLiteral("the file is empty"));
    table.header = records.takeFirst().fields;
    table.records = records;
    return table;
}

} // namespace corvane

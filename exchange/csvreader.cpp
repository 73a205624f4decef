/*
 * Reads delimited text from a device in two stages. Construction first finds the encoding, from a
 * byte-order mark or by trial-decoding every byte as UTF-8 with Windows-1252 as the fallback, and
 * refuses empty or binary-looking input. It then guesses the delimiter from the first non-blank
 * line and reads that line as the header. next returns records one at a time through the state
 * machine in readRecord, which works on code units in a small read buffer, collects each cell's
 * raw bytes and decodes them when the record ends. Malformed lines get a readable problem text
 * instead of an exception.
 */
#include "csvreader.h"

#include "apperror.h"

#include <QBuffer>

namespace corvane {

namespace {

// Read in pieces of this size: the first pass looks at every byte once, the
// records are read through a smaller window.
constexpr qsizetype kScanChunk = 1 << 20;
// The sizes are 1 MiB for the encoding scan and 64 KiB for reading records.
constexpr qsizetype kReadChunk = 1 << 16;
// The most of the text after a closing quote that a reason quotes.
constexpr int kShownJunk = 20;

// Code units are compared as ints, so these values match single bytes and UTF-16 units alike.
constexpr int kQuote = '"';
constexpr int kCr = '\r';
constexpr int kLf = '\n';

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five codes it
// leaves unassigned are kept as the control characters of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar fromCp1252(unsigned char b)
{
    // Bytes below 0x80 and from 0xA0 up keep their own code point. Only 0x80-0x9F are looked up,
    // with the table indexed from 0.
    return (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
}

QString fromCp1252(QByteArrayView bytes)
{
    // Each byte becomes exactly one character, so the string is sized up front and filled in
    // place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes)
        *out++ = fromCp1252(static_cast<unsigned char>(c));
    return text;
}

// What the whole text looks like. Text has few control characters besides
// tab and line breaks; a binary file has many, and NUL bytes, which no text
// in a single-byte encoding holds.
struct TextShape {
    qint64 characters = 0;
    qint64 controls = 0;
    bool nul = false;
    bool visible = false; // anything but blanks and line breaks

    void add(QChar c)
    {
        const char16_t u = c.unicode();
        ++characters;
        if (u == 0)
            nul = true;
        else if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f')
            ++controls;
        if (!visible && !c.isSpace())
            visible = true;
    }
    void add(QStringView text)
    {
        for (QChar c : text)
            add(c);
    }
    // At most one control character per hundred characters passes. 1000 characters with 10
    // controls look like text; with 11 they do not.
    bool looksLikeText() const { return !nul && controls * 100 <= characters; }
};

// How much of `bytes` decodes on its own: all but a sequence that the next
// piece completes.
qsizetype wholeUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    qsizetype lead = n;
    // Steps back over at most four trailing continuation bytes (10xxxxxx) to the last byte that
    // could start a sequence.
    while (lead > 0 && n - lead < 4 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    // When the piece holds nothing but continuation bytes, no lead byte is waiting to be
    // completed, so the whole piece is passed on.
    if (lead == 0)
        return n;
    const auto b = static_cast<unsigned char>(bytes[lead - 1]);
    // The lead byte gives the sequence length: below 0xC0 (ASCII, or a stray continuation byte)
    // one, 0xC0-0xDF two, 0xE0-0xEF three, otherwise four.
    const qsizetype length = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Example: a piece ending in E2 82 has its lead at the E2, length 3, but only 2 bytes present.
    // The piece is cut before the E2, and those two bytes carry over to the next piece.
    return n - (lead - 1) < length ? lead - 1 : n;
}

qsizetype wholeUtf16(QByteArrayView bytes, bool bigEndian)
{
    // An odd trailing byte is half a unit and is left for the next piece.
    qsizetype n = bytes.size() & ~qsizetype(1);
    if (n >= 2) {
        // The high byte of the last unit comes second in little-endian order and first in
        // big-endian order.
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? n - 2 : n - 1]);
        if (hi >= 0xD8 && hi <= 0xDB) // a high surrogate waits for its pair
            n -= 2;
    }
    return n;
}

// Control characters other than tab and line breaks: C0, DEL and C1. Text
// that decodes to them was written in another encoding than it is read in.
bool isStrayControl(char16_t u)
{
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x7F && u <= 0x9F);
}

std::unique_ptr<QIODevice> bufferOf(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

QString megabytes(qsizetype bytes)
{
    // Whole mebibytes, rounded down: 1 << 20 bytes shows as "1 MB".
    return QStringLiteral("%1 MB").arg(bytes >> 20);
}

} // namespace

CsvReader::CsvReader(const QByteArray& bytes) : CsvReader(bufferOf(bytes)) {}

CsvReader::CsvReader(std::unique_ptr<QIODevice> device) : m_device(std::move(device))
{
    // The order matters. readHeader reads through getUnit, which needs the encoding and
    // m_unitBytes that findEncoding sets.
    findEncoding();
    readHeader();
}

CsvReader::~CsvReader() = default;

void CsvReader::findEncoding()
{
    if (!m_device->seek(0))
        throw AppError(QStringLiteral("the file cannot be read"));
    // peek leaves the position at 0. The seek further down skips past the mark.
    const QByteArray head = m_device->peek(3);
    bool marked = true;
    QStringDecoder::Encoding decoding = QStringDecoder::Utf8;
    // A UTF-8 mark keeps the UTF-8 decoder and only skips its three bytes.
    if (head.startsWith("\xEF\xBB\xBF")) {
        m_bodyStart = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LE;
        decoding = QStringDecoder::Utf16LE;
        m_bodyStart = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16BE;
        decoding = QStringDecoder::Utf16BE;
        m_bodyStart = 2;
    } else {
        marked = false;
    }
    const bool utf16 = m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE;
    // m_unitBytes is the width of one code unit, and the record reader steps by it.
    m_unitBytes = utf16 ? 2 : 1;

    // Every byte once, in pieces cut where a character ends.
    TextShape shape;
    bool failed = false;
    QByteArray carry;
    m_device->seek(m_bodyStart);
    for (;;) {
        const QByteArray chunk = m_device->read(kScanChunk);
        // An empty read marks the end of the input. The carried bytes are then decoded in full, so
        // an incomplete final sequence counts as a decoding error.
        const bool last = chunk.isEmpty();
        const QByteArray piece = carry + chunk;
        const qsizetype whole =
            last ? piece.size()
                 : (utf16 ? wholeUtf16(piece, m_encoding == Encoding::Utf16BE) : wholeUtf8(piece));
        // A new stateless decoder for each piece works because each piece is cut where a character
        // ends. hasError then refers to this piece alone.
        QStringDecoder decoder(decoding, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(piece).first(whole));
        shape.add(text);
        if (decoder.hasError()) {
            failed = true;
            // One piece that does not decode is enough to decide, and the rest of the input is not
            // read.
            break;
        }
        carry = piece.mid(whole);
        if (last)
            break;
    }
    // A file with a byte-order mark that fails to decode is not retried; it is refused below as
    // not text.
    if (failed && !marked) {
        // Not UTF-8: every byte is a character of Windows-1252.
        m_encoding = Encoding::Cp1252;
        failed = false;
        shape = TextShape();
        // Without a mark the body starts at 0, so this rescans every byte.
        m_device->seek(0);
        for (QByteArray chunk; !(chunk = m_device->read(kScanChunk)).isEmpty();)
            for (char c : chunk)
                shape.add(fromCp1252(static_cast<unsigned char>(c)));
    }
    switch (m_encoding) {
    case Encoding::Utf8:
        m_encodingName = QStringLiteral("UTF-8");
        break;
    case Encoding::Cp1252:
        m_encodingName = QStringLiteral("Windows-1252");
        break;
    case Encoding::Utf16LE:
        m_encodingName = QStringLiteral("UTF-16LE");
        break;
    case Encoding::Utf16BE:
        m_encodingName = QStringLiteral("UTF-16BE");
        break;
    }
    // Only UTF-16 keeps a decoder. The other encodings decode each cell with a plain function.
    if (utf16)
        m_utf16 = QStringDecoder(decoding, QStringDecoder::Flag::Stateless);
    // Emptiness is judged on the decoded text, so input of blanks and line breaks only is reported
    // as empty, not as binary.
    if (!failed && !shape.visible)
        throw AppError(QStringLiteral("the file is empty"));
    if (failed || !shape.looksLikeText())
        throw AppError(QStringLiteral("the file is not a text file (CSV)"));
}

void CsvReader::readHeader()
{
    // The delimiter: the most frequent candidate outside quotes on the first
    // line that holds anything.
    seek(m_bodyStart);
    // The candidates are comma, semicolon and tab, in that order. A tie keeps the earlier one, and
    // a line with none of them gives a comma, as in a single-column file.
    int counts[3] = {0, 0, 0};
    const int candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    bool seen = false;
    // The scan stops after kMaxHeaderBytes bytes even when no line break has come.
    for (qsizetype read = 0; read < kMaxHeaderBytes; read += m_unitBytes) {
        const int u = getUnit();
        if (u < 0)
            break;
        if (u == kQuote) {
            quoted = !quoted;
        } else if (!quoted && (u == kCr || u == kLf)) {
            // Line breaks before anything other than spaces are leading blank lines and are
            // skipped. A line break after that ends the line.
            if (seen)
                break;
            continue;
        } else if (!quoted) {
            for (int i = 0; i < 3; ++i)
                counts[i] += u == candidates[i];
        }
        seen = seen || u != ' ';
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    m_delimiter = QChar(candidates[best]);

    seek(m_bodyStart);
    m_line = 1;
    CsvRecord header;
    // Blank lines before the header each come back as one empty field with no problem, and are
    // dropped.
    do {
        if (readRecord(header, kMaxColumns, kMaxHeaderBytes, true) == Outcome::End)
            throw AppError(QStringLiteral("the file is empty"));
    } while (header.problem.isEmpty() && header.fields.size() == 1 &&
             header.fields.first().isEmpty());
    // Any problem on the header line, including a stray control character, stops the reader.
    if (!header.problem.isEmpty())
        throw AppError(header.problem);
    m_header = header.fields;
    // rewind returns to this position, just after the header.
    m_firstRecord = position();
    m_firstRecordLine = m_line;
}

void CsvReader::rewind()
{
    seek(m_firstRecord);
    m_line = m_firstRecordLine;
}

bool CsvReader::next(CsvRecord& record)
{
    for (;;) {
        // Records take at most as many fields as the header has. Further cells are dropped and
        // reported only when they hold text.
        if (readRecord(record, int(m_header.size()), kMaxRecordBytes, false) == Outcome::End)
            return false;
        // An empty line reads as one empty field with no problem and is skipped. A line of blanks
        // trims to the same thing.
        const bool blank = record.problem.isEmpty() && record.fields.size() == 1 &&
                           record.fields.first().isEmpty();
        if (!blank)
            return true;
    }
}

CsvReader::Outcome CsvReader::readRecord(CsvRecord& record, int maxFields, qsizetype maxBytes,
                                         bool header)
{
    record.line = m_line;
    record.fields.clear();
    record.problem.clear();
    record.otherEncoding = false;
    // m_bytes holds the raw bytes of all cells end to end, m_ends the end offset of each cell and
    // m_quoted whether it was quoted. The fields are decoded from them once the record ends.
    m_bytes.resize(0);
    m_ends.clear();
    m_quoted.clear();

    // Cell covers unquoted text and the blanks before a quote. Quoted is inside quotes, and Closed
    // is after a closing quote. Junk is text after a closing quote up to the cell's end, and Skip
    // discards the rest of an overlong line.
    enum class State { Cell, Quoted, Closed, Junk, Skip };
    enum class Fault { None, Junk, Unclosed, TooLong, TooWide };
    const int delimiter = m_delimiter.unicode();
    State state = State::Cell;
    Fault fault = Fault::None;
    bool any = false;        // a unit of this record was read
    bool blankCell = true;   // the cell so far holds blanks only
    bool quotedCell = false; // the cell began with a quote
    bool extraText = false;  // a cell past the last column holds text
    int cells = 0;           // cells ended
    qsizetype cellStart = 0; // where the cell's bytes begin
    // The quote open (or last opened): its line and column, and where the
    // line after it begins, to read on from there when the quote was stray.
    int quoteLine = 0;
    int quoteColumn = 0;
    qint64 resumeAt = -1;
    int resumeLine = 0;
    int faultQuoteLine = 0;
    int faultColumn = 0;
    qint64 faultResumeAt = -1;
    int faultResumeLine = 0;
    QByteArray junk; // the text after a closing quote, as much as a reason shows
    int junkLine = 0;
    bool collecting = false; // the junk is being read
    // The quote the fault is about; the first text after a closing quote is
    // told, a quote never closed overrides it.
    auto setFault = [&](Fault kind) {
        fault = kind;
        faultQuoteLine = quoteLine;
        faultColumn = quoteColumn;
        faultResumeAt = kind == Fault::TooLong ? -1 : resumeAt;
        faultResumeLine = resumeLine;
    };

    auto lineEnd = [&](int u) {
        // A CR LF pair counts as one line break; a lone CR or a lone LF also ends a line.
        if (u == kCr && peekUnit() == kLf)
            getUnit();
        ++m_line;
    };
    auto endCell = [&] {
        // Cells past maxFields are cut from m_bytes again but still counted, so the reported count
        // is the real number of cells.
        if (cells < maxFields) {
            m_ends << m_bytes.size();
            m_quoted << quotedCell;
        } else {
            extraText = extraText || !blankCell;
            m_bytes.resize(cellStart);
        }
        ++cells;
        cellStart = m_bytes.size();
        blankCell = true;
        quotedCell = false;
        state = State::Cell;
    };

    bool ended = false;
    while (!ended) {
        const int u = getUnit();
        if (u < 0) {
            // End of input before any unit means there is no record at all. Otherwise the partial
            // last line is ended as a record, so a file need not end with a line break.
            if (!any)
                return Outcome::End;
            if (state == State::Quoted)
                setFault(Fault::Unclosed);
            if (state != State::Skip)
                endCell();
            break;
        }
        any = true;
        switch (state) {
        case State::Cell:
            // A quote opens a quoted cell only when nothing but blanks come before it, and those
            // blanks are dropped. A quote later in an unquoted cell, as in 5" tall, is kept as
            // text.
            if (u == kQuote && blankCell) {
                state = State::Quoted;
                quotedCell = true;
                m_bytes.resize(cellStart);
                quoteLine = m_line;
                quoteColumn = cells;
                resumeAt = -1;
            } else if (u == delimiter) {
                endCell();
            } else if (u == kCr || u == kLf) {
                lineEnd(u);
                endCell();
                ended = true;
            } else {
                appendUnit(m_bytes, u);
                blankCell = blankCell && (u == ' ' || u == '\t');
            }
            break;
        case State::Quoted:
            blankCell = false;
            if (u == kQuote) {
                // Two quotes inside a quoted cell stand for one quote character.
                if (peekUnit() == kQuote) {
                    getUnit();
                    appendUnit(m_bytes, kQuote);
                } else {
                    state = State::Closed;
                }
            } else if (u == kCr || u == kLf) {
                // A line break inside a field reads as LF, whatever the file used.
                lineEnd(u);
                if (resumeAt < 0) {
                    // Only the first line break inside the quote is remembered. Reading resumes
                    // there if the quote turns out to be stray.
                    resumeAt = position();
                    resumeLine = m_line;
                }
                appendUnit(m_bytes, kLf);
            } else {
                appendUnit(m_bytes, u);
            }
            break;
        case State::Closed:
            if (u == delimiter) {
                endCell();
            } else if (u == kCr || u == kLf) {
                lineEnd(u);
                endCell();
                ended = true;
            } else if (u != ' ' && u != '\t') { // blanks after a closing quote are no text
                // Only the first fault of a record is kept, together with its quote's position.
                if (fault == Fault::None) {
                    setFault(Fault::Junk);
                    junkLine = m_line;
                    appendUnit(junk, u);
                    collecting = true;
                }
                state = State::Junk;
            }
            break;
        case State::Junk: {
            const bool stop = u == delimiter || u == kCr || u == kLf;
            // Junk is collected up to one character past kShownJunk, so the report can tell that
            // it was cut.
            if (!stop && collecting && junk.size() <= kShownJunk * m_unitBytes)
                appendUnit(junk, u);
            collecting = collecting && !stop;
            if (faultResumeAt >= 0) {
                // A quote that ran on over lines was most likely stray: its
                // record ends here, and the lines it took in are read again.
                ended = stop || junk.size() > kShownJunk * m_unitBytes;
            } else if (u == delimiter) {
                endCell();
            } else if (stop) {
                lineEnd(u);
                endCell();
                ended = true;
            }
            break;
        }
        case State::Skip:
            if (u == kCr || u == kLf) {
                lineEnd(u);
                ended = true;
            }
            break;
        }
        // Overlong input inside a quote that has already crossed a line break is taken as a quote
        // never closed, and reading resumes after the quote's first line. Otherwise a data line
        // skips to its end and keeps only the fault, and the header stops.
        if (m_bytes.size() > maxBytes && state != State::Skip) {
            if (state == State::Quoted && resumeAt >= 0) {
                setFault(Fault::Unclosed);
                break;
            }
            setFault(Fault::TooLong);
            if (header)
                break;
            state = State::Skip;
            m_bytes.resize(0);
            m_ends.clear();
            m_quoted.clear();
        }
        // Only the header is limited in width; data lines drop their extra cells instead.
        if (header && cells > maxFields) {
            setFault(Fault::TooWide);
            break;
        }
    }
    // Reading resumes after the line the stray quote opened on, so the lines it took in are read
    // again as records of their own.
    if (faultResumeAt >= 0 && (fault == Fault::Unclosed || fault == Fault::Junk)) {
        seek(faultResumeAt);
        m_line = faultResumeLine;
    }

    qsizetype start = 0;
    record.fields.reserve(m_ends.size());
    for (qsizetype i = 0; i < m_ends.size(); ++i) {
        const QString text = decoded(QByteArrayView(m_bytes).sliced(start, m_ends[i] - start));
        // Quoted cells keep their blanks; unquoted cells are trimmed.
        record.fields << (m_quoted[i] ? text : text.trimmed());
        start = m_ends[i];
    }

    const QString column = columnName(faultColumn);
    // The quote's line is named only when it differs from the record's first line.
    const QString where = faultQuoteLine == record.line
                              ? QString()
                              : QStringLiteral(" on line %1").arg(faultQuoteLine);
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Junk: {
        const bool cut = junk.size() > kShownJunk * m_unitBytes;
        QByteArray shown = junk.left(kShownJunk * m_unitBytes);
        // Cutting the shown junk may split a UTF-8 sequence, so it is shortened to whole
        // characters.
        if (m_encoding == Encoding::Utf8)
            shown.truncate(wholeUtf8(shown));
        const QString text = decoded(shown) + (cut ? QString(QChar(0x2026)) : QString());
        if (junkLine == faultQuoteLine)
            record.problem =
                QStringLiteral("text follows the closing quote in %1: %2").arg(column, text);
        else
            record.problem =
                QStringLiteral("the quote opened in %1%2 closes only on line %3, and text "
                               "follows it: %4")
                    .arg(column, where, QString::number(junkLine), text);
        break;
    }
    case Fault::Unclosed:
        record.problem =
            QStringLiteral("the quote opened in %1%2 is never closed").arg(column, where);
        // The size limit is named when it was the byte limit that ended the quote.
        if (m_bytes.size() > maxBytes)
            record.problem += QStringLiteral(" within %1").arg(megabytes(maxBytes));
        break;
    case Fault::TooLong:
        record.problem =
            header ? QStringLiteral("the first line is longer than %1: it is no header")
                         .arg(megabytes(maxBytes))
                   : QStringLiteral("the line is longer than %1").arg(megabytes(maxBytes));
        break;
    case Fault::TooWide:
        record.problem = QStringLiteral("the first line has more than %1 columns: it is no header")
                             .arg(maxFields);
        break;
    }
    if (header && (fault == Fault::Junk || fault == Fault::Unclosed))
        record.problem = QStringLiteral("the first line cannot be read: %1").arg(record.problem);
    // A cell-count mismatch is reported only when nothing else is. Example: 5 cells under a
    // 3-column header, with text in the fourth or fifth cell.
    if (record.problem.isEmpty() && extraText)
        record.problem =
            QStringLiteral("the line has %1 cells, the header %2").arg(cells).arg(maxFields);
    if (record.problem.isEmpty()) {
        // The first stray control character decides, and the record is marked as probably read in
        // another encoding.
        for (qsizetype c = 0; c < record.fields.size() && record.problem.isEmpty(); ++c)
            for (QChar ch : std::as_const(record.fields[c]))
                if (isStrayControl(ch.unicode())) {
                    record.problem =
                        QStringLiteral("%1 holds a control character (U+%2): the file is "
                                       "probably in another encoding than %3")
                            .arg(header ? QStringLiteral("the first line") : columnName(int(c)),
                                 QString::number(ch.unicode(), 16)
                                     .rightJustified(4, QLatin1Char('0'))
                                     .toUpper(),
                                 m_encodingName);
                    record.otherEncoding = true;
                    break;
                }
    }
    return Outcome::Record;
}

QString CsvReader::decoded(QByteArrayView bytes)
{
    switch (m_encoding) {
    case Encoding::Utf8:
        return QString::fromUtf8(bytes);
    case Encoding::Cp1252:
        return fromCp1252(bytes);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        break;
    }
    // UTF-16 cells go through the kept stateless decoder. Bytes are appended in whole units, so a
    // cell never ends halfway through a unit.
    return m_utf16.decode(bytes);
}

QString CsvReader::columnName(int column) const
{
    // Long header names are cut to 40 characters plus an ellipsis. A column without a name, or
    // past the header, is given by its 1-based number.
    const QString name = m_header.value(column).simplified();
    if (name.isEmpty())
        return QStringLiteral("column %1").arg(column + 1);
    return QStringLiteral("column \"%1\"")
        .arg(name.size() > 40 ? name.left(40) + QChar(0x2026) : name);
}

bool CsvReader::fill(qsizetype need)
{
    if (m_buffer.size() - m_at >= need)
        return true;
    // Consumed bytes are dropped and m_bufferStart moves up by as much, so m_bufferStart plus m_at
    // stays the device position.
    m_bufferStart += m_at;
    m_buffer.remove(0, m_at);
    m_at = 0;
    m_buffer += m_device->read(kReadChunk);
    // Returns false at the end of input, or when a final odd byte cannot form a UTF-16 unit.
    return m_buffer.size() >= need;
}

int CsvReader::getUnit()
{
    const int unit = peekUnit();
    if (unit >= 0)
        m_at += m_unitBytes;
    return unit;
}

int CsvReader::peekUnit()
{
    if (!fill(m_unitBytes))
        return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.constData()) + m_at;
    switch (m_encoding) {
    case Encoding::Utf16LE:
        // In little-endian order the first byte is the low one.
        return p[0] | p[1] << 8;
    case Encoding::Utf16BE:
        return p[0] << 8 | p[1];
    case Encoding::Utf8:
    case Encoding::Cp1252:
        break;
    }
    // UTF-8 and Windows-1252 are read byte by byte, and a multi-byte UTF-8 character is put
    // together only when its cell is decoded. Delimiters, quotes and line breaks are ASCII, so no
    // continuation byte can be taken for one of them.
    return p[0];
}

void CsvReader::appendUnit(QByteArray& to, int unit) const
{
    switch (m_encoding) {
    case Encoding::Utf16LE:
        to += char(unit & 0xFF);
        to += char(unit >> 8);
        return;
    case Encoding::Utf16BE:
        to += char(unit >> 8);
        to += char(unit & 0xFF);
        return;
    case Encoding::Utf8:
    case Encoding::Cp1252:
        break;
    }
    to += char(unit);
}

void CsvReader::seek(qint64 at)
{
    if (!m_device->seek(at))
        throw AppError(QStringLiteral("the file cannot be read"));
    // The buffer is dropped after a seek so that bytes from the old position are never read at the
    // new one.
    m_buffer.clear();
    m_bufferStart = at;
    m_at = 0;
}

CsvTable readCsv(const QByteArray& bytes)
{
    CsvReader reader(bytes);
    CsvTable table;
    table.encoding = reader.encoding();
    table.delimiter = reader.delimiter();
    table.header = reader.header();
    CsvRecord record;
    // Every non-blank record is kept, with or without a problem; the caller decides what to do
    // with records that carry one.
    while (reader.next(record))
        table.records << record;
    return table;
}

} // namespace corvane

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVector>
#include <memory>

class QIODevice;

namespace corvane {

// One record of a CSV file, with the line of the file it starts on. A record
// that cannot be read as it stands carries the reason in `problem`, and is
// rejected whole.
struct CsvRecord {
    int line = 0;
    QStringList fields; // at most as many as the header has
    QString problem;
    // The problem is text that decodes to control characters: the file was
    // most likely written in another encoding than it is read in.
    bool otherEncoding = false;
};

// A small CSV file read whole (a preview, a test).
struct CsvTable {
    QString encoding; // "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252"
    QChar delimiter;  // ',', ';' or '\t'
    QStringList header;
    QVector<CsvRecord> records;
};

// Reads a CSV file record by record, holding no more than the record at hand
// (a file of any length is read in a few times the memory of its longest
// line). Records are RFC 4180's: quoted fields may hold delimiters, doubled
// quotes and line breaks (read as LF); blank lines are skipped; blanks around
// a field that is not quoted are dropped; a quote inside a field that is not
// quoted is a quote. A malformed record is given its reason:
// - text after a closing quote (`"Jo"nes`);
// - a quote never closed, up to the end of the file or past the length a
//   record may have; reading goes on at the line after the quote's, so the
//   lines it took in are read as their own;
// - more cells than the header has (blank cells past the header are dropped);
// - control characters other than tab and line breaks (see otherEncoding).
class CsvReader {
public:
    // A header wider or longer than this is no list of students or guardians.
    static constexpr int kMaxColumns = 1000;
    static constexpr int kMaxHeaderBytes = 1 << 20;
    // Longer records are rejected (a cell of a spreadsheet holds at most
    // 32,767 characters; this leaves room for every field of a register).
    static constexpr int kMaxRecordBytes = 16 << 20;

    // Finds the encoding (UTF-8 or UTF-16 by their byte-order mark, UTF-8 when
    // the bytes are valid UTF-8, Windows-1252 otherwise; one pass over the
    // bytes), the delimiter (the most frequent of comma, semicolon and tab
    // outside quotes on the header line; comma when none) and the header.
    // Throws AppError when the bytes are not text (an empty file, a program,
    // a picture, a workbook saved under a .csv name) or have no header, and
    // when the header is wider or longer than the limits above.
    explicit CsvReader(std::unique_ptr<QIODevice> device); // open, and able to seek
    explicit CsvReader(const QByteArray& bytes);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    const QString& encoding() const { return m_encodingName; }
    QChar delimiter() const { return m_delimiter; }
    const QStringList& header() const { return m_header; }

    // Back to the first record after the header.
    void rewind();
    // The next record; false at the end of the file. Throws AppError when
    // the file cannot be read any more.
    bool next(CsvRecord& record);

private:
    enum class Encoding { Utf8, Cp1252, Utf16LE, Utf16BE };
    enum class Outcome { Record, End };
    void findEncoding();
    void readHeader();
    Outcome readRecord(CsvRecord& record, int maxFields, qsizetype maxBytes, bool header);
    QString decoded(QByteArrayView bytes);
    QString columnName(int column) const;
    bool fill(qsizetype need);
    int getUnit();
    int peekUnit();
    void appendUnit(QByteArray& to, int unit) const;
    qint64 position() const { return m_bufferStart + m_at; }
    void seek(qint64 position);

    std::unique_ptr<QIODevice> m_device;
    Encoding m_encoding = Encoding::Utf8;
    QString m_encodingName;
    int m_unitBytes = 1;
    qint64 m_bodyStart = 0;   // after the byte-order mark
    qint64 m_firstRecord = 0; // after the header
    int m_firstRecordLine = 2;
    QChar m_delimiter = QLatin1Char(',');
    QStringList m_header;
    QStringDecoder m_utf16;

    QByteArray m_buffer;
    qint64 m_bufferStart = 0; // where m_buffer begins in the file
    qsizetype m_at = 0;
    int m_line = 1;

    // Kept between records so that their memory is reused.
    QByteArray m_bytes;
    QVector<qsizetype> m_ends;
    QVector<bool> m_quoted;
};

// Reads all of a small file: header and records.
CsvTable readCsv(const QByteArray& bytes);

} // namespace corvane

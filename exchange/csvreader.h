#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace corvane {

// A CSV file as read: the encoding and delimiter it was found to use, its
// header, and its records, each with the line of the file it starts on.
struct CsvRecord {
    int line = 0;
    QStringList fields;
    QString problem; // why the record cannot be read whole (a quote never closed)
};

struct CsvTable {
    QString encoding; // "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252"
    QChar delimiter;  // ',', ';' or '\t'
    QStringList header;
    QVector<CsvRecord> records;
};

// The text of the bytes: UTF-8 or UTF-16 by their byte-order mark, UTF-8 when
// the bytes are valid UTF-8, Windows-1252 otherwise. Sets `encoding`. Throws
// AppError when the bytes are not text (an empty file, a program, a picture,
// a workbook saved under a .csv name).
QString decodeText(const QByteArray& bytes, QString* encoding = nullptr);

// The delimiter of the header line: the most frequent of comma, semicolon and
// tab outside quotes; comma when none appears.
QChar detectDelimiter(const QString& text);

// Reads the file's bytes: RFC 4180 records (quoted fields may hold
// delimiters, doubled quotes and line breaks), blank lines skipped. Blanks
// around a field that is not quoted are dropped. Throws AppError as
// decodeText does, and when there is no header line.
CsvTable readCsv(const QByteArray& bytes);

} // namespace corvane

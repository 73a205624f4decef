#pragma once

#include "personrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace corvane::privacy {

// The record as a readable PDF, alone.
QByteArray personPdf(const PersonRecord& record, const QDateTime& made);
// The record as JSON.
QByteArray personJson(const PersonRecord& record, const QDateTime& made);

// Writes the record as a ZIP archive: "record.pdf" to read (every field, the
// photo, each section as a table), "data.json" with the same for a program,
// one CSV file per section in "csv/", and the photo as it is stored in
// "photo.<type>". Written to `path` under a temporary name, put in place once
// complete; the file is its owner's alone, as the register is. Throws
// AppError when it cannot be written.
void writePersonArchive(const PersonRecord& record, const QString& path,
                        const QDateTime& made = QDateTime::currentDateTime());

} // namespace corvane::privacy

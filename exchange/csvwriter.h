#pragma once

#include "sheet.h"

#include <QByteArray>

namespace corvane {

// One field as CSV writes it: quoted (quotes doubled) when it holds the
// delimiter, a quote, a line break or a blank at either end, as is otherwise.
QString csvField(const QString& text);

// A cell as an export writes it: as csvField does, but a text a spreadsheet
// program would run as a formula is guarded by a single quote and always
// quoted (see formulaguard.h), as OWASP's advice on CSV injection has it.
QString csvSafeField(const QString& text);

// A cell as text in a CSV file: dates as YYYY-MM-DD (no spreadsheet misreads
// them), numbers in full, everything else as it is.
QString csvCellText(const QVariant& value, SheetColumn::Kind kind);

// The header and one row of a sheet, each ending in CR LF as RFC 4180 has it,
// every cell written by csvSafeField.
QString csvHeaderLine(const Sheet& sheet);
QString csvRowLine(const QVector<QVariant>& row, const Sheet& sheet);

// The mark at the start of a UTF-8 file that tells spreadsheet programs its
// encoding (without it they read accents as another code page).
QByteArray utf8ByteOrderMark();

} // namespace corvane

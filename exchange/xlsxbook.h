#pragma once

#include "sheet.h"

namespace corvane {

class Progress;

// Writes the sheet as an Excel workbook of one sheet: a bold header row,
// frozen, with a filter over every column; dates as dates, numbers as
// numbers, text as text; each column as wide as its longest cell (within
// reason), at `part`. Returns false when cancelled (the file may be left half
// written: the caller removes it); throws AppError naming `path`, the file
// the user asked for, on failure. Nothing of the library's own output
// reaches standard error.
bool writeXlsx(const Sheet& sheet, const QString& part, const QString& path, Progress& progress);

} // namespace corvane

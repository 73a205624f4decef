#pragma once

#include "sheet.h"

namespace corvane {

class Progress;

// Writes the sheet as an Excel workbook of one sheet: a bold header row,
// frozen, with a filter over every column; dates as dates, numbers as
// numbers, text as text; each column as wide as its longest cell (within
// reason). Returns false when cancelled (the file may be left half written:
// the caller removes it); throws AppError on failure.
bool writeXlsx(const Sheet& sheet, const QString& path, Progress& progress);

} // namespace corvane

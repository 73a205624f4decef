#pragma once

#include "sheet.h"

#include <optional>

namespace corvane {

class Progress;

enum class SheetFormat { Csv, Xlsx };

// The format a file name asks for by its ending (.csv, .xlsx; any case).
std::optional<SheetFormat> sheetFormatFor(const QString& path);

// Writes the sheet to `path` in the format its name asks for: first as
// "<path>.<process id>.part", then renamed in one step when complete, so a failure or a
// cancel leaves an earlier file of that name as it was and no part behind.
// Returns false when the user cancelled through `progress`; throws AppError
// when the file cannot be written.
bool writeSheetFile(const Sheet& sheet, const QString& path, Progress& progress);

} // namespace corvane

#pragma once

#include <QString>

namespace corvane {

// Spreadsheet programs run a CSV cell that begins with =, +, - or @ as a
// formula (a tab or line break before one is skipped by some of them), so a
// note such as "=HYPERLINK(...)" would turn live when the file is opened.
// Such a cell is written with a single quote before it, which makes it text;
// so is a value that already begins with single quotes followed by one of
// those characters, so that reading a cell back takes off exactly the quote
// that was added. A plain number ("-12.5") is no formula and stays as it is.

// The text to write for a value.
QString guardedCsvText(const QString& value);
// True when guardedCsvText adds the quote.
bool needsFormulaGuard(const QString& value);
// The value a cell written by guardedCsvText stands for.
QString unguardedCsvText(const QString& cell);

} // namespace corvane

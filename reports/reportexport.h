#pragma once

#include <QStringList>

namespace corvane {

// Prints a report of the menu straight to a PDF file, without a window:
//
//   corvane --export-pdf <index 1-9> <output.pdf> [--search <text>]
//                                                 [--from YYYY-MM-DD --to YYYY-MM-DD]
//
// It reads the program's own database (never creating one), narrows the rows
// as the main list's search for <text> would, and for index 6 takes the days
// from --from to --to, both included (every entry without them). `args` are
// the program's arguments after its name. Errors go to standard error.
// Returns 0 when the file was written, 2 for a mistake in the arguments, 1
// when the database cannot be read or the file cannot be written.
int runExportCommand(const QStringList& args);

// True when the command line asks for an export.
bool isExportCommand(int argc, char** argv);

// Readies the process for an export before the application object exists: an
// export runs on a server too, so without a display Qt draws offscreen unless
// a platform was named; and Qt's own notices (a missing runtime folder, say)
// stay out of the error output that a scheduled job mails to its owner.
void prepareExportProcess();

} // namespace corvane

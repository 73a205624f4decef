#pragma once

#include "reportexport.h"

#include <QString>

namespace corvane {

// `corvane --export <students|guardians|arrears|invoices|payments|1-9>
// <file.xlsx|file.csv> [--search <text>] [--from YYYY-MM-DD --to YYYY-MM-DD]`:
// the main list (narrowed as its search would), the guardian list, a list of
// the accounts, or the rows of a report of the menu (report 6:
// the entries of the days from `from` to `to`, both included, or every entry
// without them), written under a temporary name and put in place when
// complete. 0 written, 1 failed; a mistake goes through `mistake`.
int runSheetExport(const QString& what, const QString& file, const std::optional<QString>& search,
                   const std::optional<QString>& from, const std::optional<QString>& to,
                   const CommandMistake& mistake);

// `corvane --import <students|guardians> <file.csv> [--dry-run] [--clear-empty]`:
// prints the summary (what was, or would be, added, updated and rejected,
// with each rejected line and its reason). A file with a rejected line
// imports nothing. An empty cell leaves the stored value of a matched student
// or guardian as it is, or with `clearEmpty` clears it.
// A backup of the register is made first. 0 when everything was imported (or
// would be), 1 when nothing was; a mistake goes through `mistake`.
int runSheetImport(const QString& what, const QString& file, bool dryRun, bool clearEmpty,
                   const CommandMistake& mistake);

} // namespace corvane

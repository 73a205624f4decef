#pragma once

#include "reportcatalogue.h"
#include "sheet.h"

namespace corvane {

// The rows of a prepared report as a spreadsheet: one column for each field
// the report prints, in the order its layout places them; a report with a
// list under each row (a student's guardians) gives one line per entry of
// that list, the row's own fields repeated.
Sheet reportSheet(const PreparedReport& report);

} // namespace corvane

#pragma once

#include <QString>

namespace corvane {

// A register column's caption in a list header, in the program's language:
// "Attendance Date" for the column "Attendance Date", "Date de présence" in
// French. A column not known here keeps its name. The name itself stays the
// key everywhere else (queries, settings, exports).
QString columnCaption(const QString& column);

} // namespace corvane

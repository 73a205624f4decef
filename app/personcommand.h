#pragma once

#include "reportexport.h"

#include <QString>

namespace corvane {

// --export-person <student|guardian> <ID> <file.zip>: everything the register
// holds about one person, for a request to see it. 0 done, 1 failed, or what
// `mistake` gives for a mistake in the arguments.
int runPersonExport(const QString& kind, const QString& id, const QString& file,
                    const CommandMistake& mistake);

} // namespace corvane

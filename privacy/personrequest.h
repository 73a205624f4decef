#pragma once

#include "personrecord.h"

namespace corvane::privacy {

// A request to see one's data, from the student or guardian window: asks
// where to save the archive (a name made of the person's), writes it and says
// where it went. Nothing happens on cancel. Throws AppError as
// collectPerson() and writePersonArchive() do.
void saveDataOfPerson(Connection& conn, PersonKind kind, qint64 id);

} // namespace corvane::privacy

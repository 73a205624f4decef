#pragma once

#include "importfields.h"
#include "sheet.h"

#include <memory>

namespace corvane {

class Connection;

// The columns a list of students or guardians is exported with: every field
// an import reads back, so that an exported file imports as it was.
QStringList exportColumns(ImportKind kind);

// The main list of students as it stands for a search text (empty: every
// student), in its order; and the guardian list. Throws AppError.
Sheet studentListSheet(const std::shared_ptr<Connection>& conn, const QString& searchText);
Sheet guardianListSheet(const std::shared_ptr<Connection>& conn);

} // namespace corvane

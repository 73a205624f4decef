#pragma once

#include <QString>

namespace corvane {

// Statements are written once, in the file's (SQLite's) dialect; the server
// gets them rewritten here, the one place the two dialects meet:
// [Name] -> "Name", ? -> $1, $2, ..., "x IS ?" -> "x IS NOT DISTINCT FROM $n",
// LIKE -> ILIKE (SQLite's LIKE ignores the case of ASCII letters), and
// COLLATE NOCASE dropped (the program puts rows in reading order itself).
// Text inside quotes and comments is left as it is.
QString toServerSql(const QString& sql, int* parameterCount = nullptr);

} // namespace corvane

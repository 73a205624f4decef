#pragma once

#include <QString>

namespace corvane {

// The schema the template is made from, and the definition of the saved query
// [Students Extended] with its triggers.
QString schemaSql();
QString studentsExtendedSql();
// The text between "-- BEGIN <name>" and "-- END <name>" in the schema.
QString schemaSection(const QString& name);
// Creates a new database file from the schema (used for the template).
void createDatabaseFile(const QString& path);

} // namespace corvane

#pragma once

#include <QString>

namespace corvane {

// The text between "-- BEGIN <name>" and "-- END <name>" in a schema's text
// (each engine has its own file); throws AppError when it is missing.
QString sectionOf(const QString& schema, const QString& name);

// The schema texts of both engines are a resource of this static library,
// which the linker keeps only when it is registered by hand before use.
void loadSchemaResource();

} // namespace corvane

#pragma once

// The day a student left the school, kept in a table of its own beside the
// students' row ("Students Left"); a student without one has not left.

#include <QVariant>

namespace corvane {
class Connection;
}

namespace corvane::privacy {

// The day as a QDate, or null when the student has not left (or the
// register is from before leavers were kept).
QVariant leftOn(Connection& conn, qint64 student);
// Keeps `day` (a QDate), or forgets it when null.
void setLeftOn(Connection& conn, qint64 student, const QVariant& day);

} // namespace corvane::privacy

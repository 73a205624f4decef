#pragma once

#include "orderclause.h"

#include <QString>

namespace corvane {

class Connection;
class RecordsetRows;

// Lists of names, levels and rooms are ordered as a person reading a register
// expects: letter case and accents do not put a name out of its place (Émile
// among the E's, amy Adams before Tom Smith), numbers in a text count as
// numbers (Room 9 before Room 10), nulls come first. SQLite's NOCASE folds
// ASCII letters only, and a collation of our own in the schema would make the
// file unreadable to other SQLite tools; so the statements keep their ORDER BY
// for those tools and the loaded rows are put into this order in memory.

// The terms the rows of `sql` come ordered by: its own trailing ORDER BY, or,
// when it has none and reads the single view `sourceTable`, the ORDER BY
// stored in that view's definition.
OrderTerms readingOrderTerms(Connection& conn, const QString& sql, const QString& sourceTable);

// The locale whose collation rules are used: the user's, or the root rules of
// Unicode where the user's locale is C or POSIX. It changes the order, so it
// belongs to the key of anything that keeps ordered rows.
QString collationLocaleName();

// Re-sorts `rows` by `terms`, stably: in an ascending term a null comes
// before any text (the empty text included), as in SQL; texts compare by the
// collation above without regard to letter case; rows equal in every term that
// way are ordered by letter case (lower case first), then by their ID where
// they have one (an integer column "ID"), otherwise by their other columns'
// texts, so that both engines give the same order; rows equal in all of that
// keep their order.
// Returns false, changing nothing, when a column is missing or holds anything
// but text (dates and numbers are already in order).
bool sortRowsByCollation(RecordsetRows& rows, const OrderTerms& terms);

} // namespace corvane

#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace corvane {

// One term of an ORDER BY: a column, ascending or descending.
struct OrderTerm {
    QString column;
    bool descending = false;
    bool operator==(const OrderTerm&) const = default;
};
using OrderTerms = QList<OrderTerm>;

// The terms of the ORDER BY that ends `sql`, when each of them is a plain
// column name, optionally with COLLATE and ASC or DESC. Empty when there is no
// such clause or it orders by anything else (an expression, a qualified name,
// NULLS LAST, a LIMIT after it).
OrderTerms trailingOrderTerms(const QString& sql);

// The same, telling a statement without an ORDER BY of its own (no value)
// from one whose ORDER BY is not plain columns (an empty list).
std::optional<OrderTerms> orderByClause(const QString& sql);

} // namespace corvane

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace corvane {

// A record-set filter such as
//   [Last Name] Like '*smith*' OR [First Name] Like '*smith*'
//   ID = 7
// parsed once and evaluated in memory against rows. It never becomes SQL.
//
// Grammar (keywords in any letter case):
//   expr    := orExpr
//   orExpr  := andExpr { OR andExpr }
//   andExpr := unary { AND unary }
//   unary   := NOT unary | primary
//   primary := '(' expr ')' | operand cmp operand
//   cmp     := = | <> | < | > | <= | >= | LIKE
//   operand := [bracketed name] | plain name | number | 'text' (with '' for ') | #date#
// LIKE patterns use * (any run) and ? (one character); letter case and accents
// do not count.
// A null column never matches any comparison.
class FilterExpression {
public:
    // Parses `text` against the given column names (matched without regard to
    // case). Throws AppError with a readable description when the text is
    // malformed or names an unknown column.
    FilterExpression(const QString& text, const QStringList& columns);
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    // True when the row (values in the order of `columns`) passes.
    bool matches(const QVector<QVariant>& row) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// The places (start, length) where `needle` occurs in `text` the way LIKE
// finds it, letter case and accents aside: the matches a list highlights.
QVector<QPair<qsizetype, qsizetype>> searchMatches(QStringView text, QStringView needle);

} // namespace corvane

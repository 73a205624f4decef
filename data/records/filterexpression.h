#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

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
// LIKE patterns use * (any run) and ? (one character); [*], [?] and [[] stand
// for those characters themselves (any other [ is itself); letter case and
// accents do not count.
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

    // The shape a search takes: one text sought anywhere in any of some
    // columns ("[A] Like '*x*' OR [B] Like '*x*' ..."), or several such texts
    // over the same columns, each in parentheses, joined by AND. Such a filter
    // passes a row exactly when every one of `needles` (folded) occurs in the
    // row's folded text of those columns (see appendFoldedText), which can be
    // kept between searches.
    struct SoughtText {
        std::vector<int> columns;
        QStringList needles;
    };
    std::optional<SoughtText> soughtText() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// Appends the text a LIKE sees in `value`, letter case and accents folded
// the way LIKE folds them; nothing for a null.
void appendFoldedText(const QVariant& value, std::vector<char16_t>& out);

// The places (start, length) where `needle` occurs in `text` the way LIKE
// finds it, letter case and accents aside: the matches a list highlights.
QVector<QPair<qsizetype, qsizetype>> searchMatches(QStringView text, QStringView needle);

} // namespace corvane

/*
 * Finds the ORDER BY that ends an SQL statement and reads its terms when each is a plain column
 * name. tokenize drops spaces and comments and splits the text into words, names, literals and
 * single marks. orderByClause looks for an ORDER BY outside any parentheses and parses its terms
 * up to the end or a semicolon. trailingOrderTerms treats a statement with no clause the same as
 * one it cannot read.
 */
#include "orderclause.h"

#include <vector>

namespace corvane {

namespace {

struct Token {
    // Other marks a string literal: it can never be taken for a keyword or a column.
    enum class Kind { Word, Name, Punct, Other };
    Kind kind;
    QString text; // a Name without its brackets or quotes
};

// Enough of SQL's lexical rules to find the clause: words, quoted and
// bracketed names, string literals, comments and single punctuation marks.
std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Called with i on the opening mark. A doubled closing quote stands for one quote inside the
    // name, but "]]" is not an escape. Text left open runs to the end and is still kept.
    auto quoted = [&](QChar close, Token::Kind kind) {
        QString text;
        ++i;
        while (i < n) {
            if (sql[i] == close) {
                if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                    text += close;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            text += sql[i++];
        }
        out.push_back({kind, text});
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The newline itself is skipped on the next pass as a space.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // A block comment left open swallows the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('[')) {
            quoted(QLatin1Char(']'), Token::Kind::Name);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quoted(c, Token::Kind::Name);
        } else if (c == QLatin1Char('\'')) {
            quoted(c, Token::Kind::Other);
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            const qsizetype from = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') ||
                             sql[i] == QLatin1Char('$')))
                ++i;
            out.push_back({Token::Kind::Word, sql.mid(from, i - from)});
        } else {
            // Every other character is its own token, so "<=" becomes two marks.
            out.push_back({Token::Kind::Punct, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Kind::Word &&
           t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token& t, char mark)
{
    return t.kind == Token::Kind::Punct && t.text == QLatin1Char(mark);
}

} // namespace

std::optional<OrderTerms> orderByClause(const QString& sql)
{
    const std::vector<Token> tokens = tokenize(sql);
    std::optional<size_t> at;
    int depth = 0;
    // Keeps the last top-level ORDER BY; one inside a subquery, at depth 1, is skipped. Stopping
    // one short leaves room for the BY after ORDER.
    for (size_t k = 0; k + 1 < tokens.size(); ++k) {
        if (isPunct(tokens[k], '('))
            ++depth;
        else if (isPunct(tokens[k], ')'))
            --depth;
        else if (depth == 0 && isWord(tokens[k], "ORDER") && isWord(tokens[k + 1], "BY"))
            at = k + 2;
    }
    if (!at)
        return std::nullopt;
    OrderTerms terms;
    size_t k = *at;
    auto more = [&] { return k < tokens.size() && !isPunct(tokens[k], ';'); };
    while (more()) {
        const Token& name = tokens[k++];
        if (name.kind != Token::Kind::Name && name.kind != Token::Kind::Word)
            return OrderTerms();
        OrderTerm term{name.text, false};
        if (more() && isWord(tokens[k], "COLLATE")) {
            k += 2; // SQLite's collation, for other tools; ours replaces it
            // COLLATE as the last token leaves no collation name, so the clause is not plain.
            if (k > tokens.size())
                return OrderTerms();
        }
        if (more() && (isWord(tokens[k], "ASC") || isWord(tokens[k], "DESC")))
            term.descending = isWord(tokens[k++], "DESC");
        terms << term;
        if (!more())
            break;
        // For example, "ORDER BY a NULLS LAST" stops here on NULLS and returns an empty list.
        if (!isPunct(tokens[k], ','))
            return OrderTerms(); // a qualified name, an expression, LIMIT, ...
        ++k;
        if (!more())
            return OrderTerms();
    }
    // Only semicolons may follow, so "ORDER BY a; SELECT 1" gives an empty list.
    for (; k < tokens.size(); ++k)
        if (!isPunct(tokens[k], ';'))
            return OrderTerms();
    return terms;
}

OrderTerms trailingOrderTerms(const QString& sql)
{
    return orderByClause(sql).value_or(OrderTerms());
}

} // namespace corvane

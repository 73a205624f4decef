#include "filterexpression.h"

#include "apperror.h"

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace corvane {

namespace {

// ---------------------------------------------------------------------------
// Case and accent folding. Needles are folded once when the filter is parsed;
// row text is folded one code unit at a time while it is scanned, so a row
// never costs an allocation. Simple (one-to-one) case folding, and dropping
// the accents of a letter that decomposes into a base letter and marks, keep
// the folded text exactly as long as the original, which the matchers rely
// on. So a person who types "emile" or "MULLER" finds "Émile" and "Müller",
// as the reading order puts them among the plain letters.

constexpr std::array<char16_t, 128> makeAsciiFold()
{
    std::array<char16_t, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    return table;
}
constexpr std::array<char16_t, 128> asciiFold = makeAsciiFold();

// The folded code unit at `i`. A low surrogate is folded together with the
// high surrogate before it (the cased scripts outside the BMP fold within the
// same high-surrogate block, so the high surrogate folds to itself).
// Every code unit of the basic plane folded: made once, on first use.
const char16_t* basicPlaneFold()
{
    static const std::unique_ptr<char16_t[]> table = [] {
        std::unique_ptr<char16_t[]> t(new char16_t[0x10000]);
        for (char32_t c = 0; c < 0x10000; ++c) {
            char32_t f = QChar::toCaseFolded(c);
            // A letter with accents is its base letter (repeatedly: ǘ is ü with
            // acute), in the alphabets whose accents a person leaves out when
            // typing; elsewhere (Hangul, kana) the parts are not the letter.
            auto accentable = [](char32_t u) { return u < 0x0530 || (u >= 0x1E00 && u < 0x1F00); };
            while (accentable(f) && QChar::decompositionTag(f) == QChar::Canonical) {
                const QString parts = QChar(char16_t(f)).decomposition();
                if (parts.isEmpty() || parts.at(0).isSurrogate() || !parts.at(0).isLetter())
                    break;
                f = QChar::toCaseFolded(char32_t(parts.at(0).unicode()));
            }
            t[c] = f < 0x10000 && !QChar::isSurrogate(f) ? char16_t(f) : char16_t(c);
        }
        return t;
    }();
    return table.get();
}

inline char16_t foldedAt(const char16_t* text, qsizetype i)
{
    const char16_t c = text[i];
    if (c < 128)
        return asciiFold[c];
    if (!QChar::isSurrogate(c))
        return basicPlaneFold()[c];
    if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(text[i - 1])) {
        const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(text[i - 1], c));
        return QChar::requiresSurrogates(folded) ? QChar::lowSurrogate(folded) : char16_t(folded);
    }
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

QString foldCase(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = foldedAt(text.utf16(), i);
    return folded;
}

// `text` (raw) equals `needle` (folded) from position `at` on, for needle's length.
inline bool foldedEqualAt(const char16_t* text, qsizetype at, const char16_t* needle,
                          qsizetype length)
{
    for (qsizetype k = 0; k < length; ++k) {
        if (foldedAt(text, at + k) != needle[k])
            return false;
    }
    return true;
}

bool containsFolded(QStringView text, QStringView needle)
{
    const qsizetype n = needle.size();
    const qsizetype h = text.size();
    if (n == 0)
        return true;
    if (n > h)
        return false;
    const char16_t* t = text.utf16();
    const char16_t* nd = needle.utf16();
    const char16_t first = nd[0];
    for (qsizetype i = 0, last = h - n; i <= last; ++i) {
        if (foldedAt(t, i) == first && foldedEqualAt(t, i + 1, nd + 1, n - 1))
            return true;
    }
    return false;
}

inline qsizetype codePointLength(const char16_t* text, qsizetype i, qsizetype size)
{
    return (QChar::isHighSurrogate(text[i]) && i + 1 < size && QChar::isLowSurrogate(text[i + 1]))
               ? 2
               : 1;
}

// What each place of a decoded LIKE pattern stands for.
enum class PatternPlace : char { Literal, AnyRun, OneCharacter };

// The general LIKE matcher for patterns with inner wildcards: '*' is any run,
// '?' one character (a surrogate pair counts as one); `places` tells them from
// the same characters written as literals ("[*]"). Greedy with backtracking to
// the last '*', which keeps it linear for the patterns people write.
bool wildcardMatch(QStringView text, QStringView pattern, const std::vector<PatternPlace>& places)
{
    const char16_t* t = text.utf16();
    const char16_t* p = pattern.utf16();
    const qsizetype ts = text.size();
    const qsizetype ps = pattern.size();
    const auto is = [&](qsizetype i, PatternPlace kind) {
        return i < ps && places[size_t(i)] == kind;
    };
    qsizetype ti = 0, pi = 0;
    qsizetype starPi = -1, starTi = 0;
    while (ti < ts) {
        if (is(pi, PatternPlace::AnyRun)) {
            starPi = pi++;
            starTi = ti;
        } else if (is(pi, PatternPlace::OneCharacter)) {
            ti += codePointLength(t, ti, ts);
            ++pi;
        } else if (pi < ps && foldedAt(t, ti) == p[pi]) {
            ++ti;
            ++pi;
        } else if (starPi >= 0) {
            pi = starPi + 1;
            starTi += codePointLength(t, starTi, ts);
            ti = starTi;
        } else {
            return false;
        }
    }
    while (is(pi, PatternPlace::AnyRun))
        ++pi;
    return pi == ps;
}

// A LIKE pattern as written: '*' and '?' are wildcards, and "[*]", "[?]" and
// "[[]" are those characters themselves (the bracket form other LIKE dialects
// use; any other '[' is itself). Decoded into its characters, folded, and
// what each place stands for.
struct DecodedPattern {
    QString folded;
    std::vector<PatternPlace> places;
};

DecodedPattern decodePattern(const QString& pattern)
{
    QString raw;
    raw.reserve(pattern.size());
    std::vector<PatternPlace> places;
    places.reserve(size_t(pattern.size()));
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'[' && i + 2 < pattern.size() && pattern[i + 2] == u']' &&
            (pattern[i + 1] == u'*' || pattern[i + 1] == u'?' || pattern[i + 1] == u'[')) {
            raw += pattern[i + 1];
            places.push_back(PatternPlace::Literal);
            i += 2;
        } else {
            raw += c;
            places.push_back(c == u'*'   ? PatternPlace::AnyRun
                             : c == u'?' ? PatternPlace::OneCharacter
                                         : PatternPlace::Literal);
        }
    }
    return {foldCase(raw), std::move(places)};
}

// A LIKE pattern reduced, when it can be, to one of the cheap forms the
// searches use ('*x*', 'x*', '*x', 'x').
class LikePattern {
public:
    explicit LikePattern(const QString& pattern)
    {
        DecodedPattern decoded = decodePattern(pattern);
        const auto& places = decoded.places;
        const auto star = [&](qsizetype i) { return places[size_t(i)] == PatternPlace::AnyRun; };
        qsizetype begin = 0, end = decoded.folded.size();
        const bool leadingStar = begin < end && star(begin);
        while (begin < end && star(begin))
            ++begin;
        const bool trailingStar = begin < end && star(end - 1);
        while (begin < end && star(end - 1))
            --end;
        const bool literalCore =
            std::all_of(places.begin() + begin, places.begin() + end,
                        [](PatternPlace p) { return p == PatternPlace::Literal; });
        if (!literalCore) {
            m_kind = Kind::General;
            m_needle = std::move(decoded.folded);
            m_places = std::move(decoded.places);
        } else if (begin == end) {
            m_kind = leadingStar ? Kind::Any : Kind::Equals;
        } else {
            m_needle = decoded.folded.mid(begin, end - begin);
            m_kind = leadingStar ? (trailingStar ? Kind::Contains : Kind::EndsWith)
                                 : (trailingStar ? Kind::StartsWith : Kind::Equals);
        }
    }

    bool matches(QStringView text) const
    {
        const qsizetype n = m_needle.size();
        switch (m_kind) {
        case Kind::Any:
            return true;
        case Kind::Contains:
            return containsFolded(text, m_needle);
        case Kind::StartsWith:
            return text.size() >= n &&
                   foldedEqualAt(text.utf16(), 0, QStringView(m_needle).utf16(), n);
        case Kind::EndsWith:
            return text.size() >= n &&
                   foldedEqualAt(text.utf16(), text.size() - n, QStringView(m_needle).utf16(), n);
        case Kind::Equals:
            return text.size() == n &&
                   foldedEqualAt(text.utf16(), 0, QStringView(m_needle).utf16(), n);
        case Kind::General:
            return wildcardMatch(text, m_needle, m_places);
        }
        return false;
    }

    // The folded text sought when the pattern is '*x*'; empty otherwise.
    QString containedText() const { return m_kind == Kind::Contains ? m_needle : QString(); }

private:
    enum class Kind { Any, Contains, StartsWith, EndsWith, Equals, General };
    Kind m_kind = Kind::Equals;
    QString m_needle;                   // folded; the whole pattern for General
    std::vector<PatternPlace> m_places; // General only: what each place of m_needle is
};

// ---------------------------------------------------------------------------
// Values.

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

struct Number {
    bool isInteger = false;
    qint64 integer = 0;
    double real = 0;
};

bool numberFromText(QStringView text, Number& out)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const qint64 i = text.toLongLong(&ok);
    if (ok) {
        out = {true, i, double(i)};
        return true;
    }
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        out = {false, 0, d};
        return true;
    }
    return false;
}

const QString* textOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}

// Numbers proper; text only when `acceptText` (text reads as a number only
// when compared with a number).
bool numberOf(const QVariant& v, bool acceptText, Number& out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong: {
        const qint64 i = v.toLongLong();
        out = {true, i, double(i)};
        return true;
    }
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            out = {false, 0, double(u)};
        else
            out = {true, qint64(u), double(u)};
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        out = {false, 0, v.toDouble()};
        return true;
    case QMetaType::QString:
        return acceptText && numberFromText(*textOf(v), out);
    default:
        return false;
    }
}

bool isNumberType(const QVariant& v)
{
    Number ignored;
    return numberOf(v, false, ignored);
}

QDate dateFromText(QStringView text)
{
    text = text.trimmed();
    QDate d = QDate::fromString(text.toString(), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text.toString(), QStringLiteral("M/d/yyyy"));
    return d;
}

bool isDateType(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

QDate dateOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return *static_cast<const QDate*>(v.constData());
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(v.constData())->date();
    case QMetaType::QString:
        return dateFromText(*textOf(v));
    default:
        return {};
    }
}

// The text a value shows to LIKE and to text comparison. Text is viewed in
// place; anything else is written into `scratch`.
QStringView textForm(const QVariant& v, QString& scratch)
{
    if (const QString* s = textOf(v))
        return *s;
    switch (v.typeId()) {
    case QMetaType::QDate:
        scratch = static_cast<const QDate*>(v.constData())->toString(Qt::ISODate);
        break;
    case QMetaType::QDateTime:
        scratch = static_cast<const QDateTime*>(v.constData())->toString(Qt::ISODate);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        scratch = QString::number(v.toDouble(), 'g', 15);
        break;
    case QMetaType::QByteArray:
        scratch = QString::fromUtf8(*static_cast<const QByteArray*>(v.constData()));
        break;
    default:
        scratch = v.toString();
        break;
    }
    return scratch;
}

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool holds(CompareOp op, int order)
{
    switch (op) {
    case CompareOp::Equal:
        return order == 0;
    case CompareOp::NotEqual:
        return order != 0;
    case CompareOp::Less:
        return order < 0;
    case CompareOp::Greater:
        return order > 0;
    case CompareOp::LessEqual:
        return order <= 0;
    case CompareOp::GreaterEqual:
        return order >= 0;
    }
    return false;
}

// Compares two non-null values: numerically when either is a number and the
// other is or reads as one, as dates when either is a date and the other is
// or reads as one, otherwise as text without regard to letter case.
bool compareValues(const QVariant& a, const QVariant& b, CompareOp op)
{
    if (isNumberType(a) || isNumberType(b)) {
        Number x, y;
        if (numberOf(a, true, x) && numberOf(b, true, y)) {
            const int order = (x.isInteger && y.isInteger) ? threeWay(x.integer, y.integer)
                                                           : threeWay(x.real, y.real);
            return holds(op, order);
        }
    } else if (isDateType(a) || isDateType(b)) {
        const QDate x = dateOf(a), y = dateOf(b);
        if (x.isValid() && y.isValid())
            return holds(op, threeWay(x, y));
    }
    QString scratchA, scratchB;
    const QStringView x = textForm(a, scratchA);
    const QStringView y = textForm(b, scratchB);
    return holds(op, x.compare(y, Qt::CaseInsensitive));
}

// ---------------------------------------------------------------------------
// Tokens.

enum class TokenKind {
    End,
    Field, // bracketed or plain name
    Number,
    Text,
    Date,
    Compare,
    Like,
    And,
    Or,
    Not,
    Open,
    Close
};

struct Token {
    TokenKind kind = TokenKind::End;
    qsizetype pos = 0; // 0-based; messages show it 1-based
    QString source;    // as written, for messages
    QString name;      // Field: the name without brackets
    QVariant value;    // Number, Text, Date
    CompareOp op = CompareOp::Equal;
};

[[noreturn]] void fail(const QString& detail)
{
    throw AppError(QStringLiteral("The filter is not valid: %1.").arg(detail));
}

QString position(qsizetype pos)
{
    return QString::number(pos + 1);
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Reads tokens on demand, so that a filter is reported at its first fault
// from the left.
class Lexer {
public:
    explicit Lexer(const QString& text) : m_text(text) {}
    Token next();

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

Token Lexer::next()
{
    const QString& text = m_text;
    const qsizetype size = text.size();
    qsizetype& i = m_pos;
    while (i < size && text[i].isSpace())
        ++i;
    Token t;
    t.pos = i;
    if (i >= size)
        return t;
    {
        const QChar c = text[i];
        if (c == u'\'') {
            QString value;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= size)
                    fail(QStringLiteral("the quoted text starting at position %1 is not closed")
                             .arg(position(i)));
                if (text[j] == u'\'') {
                    if (j + 1 < size && text[j + 1] == u'\'') {
                        value += u'\'';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            t.kind = TokenKind::Text;
            t.value = value;
            i = j;
        } else if (c == u'[') {
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0)
                fail(QStringLiteral("the field name in brackets starting at position %1 is not "
                                    "closed")
                         .arg(position(i)));
            if (close == i + 1)
                fail(QStringLiteral("the field name in brackets at position %1 is empty")
                         .arg(position(i)));
            t.kind = TokenKind::Field;
            t.name = text.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == u'#') {
            const qsizetype close = text.indexOf(u'#', i + 1);
            if (close < 0)
                fail(QStringLiteral("the date starting at position %1 is not closed")
                         .arg(position(i)));
            const QDate date = dateFromText(QStringView(text).mid(i + 1, close - i - 1));
            if (!date.isValid())
                fail(QStringLiteral("%1 at position %2 is not a valid date")
                         .arg(text.mid(i, close - i + 1), position(i)));
            t.kind = TokenKind::Date;
            t.value = date;
            i = close + 1;
        } else if (c.isDigit() || c == u'.' ||
                   (c == u'-' && i + 1 < size && (text[i + 1].isDigit() || text[i + 1] == u'.'))) {
            qsizetype j = i + 1;
            while (j < size && text[j].isDigit())
                ++j;
            if (c != u'.' && j + 1 < size && text[j] == u'.' && text[j + 1].isDigit())
                ++j;
            while (j < size && text[j].isDigit())
                ++j;
            Number n;
            if (!numberFromText(QStringView(text).mid(i, j - i), n))
                fail(QStringLiteral("the character '%1' at position %2 is not expected")
                         .arg(QString(c), position(i)));
            t.kind = TokenKind::Number;
            t.value = n.isInteger ? QVariant(n.integer) : QVariant(n.real);
            i = j;
        } else if (isNameStart(c)) {
            qsizetype j = i + 1;
            while (j < size && isNamePart(text[j]))
                ++j;
            const QString word = text.mid(i, j - i);
            const auto is = [&](const char* keyword) {
                return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
            };
            t.kind = is("AND")    ? TokenKind::And
                     : is("OR")   ? TokenKind::Or
                     : is("NOT")  ? TokenKind::Not
                     : is("LIKE") ? TokenKind::Like
                                  : TokenKind::Field;
            t.name = word;
            i = j;
        } else if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? TokenKind::Open : TokenKind::Close;
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            const QChar next = i + 1 < size ? text[i + 1] : QChar();
            t.kind = TokenKind::Compare;
            if (c == u'<' && next == u'>') {
                t.op = CompareOp::NotEqual;
                i += 2;
            } else if (c != u'=' && next == u'=') {
                t.op = c == u'<' ? CompareOp::LessEqual : CompareOp::GreaterEqual;
                i += 2;
            } else {
                t.op = c == u'=' ? CompareOp::Equal
                                 : (c == u'<' ? CompareOp::Less : CompareOp::Greater);
                ++i;
            }
        } else {
            fail(QStringLiteral("the character '%1' at position %2 is not expected")
                     .arg(QString(c), position(i)));
        }
    }
    t.source = text.mid(t.pos, i - t.pos);
    return t;
}

// ---------------------------------------------------------------------------
// Evaluation tree.

// A column of the row or a constant.
struct Operand {
    int column = -1;
    QVariant constant;

    const QVariant& value(const QVector<QVariant>& row) const
    {
        static const QVariant null;
        if (column < 0)
            return constant;
        return column < row.size() ? row[column] : null;
    }
};

} // namespace

struct FilterExpression::Node {
    virtual ~Node() = default;
    virtual bool eval(const QVector<QVariant>& row) const = 0;
};

namespace {

using NodePtr = std::unique_ptr<FilterExpression::Node>;

struct OrNode final : FilterExpression::Node {
    std::vector<NodePtr> terms;
    bool eval(const QVector<QVariant>& row) const override
    {
        for (const NodePtr& t : terms) {
            if (t->eval(row))
                return true;
        }
        return false;
    }
};

struct AndNode final : FilterExpression::Node {
    std::vector<NodePtr> terms;
    bool eval(const QVector<QVariant>& row) const override
    {
        for (const NodePtr& t : terms) {
            if (!t->eval(row))
                return false;
        }
        return true;
    }
};

// Null comparisons are false, so NOT lets a null through: "NOT [X] Like '*a*'"
// keeps the rows where X is null, as "the rows that do not contain a" reads.
struct NotNode final : FilterExpression::Node {
    NodePtr inner;
    bool eval(const QVector<QVariant>& row) const override { return !inner->eval(row); }
};

struct LikeNode final : FilterExpression::Node {
    Operand subject;
    LikePattern pattern;
    LikeNode(Operand s, const QString& p) : subject(std::move(s)), pattern(p) {}
    bool eval(const QVector<QVariant>& row) const override
    {
        const QVariant& v = subject.value(row);
        // Non-empty text cannot be a null value (a null QVariant of any type
        // holds a default-constructed value), so the common case skips the
        // out-of-line null test.
        if (const QString* s = textOf(v); s && !s->isEmpty())
            return pattern.matches(*s);
        if (isNullValue(v))
            return false;
        QString scratch;
        return pattern.matches(textForm(v, scratch));
    }
};

struct CompareNode final : FilterExpression::Node {
    Operand left, right;
    CompareOp op = CompareOp::Equal;
    bool eval(const QVector<QVariant>& row) const override
    {
        const QVariant& a = left.value(row);
        const QVariant& b = right.value(row);
        if (isNullValue(a) || isNullValue(b))
            return false;
        return compareValues(a, b, op);
    }
};

// Recursive descent with one token of lookahead, following the grammar in
// the header.
class Parser {
public:
    Parser(const QString& text, const QStringList& columns) : m_lexer(text), m_columns(columns)
    {
        m_current = m_lexer.next();
    }

    NodePtr parse()
    {
        if (m_current.kind == TokenKind::End)
            fail(QStringLiteral("it is empty"));
        NodePtr root = orExpr();
        if (m_current.kind == TokenKind::Close)
            fail(QStringLiteral("the closing parenthesis at position %1 has no opening one")
                     .arg(position(m_current.pos)));
        if (m_current.kind != TokenKind::End)
            notExpectedHere();
        return root;
    }

private:
    // Deep enough for any filter a person writes; shallow enough that a
    // pathological one fails with a message instead of exhausting the stack.
    static constexpr int maxDepth = 200;

    void advance()
    {
        m_previous = std::move(m_current);
        m_current = m_lexer.next();
    }

    NodePtr orExpr()
    {
        NodePtr first = andExpr();
        if (m_current.kind != TokenKind::Or)
            return first;
        auto node = std::make_unique<OrNode>();
        node->terms.push_back(std::move(first));
        while (m_current.kind == TokenKind::Or) {
            advance();
            node->terms.push_back(andExpr());
        }
        return node;
    }

    NodePtr andExpr()
    {
        NodePtr first = unary();
        if (m_current.kind != TokenKind::And)
            return first;
        auto node = std::make_unique<AndNode>();
        node->terms.push_back(std::move(first));
        while (m_current.kind == TokenKind::And) {
            advance();
            node->terms.push_back(unary());
        }
        return node;
    }

    NodePtr unary()
    {
        if (++m_depth > maxDepth)
            fail(QStringLiteral("it is nested too deeply"));
        NodePtr result;
        if (m_current.kind == TokenKind::Not) {
            advance();
            auto node = std::make_unique<NotNode>();
            node->inner = unary();
            result = std::move(node);
        } else {
            result = primary();
        }
        --m_depth;
        return result;
    }

    NodePtr primary()
    {
        if (m_current.kind == TokenKind::Open) {
            const qsizetype openPos = m_current.pos;
            advance();
            NodePtr inner = orExpr();
            if (m_current.kind == TokenKind::End)
                fail(QStringLiteral("the parenthesis opened at position %1 is not closed")
                         .arg(position(openPos)));
            if (m_current.kind != TokenKind::Close)
                notExpectedHere();
            advance();
            return inner;
        }
        Operand left = operand();
        if (m_current.kind == TokenKind::Like) {
            advance();
            if (m_current.kind == TokenKind::End)
                missingValue();
            if (m_current.kind != TokenKind::Text)
                fail(QStringLiteral("the pattern after Like at position %1 must be quoted text")
                         .arg(position(m_current.pos)));
            const QString pattern = m_current.value.toString();
            advance();
            return std::make_unique<LikeNode>(std::move(left), pattern);
        }
        if (m_current.kind == TokenKind::End)
            fail(QStringLiteral("a comparison is missing after '%1' at position %2")
                     .arg(m_previous.source, position(m_previous.pos)));
        if (m_current.kind != TokenKind::Compare)
            fail(QStringLiteral("a comparison is expected at position %1, not '%2'")
                     .arg(position(m_current.pos), m_current.source));
        auto node = std::make_unique<CompareNode>();
        node->left = std::move(left);
        node->op = m_current.op;
        advance();
        node->right = operand();
        return node;
    }

    Operand operand()
    {
        Operand result;
        switch (m_current.kind) {
        case TokenKind::Field:
            result.column = columnIndex(m_current.name);
            break;
        case TokenKind::Number:
        case TokenKind::Text:
        case TokenKind::Date:
            result.constant = m_current.value;
            break;
        case TokenKind::End:
            missingValue();
        default:
            fail(QStringLiteral("a value is expected at position %1, not '%2'")
                     .arg(position(m_current.pos), m_current.source));
        }
        advance();
        return result;
    }

    [[noreturn]] void missingValue() const
    {
        fail(QStringLiteral("a value is missing after '%1' at position %2")
                 .arg(m_previous.source, position(m_previous.pos)));
    }

    [[noreturn]] void notExpectedHere() const
    {
        fail(QStringLiteral("'%1' at position %2 is not expected here")
                 .arg(m_current.source, position(m_current.pos)));
    }

    int columnIndex(const QString& name) const
    {
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        fail(QStringLiteral("unknown field '%1'").arg(name));
    }

    Lexer m_lexer;
    const QStringList& m_columns;
    Token m_current;
    Token m_previous;
    int m_depth = 0;
};

} // namespace

FilterExpression::FilterExpression(const QString& text, const QStringList& columns)
    : m_root(Parser(text, columns).parse())
{
}

FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

bool FilterExpression::matches(const QVector<QVariant>& row) const
{
    return m_root && m_root->eval(row);
}

namespace {

// The columns and the folded text of a run of "[A] Like '*x*' OR [B] Like
// '*x*' ..." (or a single such term), when `node` is one.
std::optional<std::pair<std::vector<int>, QString>> soughtGroup(const FilterExpression::Node* node)
{
    std::vector<const FilterExpression::Node*> terms;
    if (const auto* any = dynamic_cast<const OrNode*>(node)) {
        for (const NodePtr& t : any->terms)
            terms.push_back(t.get());
    } else {
        terms.push_back(node);
    }
    std::vector<int> columns;
    QString folded;
    for (const FilterExpression::Node* t : terms) {
        const auto* like = dynamic_cast<const LikeNode*>(t);
        if (!like || like->subject.column < 0)
            return std::nullopt;
        const QString text = like->pattern.containedText();
        if (text.isEmpty() || (!columns.empty() && text != folded))
            return std::nullopt;
        folded = text;
        columns.push_back(like->subject.column);
    }
    if (columns.empty())
        return std::nullopt;
    return std::make_pair(std::move(columns), std::move(folded));
}

} // namespace

std::optional<FilterExpression::SoughtText> FilterExpression::soughtText() const
{
    std::vector<const Node*> groups;
    if (const auto* all = dynamic_cast<const AndNode*>(m_root.get())) {
        for (const NodePtr& g : all->terms)
            groups.push_back(g.get());
    } else {
        groups.push_back(m_root.get());
    }
    SoughtText sought;
    for (const Node* g : groups) {
        auto group = soughtGroup(g);
        if (!group || (!sought.needles.isEmpty() && group->first != sought.columns))
            return std::nullopt;
        sought.columns = std::move(group->first);
        sought.needles << group->second;
    }
    if (sought.needles.isEmpty())
        return std::nullopt;
    return sought;
}

void appendFoldedText(const QVariant& value, std::vector<char16_t>& out)
{
    if (isNullValue(value))
        return;
    QString scratch;
    const QStringView text = textForm(value, scratch);
    const size_t at = out.size();
    out.resize(at + size_t(text.size()));
    char16_t* folded = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i)
        folded[i] = foldedAt(text.utf16(), i);
}

QVector<QPair<qsizetype, qsizetype>> searchMatches(QStringView text, QStringView needle)
{
    QVector<QPair<qsizetype, qsizetype>> found;
    if (needle.isEmpty() || needle.size() > text.size())
        return found;
    // Folding keeps every code unit in its place, so positions carry over.
    const QString folded = foldCase(text);
    const QString wanted = foldCase(needle);
    for (qsizetype at = folded.indexOf(wanted); at >= 0;
         at = folded.indexOf(wanted, at + wanted.size()))
        found.append(qMakePair(at, wanted.size()));
    return found;
}

} // namespace corvane

#include "serverdialect.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace corvane {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The last word of the text written so far, and where it starts.
QString lastWord(const QString& out, qsizetype* start)
{
    qsizetype end = out.size();
    while (end > 0 && out[end - 1].isSpace())
        --end;
    qsizetype from = end;
    while (from > 0 && isWordChar(out[from - 1]))
        --from;
    *start = from;
    return out.mid(from, end - from);
}

// The register's names as the server's schema spells them, by their lower
// case: SQLite finds a table or column whatever the case of its name, quoted
// or not; the server only by the exact spelling in quotes.
const QHash<QString, QString>& registerNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> made;
        QFile f(QStringLiteral(":/corvane/schema-postgresql.sql"));
        if (f.open(QIODevice::ReadOnly)) {
            static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto it = quoted.globalMatch(text); it.hasNext();) {
                const QString name = it.next().captured(1);
                // Students' "ID" speaks for Financial's "id" unless the
                // statement reads Financial (see below).
                if (!made.contains(name.toLower()))
                    made.insert(name.toLower(), name);
            }
        }
        return made;
    }();
    return names;
}

// Names of the register that are also words of SQL (the history's columns
// "When", "Old", "New", "User", ...): only quoted or in brackets are they names.
bool isSqlWord(const QString& lower)
{
    static const QStringList words{QStringLiteral("when"), QStringLiteral("table"),
                                   QStringLiteral("row"),  QStringLiteral("action"),
                                   QStringLiteral("old"),  QStringLiteral("new"),
                                   QStringLiteral("user")};
    return words.contains(lower);
}

// SQLite's functions that the server calls otherwise, with the same
// arguments (the server's schema defines corvane_julianday).
QString serverFunction(const QString& lower)
{
    if (lower == QLatin1String("group_concat"))
        return QStringLiteral("string_agg");
    if (lower == QLatin1String("julianday"))
        return QStringLiteral("corvane_julianday");
    return QString();
}

QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString toServerSql(const QString& sql, int* parameterCount)
{
    QString out;
    out.reserve(sql.size() + 16);
    static const QRegularExpression financial(QStringLiteral("\\bFinancial\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const bool readsFinancial = sql.contains(financial);
    // A name of the register in its exact spelling; other names as given.
    auto canonical = [&](const QString& name) -> QString {
        const QString lower = name.toLower();
        if (lower == QLatin1String("id") && readsFinancial)
            return QStringLiteral("id");
        return registerNames().value(lower);
    };
    int parameters = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name, with its doubled quotes, as it is.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            QString token = sql.mid(i, j - i + 1);
            if (c == QLatin1Char('"') && token.size() >= 2) {
                const QString name = token.mid(1, token.size() - 2)
                                         .replace(QStringLiteral("\"\""), QStringLiteral("\""));
                // A name quoted in its exact spelling means just that (a
                // statement may read Financial's "id" and another "ID").
                const QString known = canonical(name);
                const bool exact = registerNames().value(name.toLower()) == name ||
                                   (name == QLatin1String("id") && readsFinancial);
                if (!known.isEmpty() && !exact)
                    token = quotedName(known);
            }
            out += token;
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = sql.indexOf(QLatin1Char(']'), i + 1);
            const QString name = sql.mid(i + 1, (close < 0 ? n : close) - i - 1);
            const QString known = canonical(name);
            out += quotedName(known.isEmpty() ? name : known);
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            out += sql.mid(i, (end < 0 ? n : end) - i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            out += sql.mid(i, (end < 0 ? n : end + 2) - i);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('?')) {
            // SQLite's IS compares with a value that may be null; the server
            // says so in words.
            qsizetype start = 0;
            QString word = lastWord(out, &start);
            if (word.compare(QLatin1String("IS"), Qt::CaseInsensitive) == 0) {
                out.truncate(start);
                out += QStringLiteral("IS NOT DISTINCT FROM ");
            } else if (word.compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0) {
                qsizetype before = 0;
                const QString head = out.left(start);
                if (lastWord(head, &before).compare(QLatin1String("IS"), Qt::CaseInsensitive) ==
                    0) {
                    out.truncate(before);
                    out += QStringLiteral("IS DISTINCT FROM ");
                }
            }
            out += QLatin1Char('$') + QString::number(++parameters);
            ++i;
        } else if (isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            if (word.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0) {
                out += QStringLiteral("ILIKE");
            } else if (word.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) {
                qsizetype start = 0;
                if (lastWord(out, &start).compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) ==
                    0) {
                    out.truncate(start);
                    while (out.endsWith(QLatin1Char(' ')))
                        out.chop(1);
                } else
                    out += word;
            } else if (const QString function = serverFunction(word.toLower());
                       !function.isEmpty() && sql.mid(j).trimmed().startsWith(QLatin1Char('('))) {
                out += function;
            } else if (const QString known = canonical(word);
                       !known.isEmpty() && !word.startsWith(QLatin1String("corvane_")) &&
                       !isSqlWord(word.toLower())) {
                out += quotedName(known);
            } else {
                out += word;
            }
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    if (parameterCount)
        *parameterCount = parameters;
    return out;
}

} // namespace corvane

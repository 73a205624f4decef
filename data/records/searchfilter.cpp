/*
 * Builds the filter expressions that narrow lists to a search, and tells how two searches relate.
 * composeLikeFilter gives one OR-joined term per column. composeWordsFilter wraps that per word,
 * after likeLiteral has made the word's wildcards literal, and joins the groups with AND.
 * searchedByWords recognises a words search by composing its filter again and comparing the texts,
 * and searchNarrows, soughtTexts and composeOwnFilter rest on that answer.
 */
#include "searchfilter.h"

#include <algorithm>

namespace corvane {

const QStringList& searchColumns()
{
    // Built once, on the first call, and shared after that; its order is the order of the terms in
    // each composed filter.
    static const QStringList columns = {
        QStringLiteral("Last Name"),
        QStringLiteral("First Name"),
        QStringLiteral("E-mail Address"),
        QStringLiteral("Student ID"),
        QStringLiteral("Level"),
        QStringLiteral("Room"),
        QStringLiteral("ID Number"),
        QStringLiteral("Home Phone"),
        QStringLiteral("Mobile Phone"),
        QStringLiteral("Address"),
        QStringLiteral("City"),
        QStringLiteral("State/Province"),
        QStringLiteral("ZIP/Postal Code"),
        QStringLiteral("Country/Region"),
        QStringLiteral("Web Page"),
        QStringLiteral("Notes"),
        QStringLiteral("Special Circumstances"),
        QStringLiteral("Physician Name"),
        QStringLiteral("Physician Phone Number"),
        QStringLiteral("Allergies"),
        QStringLiteral("Medications"),
        QStringLiteral("Insurance Carrier"),
        QStringLiteral("Insurance Number"),
        QStringLiteral("DOBStr"),
    };
    return columns;
}

QString composeLikeFilter(const QStringList& columns, const QString& text)
{
    QString escaped = text;
    // Doubling comes after any likeLiteral bracketing, so "it's" stands as "it''s" inside the
    // quotes.
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString filter;
    // No columns give the empty filter. Each term ends in a space, so two columns give "[A] Like
    // '*x*' OR [B] Like '*x*' ".
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            filter += QStringLiteral("OR ");
        filter += QLatin1Char('[') + columns[i] + QStringLiteral("] Like '*") + escaped +
                  QStringLiteral("*' ");
    }
    return filter;
}

QString composeSearchFilter(const QString& text)
{
    return composeLikeFilter(searchColumns(), text);
}

QStringList searchWords(const QString& text)
{
    QStringList words;
    qsizetype start = -1;
    // Running one past the end closes the last word: " ab  c" gives "ab" and "c", and blank text
    // gives no words.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i].isSpace();
        if (!blank && start < 0)
            start = i;
        else if (blank && start >= 0) {
            words << text.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

QString likeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A bracket or wildcard becomes a one-character class: "a*b" gives "a[*]b", which matches
        // just those three characters.
        if (c == u'[' || c == u'*' || c == u'?')
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

QString composeWordsFilter(const QStringList& columns, const QString& text)
{
    const QStringList words = searchWords(text);
    // No words leave the filter empty, which shows every row.
    if (words.size() == 1)
        return composeLikeFilter(columns, likeLiteral(words.first()));
    QString filter;
    // Every word's group must pass: "ann smith" gives "(…'*ann*'…) AND (…'*smith*'…) ".
    for (const QString& word : words) {
        if (!filter.isEmpty())
            filter += QStringLiteral("AND ");
        filter +=
            QLatin1Char('(') + composeLikeFilter(columns, likeLiteral(word)) + QStringLiteral(") ");
    }
    return filter;
}

QString composeWordsFilter(const QString& text)
{
    return composeWordsFilter(searchColumns(), text);
}

bool wordsNarrow(const QString& earlier, const QString& later)
{
    const QStringList before = searchWords(earlier);
    const QStringList now = searchWords(later);
    if (before.isEmpty())
        return false;
    // Earlier "an sm" against later "ann smith" gives true, because "an" lies in "ann" and "sm"
    // lies in "smith".
    return std::all_of(before.begin(), before.end(), [&](const QString& word) {
        return std::any_of(now.begin(), now.end(),
                           [&](const QString& typed) { return typed.contains(word); });
    });
}

bool searchedByWords(const QString& searchFilter, const QString& searchText)
{
    // Text holding * or ? composes differently for the two kinds: it is bracketed here and left
    // raw by the button. Such text then counts as a words search only when the filter is exactly
    // the words filter.
    return !searchWords(searchText).isEmpty() && searchFilter == composeWordsFilter(searchText);
}

bool searchNarrows(const QString& earlierFilter, const QString& earlierText,
                   const QString& laterFilter, const QString& laterText)
{
    // An empty earlier search passed every row, so there are no earlier rows to narrow to.
    if (earlierText.isEmpty() || earlierFilter.trimmed().isEmpty())
        return false;
    const bool words = searchedByWords(earlierFilter, earlierText);
    if (words != searchedByWords(laterFilter, laterText))
        return false;
    // A pattern that holds another as a part finds it wherever it is found.
    return words ? wordsNarrow(earlierText, laterText) : laterText.contains(earlierText);
}

QStringList soughtTexts(const QString& searchFilter, const QString& searchText)
{
    if (searchFilter.trimmed().isEmpty() || searchText.isEmpty())
        return {};
    if (searchedByWords(searchFilter, searchText))
        return searchWords(searchText);
    return {searchText};
}

QString composeOwnFilter(const QStringList& columns, const QString& searchFilter,
                         const QString& searchText)
{
    return searchedByWords(searchFilter, searchText) ? composeWordsFilter(columns, searchText)
                                                     : composeLikeFilter(columns, searchText);
}

} // namespace corvane

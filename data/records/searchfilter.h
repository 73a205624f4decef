#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The filter expressions that narrow lists and reports to a search text.
// Each term reads "[Column] Like '*TEXT*' " and terms are joined with "OR ".
// An apostrophe in the text is doubled so that the quoted pattern stays whole.

// The 24 columns the main list searches, in order.
const QStringList& searchColumns();
// The main list's filter over the 24 columns (SearchFilter): the text as one
// pattern, its * and ? wildcards included, as "Search/Filter" composes it.
QString composeSearchFilter(const QString& text);
// A filter of the same form over the given columns.
QString composeLikeFilter(const QStringList& columns, const QString& text);

// Search as you type: a row passes when every word of the text (split at
// blanks) is found in one of the columns, any word in any column, in any
// order; * and ? are the characters themselves. A single word without them
// gives exactly the filter composeLikeFilter gives.
QStringList searchWords(const QString& text);
QString composeWordsFilter(const QStringList& columns, const QString& text);
QString composeWordsFilter(const QString& text); // over the 24 columns
// `text` within a LIKE pattern as the characters themselves.
QString likeLiteral(const QString& text);

// True when every row that the words of `later` pass is sure to be among
// those the words of `earlier` passed: each earlier word lies within a later
// one. A search can then try only the earlier search's rows.
bool wordsNarrow(const QString& earlier, const QString& later);

// Whether the search for `searchText` that composed `searchFilter` (over the
// 24 columns) was by words. Where the words rule and the button's compose the
// same filter, they find the same rows, and either answer holds.
bool searchedByWords(const QString& searchFilter, const QString& searchText);

// True when every row the later search passes is sure to have passed the
// earlier one, so that it need try only those rows: the same kind of search,
// and the later text holds the earlier one (for words: word by word).
bool searchNarrows(const QString& earlierFilter, const QString& earlierText,
                   const QString& laterFilter, const QString& laterText);

// What a search for `searchText` that composed `searchFilter` (over the 24
// columns) looks for in each row: its words when it was search as you type,
// otherwise the text itself. Empty when there is no search.
QStringList soughtTexts(const QString& searchFilter, const QString& searchText);
// The same search over other columns (the reports with fields of their own):
// the words rule when the search was by words, otherwise the text as one
// pattern, as composeLikeFilter has it.
QString composeOwnFilter(const QStringList& columns, const QString& searchFilter,
                         const QString& searchText);

} // namespace corvane

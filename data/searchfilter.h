#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The filter expressions that narrow lists and reports to a search text.
// Each term reads "[Column] Like '*TEXT*' " and terms are joined with "OR ".
// An apostrophe in the text is doubled so that the quoted pattern stays whole.

// The 24 columns the main list searches, in order.
const QStringList& searchColumns();
// The main list's filter over the 24 columns (SearchFilter).
QString composeSearchFilter(const QString& text);
// A filter of the same form over the given columns.
QString composeLikeFilter(const QStringList& columns, const QString& text);

} // namespace corvane

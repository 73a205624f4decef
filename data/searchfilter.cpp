/*
 * Builds the filter text that narrows a list to rows where any of the given columns contains a
 * search text. composeSearchFilter passes the fixed list of searched columns to composeLikeFilter,
 * which escapes the text once and writes one Like term per column.
 */
#include "searchfilter.h"

namespace corvane {

const QStringList& searchColumns()
{
    // Built once, on the first call; every caller gets a reference to the same list.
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
    // "O'Brien" becomes "O''Brien", so a term reads [Last Name] Like '*O''Brien*' and its quotes
    // stay paired.
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString filter;
    for (int i = 0; i < columns.size(); ++i) {
        // Each term ends in a space, so "OR " joins terms cleanly; no columns gives the empty
        // filter.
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

} // namespace corvane

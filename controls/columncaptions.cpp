/*
 * Translates known register column names into the program's language for list headers. The table
 * of English names is marked with QT_TRANSLATE_NOOP so translation tools extract them under the
 * context corvane::ColumnCaptions. columnCaption finds the name in the table and translates it in
 * that same context; any other name passes through unchanged.
 */
#include "columncaptions.h"

#include <QCoreApplication>

namespace corvane {

namespace {

// The context string must match the one given to QCoreApplication::translate below, or no
// translation is ever found.
const char* const knownColumns[] = {
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "First Name"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Last Name"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Student Name"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Guardian Name"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Relationship"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Company"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Job Title"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Business Phone"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Home Phone"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Mobile Phone"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Fax Number"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "E-mail Address"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Web Page"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Address"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "City"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "State/Province"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "ZIP/Postal Code"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Country/Region"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Notes"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Attendance Date"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Status"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Description"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Income"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Expenses"),
    QT_TRANSLATE_NOOP("corvane::ColumnCaptions", "Title"),
};

} // namespace

QString columnCaption(const QString& column)
{
    // Linear search with an exact, case-sensitive match: "first name" is not found and is returned
    // as given.
    for (const char* known : knownColumns)
        if (column == QLatin1String(known))
            return QCoreApplication::translate("corvane::ColumnCaptions", known);
    return column;
}

} // namespace corvane

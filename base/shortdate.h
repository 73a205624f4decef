#pragma once

#include <QDate>
#include <QString>

namespace corvane {

// The user's short date format, always with a four-digit year, so that a date
// shown or typed on screen reads back as the same day.
QString shortDateFormat();
QString formatShortDate(const QDate& date);
// Reads a date typed in the short format or in ISO form; invalid QDate when neither.
QDate parseShortDate(const QString& text);

} // namespace corvane

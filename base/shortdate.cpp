/*
 * Writing and reading both use the same widened format of the current default locale.
 */
#include "shortdate.h"

#include <QLocale>
#include <QRegularExpression>

namespace corvane {

QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Widen every year field to four digits ("yy" -> "yyyy", "yyyy" stays).
    static const QRegularExpression years(QStringLiteral("y+"));
    // A locale format "dd/MM/yy" becomes "dd/MM/yyyy".
    format.replace(years, QStringLiteral("yyyy"));
    return format;
}

QString formatShortDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QLocale().toString(date, shortDateFormat());
}

QDate parseShortDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    QDate d = QLocale().toDate(trimmed, shortDateFormat());
    if (d.isValid())
        return d;
    // A text the short format rejects, such as "2026-09-01" under dd/MM/yyyy, is still read as
    // ISO.
    return QDate::fromString(trimmed, Qt::ISODate);
}

} // namespace corvane

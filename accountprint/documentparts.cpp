/*
 * Shared helpers for every account document. Words are translated in the AccountDocuments context,
 * the currency format is read from the settings store on each call, and dates are printed short.
 */
#include "documentparts.h"

#include "settingsstore.h"
#include "shortdate.h"

#include <QCoreApplication>

namespace corvane::accountprint {

QString tr(const char* text)
{
    return QCoreApplication::translate("AccountDocuments", text);
}

accounts::CurrencyFormat currency()
{
    return accounts::CurrencyFormat::fromSettings(*settingsStore());
}

QString day(const QDate& date)
{
    return date.isValid() ? formatShortDate(date) : QString();
}

QVector<QPair<QString, QString>> addressFields(const QStringList& lines)
{
    QVector<QPair<QString, QString>> fields;
    // Only the first line gets the label; the rest get an empty one, so they sit under it as one
    // block.
    for (qsizetype i = 0; i < lines.size(); ++i)
        fields.append({i == 0 ? tr("Address:") : QString(), lines.at(i)});
    return fields;
}

} // namespace corvane::accountprint

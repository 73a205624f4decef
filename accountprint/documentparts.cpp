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

} // namespace corvane::accountprint

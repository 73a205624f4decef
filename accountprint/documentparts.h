#pragma once

// What every account document prints alike: its words, its amounts in the
// office's currency and its dates as the reports print them.

#include "money.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace corvane::accountprint {

QString tr(const char* text);
// The office's currency, read from the settings when a document is made.
accounts::CurrencyFormat currency();
// A date as the reports print it; nothing for none.
QString day(const QDate& date);

// A postal address as fields: "Address:" beside its first line.
QVector<QPair<QString, QString>> addressFields(const QStringList& lines);

} // namespace corvane::accountprint

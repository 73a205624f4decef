#pragma once

// The accounts' amounts are whole cents in an integer column on the file and
// numeric(12,2) on a server. These say which columns hold them and turn a
// value of one engine's form into the other's, for the copy between engines
// and for its checksums.

#include <QString>
#include <QVariant>

namespace corvane {

class Connection;

// True for a column of the accounts that holds an amount.
bool isMoneyColumn(const QString& table, const QString& column);

// An amount as read from either engine (cents from the file, a number of
// the currency from the server), in cents; null stays null.
QVariant centsOf(const QVariant& stored, bool fromServer);
// Cents as the engine stores them: as they are for the file, as exact
// decimal text ("70.55") for a server.
QVariant storedCents(const QVariant& cents, bool toServer);

// A column's amount read in cents on either engine, for a SELECT list:
// "x"."Amount" on the file, CAST(round("x"."Amount" * 100) AS bigint) on
// a server. `column` is put in the text as given: a fixed name, never input.
QString centsSql(const Connection& conn, const QString& column);

} // namespace corvane

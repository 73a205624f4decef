#pragma once

#include "fileschema.h"
#include "recordset.h"
#include "staffrole.h"

#include <QString>
#include <memory>

namespace corvane {

using ConnectionPtr = std::shared_ptr<Connection>;

// The shared connection of the running program (null until start-up opens it).
extern ConnectionPtr DbConnection;

// What this desk may do with the shared register: its login's role on a
// server, everything on a file or before one is open.
StaffRights registerRights();

// Opens the database named in the connection text. Kinds 0, 1 and 6 all open
// the SQLite file named after "Data Source=" / "Filename="; any other kind shows
// "Invalid Database or database is not yet supported with the code!" and
// returns null. Throws AppError when the file is missing or not a database.
ConnectionPtr OpenConnection(const QString& dataSource, const QString& password, int providerKind,
                             int cursorLocation);

// A record set over a complete SELECT statement.
RecordsetPtr OpenRecordset(const QString& source, const ConnectionPtr& conn, int cursorLocation,
                           int cursorType, int lockType);
// The same with bound parameters (for values a user typed or picked).
RecordsetPtr OpenRecordset(const QString& source, const QVector<QVariant>& params,
                           const ConnectionPtr& conn, int cursorLocation, int cursorType,
                           int lockType);

// "SELECT <fields> FROM <table> <clause>". Record identifiers put into the
// clause must be whole numbers; see checkedId().
RecordsetPtr SelectRecords(const QString& table, const ConnectionPtr& conn, const QString& clause,
                           const QString& fields, int cursorLocation, int cursorType, int lockType);

// Drops the rows kept from the last large selection (before the connection closes).
void releaseCachedRows();

// True when no row matches or the first row's column is null.
bool IsFieldEmpty(const QString& table, const QString& field, const QString& clause,
                  const ConnectionPtr& conn);

// Runs one statement inside a transaction; the number of rows changed, or 0 on
// any failure (rolled back, nothing reported). Damage met in the register is
// thrown on (AppError of kind Damaged), to be dealt with as such.
int ExecuteSql(const QString& sql, const ConnectionPtr& conn);

// Makes the first row that passes `condition` the current row of `rs`; the
// first row when none does. Reports its own failures.
void MoveRecordsetToCondition(const QString& condition, Recordset* rs);

// Rewrites the saved query [Students Extended] (and its triggers) when its
// stored definition lacks DOBStr, and [Students and Guardians Extended] when it
// still hides links whose guardian is gone, and adds the history of changes and
// the roll call's table and indexes to a file that has none, in one
// transaction. Before it
// rewrites anything it makes a verified pre-upgrade backup; when that cannot
// be made, it throws that AppError and changes nothing. Throws AppError when
// [Students Extended] is missing, and (kind ReadOnly) when the file would need
// the rewrite but cannot be written.
void UpgradeDatabase(const QString& databasePath);

// For a register that can only be read, so cannot be upgraded: this
// connection reads through temporary saved queries of the current
// definition in place of older stored ones; the file stays as it is.
void useCurrentSavedQueries(Connection& conn);

// A record identifier checked to be a whole number before it goes into SQL
// text; throws AppError otherwise. The empty text counts as 0.
QString checkedId(const QString& id);

} // namespace corvane

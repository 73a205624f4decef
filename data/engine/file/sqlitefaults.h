#pragma once

// What the SQLite file's failures mean to the program: the kind of each
// error, its message, and the two states of a file that only a writer can
// bring back (a killed writer's journal or log).

#include "apperror.h"

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace corvane {

// Builds an AppError from the connection's last SQLite error, recognising the
// unique rule on Students.[Student ID]. Its kind tells a file held by another
// program, a full disk, a file that cannot be written, and damage (a damaged
// page, or no database at all) from every other failure.
[[noreturn]] void throwSqliteError(sqlite3* db, const QString& context = QString());
// The kind of AppError the connection's last SQLite error makes.
AppError::Kind sqliteErrorKind(sqlite3* db);
// "The database file '<path>' is damaged: <reason>."
QString damagedFileMessage(const QString& path, const QString& reason);

// Whether SQLite's write-ahead log is safe on a file system of this type (as
// QStorageInfo names it) at this path: not on network shares, whose locking
// and shared memory it cannot rely on.
bool writeAheadLogSuits(const QByteArray& fileSystemType, const QString& path);

// True when a reader was refused because the file was left in the middle of
// a write (a killed process's journal to roll back, or its log to recover),
// which only a connection that may write can finish.
bool needsRecovery(sqlite3* db);
// Opens the file for writing just long enough for SQLite to bring it back to
// its last commit, as any opening for writing would; changes nothing else.
// Returns false when the file cannot be written.
bool recoverInterruptedWrite(const QString& path);

} // namespace corvane

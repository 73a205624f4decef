#pragma once

// Backup file names carry when and why a copy was made:
// Database-2026-12-13_1405-daily.mdb, ...-upgrade.mdb, ...-manual.mdb,
// ...-import.mdb, ...-restore.mdb, and a number after the kind when two are
// made in the same minute (...-manual-2.mdb). The rotation reads everything
// it needs from them.

#include "safekeeping.h"

#include <optional>

namespace corvane::safekeeping {

QString kindTag(BackupKind kind);

// The name of the `sequence`-th backup (1 is the first) made at `made`.
QString backupFileName(const QString& databasePath, const QDateTime& made, BackupKind kind,
                       int sequence = 1);

// A backup of this database when the name is one; path, made and kind are set.
std::optional<BackupInfo> parseBackupFileName(const QString& databasePath, const QString& fileName);

// Newest first: by the time in the name, then by the number after the kind.
bool newerBackup(const BackupInfo& a, const BackupInfo& b);

} // namespace corvane::safekeeping

#pragma once

// Opening a backup to read, whichever form it has: a plain register file is
// opened where it is; an encrypted one is decrypted into memory. Used by
// the checks, the counts and the restore.

#include "safekeeping.h"
#include "sqlitefile.h"

#include <memory>

namespace corvane::safekeeping {

// `passphrase` empty: the one backupProtection() gives. Throws
// BackupCryptError when an encrypted backup is refused.
std::unique_ptr<SqliteFile> openBackup(const QString& path, const QByteArray& passphrase = {},
                                       Reading reading = Reading::Mapped);

// checkDatabase on a file already open.
Verdict checkOpened(SqliteFile& db, CheckDepth depth);

// Copies a backup just put in place to the second folder, when one is set:
// under a name of its own first, synced, then renamed; pruned there by the
// same rotation. Never throws: a folder missing or unwritable is warned
// about once per run and the backup stands.
void copyToSecondFolder(const QString& databasePath, const QString& backupPath,
                        const QDateTime& now);

} // namespace corvane::safekeeping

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

// An encrypted backup decrypted into memory and checked in full: the copy
// when it is sound (null otherwise), and the verdict. A wrong or missing
// passphrase throws BackupCryptError: that is no damage to the backup.
std::unique_ptr<SqliteFile> openCheckedBackup(const QString& path, const QByteArray& passphrase,
                                              Verdict* verdict);

} // namespace corvane::safekeeping

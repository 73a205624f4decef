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

} // namespace corvane::safekeeping

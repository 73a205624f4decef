#pragma once

// A register kept as a local Corvane file: a server's register written out
// whole (--backup of a server, the way back to one desk), and the copy of a
// server's register taken before a change that a restore would undo.

#include "registertransfer.h"
#include "safekeeping.h"

#include <QDateTime>

namespace corvane {

// Writes a new register file at `path` (which must not exist) holding all of
// `source`, its history as it stands included. A copy that fails or does
// not match leaves no file behind.
TransferReport writeRegisterFile(Connection& source, const QString& path);

// As writeRegisterFile, for a backup: with a passphrase set (see
// backupprotection.h) the copy is made and checked in memory and only its
// encrypted bytes are written, so the register never reaches a disk in the
// clear. Throws AppError when backups are to be encrypted and no passphrase
// can be had: nothing is then written.
TransferReport writeRegisterBackup(Connection& source, const QString& path);

// A register file or a backup of one, opened to be read from whole (a
// copy to a server): an encrypted backup is decrypted into memory with the
// passphrase backupProtection() gives, never written out in the clear.
// Throws AppError (BackupCryptError when an encrypted one is refused).
std::shared_ptr<Connection> openRegisterBackup(const QString& path);

// What the local copies of a server's register are the backups of, as if it
// were a register file: <data folder>/Server-<database>.mdb (for
// listBackups, backupFolder and the rotation; no such file is made).
QString serverCopiesName(Connection& server, const QString& dataFolder);

// A verified local copy of a server's register, in the data folder's Backups
// beside the file's own, named after the server's database so that it is
// never taken for a copy of the local file:
// Server-register-2026-12-13_1405-manual.mdb (register@host when reached over
// the network). Older copies of the same database leave by the rotation the
// file's backups follow. Encrypted as writeRegisterBackup writes it, and
// copied to the second backup folder as every verified backup is. Throws
// AppError; nothing is left half written.
safekeeping::BackupInfo backUpServerRegister(Connection& server, const QString& dataFolder,
                                             const QDateTime& now = QDateTime::currentDateTime());

} // namespace corvane

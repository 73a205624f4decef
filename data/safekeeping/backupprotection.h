#pragma once

// How backups are protected, told by the program (from the user's settings
// and the secret store) to the widget-free work of making and reading them:
// the passphrase new backups are encrypted with, the passphrase to read an
// encrypted one with, and a second folder (a USB drive, a network share)
// that receives a copy of each verified backup.

#include <QByteArray>
#include <QString>
#include <functional>

namespace corvane::safekeeping {

struct BackupProtection {
    // The passphrase a new backup is encrypted with; empty: backups are
    // written as plain register files. Throws AppError when backups are to
    // be encrypted but no passphrase can be had: no backup is then written
    // in the clear instead.
    std::function<QByteArray()> writingPassphrase;
    // The passphrase to read an encrypted backup with (the one set, or one
    // asked for); empty when none is known.
    std::function<QByteArray(const QString& backupPath)> readingPassphrase;
    // The second folder; empty: none.
    std::function<QString()> secondFolder;
    // Told when the second folder cannot take a copy: once per folder in a
    // run, however many backups follow. Empty: the warning goes to the
    // standard error.
    std::function<void(const QString& warning)> warn;
};

// Installs the program's answers; a default-made one means plain backups
// and no second folder.
void setBackupProtection(BackupProtection protection);
const BackupProtection& backupProtection();

} // namespace corvane::safekeeping

#pragma once

// The user's choices for backups: whether they are encrypted, and a second
// folder that receives a copy of each. The choices are in the settings file;
// the passphrase never is: it is kept as the mail secret is (the keyring, or
// memory for the run). Installs the answers the making and reading of
// backups ask for (see backupprotection.h).

#include <QByteArray>
#include <QString>
#include <functional>

class QSettings;

namespace corvane {

struct BackupSettings {
    bool encrypted = false;
    QString secondFolder;
};

BackupSettings loadBackupSettings(QSettings& settings);
void saveBackupSettings(QSettings& settings, const BackupSettings& backup);

// The passphrase: kept in the keyring (false when only memory holds it for
// the run), known without asking, kept for the run only, forgotten.
bool storeBackupPassphrase(const QString& passphrase);
QString knownBackupPassphrase();
void rememberBackupPassphrase(const QString& passphrase);
void forgetBackupPassphrase();

// The window: a passphrase not known is asked by the window before a backup
// (see Form1); a backup with none is refused, never written in the clear.
// Warnings about the second folder go to `warn`.
void installBackupProtection(std::function<void(const QString&)> warn);

// A command: the passphrase from the file that CORVANE_BACKUP_PASSPHRASE_FILE
// names (readable by its owner only: scheduled jobs, and backups made under
// an earlier passphrase), else from the keyring, else typed at the terminal
// through `ask` (once per run).
void installCommandBackupProtection(std::function<QByteArray(const QString&)> ask);

// The file CORVANE_BACKUP_PASSPHRASE_FILE names: its first line. Throws
// AppError when it is unreadable or others may read it.
QString passphraseFromFile(const QString& path);

} // namespace corvane

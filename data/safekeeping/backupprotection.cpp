/*
 * Keeps one process-wide BackupProtection and opens a backup for reading in either form. An
 * encrypted backup falls back to the installed reading passphrase and is decrypted into an
 * in-memory SQLite file.
 */
#include "backupprotection.h"

#include "backupcrypt.h"
#include "backupimage.h"

#include <QMutex>

namespace corvane::safekeeping {

namespace {

BackupProtection& installed()
{
    // Built on first use; setBackupProtection assigns over this same object.
    static BackupProtection protection;
    return protection;
}

} // namespace

void setBackupProtection(BackupProtection protection)
{
    installed() = std::move(protection);
}

const BackupProtection& backupProtection()
{
    return installed();
}

std::unique_ptr<SqliteFile> openBackup(const QString& path, const QByteArray& passphrase,
                                       Reading reading)
{
    if (!isEncryptedBackup(path))
        return std::make_unique<SqliteFile>(path, SqliteFile::Mode::Read, reading);
    QByteArray key = passphrase;
    // An explicit passphrase wins over the installed callback. If both give nothing, readEncrypted
    // refuses the file with NoPassphrase.
    if (key.isEmpty() && backupProtection().readingPassphrase)
        key = backupProtection().readingPassphrase(path);
    const DecryptedImage image = readEncrypted(path, key);
    key.fill('\0');
    return SqliteFile::inMemory(path, image.data, image.size);
}

} // namespace corvane::safekeeping

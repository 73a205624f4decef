/*
 * Keeps the backup choices (encryption on or off, and a second folder) in QSettings, and the
 * passphrase in the secret store under one service and key. It also installs the callbacks the
 * backup code calls for a passphrase and for the second folder. Two installs exist. The window's
 * reads only a passphrase already known and throws when an encrypted backup is due without one.
 * The commands' also reads a file named by an environment variable, or asks through a callback.
 * Both read the settings again on every call, so a choice saved after installing applies to the
 * next backup.
 */
#include "backupsettings.h"

#include "apperror.h"
#include "backupprotection.h"
#include "secretstore.h"
#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace corvane {

namespace {

// Every secrets call below uses this service and key, so store, find, remember and forget all act
// on the same entry.
const QString kService = QStringLiteral("Corvane Backup");
const QString kKey = QStringLiteral("passphrase");

BackupSettings current()
{
    return loadBackupSettings(*settingsStore());
}

QByteArray utf8Wiped(QString& text)
{
    // fill detaches an implicitly shared QString before writing, so only the caller's copy is
    // zeroed and the returned bytes hold the text.
    QByteArray bytes = text.toUtf8();
    text.fill(QLatin1Char('\0'));
    return bytes;
}

} // namespace

BackupSettings loadBackupSettings(QSettings& settings)
{
    BackupSettings b;
    b.encrypted = settings.value(QStringLiteral("Backups/Encrypted"), false).toBool();
    b.secondFolder = settings.value(QStringLiteral("Backups/SecondFolder")).toString();
    return b;
}

void saveBackupSettings(QSettings& settings, const BackupSettings& backup)
{
    settings.setValue(QStringLiteral("Backups/Encrypted"), backup.encrypted);
    // The folder is stored trimmed, and sync writes the file now rather than when the settings
    // object goes away.
    settings.setValue(QStringLiteral("Backups/SecondFolder"), backup.secondFolder.trimmed());
    settings.sync();
}

bool storeBackupPassphrase(const QString& passphrase)
{
    return secrets::store(kService, kKey, passphrase);
}

QString knownBackupPassphrase()
{
    return secrets::find(kService, kKey);
}

void rememberBackupPassphrase(const QString& passphrase)
{
    secrets::remember(kService, kKey, passphrase);
}

void forgetBackupPassphrase()
{
    secrets::forget(kService, kKey);
}

void installBackupProtection(std::function<void(const QString&)> warn)
{
    safekeeping::BackupProtection p;
    p.writingPassphrase = [] {
        // With encryption off, an empty passphrase is returned and no secret is looked up.
        if (!current().encrypted)
            return QByteArray();
        QString known = knownBackupPassphrase();
        // With encryption on and no passphrase known, throwing stops the backup instead of letting
        // it go ahead without one.
        if (known.isEmpty())
            throw AppError(QStringLiteral("backups are to be encrypted, but the passphrase is not "
                                          "known in this session: enter it in File > Backup "
                                          "Settings"));
        return utf8Wiped(known);
    };
    p.readingPassphrase = [](const QString&) {
        // An unknown passphrase does not throw here: it comes back as empty bytes for the reader
        // to deal with.
        QString known = knownBackupPassphrase();
        return utf8Wiped(known);
    };
    p.secondFolder = [] { return current().secondFolder; };
    p.warn = std::move(warn);
    safekeeping::setBackupProtection(p);
}

QString passphraseFromFile(const QString& path)
{
    const QFileInfo info(path);
    // Checked before opening, so a missing file gets its own message rather than an open error.
    if (!info.isFile())
        throw AppError(QStringLiteral("the passphrase file %1 does not exist")
                           .arg(QDir::toNativeSeparators(path)));
    // As ssh and libpq do with their keys: a file others can read keeps
    // nothing secret.
    if (info.permissions() &
        (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther))
        throw AppError(QStringLiteral("the passphrase file %1 can be read or changed by other "
                                      "users; make it its owner's only (chmod 600)")
                           .arg(QDir::toNativeSeparators(path)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("the passphrase file %1 cannot be read: %2")
                           .arg(QDir::toNativeSeparators(path), f.errorString()));
    QByteArray line = f.readLine();
    // Only the first line counts. Trailing CR and LF are stripped, so a file saved with Windows
    // line ends gives the same passphrase, and the raw bytes are zeroed once converted.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    QString passphrase = QString::fromUtf8(line);
    line.fill('\0');
    if (passphrase.isEmpty())
        throw AppError(
            QStringLiteral("the passphrase file %1 is empty").arg(QDir::toNativeSeparators(path)));
    return passphrase;
}

void installCommandBackupProtection(std::function<QByteArray(const QString&)> ask)
{
    auto obtain = [ask]() -> QByteArray {
        // A file named for the run wins over the keyring: it is how a backup
        // made under an earlier passphrase is restored.
        const QString file = qEnvironmentVariable("CORVANE_BACKUP_PASSPHRASE_FILE");
        // When the variable names a file, that file is read on each call and its AppError reaches
        // the caller; the keyring is not consulted then.
        QString known = file.isEmpty() ? knownBackupPassphrase() : passphraseFromFile(file);
        if (known.isEmpty()) {
            // Asking happens only when nothing was found. A typed passphrase is remembered for the
            // run, so the next call in the same run finds it and does not ask again.
            if (ask) {
                QByteArray typed = ask(QStringLiteral("the backups"));
                known = QString::fromUtf8(typed);
                typed.fill('\0');
            }
            if (!known.isEmpty())
                rememberBackupPassphrase(known);
        }
        return utf8Wiped(known);
    };
    safekeeping::BackupProtection p;
    p.writingPassphrase = [obtain] {
        if (!current().encrypted)
            return QByteArray();
        QByteArray passphrase = obtain();
        // Unlike the window's install, an empty result here can also mean the prompt was left
        // blank or no ask callback was given.
        if (passphrase.isEmpty())
            throw AppError(QStringLiteral("backups are to be encrypted, but no passphrase was "
                                          "given: none is in the keyring, "
                                          "CORVANE_BACKUP_PASSPHRASE_FILE names no file and "
                                          "none was typed"));
        return passphrase;
    };
    // Reading uses the same obtain, so a restore takes the file, the keyring or the prompt in that
    // order; the backup's path argument is not used.
    p.readingPassphrase = [obtain](const QString&) { return obtain(); };
    p.secondFolder = [] { return current().secondFolder; };
    safekeeping::setBackupProtection(p);
}

} // namespace corvane

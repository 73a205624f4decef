#include "startup.h"

#include "apperror.h"
#include "appinfo.h"
#include "backupcrypt.h"
#include "backuptext.h"
#include "checkedbackup.h"
#include "connection.h"
#include "environment.h"
#include "history.h"
#include "instancelock.h"
#include "interaction.h"
#include "moddatabase.h"
#include "readonlyregister.h"
#include "renamablelabels.h"
#include "safekeeping.h"

#include <QDir>
#include <QSettings>
#include <optional>

namespace corvane::startup {

namespace {

bool g_safeguards = true;
// Whether this run may write the register: only while it holds the data
// folder's lock. Without the lock it opens the register for reading.
bool g_mayWrite = true;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void warn(const QString& text)
{
    interaction().messageBox(text, QString(), MsgButtons::Ok, MsgIcon::Warning);
}

// The newest backup that passes the soundness check, with its counts, in
// `checked` (an encrypted one held decrypted there for the restore that may
// follow); `locked` counts the newer encrypted ones no known passphrase opened.
std::optional<safekeeping::BackupInfo>
newestSoundBackup(const QString& databasePath, int& locked,
                  std::unique_ptr<safekeeping::CheckedBackup>& checked)
{
    locked = 0;
    for (safekeeping::BackupInfo backup : safekeeping::listBackups(databasePath)) {
        try {
            // Read once: an encrypted one's counts are known only once it is open.
            auto candidate =
                std::make_unique<safekeeping::CheckedBackup>(backup.path, QByteArray());
            if (candidate->verdict().sound) {
                backup.counts = candidate->counts();
                checked = std::move(candidate);
                return backup;
            }
        } catch (const safekeeping::BackupCryptError&) {
            ++locked; // the passphrase is missing or wrong: no verdict on the file
        } catch (const std::exception&) {
            // One unreadable backup does not hide an older good one.
        }
    }
    return std::nullopt;
}

} // namespace

bool takeInstanceLock(const QString& dataFolder)
{
    g_mayWrite = true;
    if (!g_safeguards)
        return true;
    auto lock = std::make_unique<InstanceLock>(dataFolder);
    switch (lock->tryLock()) {
    case InstanceLock::Outcome::Taken:
        holdInstanceLock(std::move(lock));
        // What ended processes left unfinished goes before anything is read.
        safekeeping::removeUnfinishedFiles(env::databasePath());
        return true;
    case InstanceLock::Outcome::HeldByOther:
        // This process may hold it already: a second start inside one run.
        if (holdsInstanceLock(dataFolder))
            return true;
        showNotice(QStringLiteral("Corvane is already running…"));
        return false;
    case InstanceLock::Outcome::Unavailable:
    case InstanceLock::Outcome::LeftBehind:
        // No lock can be made where nothing can be written (a read-only
        // folder, a full disk), nor a lock whose owner has ended taken over;
        // nothing else runs on the register. It opens for reading, which a
        // second copy cannot spoil, and afterOpening says why. A folder that
        // is missing is reported by the steps that need it.
        g_mayWrite = false;
        return true;
    }
    return true;
}

bool retryWhileInUse(const std::function<void()>& body)
{
    for (;;) {
        try {
            body();
            return true;
        } catch (const AppError& e) {
            // Another program lets go of the file, and room can be made on
            // a full disk, while the question waits.
            if (e.kind() != AppError::Kind::DatabaseInUse && e.kind() != AppError::Kind::DiskFull)
                throw;
            const MsgResult answer = interaction().messageBox(
                e.description() +
                    QStringLiteral("\n\nRetry to try again now, or Cancel to end Corvane."),
                QString(), MsgButtons::RetryCancel, MsgIcon::Warning);
            if (answer != MsgResult::Retry)
                return false;
        }
    }
}

bool examineRegister(const QString& databasePath)
{
    if (!g_safeguards || !QFileInfo::exists(databasePath))
        return true;
    // The header and the structure, which cost next to nothing on a large
    // register. Every page is read once a day by the day's backup, in the
    // background once the list is shown: its copy is checked page by page,
    // and damage it finds in the register goes aside as damage met later does.
    safekeeping::Verdict verdict;
    if (!retryWhileInUse([&] {
            verdict = safekeeping::checkDatabase(databasePath, safekeeping::CheckDepth::Quick);
        }))
        return false;
    if (verdict.sound)
        return true;
    return setDamagedRegisterAside(databasePath, verdict.problem);
}

bool setDamagedRegisterAside(const QString& databasePath, const QString& problem)
{
    QString text =
        QStringLiteral("The register file %1 is damaged: %2.").arg(shown(databasePath), problem);
    QString aside;
    try {
        aside = safekeeping::moveAside(databasePath);
    } catch (const std::exception& e) {
        // It stays where it is, untouched; nothing may be written over it.
        warn(text + QStringLiteral("\n\nIt cannot be moved aside (%1), so Corvane cannot go "
                                   "on with it and ends. Nothing was changed.")
                        .arg(describe(e)));
        return false;
    }
    text += QStringLiteral("\n\nIt has been moved aside unchanged as %1.").arg(shown(aside));

    int locked = 0;
    std::unique_ptr<safekeeping::CheckedBackup> checked;
    const std::optional<safekeeping::BackupInfo> backup =
        newestSoundBackup(databasePath, locked, checked);
    // Encrypted backups the session has no passphrase for are not called bad.
    const QString lockedNote =
        locked == 0 ? QString()
                    : QStringLiteral("\n\n%1 newer encrypted backup(s) could not be opened "
                                     "without the backup passphrase; File ▸ Restore from "
                                     "Backup… restores one once its passphrase is typed.")
                          .arg(locked);
    if (!backup) {
        warn(text +
             (locked == 0
                  ? QStringLiteral("\n\nThere is no good backup to restore, so Corvane starts "
                                   "with an empty register.")
                  : QStringLiteral("\n\nNo backup could be opened, so Corvane starts with an "
                                   "empty register; the backups are kept.") +
                        lockedNote));
        return true;
    }
    text += lockedNote;
    text += QStringLiteral("\n\nRestore the newest good backup, made %1 (%2)?\n\nYes restores "
                           "it. No starts with an empty register; the backups are kept, and "
                           "File ▸ Restore from Backup… can restore one later.")
                .arg(describeBackupTime(backup->made), describeCounts(backup->counts));
    if (interaction().messageBox(text, QString(), MsgButtons::YesNo, MsgIcon::Warning) ==
        MsgResult::Yes)
        safekeeping::copyDatabaseTo(backup->path, databasePath);
    return true;
}

void upgradeUnlessReadOnly(const QString& databasePath)
{
    if (!g_mayWrite || Connection::open(databasePath)->isReadOnly())
        return;
    UpgradeDatabase(databasePath);
}

bool openRegister(const QString& databasePath)
{
    return retryWhileInUse([&] {
        DbConnection = Connection::open(databasePath, g_mayWrite ? Connection::Access::ReadWrite
                                                                 : Connection::Access::ReadOnly);
        history::identifyProgram(*DbConnection);
    });
}

bool afterOpening(const QString& databasePath)
{
    const bool readOnly = DbConnection && DbConnection->isReadOnly();
    setRegisterReadOnly(readOnly);
    if (readOnly) {
        // An older register that could not be upgraded reads through the
        // current saved queries all the same.
        useCurrentSavedQueries(*DbConnection);
        if (DbConnection->lacksRoom() ||
            safekeeping::diskIsFull(QFileInfo(databasePath).absolutePath()))
            warn(QStringLiteral("The disk that holds the register %1 is full, so Corvane opens "
                                "the register for reading only.\n\nYou can look at it and print "
                                "reports; to change it, free some space on that disk and start "
                                "Corvane again.")
                     .arg(shown(databasePath)));
        else
            warn(QStringLiteral("The register %1 can only be read: its file or its folder cannot "
                                "be written.\n\nYou can look at it and print reports; to change "
                                "it, make the file and its folder writable and start Corvane "
                                "again.")
                     .arg(shown(databasePath)));
        return false;
    }
    return g_safeguards;
}

QString caption()
{
    QString text = registerIsReadOnly() ? appinfo::productName() + QStringLiteral(" (read-only)")
                                        : appinfo::productName();
    if (DbConnection && DbConnection->isServer())
        text += QStringLiteral(" — ") + DbConnection->displayName();
    return text;
}

namespace {
const QString kServerKey = QStringLiteral("Register/Server");
}

QString serverAddress()
{
    const QString chosen = qEnvironmentVariable("CORVANE_DATABASE").trimmed();
    return chosen.isEmpty() ? settingsStore()->value(kServerKey).toString() : chosen;
}

void storeServerAddress(const QString& address)
{
    if (address.isEmpty())
        settingsStore()->remove(kServerKey);
    else
        settingsStore()->setValue(kServerKey, withoutPassword(address));
}

bool openServerRegister(const QString& address)
{
    for (;;) {
        try {
            DbConnection = Connection::openServer(address);
            return true;
        } catch (const AppError& e) {
            const MsgResult answer = interaction().messageBox(
                e.description() + QStringLiteral("\n\nThe register is %1.\n\nRetry to try again "
                                                 "now, or Cancel to end Corvane.")
                                      .arg(withoutPassword(address)),
                QString(), MsgButtons::RetryCancel, MsgIcon::Warning);
            if (answer != MsgResult::Retry)
                return false;
        }
    }
}

void setSafeguardsForMeasurement(bool on)
{
    g_safeguards = on;
}

} // namespace corvane::startup

/*
 * Writes a register out as a local file, plain or encrypted, opens such a file again, and files a
 * server's register among the local backups. Without a passphrase, writeRegisterBackup falls back
 * to writeRegisterFile. With one, it copies into an in-memory database, checks it, and hands the
 * serialized pages to the sealer. backUpServerRegister writes through writeRegisterBackup to a
 * part file of its own and renames it to the first free backup name. It then prunes older copies
 * of the same database and copies the result to the second folder.
 */
#include "registerbackup.h"

#include "apperror.h"
#include "backupcrypt.h"
#include "backupnames.h"
#include "backupprotection.h"
#include "moddatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace corvane {

namespace {

// A name fit for a file on any system: letters, digits and . @ - _ kept.
QString fileSafe(const QString& text)
{
    QString safe;
    for (const QChar c : text)
        safe += c.isLetterOrNumber() || QStringLiteral(".@-_").contains(c) ? c : QLatin1Char('_');
    // Leading dots are dropped, so no name is hidden or is "." or "..". The name ".." ends up
    // empty and gives "register".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("register") : safe;
}

void removeFileAndLog(const QString& path)
{
    // SQLite's side files go with the main file; a missing one is passed over.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

TransferReport writeRegisterFile(Connection& source, const QString& path)
{
    try {
        createDatabaseFile(path);
        auto copy = Connection::open(path);
        return copyRegister(source, *copy);
    } catch (...) {
        removeFileAndLog(path);
        throw;
    }
}

TransferReport writeRegisterBackup(Connection& source, const QString& path)
{
    const auto& protection = safekeeping::backupProtection();
    QByteArray passphrase =
        protection.writingPassphrase ? protection.writingPassphrase() : QByteArray();
    if (passphrase.isEmpty())
        return writeRegisterFile(source, path);
    // The key first: Argon2id's memory is given back before the copy takes
    // the register's size in memory.
    safekeeping::BackupSealer sealer(passphrase);
    // The passphrase is cleared as soon as the sealer holds the key, before the register is read.
    passphrase.fill('\0');
    auto memory = Connection::createInMemory(QDir::toNativeSeparators(path));
    const TransferReport report = copyRegister(source, *memory);
    // The tallies matched; the pages they sit on are checked as a file's are.
    const QString integrity = memory->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QLatin1String("ok"))
        throw AppError(QStringLiteral("the copy failed the integrity check (%1)").arg(integrity));
    sqlite3_int64 size = 0;
    const unsigned char* image =
        sqlite3_serialize(memory->handle(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
    if (!image)
        throw AppError(QStringLiteral("the copy in memory cannot be read out"));
    sealer.write(path, reinterpret_cast<const char*>(image), size);
    return report;
}

std::shared_ptr<Connection> openRegisterBackup(const QString& path)
{
    // A plain file is opened read-only where it lies.
    if (!safekeeping::isEncryptedBackup(path))
        return Connection::open(path, Connection::Access::ReadOnly);
    const auto& protection = safekeeping::backupProtection();
    QByteArray passphrase =
        protection.readingPassphrase ? protection.readingPassphrase(path) : QByteArray();
    const safekeeping::DecryptedImage image = safekeeping::readEncrypted(path, passphrase);
    passphrase.fill('\0');
    return Connection::openImage(QDir::toNativeSeparators(path), image.data, image.size);
}

QString serverCopiesName(Connection& server, const QString& dataFolder)
{
    return QDir(dataFolder)
        .filePath(QStringLiteral("Server-") + fileSafe(server.serverName()) +
                  QStringLiteral(".mdb"));
}

safekeeping::BackupInfo backUpServerRegister(Connection& server, const QString& dataFolder,
                                             const QDateTime& now)
{
    // The copies are named as the backups of a register file of this name
    // would be, and so rotate as those do.
    const QString named = serverCopiesName(server, dataFolder);
    const QString folder = safekeeping::backupFolder(named);
    if (!QDir().mkpath(folder))
        throw AppError(
            QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
    const auto kind = safekeeping::BackupKind::BeforeImport;
    // This process's own unfinished file, which no other one touches.
    const QString part =
        QDir(folder).filePath(safekeeping::backupFileName(named, now, kind) +
                              QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid()));
    removeFileAndLog(part);
    writeRegisterBackup(server, part);
    // The first free name: another copy may have taken this minute's.
    safekeeping::BackupInfo made;
    for (int sequence = 1;; ++sequence) {
        const QString path =
            QDir(folder).filePath(safekeeping::backupFileName(named, now, kind, sequence));
        if (QFile::exists(path))
            continue;
        // A failed rename moves on to the next number. Once more than 1000 numbers have been
        // tried, or the part has gone, the part is removed and the copy fails.
        if (QFile::rename(part, path)) {
            made.path = path;
            break;
        }
        if (sequence > 1000 || !QFile::exists(part)) {
            removeFileAndLog(part);
            throw AppError(QStringLiteral("The copy of the register could not be put in place "
                                          "in %1.")
                               .arg(QDir::toNativeSeparators(folder)));
        }
    }
    made.made = now;
    made.kind = kind;
    // The size is read from the file in its final place, so it is the size of what was written
    // there.
    made.bytes = QFileInfo(made.path).size();

    // The rotation, over this database's copies only.
    QList<safekeeping::BackupInfo> copies;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (auto info = safekeeping::parseBackupFileName(named, name)) {
            info->path = QDir(folder).filePath(name);
            copies << *info;
        }
    // The new copy is kept even when the rotation lists it.
    for (const QString& old : safekeeping::backupsToPrune(copies, now))
        if (old != made.path)
            QFile::remove(old);
    safekeeping::copyToSecondFolder(named, made.path, now);
    return made;
}

} // namespace corvane

/*
 * Turns SQLite's result codes into the program's error kinds and messages, decides where the
 * write-ahead log may be used, and finishes a write that a killed process left half done.
 * sqliteErrorKind sorts errors by their primary code, and throwSqliteError builds on it, adding
 * the duplicate Student ID rule and a message for each kind. needsRecovery reads the code left by
 * a refused read-only open; recoverInterruptedWrite then opens the file for writing, so that
 * SQLite itself rolls back the journal or recovers the log.
 */
#include "sqlitefaults.h"

#include "connection.h"

#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>

namespace corvane {

QString damagedFileMessage(const QString& path, const QString& reason)
{
    return path.isEmpty()
               ? QStringLiteral("The database is damaged: %1").arg(reason)
               : QStringLiteral("The database file '%1' is damaged: %2").arg(path, reason);
}

AppError::Kind sqliteErrorKind(sqlite3* db)
{
    if (!db)
        return AppError::Kind::General;
    // The low byte of an extended code is its primary code, so SQLITE_IOERR_WRITE, for one, lands
    // under SQLITE_IOERR.
    switch (sqlite3_extended_errcode(db) & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return AppError::Kind::DatabaseInUse;
    case SQLITE_FULL:
        return AppError::Kind::DiskFull;
    case SQLITE_IOERR:
        // A write, or the growth of the log's index, that the system
        // refused for want of room says only "disk I/O error".
        return sqlite3_system_errno(db) == ENOSPC || sqlite3_system_errno(db) == EDQUOT
                   ? AppError::Kind::DiskFull
                   : AppError::Kind::General;
    case SQLITE_READONLY:
        return AppError::Kind::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return AppError::Kind::Damaged;
    default:
        return AppError::Kind::General;
    }
}

[[noreturn]] void throwSqliteError(sqlite3* db, const QString& context)
{
    // The extended code is compared, so only a broken UNIQUE rule counts as a duplicate ID; a NOT
    // NULL or foreign key failure on the same table does not.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
    QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
    AppError::Kind kind = sqliteErrorKind(db);
    if (code == SQLITE_CONSTRAINT_UNIQUE &&
        message.contains(QLatin1String("Students.Student ID"), Qt::CaseInsensitive))
        kind = AppError::Kind::DuplicateStudentId;
    switch (kind) {
    case AppError::Kind::DatabaseInUse:
        message = QStringLiteral("The database is in use by another program, which holds it "
                                 "locked (%1).")
                      .arg(message);
        break;
    case AppError::Kind::DiskFull:
        message = diskFullMessage();
        break;
    case AppError::Kind::ReadOnly:
        message = readOnlyMessage();
        break;
    case AppError::Kind::Damaged:
        message = damagedFileMessage(QString::fromUtf8(sqlite3_db_filename(db, "main")), message);
        break;
    default:
        break;
    }
    if (!context.isEmpty())
        message = context + QStringLiteral(": ") + message;
    throw AppError(message, kind);
}

bool writeAheadLogSuits(const QByteArray& fileSystemType, const QString& path)
{
    // A share reached by its network name, on any system.
    if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")))
        return false;
    // Type names are compared in lower case; the prefixes catch FUSE variants, so "fuse.smbnetfs"
    // starts with "fuse.smb" and is refused, while "ext4" appears in no list and gets the log.
    static const QByteArrayList network = {"nfs",   "nfs4",       "cifs", "smb3",     "smbfs",
                                           "smb2",  "9p",         "afs",  "ncpfs",    "coda",
                                           "davfs", "fuse.davfs", "ceph", "glusterfs"};
    const QByteArray type = fileSystemType.toLower();
    return !network.contains(type) && !type.startsWith("fuse.sshfs") &&
           !type.startsWith("fuse.smb") && !type.startsWith("fuse.glusterfs");
}

bool needsRecovery(sqlite3* db)
{
    // Extended codes are needed here, as both states share the primary code SQLITE_READONLY with a
    // file that is simply write-protected.
    const int code = sqlite3_extended_errcode(db);
    return code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY;
}

bool recoverInterruptedWrite(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        return false;
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                SQLITE_OK;
    if (done) {
        sqlite3_busy_timeout(db, 5000);
        done = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
    }
    // Closed on every path, the failed open included, because SQLite may still have allocated a
    // handle.
    sqlite3_close(db);
    return done;
}

} // namespace corvane

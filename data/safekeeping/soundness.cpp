// Whether a database file is sound, and what is wrong when it is not: read
// from the file's header first (empty, cut short, not a database at all),
// then from SQLite's integrity check, then from the tables the program needs.

#include "apperror.h"
#include "backupcrypt.h"
#include "backupimage.h"
#include "safekeeping.h"
#include "sqlitefile.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace corvane::safekeeping {

namespace {

const QByteArray sqliteMagic("SQLite format 3\0", 16);

quint32 bigEndian(const QByteArray& bytes, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

// What the first 100 bytes say is wrong, or the empty text.
QString headerProblem(const QString& path, qint64 size)
{
    if (size == 0)
        return QStringLiteral("the file is empty (0 bytes)");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("The file '%1' cannot be read: %2").arg(path, f.errorString()));
    const QByteArray header = f.read(100);
    if (header.size() < 100) {
        if (sqliteMagic.startsWith(header.left(16)))
            return QStringLiteral("the file is truncated: it holds only %1 bytes").arg(size);
        return QStringLiteral("not a database: the file does not begin as an SQLite database");
    }
    if (!header.startsWith(sqliteMagic))
        return QStringLiteral("not a database: the file does not begin as an SQLite database");
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("the file is damaged: its header gives no valid page size");
    // A process killed while it copied its log into the file (a checkpoint)
    // leaves the file shorter than its header says, and the log holding every
    // page: SQLite completes the copy when it next reads. Then SQLite judges.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return QString();
    // The page count in the header holds when the version numbers beside it agree.
    const quint32 pages = bigEndian(header, 28, 4);
    const bool pagesValid = pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (pagesValid && size < qint64(pages) * pageSize)
        return QStringLiteral("the file is truncated: it holds %1 of the %2 bytes its header "
                              "gives")
            .arg(size)
            .arg(qint64(pages) * pageSize);
    if (size % pageSize != 0)
        return QStringLiteral("the file is truncated: %1 bytes is not a whole number of its "
                              "%2-byte pages")
            .arg(size)
            .arg(pageSize);
    return QString();
}

} // namespace

Verdict checkDatabase(const QString& path, CheckDepth depth)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {false, QStringLiteral("the file does not exist")};
    if (!info.isFile())
        return {false, QStringLiteral("it is a folder, not a file")};
    if (isEncryptedBackup(path)) {
        std::unique_ptr<SqliteFile> db;
        try {
            db = openBackup(path);
        } catch (const BackupCryptError& e) {
            // A passphrase that is wrong or missing says nothing of the file.
            if (e.reason() == BackupCryptError::Reason::WrongPassphrase ||
                e.reason() == BackupCryptError::Reason::NoPassphrase)
                throw;
            return {false, e.description()};
        }
        return checkOpened(*db, depth);
    }
    const QString header = headerProblem(path, info.size());
    if (!header.isEmpty())
        return {false, header};
    SqliteFile db(path, SqliteFile::Mode::Read);
    return checkOpened(db, depth);
}

Verdict checkOpened(SqliteFile& db, CheckDepth depth)
{
    try {
        const QString problem = depth == CheckDepth::Full ? db.integrityProblem() : QString();
        if (!problem.isEmpty())
            return {false, QStringLiteral("the integrity check failed: %1").arg(problem)};
        const QStringList tables = db.column("SELECT name FROM sqlite_master WHERE type = 'table'");
        for (const char* needed : {"Students", "Guardians", "Students and Guardians",
                                   "Student Attendance", "Financial", "Levels"}) {
            if (!tables.contains(QLatin1String(needed), Qt::CaseInsensitive))
                return {false, QStringLiteral("not a Corvane database: the table %1 is missing")
                                   .arg(QLatin1String(needed))};
        }
        const QStringList views = db.column("SELECT name FROM sqlite_master WHERE type = 'view'");
        if (!views.contains(QLatin1String("Students Extended"), Qt::CaseInsensitive))
            return {false, QStringLiteral("not a Corvane database: the saved query Students "
                                          "Extended is missing")};
    } catch (const AppError& e) {
        // Only what SQLite calls damage is a verdict; a file another program
        // holds, or a disk that cannot be read, is reported as it is.
        const int code = sqlite3_errcode(db.handle()) & 0xff;
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB)
            throw;
        return {false, QStringLiteral("the file is damaged: %1")
                           .arg(QString::fromUtf8(sqlite3_errmsg(db.handle())))};
    }
    return {true, QString()};
}

Verdict checkBackup(const QString& path, const QByteArray& passphrase, RowCounts* counts)
{
    if (!isEncryptedBackup(path)) {
        const Verdict verdict = checkDatabase(path);
        if (verdict.sound && counts)
            *counts = countRows(path);
        return verdict;
    }
    Verdict verdict;
    const std::unique_ptr<SqliteFile> db = openCheckedBackup(path, passphrase, &verdict);
    if (db && counts)
        *counts = db->counts();
    return verdict;
}

std::unique_ptr<SqliteFile> openCheckedBackup(const QString& path, const QByteArray& passphrase,
                                              Verdict* verdict)
{
    std::unique_ptr<SqliteFile> db;
    try {
        db = openBackup(path, passphrase);
    } catch (const BackupCryptError& e) {
        if (e.reason() == BackupCryptError::Reason::WrongPassphrase ||
            e.reason() == BackupCryptError::Reason::NoPassphrase)
            throw;
        *verdict = {false, e.description()};
        return nullptr;
    }
    *verdict = checkOpened(*db, CheckDepth::Full);
    if (!verdict->sound)
        db.reset();
    return db;
}

RowCounts countRows(const QString& path)
{
    return openBackup(path)->counts();
}

} // namespace corvane::safekeeping

#include "sqlitefile.h"

#include "apperror.h"
#include "connection.h"

#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace corvane::safekeeping {

SqliteFile::SqliteFile(const QString& path, Mode mode, Reading reading)
    : m_path(path), m_reading(reading)
{
    open(mode, false);
    if (mode != Mode::Read || sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr,
                                           nullptr, nullptr) == SQLITE_OK)
        return;
    // Left in the middle of a write by a killed process: SQLite brings it
    // back to its last commit, which takes a connection that may write.
    if (needsRecovery(m_db) && recoverInterruptedWrite(path)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        open(mode, false);
        return;
    }
    // A file in log mode, closed cleanly, on a medium nothing can write (see
    // Connection::open): read as it is, without the log's index. (SQLite says
    // it cannot open the index, or that it would have to write it.) So too on
    // a disk with no room to make that index, when no log holds commits.
    const int code = sqlite3_errcode(m_db) & 0xff;
    const QFileInfo log(path + QStringLiteral("-wal"));
    const bool unwritable = (code == SQLITE_CANTOPEN || code == SQLITE_READONLY) && !log.exists() &&
                            !QFileInfo(QFileInfo(path).absolutePath()).isWritable();
    const bool full = sqliteErrorKind(m_db) == AppError::Kind::DiskFull;
    if (full && log.exists() && log.size() > 0) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw AppError(diskFullReadMessage(path), AppError::Kind::DiskFull);
    }
    if (unwritable || full) {
        sqlite3_close(m_db);
        m_db = nullptr;
        open(mode, true);
    }
}

void SqliteFile::open(Mode mode, bool immutable)
{
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::Read:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::Write:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    }
    QByteArray name = m_path.toUtf8();
    if (immutable) {
        flags |= SQLITE_OPEN_URI;
        name = QUrl::fromLocalFile(m_path).toEncoded() + "?immutable=1";
    }
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw AppError(QStringLiteral("The file '%1' cannot be opened: %2").arg(m_path, message),
                       (rc & 0xff) == SQLITE_BUSY ? AppError::Kind::DatabaseInUse
                                                  : AppError::Kind::General);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    // A reader goes through the whole file (the integrity check, the
    // counts): mapped, its pages are read without a copy each.
    if (mode == Mode::Read && m_reading == Reading::Mapped)
        sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
}

std::unique_ptr<SqliteFile> SqliteFile::inMemory(const QString& label, unsigned char* image,
                                                 qint64 size)
{
    std::unique_ptr<SqliteFile> file(new SqliteFile);
    file->m_path = label;
    file->m_reading = Reading::Unmapped;
    // SQLite's memory file system: one contiguous buffer, which can be
    // handed out (serialised) and taken in (deserialised) without a copy.
    const int rc = sqlite3_open_v2("file:copy?vfs=memdb", &file->m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                       SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_free(image);
        throw AppError(QStringLiteral("a database in memory cannot be made: %1")
                           .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    }
    sqlite3_extended_result_codes(file->m_db, 1);
    // The checks sort in temporary stores: kept in memory too, never in a
    // file of the system's temporary folder.
    sqlite3_exec(file->m_db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    if (image && sqlite3_deserialize(file->m_db, "main", image, size, size,
                                     SQLITE_DESERIALIZE_FREEONCLOSE |
                                         SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
        file->fail();
    return file;
}

const unsigned char* SqliteFile::image(qint64& size)
{
    sqlite3_int64 bytes = 0;
    const unsigned char* data = sqlite3_serialize(m_db, "main", &bytes, SQLITE_SERIALIZE_NOCOPY);
    if (!data)
        throw AppError(QStringLiteral("the copy in memory cannot be read out"));
    size = bytes;
    return data;
}

void SqliteFile::forgetLog()
{
    sqlite3_int64 bytes = 0;
    auto* data = const_cast<unsigned char*>(
        sqlite3_serialize(m_db, "main", &bytes, SQLITE_SERIALIZE_NOCOPY));
    if (!data || bytes < 100)
        return;
    data[18] = data[19] = 1;
    // A new change counter (and the version it is valid for): the
    // connection reads its first page again, as it would after another
    // process's change, instead of the pages it holds.
    quint32 counter = (quint32(data[24]) << 24 | quint32(data[25]) << 16 | quint32(data[26]) << 8 |
                       quint32(data[27])) +
                      1;
    for (int at : {24, 92})
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<unsigned char>(counter >> (8 * (3 - i)));
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(m_db);
}

void SqliteFile::watch(Progress& progress, qint64 done)
{
    m_progress = &progress;
    m_done = done;
    // Every few thousand steps of SQLite's machine: often enough for a Cancel
    // to be felt at once, rarely enough to cost nothing.
    sqlite3_progress_handler(
        m_db, 20000,
        [](void* self) -> int {
            auto* file = static_cast<SqliteFile*>(self);
            if (!file->m_progress->step(file->m_done))
                file->m_cancelled = true;
            return file->m_cancelled ? 1 : 0;
        },
        this);
}

void SqliteFile::fail() const
{
    if (m_cancelled)
        throw Cancelled{};
    throwSqliteError(m_db);
}

void SqliteFile::exec(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

QStringList SqliteFile::column(const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
        fail();
    QStringList values;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        fail();
    return values;
}

qint64 SqliteFile::number(const char* sql)
{
    return column(sql).value(0).toLongLong();
}

RowCounts SqliteFile::counts()
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT (SELECT count(*) FROM \"Students\"),"
                           " (SELECT count(*) FROM \"Guardians\"),"
                           " (SELECT count(*) FROM \"Students and Guardians\"),"
                           " (SELECT count(*) FROM \"Student Attendance\"),"
                           " (SELECT count(*) FROM \"Financial\"),"
                           " (SELECT count(*) FROM \"Levels\")",
                           -1, &st, nullptr) != SQLITE_OK)
        fail();
    const int rc = sqlite3_step(st);
    RowCounts c;
    if (rc == SQLITE_ROW) {
        c.students = sqlite3_column_int64(st, 0);
        c.guardians = sqlite3_column_int64(st, 1);
        c.links = sqlite3_column_int64(st, 2);
        c.attendance = sqlite3_column_int64(st, 3);
        c.financial = sqlite3_column_int64(st, 4);
        c.levels = sqlite3_column_int64(st, 5);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        fail();
    return c;
}

qint64 SqliteFile::bytes()
{
    return number("PRAGMA page_count") * number("PRAGMA page_size");
}

QString SqliteFile::integrityProblem()
{
    const QStringList lines = column("PRAGMA integrity_check(10)");
    if (lines == QStringList(QStringLiteral("ok")))
        return QString();
    for (const QString& line : lines)
        if (!line.startsWith(QLatin1String("***")))
            return line.simplified();
    return lines.isEmpty() ? QStringLiteral("no answer") : lines.first().simplified();
}

} // namespace corvane::safekeeping

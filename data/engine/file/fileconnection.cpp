// The engine's file side: opening the SQLite file through Qt's driver and
// choosing how its writes are journalled.

#include "connection.h"
#include "fileschema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStorageInfo>
#include <QUrl>
#include <sqlite3.h>

namespace corvane {

namespace {
QAtomicInt g_connectionCounter;

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}
} // namespace

// How the file is written. The journal is SQLite's write-ahead log (WAL):
// a commit appends to Database.mdb-wal and the file itself changes only at a
// checkpoint, so a process killed or a machine losing power at any moment
// leaves the last committed state, and a reader (an export from the command
// line, a backup) reads a consistent snapshot while the window writes, without
// waiting. synchronous=FULL syncs the log at every commit: a save the user saw
// succeed survives a power cut too (NORMAL would keep the file sound but could
// lose the last saves). The cost, one sync per save, is nothing at the pace a
// person types. Because the newest commits may live only in the -wal file, a
// copy of the database is made only through SQLite's backup API, never by
// copying the file. On a network share the log's shared memory is not safe,
// so the file stays with the rollback journal there; a file that cannot be
// written is opened for reading.
std::shared_ptr<Connection> Connection::open(const QString& path, Access access)
{
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw AppError(QStringLiteral("Could not find file '%1'.").arg(path));

    std::shared_ptr<Connection> conn(new Connection());
    conn->m_path = path;
    // The log needs its own files beside the database, so a folder that
    // cannot be written makes the database read-only as well.
    // CORVANE_TEST_READ_ONLY stands in for a write-protected file in tests,
    // which run as root, whom permissions never stop.
    const bool writable = qEnvironmentVariableIsEmpty("CORVANE_TEST_READ_ONLY") &&
                          info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    conn->openDriver(access == Access::ReadOnly || !writable);
    // Only what SQLite calls damage makes a file "not a Corvane database": a
    // file held by another program, or a disk that is full or failing, is
    // said as it is.
    auto check = [&] {
        try {
            conn->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const AppError& e) {
            switch (e.kind()) {
            case AppError::Kind::DatabaseInUse:
                throw AppError(databaseInUseMessage(path), AppError::Kind::DatabaseInUse);
            case AppError::Kind::Damaged:
                throw AppError(QStringLiteral("The file '%1' is not a Corvane database (%2).")
                                   .arg(path, QString::fromUtf8(sqlite3_errmsg(conn->m_db))),
                               AppError::Kind::Damaged);
            case AppError::Kind::DiskFull:
                throw AppError(diskFullReadMessage(path), AppError::Kind::DiskFull);
            default:
                throw AppError(QStringLiteral("The file '%1' cannot be read (%2).")
                                   .arg(path, QString::fromUtf8(sqlite3_errmsg(conn->m_db))),
                               e.kind());
            }
        }
    };
    // Read as it is, without the log's index (see below).
    auto readImmutable = [&] {
        conn->closeDriver();
        conn->openDriver(true, true);
        check();
    };
    // A full disk leaves no room for the log's index that SQLite makes
    // beside the file, even to read it: the register is read as it is, and
    // only read, when no log holds commits that are not in the file. (No
    // other program can write it either while the disk stays full.)
    auto readWithoutRoom = [&] {
        const QFileInfo log(path + QStringLiteral("-wal"));
        if (log.exists() && log.size() > 0)
            throw AppError(diskFullReadMessage(path), AppError::Kind::DiskFull);
        readImmutable();
        conn->m_lacksRoom = true;
    };
    try {
        check();
    } catch (const AppError& e) {
        // Left in the middle of a write by a killed process: brought back to
        // its last commit first, then read.
        if (conn->m_readOnly && needsRecovery(conn->m_db) && recoverInterruptedWrite(path)) {
            conn->closeDriver();
            conn->openDriver(true);
            check();
            return conn;
        }
        if (e.kind() == AppError::Kind::DiskFull) {
            readWithoutRoom();
            return conn;
        }
        // A file in log mode, closed cleanly, on a medium nothing can write:
        // SQLite cannot make the log's index beside it, and needs none, as
        // nothing can change the file while it is read.
        // (SQLite says it cannot open the index, or that it would have to write it.)
        const int code = sqlite3_errcode(conn->m_db) & 0xff;
        const bool logless = (code == SQLITE_CANTOPEN || code == SQLITE_READONLY) &&
                             !QFileInfo::exists(path + QStringLiteral("-wal"));
        if (!conn->m_readOnly || writable || !logless)
            throw;
        readImmutable();
    }
    if (!conn->m_readOnly) {
        try {
            conn->setUpJournal();
        } catch (const AppError& e) {
            if (e.kind() == AppError::Kind::DatabaseInUse)
                throw AppError(databaseInUseMessage(path), AppError::Kind::DatabaseInUse);
            if (e.kind() == AppError::Kind::DiskFull) {
                // Read, and only read, until there is room again.
                conn->closeDriver();
                conn->openDriver(true);
                try {
                    check();
                } catch (const AppError& again) {
                    if (again.kind() != AppError::Kind::DiskFull)
                        throw;
                    readWithoutRoom();
                }
                conn->m_lacksRoom = true;
                return conn;
            }
            if (e.kind() != AppError::Kind::ReadOnly)
                throw;
            // Only SQLite found out that the file cannot be written.
            conn->closeDriver();
            conn->openDriver(true);
            check();
        }
    }
    return conn;
}

std::shared_ptr<Connection> Connection::openMemory(const QString& label)
{
    std::shared_ptr<Connection> conn(new Connection());
    conn->m_path = label;
    conn->m_qtName = QStringLiteral("corvane-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->m_qtName);
        // SQLite's memory file system, private to this connection: one
        // buffer that can be read out and taken in without a copy.
        db.setDatabaseName(QStringLiteral("file:register?vfs=memdb"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open())
            throw AppError(QStringLiteral("A register in memory cannot be made: %1")
                               .arg(db.lastError().text()));
        conn->m_db = sqliteHandle(db);
    }
    if (!conn->m_db)
        throw AppError(QStringLiteral("The database driver gave no SQLite handle."));
    conn->exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    return conn;
}

std::shared_ptr<Connection> Connection::createInMemory(const QString& label)
{
    auto conn = openMemory(label);
    conn->execScript(schemaSql());
    return conn;
}

std::shared_ptr<Connection> Connection::openImage(const QString& label, unsigned char* image,
                                                  qint64 size)
{
    std::shared_ptr<Connection> conn;
    try {
        conn = openMemory(label);
    } catch (...) {
        sqlite3_free(image);
        throw;
    }
    if (sqlite3_deserialize(conn->m_db, "main", image, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK)
        throwSqliteError(conn->m_db);
    return conn;
}

void Connection::openDriver(bool readOnly, bool immutable)
{
    m_qtName = QStringLiteral("corvane-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
        if (immutable) {
            db.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?immutable=1"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        } else {
            db.setDatabaseName(m_path);
            if (readOnly)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        if (!db.open())
            throw AppError(QStringLiteral("The database '%1' cannot be opened: %2")
                               .arg(m_path, db.lastError().text()));
        m_db = sqliteHandle(db);
    }
    if (!m_db)
        throw AppError(QStringLiteral("The database driver gave no SQLite handle."));
    sqlite3_busy_timeout(m_db, 5000);
    // SQLite opens a file it may not write for reading, without a word.
    m_readOnly = readOnly || sqlite3_db_readonly(m_db, "main") == 1;
}

void Connection::closeUnchanged()
{
    if (m_pg || !m_db)
        return;
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    closeDriver();
}

void Connection::closeDriver()
{
    m_db = nullptr;
    if (m_qtName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
    m_qtName.clear();
}

void Connection::setUpJournal()
{
    const bool wal = writeAheadLogSuits(QStorageInfo(m_path).fileSystemType(), m_path);
    try {
        scalar(wal ? QStringLiteral("PRAGMA journal_mode = WAL")
                   : QStringLiteral("PRAGMA journal_mode = DELETE"));
    } catch (const AppError& e) {
        // Another program reading the file in the older mode keeps it from
        // changing mode; the file is as safe in the mode it is in.
        if (e.kind() != AppError::Kind::DatabaseInUse)
            throw;
    }
    exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // A large change (an import) leaves a large log behind; it is cut back
    // after each checkpoint instead of staying at its largest.
    scalar(QStringLiteral("PRAGMA journal_size_limit = 67108864"));
    // A program that holds the file locked for writing past the wait is told
    // now, not after the user has typed a whole record.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    rollback();
}

} // namespace corvane

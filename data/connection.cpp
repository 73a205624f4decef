#include "connection.h"

#include "apperror.h"
#include "serverstatement.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStorageInfo>
#include <QUrl>
#include <cerrno>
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

QString databaseInUseMessage(const QString& path)
{
    return QStringLiteral("The database '%1' is in use by another program, which holds it locked. "
                          "Try again when that program has finished.")
        .arg(path);
}

QString diskFullMessage()
{
    return QStringLiteral("The disk is full: the change could not be saved. Free some space and "
                          "save again.");
}

QString diskFullReadMessage(const QString& path)
{
    return QStringLiteral("The disk holding '%1' is full: the register cannot be read until "
                          "there is room on it. Free some space and try again.")
        .arg(path);
}

QString readOnlyMessage()
{
    return QStringLiteral("The database is read-only: the change could not be saved. The file, "
                          "its folder or its disk cannot be written; the register can only be "
                          "read here.");
}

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
    static const QByteArrayList network = {"nfs",   "nfs4",       "cifs", "smb3",     "smbfs",
                                           "smb2",  "9p",         "afs",  "ncpfs",    "coda",
                                           "davfs", "fuse.davfs", "ceph", "glusterfs"};
    const QByteArray type = fileSystemType.toLower();
    return !network.contains(type) && !type.startsWith("fuse.sshfs") &&
           !type.startsWith("fuse.smb") && !type.startsWith("fuse.glusterfs");
}

bool needsRecovery(sqlite3* db)
{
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
    sqlite3_close(db);
    return done;
}

QString unbracket(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && ((name.startsWith('[') && name.endsWith(']')) ||
                             (name.startsWith('"') && name.endsWith('"'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

QString quoteIdentifier(QString name)
{
    name = unbracket(std::move(name));
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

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

Connection::~Connection()
{
    if (m_pg) {
        closeServer();
        return;
    }
    // Qt's connection registry is gone once the program is exiting.
    if (!QCoreApplication::instance()) {
        m_db = nullptr;
        return;
    }
    closeDriver();
}

int Connection::exec(const QString& sql, const QVector<QVariant>& params)
{
    if (m_pg)
        return ServerStatement::exec(*this, sql, params);
    Statement st(*this, sql);
    st.bindAll(params);
    while (st.step()) {
    }
    return sqlite3_changes(m_db);
}

void Connection::execScript(const QString& sql)
{
    if (m_pg) {
        ServerStatement::script(*this, sql);
        return;
    }
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqliteError(m_db);
}

QVariant Connection::scalar(const QString& sql, const QVector<QVariant>& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.step())
        return st.column(0);
    return QVariant();
}

void Connection::begin()
{
    exec(QStringLiteral("BEGIN"));
}

void Connection::beginSnapshot()
{
    if (!m_pg) {
        begin();
        return;
    }
    // As it is: the dialect would take LEVEL for the students' column.
    ServerStatement::script(*this,
                            QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
}

void Connection::beginWriting(const QStringList& tables)
{
    if (m_pg) {
        ServerStatement::beginWriting(*this, tables);
        return;
    }
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void Connection::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void Connection::rollback() noexcept
{
    if (m_pg) {
        ServerStatement::rollback(*this);
        return;
    }
    if (inTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::inTransaction() const
{
    if (m_pg)
        return ServerStatement::inTransaction(*this);
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

qint64 Connection::lastInsertRowId() const
{
    if (m_pg)
        return ServerStatement::lastInsertRowId(*this);
    return sqlite3_last_insert_rowid(m_db);
}

QString Connection::displayName() const
{
    return m_pg ? ServerStatement::displayName(*this) : m_path;
}

QString Connection::serverName() const
{
    return m_pg ? ServerStatement::serverName(*this) : QString();
}

QString Connection::engineName() const
{
    return m_pg ? ServerStatement::engineName(*this)
                : QStringLiteral("SQLite %1 (a file on this computer)")
                      .arg(QString::fromLatin1(sqlite3_libversion()));
}

qint64 Connection::totalChanges() const
{
    return m_pg ? m_serverChanges : sqlite3_total_changes64(m_db);
}

QVector<qint64> Connection::changeStamp()
{
    if (m_pg)
        return ServerStatement::changeStamp(*this);
    // Writes through this connection, commits by any other, and changes of
    // the structure.
    return {sqlite3_total_changes64(m_db),
            scalar(QStringLiteral("PRAGMA data_version")).toLongLong(),
            scalar(QStringLiteral("PRAGMA schema_version")).toLongLong()};
}

QStringList Connection::primaryKey(const QString& table)
{
    if (m_pg)
        return ServerStatement::primaryKey(*this, table);
    Statement st(*this, QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) +
                            QStringLiteral(")"));
    QList<QPair<int, QString>> pk;
    while (st.step()) {
        const int order = st.column(5).toInt();
        if (order > 0)
            pk << qMakePair(order, st.column(1).toString());
    }
    std::sort(pk.begin(), pk.end());
    QStringList keys;
    for (const auto& p : pk)
        keys << p.second;
    return keys;
}

QVariant Connection::viewDefinition(const QString& name)
{
    if (m_pg)
        return ServerStatement::viewDefinition(*this, name);
    return scalar(
        QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'view' AND name = ? "
                       "COLLATE NOCASE"),
        {name});
}

void Connection::moveKeysPastHighest()
{
    if (m_pg)
        ServerStatement::moveKeysPastHighest(*this);
}

bool Connection::hasTable(const QString& name)
{
    if (m_pg)
        return ServerStatement::hasTable(*this, name);
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {name})
        .isValid();
}

Statement::Statement(const Connection& conn, const QString& sql) : m_conn(conn)
{
    if (conn.m_pg) {
        ServerStatement::prepare(*this, sql);
        return;
    }
    if (!conn.handle())
        throw AppError(QStringLiteral("The connection is not open."));
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(conn.handle(), utf8.constData(), int(utf8.size()), &m_stmt, &tail) !=
        SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwSqliteError(conn.handle());
    }
    if (!m_stmt)
        throw AppError(QStringLiteral("The statement is empty."));
    // Only the first statement of a text would run; a second one is refused
    // rather than silently dropped. Blanks, comments and ";" may follow.
    const char* end = utf8.constData() + utf8.size();
    while (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        const int rc = sqlite3_prepare_v2(conn.handle(), tail, int(end - tail), &next, &after);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw AppError(QStringLiteral("Only one statement can be run at a time; the text "
                                          "holds more than one."));
        }
        if (after == tail)
            break;
        tail = after;
    }
}

Statement::~Statement()
{
    ServerStatement::finish(*this);
    sqlite3_finalize(m_stmt);
}

void Statement::bindAll(const QVector<QVariant>& params)
{
    if (m_conn.m_pg) {
        ServerStatement::bind(*this, params);
        return;
    }
    if (params.size() != sqlite3_bind_parameter_count(m_stmt))
        throw AppError(QStringLiteral("The statement expects %1 values but was given %2.")
                           .arg(sqlite3_bind_parameter_count(m_stmt))
                           .arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int index = i + 1;
        int rc = SQLITE_OK;
        // Only an invalid QVariant is NULL: an empty (even null) QString is the
        // empty text, which is what an empty edit box stores.
        if (!v.isValid()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(),
                                         sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
                rc = sqlite3_bind_text(m_stmt, index,
                                       v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                       SQLITE_TRANSIENT);
                break;
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc =
                    sqlite3_bind_text64(m_stmt, index, text.isNull() ? "" : text.constData(),
                                        sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throwSqliteError(m_conn.handle());
    }
}

bool Statement::step()
{
    if (m_conn.m_pg)
        return ServerStatement::step(*this);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqliteError(m_conn.handle());
}

int Statement::columnCount() const
{
    if (m_conn.m_pg)
        return ServerStatement::columnCount(*this);
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    if (m_conn.m_pg)
        return ServerStatement::columnName(*this, i);
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString Statement::columnDeclType(int i) const
{
    if (m_conn.m_pg)
        return ServerStatement::columnDeclType(*this, i);
    const char* t = sqlite3_column_decltype(m_stmt, i);
    return t ? QString::fromUtf8(t) : QString();
}

QVariant Statement::column(int i) const
{
    if (m_conn.m_pg)
        return ServerStatement::column(*this, i);
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                              sqlite3_column_bytes(m_stmt, i)));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(m_stmt, i);
        const int size = sqlite3_column_bytes(m_stmt, i);
        // A zero-length blob is not NULL: keep it as an empty, non-null array.
        return QVariant(size > 0 ? QByteArray(static_cast<const char*>(data), size)
                                 : QByteArray("", 0));
    }
    default:
        return QVariant();
    }
}

} // namespace corvane

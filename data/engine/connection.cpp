/*
 * Carries out Connection and Statement for both engines. Most methods first test m_pg: when a
 * PostgreSQL link is held they hand the work to ServerStatement; otherwise they call the SQLite C
 * API on the driver's handle. Statement is the shared path: its constructor prepares exactly one
 * statement, bindAll turns QVariants into SQLite values, step advances rows, and column turns each
 * value back into a QVariant. exec, scalar, the transaction calls and the catalogue queries are
 * built on Statement or sqlite3_exec, so SQLite failures reach callers as AppError through
 * throwSqliteError.
 */
#include "connection.h"

#include "apperror.h"
#include "serverstatement.h"

#include <QCoreApplication>
#include <sqlite3.h>

namespace corvane {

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

// Trims first, so " [Last Name] " gives "Last Name". It strips only one matching pair, and only
// when there are at least two characters, so a lone "[" or a mixed "[Name\"" stays as it is.
QString unbracket(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && ((name.startsWith('[') && name.endsWith(']')) ||
                             (name.startsWith('"') && name.endsWith('"'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Existing brackets or quotes are stripped first, so an already quoted name is not quoted twice.
// Inner quotes are then doubled: [Say "hi"] becomes "Say ""hi""".
QString quoteIdentifier(QString name)
{
    name = unbracket(std::move(name));
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The right is named by a pointer to one of StaffRights' bool members, and it is checked against
// rights() as derived from m_staffRole at the time of the call.
void Connection::requireRight(bool StaffRights::*right) const
{
    if (!(rights().*right))
        throw AppError(notAllowedMessage(m_staffRole), AppError::Kind::NotAllowed);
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

// On a file, the result is what sqlite3_changes holds: the row count of the most recent INSERT,
// UPDATE or DELETE completed on this handle.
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
    // Unlike Statement, sqlite3_exec runs every statement in the text in order. It stops at the
    // first failure, and the statements before it keep their effect unless a transaction is rolled
    // back.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqliteError(m_db);
}

// Only the first row is read; Statement's destructor finalizes the rest unread. On a server this
// goes through Statement's own server path.
QVariant Connection::scalar(const QString& sql, const QVector<QVariant>& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.step())
        return st.column(0);
    return QVariant();
}

// On a file a plain BEGIN is deferred: SQLite takes no lock until the first read or write.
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
    // IMMEDIATE reserves the whole file for writing at once, so `tables` is not needed here.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void Connection::commit()
{
    exec(QStringLiteral("COMMIT"));
}

// Being noexcept, it ignores sqlite3_exec's result. The inTransaction test avoids issuing ROLLBACK
// when SQLite has already ended the transaction by itself.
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
    // Autocommit is off only inside an open transaction. A null handle counts as no transaction.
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
    // The server side keeps its own count, because SQLite's counter exists only on the file's
    // handle.
    return m_pg ? m_serverChanges : sqlite3_total_changes64(m_db);
}

// Callers compare the whole vector. Example: a commit by another desk raises data_version while
// total_changes stays the same, so the stamp still differs.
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
        // Column 5 of table_info is 0 for a column outside the key, otherwise its 1-based place in
        // the key. Column 1 is the column's name.
        const int order = st.column(5).toInt();
        if (order > 0)
            pk << qMakePair(order, st.column(1).toString());
    }
    // Sorting by that place keeps the key's declared order: PRIMARY KEY (b, a) gives [b, a] even
    // when a comes first among the columns. A view's rows are all 0, so it gives an empty list.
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
    // NOCASE matches the view's name in any letter case; only the main schema is searched.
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
    // The match is exact in case, unlike viewDefinition. A found row yields 1, and no row yields
    // an invalid QVariant.
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {name})
        .isValid();
}

Statement::Statement(const Connection& conn, const QString& sql) : m_conn(conn)
{
    // On a server nothing is prepared here; ServerStatement records the text to run later.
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
        // On failure SQLite leaves the statement null, and finalizing null does nothing.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwSqliteError(conn.handle());
    }
    // Text made only of blanks or comments prepares without error but yields no statement.
    if (!m_stmt)
        throw AppError(QStringLiteral("The statement is empty."));
    // Only the first statement of a text would run; a second one is refused
    // rather than silently dropped. Blanks, comments and ";" may follow.
    const char* end = utf8.constData() + utf8.size();
    // Each round prepares the remainder of the text. "SELECT 1; DELETE FROM t" yields a second
    // statement and is refused; a syntax error in the remainder is refused the same way.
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
        // When nothing more was consumed, the loop stops rather than repeating forever.
        if (after == tail)
            break;
        tail = after;
    }
}

Statement::~Statement()
{
    // On a server m_stmt stays null, and sqlite3_finalize accepts null.
    ServerStatement::finish(*this);
    sqlite3_finalize(m_stmt);
}

void Statement::bindAll(const QVector<QVariant>& params)
{
    if (m_conn.m_pg) {
        ServerStatement::bind(*this, params);
        return;
    }
    // The counts must match exactly. Two ? placeholders given three values throw before anything
    // is bound.
    if (params.size() != sqlite3_bind_parameter_count(m_stmt))
        throw AppError(QStringLiteral("The statement expects %1 values but was given %2.")
                           .arg(sqlite3_bind_parameter_count(m_stmt))
                           .arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // SQLite numbers its parameters from 1.
        const int index = i + 1;
        int rc = SQLITE_OK;
        // Only an invalid QVariant is NULL: an empty (even null) QString is the
        // empty text, which is what an empty edit box stores.
        if (!v.isValid()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (v.typeId()) {
            // A bool is stored as the integer 0 or 1.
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
                // SQLITE_TRANSIENT makes SQLite copy the bytes now, because `bytes` is destroyed
                // at the end of this case.
                rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(),
                                         sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
                // The date is stored as yyyy-MM-dd text. The UTF-8 buffer is a temporary that dies
                // with this expression, hence SQLITE_TRANSIENT.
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
    // Any result other than a row or the end, such as a busy database or a broken constraint, is
    // thrown as AppError.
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
    // SQLite has no declared type for an expression column, which then gives an empty string.
    return t ? QString::fromUtf8(t) : QString();
}

QVariant Statement::column(int i) const
{
    if (m_conn.m_pg)
        return ServerStatement::column(*this, i);
    // The type follows the value stored in the current row, not the column's declared type, so one
    // column can give different QVariant types from row to row. SQLITE_NULL falls to the default
    // and returns an invalid QVariant, the same value bindAll binds as NULL.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
        // The byte length is passed, so the text is read to its full length rather than up to the
        // first zero byte.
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

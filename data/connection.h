#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace corvane {

// One open database file. It is opened through Qt Sql; statements run on the
// driver's own SQLite handle so that large lists load without per-cell overhead.
class Connection {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing database file; never creates one. Throws AppError when
    // the file is missing or is not a database, and (kind DatabaseInUse) when
    // another program holds it locked past the wait. A file that cannot be
    // written (a write-protected disk, a folder without write access) is
    // opened for reading instead: see isReadOnly().
    static std::shared_ptr<Connection> open(const QString& path, Access access = Access::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    // True when the file is open for reading only: asked for, or the file,
    // its folder or its disk cannot be written. Every write then fails with
    // an AppError of kind ReadOnly.
    bool isReadOnly() const { return m_readOnly; }

    // Runs a statement with bound parameters; returns the number of rows changed.
    // Throws AppError on failure.
    int exec(const QString& sql, const QVector<QVariant>& params = {});
    // Runs several statements (a script); throws AppError on failure.
    void execScript(const QString& sql);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {});

    // A transaction; throws AppError on failure.
    void begin();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const;

    qint64 lastInsertRowId() const;

private:
    Connection() = default;
    void openDriver(bool readOnly, bool immutable = false);
    void closeDriver();
    void setUpJournal();
    QString m_path;
    QString m_qtName;
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
};

// A prepared statement that throws AppError with SQLite's message on failure.
class Statement {
public:
    Statement(const Connection& conn, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindAll(const QVector<QVariant>& params);
    bool step(); // true while a row is available
    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const;
    QVariant column(int i) const;
    sqlite3_stmt* raw() const { return m_stmt; }

private:
    const Connection& m_conn;
    sqlite3_stmt* m_stmt = nullptr;
};

// Builds an AppError from the connection's last SQLite error, recognising the
// unique rule on Students.[Student ID].
[[noreturn]] void throwSqliteError(sqlite3* db, const QString& context = QString());

// "The database ... is in use by another program ...", for a file another
// program holds locked longer than the wait.
QString databaseInUseMessage(const QString& path);

// The plain causes of a failed write: no room left on the disk, and a
// database that can only be read.
QString diskFullMessage();
QString readOnlyMessage();

// Whether SQLite's write-ahead log is safe on a file system of this type (as
// QStorageInfo names it) at this path: not on network shares, whose locking
// and shared memory it cannot rely on.
bool writeAheadLogSuits(const QByteArray& fileSystemType, const QString& path);

// True when a reader was refused because the file was left in the middle of
// a write (a killed process's journal to roll back, or its log to recover),
// which only a connection that may write can finish.
bool needsRecovery(sqlite3* db);
// Opens the file for writing just long enough for SQLite to bring it back to
// its last commit, as any opening for writing would; changes nothing else.
// Returns false when the file cannot be written.
bool recoverInterruptedWrite(const QString& path);

// Quotes an identifier for SQL text: [Last Name] or Last Name -> "Last Name".
QString quoteIdentifier(QString name);
// Removes surrounding square brackets or double quotes from a name.
QString unbracket(QString name);

} // namespace corvane

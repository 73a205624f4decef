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
    // Opens an existing database file; never creates one. Throws AppError when
    // the file is missing or is not a database.
    static std::shared_ptr<Connection> open(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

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
    QString m_path;
    QString m_qtName;
    sqlite3* m_db = nullptr;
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

// Quotes an identifier for SQL text: [Last Name] or Last Name -> "Last Name".
QString quoteIdentifier(QString name);
// Removes surrounding square brackets or double quotes from a name.
QString unbracket(QString name);

} // namespace corvane

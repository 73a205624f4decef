#pragma once

#include "apperror.h"
#include "sqlitefaults.h"
#include "staffrole.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace corvane {

// One open register: a database file, opened through Qt Sql, whose
// statements run on the driver's own SQLite handle so that large lists load
// without per-cell overhead; or a database on a PostgreSQL server, reached
// through libpq. Statements are written in SQLite's dialect either way; the
// server's are rewritten (serverdialect.h).
class Connection {
public:
    enum class Access { ReadWrite, ReadOnly };
    enum class Engine { SqliteFile, PostgresServer };

    // Opens an existing database file; never creates one. Throws AppError when
    // the file is missing or is not a database, and (kind DatabaseInUse) when
    // another program holds it locked past the wait. A file that cannot be
    // written (a write-protected disk, a folder without write access) is
    // opened for reading instead: see isReadOnly().
    static std::shared_ptr<Connection> open(const QString& path, Access access = Access::ReadWrite);
    // Connects to a database on a PostgreSQL server (a libpq URI or key=value
    // text). An empty database is given the register's schema, an older
    // register is brought up to date (Prepare); AsItIs leaves the database as
    // it is found, for a look at it. One that holds anything else is refused.
    // Throws AppError, with "The database server cannot be reached: ..." when
    // the server does not answer. The password comes from the text, or from
    // libpq's own means (PGPASSWORD, PGPASSFILE, ~/.pgpass), or from
    // ServerLogin when the server asks for one that those did not give.
    enum class ServerSetup { Prepare, AsItIs };
    static std::shared_ptr<Connection> openServer(const QString& uri,
                                                  ServerSetup setup = ServerSetup::Prepare);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Engine engine() const { return m_pg ? Engine::PostgresServer : Engine::SqliteFile; }
    bool isServer() const { return m_pg != nullptr; }
    // The file's path; for a server, its connection text without any password.
    const QString& path() const { return m_path; }
    // What a person calls the register: the file, or the database and server.
    QString displayName() const;
    // On a server: its database, and the host when it is reached over the
    // network ("register@db.example.org"); empty for a file.
    QString serverName() const;
    // The engine and its version, as the About box names it.
    QString engineName() const;
    // Null on a server.
    sqlite3* handle() const { return m_db; }
    // True when the file is open for reading only: asked for, or the file,
    // its folder or its disk cannot be written. Every write then fails with
    // an AppError of kind ReadOnly.
    bool isReadOnly() const { return m_readOnly; }
    // What this desk's login may do with the register (serverroles.h): the
    // owner for a file, read at connection on a server.
    StaffRole staffRole() const { return m_staffRole; }
    StaffRights rights() const { return rightsOf(m_staffRole); }
    // Throws AppError of kind NotAllowed, naming the role, when it lacks the
    // right: for work that would otherwise read only what the role is shown
    // and take it for the whole (a backup, a person's data).
    void requireRight(bool StaffRights::*right) const;
    // True when it was opened for reading because its disk has no room for
    // SQLite to write beside it.
    bool lacksRoom() const { return m_lacksRoom; }
    // Ends the file's connection at once, leaving the file and its log
    // exactly as they are (no last checkpoint), so that a damaged file can
    // be kept aside unchanged. Every later statement on it fails.
    void closeUnchanged();

    // Runs a statement with bound parameters; returns the number of rows changed.
    // Throws AppError on failure.
    int exec(const QString& sql, const QVector<QVariant>& params = {});
    // Runs several statements (a script); throws AppError on failure.
    void execScript(const QString& sql);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {});

    // A transaction; throws AppError on failure.
    void begin();
    // A transaction that only reads, and whose reads all see the register as
    // it stood at the first of them, whatever other desks commit meanwhile
    // (the file's transactions do so by themselves; a server's must ask).
    void beginSnapshot();
    // A transaction that holds the right to write `tables` from its start, so
    // that what it reads before it writes stays true until it commits: no
    // other desk or program writes them meanwhile (they may still read them).
    // The file is held whole. Another writer is waited for as long as any
    // statement waits, then AppError of kind DatabaseInUse is thrown.
    void beginWriting(const QStringList& tables);
    void commit();
    void rollback() noexcept;
    bool inTransaction() const;

    qint64 lastInsertRowId() const;
    // Rows changed by this connection since it opened.
    qint64 totalChanges() const;
    // Changes as soon as anything in the register changes, at this desk or at
    // any other, or its structure does.
    QVector<qint64> changeStamp();
    // The declared primary key of a table (empty for a view or a keyless table).
    QStringList primaryKey(const QString& table);
    // The stored definition of a saved query, or an invalid QVariant.
    QVariant viewDefinition(const QString& name);
    bool hasTable(const QString& name);
    // After rows were written with their own IDs: new rows get IDs past the
    // highest. (The file's keys follow by themselves.)
    void moveKeysPastHighest();

private:
    friend class Statement;
    friend struct ServerStatement;
    Connection() = default;
    void closeServer();
    void openDriver(bool readOnly, bool immutable = false);
    void closeDriver();
    void setUpJournal();
    QString m_path;
    QString m_qtName;
    sqlite3* m_db = nullptr;
    pg_conn* m_pg = nullptr;
    qint64 m_serverChanges = 0;
    // A transaction is open on the server; kept here as well, because a
    // connection that has dropped can no longer say so.
    bool m_serverTransaction = false;
    // The link broke; it is made again before the next statement.
    bool m_serverLost = false;
    // What the server session was last told the changes come from, and which
    // session (by its process) was told; tentative while its transaction is open.
    QString m_serverOrigin;
    int m_serverOriginSession = 0;
    bool m_serverOriginTentative = false;
    // What a server session is told once connected (its dates, its role's
    // path), told again when the link is made again.
    QByteArray m_serverSession;
    StaffRole m_staffRole = StaffRole::Owner;
    bool m_readOnly = false;
    bool m_lacksRoom = false;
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
    // Null on a server: read through column() there.
    sqlite3_stmt* raw() const { return m_stmt; }

private:
    friend struct ServerStatement;
    const Connection& m_conn;
    sqlite3_stmt* m_stmt = nullptr;
    // On a server the statement runs at its first step, with its values.
    QString m_serverSql;
    int m_serverParameters = 0;
    QVector<QVariant> m_params;
    pg_result* m_result = nullptr;
    int m_row = -1;
};

// "The database ... is in use by another program ...", for a file another
// program holds locked longer than the wait.
QString databaseInUseMessage(const QString& path);

// "The database server cannot be reached: <reason>"
QString serverUnreachableMessage(const QString& reason);
// A connection text with any password taken out, fit to store or show.
QString withoutPassword(const QString& uri);
// True when the connection text carries a password, as libpq reads it (in
// the URI's user part, or as password=).
bool namesPassword(const QString& uri);

// What connecting to a server may ask of the person at the program.
struct ServerLogin {
    // Asked for the password when the server wants one that neither the
    // connection text nor libpq's own means gave; `who` names the user and
    // the database. The empty answer gives none. Unset: nobody is asked.
    std::function<QByteArray(const QString& who)> askPassword;
    // Told, once a process, that a server is reached over the network
    // without encryption; `where` names it. Unset: one line on standard error.
    std::function<void(const QString& where)> plainLink;
};
void setServerLogin(ServerLogin login);
// The warning a link without encryption gets.
QString plainLinkWarning(const QString& where);
// True when the text names a PostgreSQL server rather than a file.
bool namesServer(const QString& text);

// The plain causes of a failed write: no room left on the disk, and a
// database that can only be read.
QString diskFullMessage();
QString readOnlyMessage();
// A register that cannot even be read for want of room on its disk.
QString diskFullReadMessage(const QString& path);

// Quotes an identifier for SQL text: [Last Name] or Last Name -> "Last Name".
QString quoteIdentifier(QString name);
// Removes surrounding square brackets or double quotes from a name.
QString unbracket(QString name);

} // namespace corvane

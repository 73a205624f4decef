#pragma once

// The PostgreSQL side of Connection and Statement, through libpq. Only
// connection.cpp and serverstatement.cpp use it.

#include "connection.h"

namespace corvane {

struct ServerStatement {
    static void prepare(Statement& st, const QString& sql);
    static void bind(Statement& st, const QVector<QVariant>& params);
    static bool step(Statement& st);
    static void finish(Statement& st) noexcept;
    static int columnCount(const Statement& st);
    static QString columnName(const Statement& st, int i);
    static QString columnDeclType(const Statement& st, int i);
    static QVariant column(const Statement& st, int i);
    // Runs the statement with its values once, at its first use.
    static void run(const Statement& st);
    // Names what the next writes come from (history::Origin) to the server,
    // when it differs from what this session was last told. The one place
    // the server engine says so.
    static void sendOrigin(Connection& conn);

    static int exec(Connection& conn, const QString& sql, const QVector<QVariant>& params);
    static void script(Connection& conn, const QString& sql);
    static void beginWriting(Connection& conn, const QStringList& tables);
    static void rollback(Connection& conn) noexcept;
    static bool inTransaction(const Connection& conn);
    static qint64 lastInsertRowId(const Connection& conn);
    static QString displayName(const Connection& conn);
    static QString serverName(const Connection& conn);
    static QString engineName(const Connection& conn);
    static QVector<qint64> changeStamp(Connection& conn);
    static QStringList primaryKey(Connection& conn, const QString& table);
    static QVariant viewDefinition(Connection& conn, const QString& name);
    static bool hasTable(Connection& conn, const QString& name);
    static void moveKeysPastHighest(Connection& conn);
};

} // namespace corvane

#include "servercheck.h"

#include "connection.h"
#include "registertransfer.h"
#include "serverschema.h"

#include <algorithm>

namespace corvane {

namespace {

safekeeping::Verdict damaged(const QString& problem)
{
    return {false, problem};
}

// The first problem found, or the empty text.
QString firstProblem(Connection& conn, int version)
{
    // What the register's version consists of, as this program makes it.
    const ServerSchemaObjects schema =
        serverSchemaObjects(std::min(version, currentServerSchemaVersion()));
    for (const QString& table : schema.tables)
        if (!conn.hasTable(table))
            return QStringLiteral("the table %1 is missing").arg(table);
    // Every table reads from start to end (a count reads every row).
    for (const QString& table : schema.tables)
        conn.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(table));
    if (const qint64 n =
            conn.scalar(QStringLiteral("SELECT count(*) FROM \"Corvane Changes\"")).toLongLong();
        n != 1)
        return QStringLiteral("the table Corvane Changes holds %1 rows instead of one").arg(n);

    // A trigger gone or switched off loses the history, leaves the other
    // desks' lists behind or a window's save undone, without a word.
    for (const auto& [name, table] : schema.triggers) {
        const QVariant enabled =
            conn.scalar(QStringLiteral("SELECT tgenabled FROM pg_trigger WHERE tgrelid = "
                                       "to_regclass(?) AND tgname = ?"),
                        {quoteIdentifier(table), name});
        if (!enabled.isValid())
            return QStringLiteral("the trigger %1 is missing").arg(name);
        if (enabled.toString() == QLatin1String("D"))
            return QStringLiteral("the trigger %1 is switched off").arg(name);
    }

    // A counter behind the highest key (rows written with their own IDs, and
    // the counter never moved) makes the next new row fail.
    Statement keys(conn, QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN "
                                        "pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON "
                                        "n.oid = c.relnamespace WHERE n.nspname = "
                                        "current_schema() AND a.attidentity <> '' "
                                        "ORDER BY c.relname"));
    QList<QPair<QString, QString>> identities;
    while (keys.step())
        identities << qMakePair(keys.column(0).toString(), keys.column(1).toString());
    for (const auto& [table, column] : identities) {
        const qint64 highest =
            conn.scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                            .arg(quoteIdentifier(column), quoteIdentifier(table)))
                .toLongLong();
        const qint64 given = serverKeyCounter(conn, table, column);
        if (given < highest)
            return QStringLiteral("the next new row of %1 would be given the ID %2, which a row "
                                  "already has (the highest is %3)")
                .arg(table)
                .arg(given + 1)
                .arg(highest);
    }
    return QString();
}

} // namespace

ServerVerdict checkServerRegister(Connection& conn)
{
    ServerVerdict result;
    result.current = currentServerSchemaVersion();
    if (!conn.hasTable(QStringLiteral("Students")) && !conn.hasTable(QStringLiteral("History")) &&
        !conn.hasTable(QStringLiteral("Corvane Changes"))) {
        result.verdict = damaged(QStringLiteral("not a Corvane register: the database holds no "
                                                "register"));
        return result;
    }
    result.version = serverSchemaVersion(conn);
    // One snapshot: the counts and the counters agree with each other even
    // while desks save.
    conn.beginSnapshot();
    try {
        const QString problem = firstProblem(conn, result.version);
        conn.rollback();
        result.verdict =
            problem.isEmpty() ? safekeeping::Verdict{true, QString()} : damaged(problem);
    } catch (...) {
        conn.rollback();
        throw;
    }
    return result;
}

} // namespace corvane

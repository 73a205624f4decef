#include "serverschema.h"

#include "apperror.h"
#include "connection.h"
#include "schematext.h"
#include "serverroles.h"

#include <QFile>
#include <QRegularExpression>

namespace corvane {

namespace {

// The version is a one-row table beside the register rather than a comment
// on the database: a desk's role may write its own tables but need not own
// the database, the mark changes in the same transaction as the upgrade, and
// a dump of the register carries it along.
const QString kVersionTable = QStringLiteral("Corvane Schema");

// What each version added, by the schema's section that makes it.
struct Step {
    int version;
    const char* section;
};
constexpr Step kSteps[] = {
    {2, "History"},  {3, "Roll call"}, {4, "Attendance notes"},
    {5, "Accounts"}, {6, "Mail"},      {7, "Mail recipients"},
    {8, "Leavers"},  {9, "Roles"},     {10, "School years"},
};

} // namespace

int currentServerSchemaVersion()
{
    return std::end(kSteps)[-1].version;
}

QString serverSchemaSql()
{
    loadSchemaResource();
    QFile f(QStringLiteral(":/corvane/schema-postgresql.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The database schema is missing from the program."));
    return QString::fromUtf8(f.readAll());
}

QString serverSchemaSection(const QString& name)
{
    return sectionOf(serverSchemaSql(), name);
}

ServerSchemaObjects serverSchemaObjects(int version)
{
    // The whole schema, less what the versions after this one added.
    QString text = serverSchemaSql();
    for (const Step& step : kSteps)
        if (step.version > version)
            text.remove(serverSchemaSection(QString::fromLatin1(step.section)));
    ServerSchemaObjects made;
    static const QRegularExpression table(
        QStringLiteral(R"re(CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?"([^"]+)")re"));
    for (auto it = table.globalMatch(text); it.hasNext();)
        made.tables << it.next().captured(1);
    static const QRegularExpression trigger(
        QStringLiteral(
            R"re(CREATE\s+(?:OR\s+REPLACE\s+)?TRIGGER\s+"([^"]+)".*?\sON\s+"([^"]+)")re"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = trigger.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        made.triggers << qMakePair(m.captured(1), m.captured(2));
    }
    return made;
}

int serverSchemaVersion(Connection& conn)
{
    if (!conn.hasTable(kVersionTable))
        return 1;
    return conn
        .scalar(QStringLiteral("SELECT max(\"Version\") FROM ") + quoteIdentifier(kVersionTable))
        .toInt();
}

void markServerSchema(Connection& conn)
{
    const QString table = quoteIdentifier(kVersionTable);
    conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
              QStringLiteral(" (\"Version\" integer NOT NULL)"));
    conn.exec(QStringLiteral("DELETE FROM ") + table);
    conn.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (\"Version\") VALUES (?)"),
              {currentServerSchemaVersion()});
}

void upgradeServerSchema(Connection& conn)
{
    if (serverSchemaVersion(conn) >= currentServerSchemaVersion())
        return;
    conn.begin();
    try {
        conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kServerSchemaLock});
        // Another desk may have upgraded it while this one waited.
        const int from = serverSchemaVersion(conn);
        // The staff roles' views stand on the tables and views a step may
        // change; they are made again once it is done.
        if (serverroles::areSetUp(conn))
            serverroles::dropViews(conn);
        for (const Step& step : kSteps)
            if (step.version > from)
                conn.execScript(serverSchemaSection(QString::fromLatin1(step.section)));
        if (from < currentServerSchemaVersion())
            markServerSchema(conn);
        conn.commit();
    } catch (const AppError& e) {
        conn.rollback();
        // A desk whose role may not change the structure uses the register as
        // it is; a desk that may will bring it up to date.
        if (e.kind() == AppError::Kind::ReadOnly || e.kind() == AppError::Kind::NotAllowed)
            return;
        throw AppError(QStringLiteral("The register %1 was set up by an older Corvane and could "
                                      "not be brought up to date, so it is left as it was: %2")
                           .arg(conn.displayName(), e.description()),
                       e.kind());
    }
    // New tables and columns reach the staff roles as the owner decided.
    serverroles::refreshAfterUpgrade(conn);
}

} // namespace corvane

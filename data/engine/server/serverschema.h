#pragma once

// The register's schema on a PostgreSQL server: made in an empty database,
// and brought up to date in one that an older Corvane set up.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace corvane {

class Connection;

// The advisory lock that desks setting up or upgrading one database take, so
// that two starting at once do the work once.
constexpr int kServerSchemaLock = 4242001;

// The whole schema, for an empty database.
QString serverSchemaSql();
// One "-- BEGIN <name>" ... "-- END <name>" part of it.
QString serverSchemaSection(const QString& name);

// What the schema of a version makes: its tables, and its triggers, each
// with the table or saved query it is on.
struct ServerSchemaObjects {
    QStringList tables;
    QList<QPair<QString, QString>> triggers; // (trigger, table)
};
ServerSchemaObjects serverSchemaObjects(int version);

// The version of the schema the database holds: 1 for one made before the
// version was kept.
int serverSchemaVersion(Connection& conn);
// The version this program makes and upgrades to.
int currentServerSchemaVersion();
// Records that the database holds the current version. The caller holds the
// transaction that made it so.
void markServerSchema(Connection& conn);
// Brings an older register up to the current version in one transaction;
// when a step fails, the database stays as it was and AppError says why.
// Does nothing on a current one.
void upgradeServerSchema(Connection& conn);

} // namespace corvane

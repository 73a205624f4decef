/*
 * Reads the schema text from the program's resources, cuts named sections out of it, and writes it
 * into a new SQLite file. schemaSql registers the resource before every read and is the source for
 * the other three functions. A file is created only where none exists, and is removed again when
 * the schema cannot be written into it.
 */
#include "fileschema.h"

#include "apperror.h"
#include "schematext.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace corvane {

QString schemaSql()
{
    loadSchemaResource();
    QFile f(QStringLiteral(":/corvane/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The database schema is missing from the program."));
    return QString::fromUtf8(f.readAll());
}

QString schemaSection(const QString& name)
{
    return sectionOf(schemaSql(), name);
}

QString studentsExtendedSql()
{
    return schemaSection(QStringLiteral("Students Extended"));
}

void createDatabaseFile(const QString& path)
{
    if (QFileInfo::exists(path))
        throw AppError(QStringLiteral("The file '%1' already exists.").arg(path));
    sqlite3* db = nullptr;
    // SQLite can hand back a handle even when opening fails, so its message is read from that
    // handle before it is closed.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw AppError(
            QStringLiteral("The database '%1' cannot be created: %2").arg(path, message));
    }
    char* err = nullptr;
    const QByteArray script = schemaSql().toUtf8();
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &err);
    QString message = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    // The half-made file is removed so that a second attempt does not stop at "already exists".
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw AppError(QStringLiteral("The database schema could not be written: %1").arg(message));
    }
}

} // namespace corvane

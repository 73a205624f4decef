/*
 * Every function here follows the choice that serverInUse makes: a server when CORVANE_DATABASE
 * holds anything but blanks, otherwise the local file at env::databasePath.
 */
#include "registerinuse.h"

#include "commandoutput.h"
#include "environment.h"
#include "history.h"
#include "registerbackup.h"
#include "safekeeping.h"

#include <QFileInfo>

namespace corvane {

QString serverInUse()
{
    return qEnvironmentVariable("CORVANE_DATABASE").trimmed();
}

QString registerInUseMissing()
{
    if (!serverInUse().isEmpty())
        return QString();
    // While a server is in use, a missing local file does not matter.
    const QString path = env::databasePath();
    if (QFileInfo(path).isFile())
        return QString();
    return QStringLiteral("there is no database at %1; start Corvane once to create it")
        .arg(shownPath(path));
}

std::shared_ptr<Connection> openRegisterInUse()
{
    if (const QString server = serverInUse(); !server.isEmpty())
        return Connection::openServer(server);
    // Only the local file is told here which program makes the changes; a server connection is
    // returned as it was opened.
    auto conn = Connection::open(env::databasePath());
    history::identifyProgram(*conn);
    return conn;
}

QString backUpBeforeChange(Connection& conn, Progress& progress)
{
    if (conn.isServer())
        return backUpServerRegister(conn, env::dataFolder()).path;
    return safekeeping::makeBackup(conn.path(), safekeeping::BackupKind::BeforeImport,
                                   QDateTime::currentDateTime(), progress)
        .path;
}

} // namespace corvane

#include "serverstatement.h"

#include "apperror.h"
#include "changeorigin.h"
#include "schematext.h"
#include "serverdialect.h"
#include "serverroles.h"
#include "serverschema.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>
#include <libpq-fe.h>
#include <sys/socket.h>
#include <vector>

namespace corvane {

namespace {

// The type numbers of the server's built-in types (pg_type.oid).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700, kDate = 1082;

QString firstLine(QString text)
{
    text = text.trimmed();
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return (end < 0 ? text : text.left(end)).trimmed();
}

[[noreturn]] void throwUnreachable(PGconn* pg)
{
    throw AppError(serverUnreachableMessage(firstLine(QString::fromUtf8(PQerrorMessage(pg)))));
}

// A lost link has no state of its own, or one of the classes for a link
// that failed (08) or a server shutting down (57P).
bool linkLost(PGconn* pg, PGresult* result)
{
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    return PQstatus(pg) == CONNECTION_BAD || state.isEmpty() ||
           state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
}

[[noreturn]] void throwResultError(PGconn* pg, PGresult* result)
{
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    if (linkLost(pg, result)) {
        const QString reason = firstLine(
            QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(pg)));
        PQclear(result);
        throw AppError(serverUnreachableMessage(reason));
    }
    const QString constraint =
        QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME));
    QString message = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    if (message.isEmpty())
        message = firstLine(QString::fromUtf8(PQerrorMessage(pg)));
    PQclear(result);
    AppError::Kind kind = AppError::Kind::General;
    if (state == QLatin1String("23505") && constraint == QLatin1String("Students Student ID"))
        kind = AppError::Kind::DuplicateStudentId;
    else if (state == QLatin1String("53100")) {
        kind = AppError::Kind::DiskFull;
        message = diskFullMessage();
    } else if (state == QLatin1String("25006")) {
        kind = AppError::Kind::ReadOnly;
        message = readOnlyMessage();
    } else if (state == QLatin1String("42501")) {
        // The login's role does not allow it (serverroles.h).
        kind = AppError::Kind::NotAllowed;
        message = QStringLiteral("The server refused this: your login may not do it on this "
                                 "register (%1). The register's owner gives each member of "
                                 "staff a role in Tools ▸ Staff Access…")
                      .arg(message);
    } else if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
               state == QLatin1String("40001")) {
        kind = AppError::Kind::DatabaseInUse;
        message = QStringLiteral("The database is in use by another desk, which holds it "
                                 "locked (%1).")
                      .arg(message);
    }
    throw AppError(message, kind);
}

// Makes sure the link to the server is up before a statement. A link that
// dropped is made again, unless a transaction was open on it: its work is
// gone, and the caller must hear so rather than commit nothing.
void reachServer(PGconn* pg, bool inTransaction, bool& lost, const QByteArray& session)
{
    if (PQstatus(pg) == CONNECTION_OK && !lost)
        return;
    if (inTransaction)
        throw AppError(serverUnreachableMessage(
            QStringLiteral("the link broke during a change, which was not saved")));
    PQreset(pg);
    if (PQstatus(pg) != CONNECTION_OK)
        throwUnreachable(pg);
    // A new session: it is told again what the first one was.
    if (!session.isEmpty()) {
        PGresult* told = PQexec(pg, session.constData());
        const bool ok = PQresultStatus(told) == PGRES_COMMAND_OK;
        PQclear(told);
        if (!ok)
            throwUnreachable(pg);
    }
    lost = false;
}

QString parameterText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

} // namespace

// Runs one statement with its values; the result holds every row.
static PGresult* runOnServer(PGconn* pg, bool& transaction, bool& lost, qint64& changes,
                             const QByteArray& session, const QString& sql,
                             const QVector<QVariant>& params)
{
    reachServer(pg, transaction, lost, session);
    const QByteArray text = sql.toUtf8();
    std::vector<QByteArray> values(size_t(params.size()));
    std::vector<const char*> pointers(size_t(params.size()), nullptr);
    std::vector<int> lengths(size_t(params.size()), 0);
    std::vector<int> formats(size_t(params.size()), 0);
    std::vector<Oid> types(size_t(params.size()), 0);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // Only an invalid QVariant is NULL: an empty QString is the empty text.
        if (!v.isValid())
            continue;
        if (v.typeId() == QMetaType::QByteArray) {
            values[size_t(i)] = v.toByteArray();
            formats[size_t(i)] = 1; // photos go as they are, byte for byte
            types[size_t(i)] = kBytea;
            lengths[size_t(i)] = int(values[size_t(i)].size());
        } else {
            values[size_t(i)] = parameterText(v).toUtf8();
        }
        pointers[size_t(i)] = values[size_t(i)].constData();
    }
    PGresult* result = PQexecParams(pg, text.constData(), int(params.size()), types.data(),
                                    pointers.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    if (PQstatus(pg) == CONNECTION_OK) {
        const PGTransactionStatusType t = PQtransactionStatus(pg);
        transaction = t == PQTRANS_INTRANS || t == PQTRANS_INERROR;
    }
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        lost = lost || linkLost(pg, result);
        throwResultError(pg, result);
    }
    // A SELECT's count is of the rows it read, not of rows changed.
    const QByteArray command(PQcmdStatus(result));
    if (command.startsWith("INSERT") || command.startsWith("UPDATE") ||
        command.startsWith("DELETE") || command.startsWith("MERGE"))
        changes += QByteArray(PQcmdTuples(result)).toLongLong();
    return result;
}

namespace {

// Whether a statement may change rows: the history's triggers then read its
// origin from the session.
bool writes(const QString& sql)
{
    static const QRegularExpression firstWord(
        QStringLiteral(R"(^(?:\s+|--[^\n]*\n|/\*.*?\*/)*(\w+))"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString word = firstWord.match(sql).captured(1).toUpper();
    return word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") ||
           word == QLatin1String("DELETE") || word == QLatin1String("WITH") ||
           word == QLatin1String("MERGE");
}

} // namespace

void ServerStatement::sendOrigin(Connection& conn)
{
    reachServer(conn.m_pg, conn.m_serverTransaction, conn.m_serverLost, conn.m_serverSession);
    // A setting made inside a transaction is undone with it, and one made on
    // a link since broken went with that session: either way it is sent again.
    const int session = PQbackendPID(conn.m_pg);
    if (conn.m_serverOriginTentative && !conn.m_serverTransaction)
        conn.m_serverOrigin.clear();
    const QString origin = history::Origin::current();
    if (origin == conn.m_serverOrigin && session == conn.m_serverOriginSession)
        return;
    PQclear(runOnServer(conn.m_pg, conn.m_serverTransaction, conn.m_serverLost,
                        conn.m_serverChanges, conn.m_serverSession,
                        QStringLiteral("SELECT set_config('corvane.origin', $1, false)"),
                        {origin}));
    conn.m_serverOrigin = origin;
    conn.m_serverOriginSession = session;
    conn.m_serverOriginTentative = conn.m_serverTransaction;
}

// ------------------------------------------------------------------ statements

void ServerStatement::prepare(Statement& st, const QString& sql)
{
    st.m_serverSql = toServerSql(sql, &st.m_serverParameters);
}

void ServerStatement::bind(Statement& st, const QVector<QVariant>& params)
{
    if (params.size() != st.m_serverParameters)
        throw AppError(QStringLiteral("The statement expects %1 values but was given %2.")
                           .arg(st.m_serverParameters)
                           .arg(params.size()));
    st.m_params = params;
}

void ServerStatement::run(const Statement& constSt)
{
    Statement& st = const_cast<Statement&>(constSt);
    if (st.m_result)
        return;
    Connection& conn = const_cast<Connection&>(st.m_conn);
    if (writes(st.m_serverSql))
        sendOrigin(conn);
    st.m_result =
        runOnServer(conn.m_pg, conn.m_serverTransaction, conn.m_serverLost, conn.m_serverChanges,
                    conn.m_serverSession, st.m_serverSql, st.m_params);
    st.m_row = -1;
}

bool ServerStatement::step(Statement& st)
{
    run(st);
    if (st.m_row + 1 >= PQntuples(st.m_result))
        return false;
    ++st.m_row;
    return true;
}

void ServerStatement::finish(Statement& st) noexcept
{
    PQclear(st.m_result);
    st.m_result = nullptr;
}

int ServerStatement::columnCount(const Statement& st)
{
    run(st);
    return PQnfields(st.m_result);
}

QString ServerStatement::columnName(const Statement& st, int i)
{
    run(st);
    return QString::fromUtf8(PQfname(st.m_result, i));
}

QString ServerStatement::columnDeclType(const Statement& st, int i)
{
    run(st);
    // Named as the file's schema declares the same columns.
    switch (PQftype(st.m_result, i)) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QStringLiteral("INTEGER");
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QStringLiteral("REAL");
    case kDate:
        return QStringLiteral("DATE");
    case kBytea:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

QVariant ServerStatement::column(const Statement& st, int i)
{
    PGresult* r = st.m_result;
    if (!r || st.m_row < 0 || PQgetisnull(r, st.m_row, i))
        return QVariant();
    const char* p = PQgetvalue(r, st.m_row, i);
    const int size = PQgetlength(r, st.m_row, i);
    switch (PQftype(r, i)) {
    case kBool:
        return QVariant(qint64(p[0] == 't' ? 1 : 0));
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(QByteArray(p, size).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QVariant(QByteArray(p, size).toDouble());
    case kBytea: {
        // The text form is "\x" and two hex digits a byte. A zero-length
        // value is not NULL: it stays an empty, non-null array.
        if (size <= 2)
            return QVariant(QByteArray("", 0));
        return QVariant(QByteArray::fromHex(QByteArray::fromRawData(p + 2, size - 2)));
    }
    default:
        return QVariant(QString::fromUtf8(p, size));
    }
}

// ---------------------------------------------------------------- connection

int ServerStatement::exec(Connection& conn, const QString& sql, const QVector<QVariant>& params)
{
    const qint64 before = conn.m_serverChanges;
    Statement st(conn, sql);
    st.bindAll(params);
    run(st);
    return int(conn.m_serverChanges - before);
}

void ServerStatement::script(Connection& conn, const QString& sql)
{
    sendOrigin(conn); // a script may write anywhere in it
    PGresult* result = PQexec(conn.m_pg, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (PQstatus(conn.m_pg) == CONNECTION_OK) {
        const PGTransactionStatusType t = PQtransactionStatus(conn.m_pg);
        conn.m_serverTransaction = t == PQTRANS_INTRANS || t == PQTRANS_INERROR;
    }
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        conn.m_serverLost = conn.m_serverLost || linkLost(conn.m_pg, result);
        throwResultError(conn.m_pg, result);
    }
    PQclear(result);
}

void ServerStatement::beginWriting(Connection& conn, const QStringList& tables)
{
    QStringList names;
    for (const QString& table : tables)
        names << quoteIdentifier(table);
    script(conn, QStringLiteral("BEGIN"));
    try {
        // Other desks' writes to these tables wait until this one commits,
        // and so does a second desk holding them the same way. Waiting is
        // bounded as the file's lock is: a desk that keeps them longer makes
        // the register "in use".
        if (!names.isEmpty())
            script(conn, QStringLiteral("SET LOCAL lock_timeout = '5s'; LOCK TABLE %1 IN SHARE "
                                        "ROW EXCLUSIVE MODE")
                             .arg(names.join(QStringLiteral(", "))));
    } catch (...) {
        rollback(conn);
        throw;
    }
}

void ServerStatement::rollback(Connection& conn) noexcept
{
    if (!conn.m_serverTransaction)
        return;
    conn.m_serverTransaction = false;
    // A dropped link took its transaction with it; nothing to undo there.
    if (PQstatus(conn.m_pg) == CONNECTION_OK && !conn.m_serverLost)
        PQclear(PQexec(conn.m_pg, "ROLLBACK"));
}

bool ServerStatement::inTransaction(const Connection& conn)
{
    return conn.m_serverTransaction;
}

qint64 ServerStatement::lastInsertRowId(const Connection& conn)
{
    return const_cast<Connection&>(conn)
        .scalar(QStringLiteral("SELECT \"corvane_last_id\"()"))
        .toLongLong();
}

QString ServerStatement::displayName(const Connection& conn)
{
    const QString host = QString::fromUtf8(PQhost(conn.m_pg));
    const QString database = QString::fromUtf8(PQdb(conn.m_pg));
    // A Unix socket's folder is this computer.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        return QStringLiteral("%1 on this computer's server").arg(database);
    return QStringLiteral("%1 on %2").arg(database, host);
}

QString ServerStatement::serverName(const Connection& conn)
{
    const QString host = QString::fromUtf8(PQhost(conn.m_pg));
    const QString database = QString::fromUtf8(PQdb(conn.m_pg));
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        return database;
    return database + QLatin1Char('@') + host;
}

QString ServerStatement::engineName(const Connection& conn)
{
    return QStringLiteral("PostgreSQL %1 (a server), through libpq %2")
        .arg(QString::fromUtf8(PQparameterStatus(conn.m_pg, "server_version")))
        .arg(PQlibVersion() / 10000);
}

QVector<qint64> ServerStatement::changeStamp(Connection& conn)
{
    return {conn.scalar(QStringLiteral("SELECT \"Counter\" FROM \"Corvane Changes\"")).toLongLong(),
            conn.m_serverChanges};
}

QStringList ServerStatement::primaryKey(Connection& conn, const QString& table)
{
    Statement st(conn, QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a "
                                      "ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                                      "WHERE i.indrelid = to_regclass(?) AND i.indisprimary "
                                      "ORDER BY a.attnum"));
    st.bindAll({quoteIdentifier(table)});
    QStringList keys;
    while (st.step())
        keys << st.column(0).toString();
    return keys;
}

QVariant ServerStatement::viewDefinition(Connection& conn, const QString& name)
{
    // The schema notes a view's reading order in its comment (the server's
    // own text of the view names expressions, not the columns).
    return conn.scalar(QStringLiteral("SELECT pg_get_viewdef(c.oid, true) || E'\\n' || "
                                      "COALESCE(obj_description(c.oid, 'pg_class'), '') "
                                      "FROM pg_class c "
                                      "WHERE c.oid = to_regclass(?) AND c.relkind = 'v'"),
                       {quoteIdentifier(name)});
}

bool ServerStatement::hasTable(Connection& conn, const QString& name)
{
    return conn
        .scalar(QStringLiteral("SELECT 1 FROM pg_class c WHERE c.oid = to_regclass(?) "
                               "AND c.relkind IN ('r', 'p')"),
                {quoteIdentifier(name)})
        .isValid();
}

void ServerStatement::moveKeysPastHighest(Connection& conn)
{
    // Every identity column of the register's tables.
    Statement st(conn, QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN "
                                      "pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON "
                                      "n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                                      "AND a.attidentity <> ''"));
    QList<QPair<QString, QString>> keys;
    while (st.step())
        keys << qMakePair(st.column(0).toString(), st.column(1).toString());
    for (const auto& [table, column] : keys)
        conn.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                 "COALESCE((SELECT max(%1) FROM %2), 0) + 1, false)")
                      .arg(quoteIdentifier(column), quoteIdentifier(table)),
                  {quoteIdentifier(table), column});
}

// ------------------------------------------------------------------- opening

QString serverUnreachableMessage(const QString& reason)
{
    return QStringLiteral("The database server cannot be reached: %1").arg(reason);
}

bool namesServer(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString withoutPassword(const QString& uri)
{
    if (namesServer(uri)) {
        QUrl url(uri);
        url.setPassword(QString());
        QUrlQuery query(url);
        query.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(query);
        return url.toString(QUrl::RemovePassword);
    }
    static const QRegularExpression password(
        QStringLiteral(R"(\s*\bpassword\s*=\s*('[^']*'|\S*))"));
    return QString(uri).remove(password).trimmed();
}

namespace {

// The tables and views the register consists of on the server.
const QStringList& registerTables()
{
    static const QStringList names = {QStringLiteral("Students"),
                                      QStringLiteral("Guardians"),
                                      QStringLiteral("Students and Guardians"),
                                      QStringLiteral("Student Attendance"),
                                      QStringLiteral("Financial"),
                                      QStringLiteral("Levels"),
                                      QStringLiteral("Corvane Changes")};
    return names;
}

QStringList relationsOf(Connection& conn)
{
    Statement st(conn, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n "
                                      "ON n.oid = c.relnamespace WHERE n.nspname = "
                                      "current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', "
                                      "'f') ORDER BY c.relname"));
    QStringList names;
    while (st.step())
        names << st.column(0).toString();
    return names;
}

// The database and server a connection text names, as displayName() says
// them once connected (a failed connection no longer tells).
QString describedAddress(const QString& uri)
{
    QString database, host, user;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    PQfreemem(error);
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (qstrcmp(o->keyword, "dbname") == 0 && o->val)
            database = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "host") == 0 && o->val)
            host = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "user") == 0 && o->val)
            user = QString::fromUtf8(o->val);
    }
    PQconninfoFree(options);
    // libpq's own default: the database named as the user is.
    if (database.isEmpty())
        database = user;
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        return QStringLiteral("%1 on this computer's server").arg(database);
    return QStringLiteral("%1 on %2").arg(database, host);
}

ServerLogin& login()
{
    static ServerLogin kept;
    return kept;
}

// Connects with the text's own password or libpq's means; when the server
// still wants one, with the one the person gives (kept no longer than the
// connecting takes: libpq keeps its own copy to connect again).
PGconn* logIn(const QString& uri, const std::function<QString()>& whereTo)
{
    const QByteArray text = uri.toUtf8();
    PGconn* pg = PQconnectdb(text.constData());
    if (!pg || PQstatus(pg) == CONNECTION_OK || !PQconnectionNeedsPassword(pg) ||
        !login().askPassword)
        return pg;
    const QString user = QString::fromUtf8(PQuser(pg));
    QByteArray password = login().askPassword(QStringLiteral("%1 at %2").arg(user, whereTo()));
    if (password.isEmpty())
        return pg;
    PQfinish(pg);
    // The text's own settings, and the password beside them.
    const char* const keys[] = {"dbname", "password", nullptr};
    const char* const values[] = {text.constData(), password.constData(), nullptr};
    pg = PQconnectdbParams(keys, values, 1);
    password.fill('\0');
    return pg;
}

// Over a Unix socket nothing crosses a network; over TCP, TLS or GSSAPI
// encryption keeps what crosses it private.
bool encrypted(PGconn* pg)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(PQsocket(pg), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return true; // nothing known, nothing to warn of
    return address.ss_family == AF_UNIX || PQsslInUse(pg) == 1 || PQgssEncInUse(pg) == 1;
}

void warnOfPlainLink(const QString& where)
{
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    if (login().plainLink) {
        login().plainLink(where);
        return;
    }
    std::fprintf(stderr, "%s\n", plainLinkWarning(where).toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

void setServerLogin(ServerLogin given)
{
    login() = std::move(given);
}

QString plainLinkWarning(const QString& where)
{
    return QStringLiteral("corvane: the link to %1 is not encrypted: the register and the password "
                          "cross the network readable on the way. Turn on TLS at the server "
                          "(ssl = on) and add sslmode=require to the address.")
        .arg(where);
}

bool namesPassword(const QString& uri)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    PQfreemem(error);
    bool found = false;
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            found = true;
    PQconninfoFree(options);
    return found;
}

void Connection::closeServer()
{
    PQfinish(m_pg);
    m_pg = nullptr;
}

std::shared_ptr<Connection> Connection::openServer(const QString& uri, ServerSetup setup)
{
    loadSchemaResource(); // the dialect reads the names from it
    std::shared_ptr<Connection> conn(new Connection());
    conn->m_path = withoutPassword(uri);
    conn->m_pg = logIn(uri, [&] { return describedAddress(uri); });
    if (!conn->m_pg)
        throw AppError(serverUnreachableMessage(QStringLiteral("out of memory")));
    if (PQstatus(conn->m_pg) != CONNECTION_OK) {
        if (PQconnectionNeedsPassword(conn->m_pg))
            throw AppError(serverUnreachableMessage(
                QStringLiteral("it asks for the password of %1, and none was given (Corvane "
                               "takes it from ~/.pgpass, PGPASSFILE or PGPASSWORD)")
                    .arg(QString::fromUtf8(PQuser(conn->m_pg)))));
        throwUnreachable(conn->m_pg);
    }
    if (!encrypted(conn->m_pg))
        warnOfPlainLink(ServerStatement::displayName(*conn));
    PQsetClientEncoding(conn->m_pg, "UTF8");
    // The server's notices (a shutdown under way) are not for standard error;
    // what matters arrives as an error of the statement.
    PQsetNoticeProcessor(
        conn->m_pg, [](void*, const char*) {}, nullptr);
    conn->m_serverSession = "SET DateStyle = ISO, YMD; SET client_min_messages = warning";
    conn->execScript(QString::fromUtf8(conn->m_serverSession));
    if (setup == ServerSetup::AsItIs)
        return conn;

    auto isRegister = [](const QStringList& names) {
        for (const QString& t : registerTables())
            if (!names.contains(t))
                return false;
        return true;
    };
    QStringList names = relationsOf(*conn);
    if (names.isEmpty()) {
        // Two desks starting on the same empty database at once: the second
        // waits for the first and then finds its register.
        conn->begin();
        try {
            conn->exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kServerSchemaLock});
            names = relationsOf(*conn);
            if (names.isEmpty()) {
                conn->execScript(serverSchemaSql());
                markServerSchema(*conn);
            }
            conn->commit();
        } catch (...) {
            conn->rollback();
            throw;
        }
        if (names.isEmpty())
            names = relationsOf(*conn);
    }
    if (!isRegister(names))
        throw AppError(
            QStringLiteral("The database %1 holds other tables (%2), not a Corvane register. "
                           "Corvane uses an empty database, which it sets up, or one it has set "
                           "up before.")
                .arg(conn->displayName(), names.mid(0, 5).join(QStringLiteral(", "))));
    upgradeServerSchema(*conn);
    // What this login may do, and (for a role that reads through views of
    // its own) where it reads.
    conn->m_staffRole = serverroles::roleOf(*conn);
    const QString path = serverroles::sessionPath(*conn, conn->m_staffRole);
    if (!path.isEmpty()) {
        conn->execScript(path);
        conn->m_serverSession += "; " + path.toUtf8();
    }
    return conn;
}

} // namespace corvane

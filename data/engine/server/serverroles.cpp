#include "serverroles.h"

#include "apperror.h"
#include "connection.h"
#include "serverschema.h"

#include <QCollator>
#include <algorithm>

namespace corvane::serverroles {

namespace {

enum class Grant { None, Read, Write };

// What Teacher and Accounts may do with each relation of the register; a
// relation not named here (a table a later version adds) is Office's alone
// until it is named. Office has every one.
struct Policy {
    const char* relation;
    Grant teacher;
    Grant accounts;
};
constexpr Policy kPolicies[] = {
    {"Students", Grant::Read, Grant::Read},
    {"Students Extended", Grant::Read, Grant::Read},
    {"Guardians", Grant::None, Grant::Read},
    {"Guardians Extended", Grant::None, Grant::Read},
    {"Students and Guardians", Grant::None, Grant::Read},
    {"Students and Guardians Extended", Grant::None, Grant::Read},
    {"Student Attendance", Grant::Write, Grant::None},
    {"Student Attendance Classes", Grant::Write, Grant::None},
    {"Student Attendance Notes", Grant::Write, Grant::None},
    {"Student Attendance Extended", Grant::Read, Grant::None},
    {"Financial", Grant::None, Grant::Write},
    {"Levels", Grant::Read, Grant::Read},
    {"Students Left", Grant::Read, Grant::Read},
    // The levels' order and the years, read by the roll call, the reports and
    // a student's history; the year step's record of its moves is Office's.
    {"Level Order", Grant::Read, Grant::Read},
    {"School Years", Grant::Read, Grant::Read},
    {"Student Years", Grant::Read, Grant::Read},
    {"Corvane Changes", Grant::Read, Grant::Read},
    {"Corvane Schema", Grant::Read, Grant::Read},
    {"Mail Outbox", Grant::None, Grant::Write},
    {"Mail Outbox Students", Grant::None, Grant::Write},
};

Grant grantOf(const QString& relation, StaffRole role)
{
    // Fees, invoices, payments and their kin.
    if (relation.startsWith(QLatin1String("Account ")))
        return role == StaffRole::Accounts ? Grant::Write : Grant::None;
    for (const Policy& p : kPolicies)
        if (relation == QLatin1String(p.relation))
            return role == StaffRole::Teacher ? p.teacher : p.accounts;
    return Grant::None;
}

// The columns a role reads as null where it may read the relation.
bool hidden(const QString& relation, const QString& column, StaffRole role)
{
    if (role == StaffRole::Teacher) {
        // Of a student, a teacher sees who it is, its class and its photo.
        if (relation != QLatin1String("Students") && relation != QLatin1String("Students Extended"))
            return false;
        static const QStringList shown = {
            QStringLiteral("ID"),          QStringLiteral("Last Name"),
            QStringLiteral("First Name"),  QStringLiteral("Student ID"),
            QStringLiteral("Level"),       QStringLiteral("Room"),
            QStringLiteral("Attachments"), QStringLiteral("File As"),
            QStringLiteral("Student Name")};
        return !shown.contains(column);
    }
    // Accounts works with money and contacts: nothing medical, no notes
    // (which may say anything), no identity numbers, no photos.
    static const QStringList kept = {QStringLiteral("Notes"),
                                     QStringLiteral("Physician Name"),
                                     QStringLiteral("Physician Phone Number"),
                                     QStringLiteral("Insurance Carrier"),
                                     QStringLiteral("Insurance Number"),
                                     QStringLiteral("Allergies"),
                                     QStringLiteral("Medications"),
                                     QStringLiteral("ID Number"),
                                     QStringLiteral("Special Circumstances"),
                                     QStringLiteral("Attachments")};
    return kept.contains(column);
}

const StaffRole kGroups[] = {StaffRole::Office, StaffRole::Teacher, StaffRole::Accounts};
// A login given more than one role keeps the widest.
const StaffRole kWidestFirst[] = {StaffRole::Office, StaffRole::Accounts, StaffRole::Teacher};

// An identifier for SQL text, as it is (no brackets taken off).
QString sqlName(QString name)
{
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString sqlText(QString text)
{
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString viewSchema(StaffRole role)
{
    return role == StaffRole::Teacher ? QStringLiteral("corvane_teacher")
                                      : QStringLiteral("corvane_accounts");
}

// The schema the register's tables live in (the change counter is never
// behind a role's view).
QString registerSchema(Connection& conn)
{
    return conn
        .scalar(QStringLiteral("SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                               "c.relnamespace WHERE c.oid = to_regclass('\"Corvane Changes\"')"))
        .toString();
}

bool groupExists(Connection& conn, const QString& name)
{
    return conn.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {name})
        .isValid();
}

struct Column {
    QString name;
    QString type;
};

QVector<Column> columnsOf(Connection& conn, const QString& schema, const QString& relation)
{
    Statement st(conn, QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) "
                                      "FROM pg_attribute a WHERE a.attrelid = to_regclass(?) "
                                      "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
    st.bindAll({sqlName(schema) + QLatin1Char('.') + sqlName(relation)});
    QVector<Column> columns;
    while (st.step())
        columns.push_back({st.column(0).toString(), st.column(1).toString()});
    return columns;
}

// The register's tables and views, by name.
QStringList relationsIn(Connection& conn, const QString& schema)
{
    Statement st(conn, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON "
                                      "n.oid = c.relnamespace WHERE n.nspname = ? AND c.relkind "
                                      "IN ('r', 'p', 'v', 'm') ORDER BY c.relname"));
    st.bindAll({schema});
    QStringList names;
    while (st.step())
        names << st.column(0).toString();
    return names;
}

// The triggers that keep the history and count changes write where no
// role but the owner may: they run as the owner, on the register's own
// schema whatever the session's path says.
void runTriggersAsOwner(Connection& conn, const QString& schema)
{
    conn.execScript(QStringLiteral(R"(DO $corvane$
DECLARE f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
             WHERE p.pronamespace = %1::regnamespace
               AND (p.proname LIKE 'corvane\_%\_history' OR p.proname = 'corvane_count_change')
    LOOP
        EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = %I, pg_temp', f, %2);
    END LOOP;
END $corvane$;)")
                        .arg(sqlText(sqlName(schema)), sqlText(schema)));
}

void grantRole(Connection& conn, const QString& schema, StaffRole role)
{
    const QString group = sqlName(groupName(conn, role));
    const QString own = sqlName(viewSchema(role));
    // A write to one of the role's views is refused as one the role may not
    // make, before the server would stop at a column that is only a null.
    conn.execScript(QStringLiteral(R"(CREATE SCHEMA %1; GRANT USAGE ON SCHEMA %1 TO %2;
CREATE FUNCTION %1.corvane_refuse() RETURNS trigger LANGUAGE plpgsql AS $corvane$
BEGIN
    RAISE insufficient_privilege USING MESSAGE = 'permission denied for view ' || TG_TABLE_NAME;
END $corvane$;)")
                        .arg(own, group));
    for (const QString& relation : relationsIn(conn, schema)) {
        const QString source = sqlName(schema) + QLatin1Char('.') + sqlName(relation);
        const Grant grant = grantOf(relation, role);
        if (grant == Grant::Write) {
            conn.execScript(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2")
                                .arg(source, group));
            continue;
        }
        QStringList select;
        bool masked = false;
        for (const Column& c : columnsOf(conn, schema, relation)) {
            if (grant == Grant::Read && !hidden(relation, c.name, role)) {
                select << sqlName(c.name);
                continue;
            }
            masked = true;
            select << QStringLiteral("NULL::%1 AS %2").arg(c.type, sqlName(c.name));
        }
        if (!masked) {
            conn.execScript(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(source, group));
            continue;
        }
        // The role's own view of the same name: the same columns, those it
        // may not see null, and no rows at all of what it may not read.
        const QString view = own + QLatin1Char('.') + sqlName(relation);
        // A view that hides rows is a barrier: nothing of the reader's own
        // query runs on the rows before its condition has taken them out.
        const bool none = grant == Grant::None;
        conn.execScript(QStringLiteral("CREATE VIEW %1%2 AS SELECT %3 FROM %4%5; "
                                       "GRANT SELECT ON %1 TO %6;")
                            .arg(view,
                                 none ? QStringLiteral(" WITH (security_barrier)") : QString(),
                                 select.join(QStringLiteral(", ")), source,
                                 none ? QStringLiteral(" WHERE false") : QString(), group));
        // A view's reading order is kept in its comment; the role's view
        // reads in the same order.
        const QString comment =
            conn.scalar(QStringLiteral("SELECT obj_description(to_regclass(?), 'pg_class')"),
                        {source})
                .toString();
        conn.execScript(QStringLiteral("CREATE TRIGGER corvane_refuse INSTEAD OF INSERT OR UPDATE "
                                       "OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                       "%2.corvane_refuse()")
                            .arg(view, own));
        if (!comment.isEmpty())
            conn.execScript(QStringLiteral("COMMENT ON VIEW %1 IS %2").arg(view, sqlText(comment)));
    }
}

QString ownerOnlyMessage()
{
    return QStringLiteral("Only the register's owner gives roles to members of staff.");
}

} // namespace

QString groupName(Connection& conn, StaffRole role)
{
    // Roles belong to the whole server, so each is named after its register;
    // a name is at most 63 bytes.
    QString database = conn.scalar(QStringLiteral("SELECT current_database()")).toString();
    while (database.toUtf8().size() > 54)
        database.chop(1);
    return database + QLatin1Char(' ') + staffRoleName(role).toLower();
}

StaffRole roleOf(Connection& conn)
{
    if (!conn.isServer())
        return StaffRole::Owner;
    const QVariant owner = conn.scalar(
        QStringLiteral("SELECT r.rolsuper OR pg_has_role(session_user, c.relowner, 'MEMBER') "
                       "FROM pg_roles r, pg_class c WHERE r.rolname = session_user "
                       "AND c.oid = to_regclass('\"Corvane Changes\"')"));
    if (owner.toBool())
        return StaffRole::Owner;
    for (StaffRole role : kWidestFirst) {
        const QString group = groupName(conn, role);
        if (groupExists(conn, group) &&
            conn.scalar(QStringLiteral("SELECT pg_has_role(session_user, ?, 'MEMBER')"), {group})
                .toBool())
            return role;
    }
    return StaffRole::Office;
}

QString sessionPath(Connection& conn, StaffRole role)
{
    if (role != StaffRole::Teacher && role != StaffRole::Accounts)
        return QString();
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"),
                     {viewSchema(role)})
             .isValid())
        return QString();
    return QStringLiteral("SET search_path = %1, %2")
        .arg(sqlName(viewSchema(role)), sqlName(registerSchema(conn)));
}

bool areSetUp(Connection& conn)
{
    return conn.isServer() && groupExists(conn, groupName(conn, StaffRole::Office));
}

void setUp(Connection& conn)
{
    if (roleOf(conn) != StaffRole::Owner)
        throw AppError(ownerOnlyMessage(), AppError::Kind::NotAllowed);
    const QString schema = registerSchema(conn);
    conn.begin();
    try {
        // One setting-up at a time, and none beside an upgrade.
        conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kServerSchemaLock});
        for (StaffRole role : kGroups) {
            const QString group = groupName(conn, role);
            if (!groupExists(conn, group))
                conn.execScript(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(sqlName(group)));
            conn.execScript(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2")
                                .arg(sqlName(schema), sqlName(group)));
            conn.execScript(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2; "
                                           "GRANT USAGE ON SCHEMA %3 TO %2;")
                                .arg(sqlName(conn.scalar(QStringLiteral("SELECT "
                                                                        "current_database()"))
                                                 .toString()),
                                     sqlName(group), sqlName(schema)));
        }
        dropViews(conn);
        runTriggersAsOwner(conn, schema);
        conn.execScript(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN "
                           "SCHEMA %1 TO %2; GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN "
                           "SCHEMA %1 TO %2;")
                .arg(sqlName(schema), sqlName(groupName(conn, StaffRole::Office))));
        grantRole(conn, schema, StaffRole::Teacher);
        grantRole(conn, schema, StaffRole::Accounts);
        conn.commit();
    } catch (const AppError& e) {
        conn.rollback();
        if (e.kind() == AppError::Kind::NotAllowed)
            throw AppError(
                QStringLiteral("The staff roles could not be set up: the server lets "
                               "only a login that may make roles do so (%1). Ask the "
                               "server's administrator to allow it: ALTER ROLE %2 "
                               "CREATEROLE.")
                    .arg(e.description(),
                         sqlName(conn.scalar(QStringLiteral("SELECT session_user")).toString())),
                AppError::Kind::NotAllowed);
        throw;
    }
}

void dropViews(Connection& conn)
{
    for (StaffRole role : {StaffRole::Teacher, StaffRole::Accounts})
        conn.execScript(
            QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(sqlName(viewSchema(role))));
}

void refreshAfterUpgrade(Connection& conn)
{
    if (areSetUp(conn) && roleOf(conn) == StaffRole::Owner)
        setUp(conn);
}

QVector<Member> members(Connection& conn)
{
    QStringList groups;
    for (StaffRole role : kWidestFirst)
        groups << groupName(conn, role);
    Statement st(
        conn,
        QStringLiteral(
            "SELECT r.rolname, (SELECT string_agg(g.rolname, E'\\n') FROM pg_auth_members m "
            "JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = r.oid AND g.rolname IN (?, ?, "
            "?)) FROM pg_roles r WHERE r.rolcanlogin AND NOT r.rolsuper AND r.rolname NOT LIKE "
            "'pg\\_%' AND NOT pg_has_role(r.oid, (SELECT c.relowner FROM pg_class c WHERE c.oid "
            "= to_regclass('\"Corvane Changes\"')), 'MEMBER')"));
    st.bindAll({groups[0], groups[1], groups[2]});
    QVector<Member> found;
    while (st.step()) {
        Member m;
        m.login = st.column(0).toString();
        // The widest of several, as the login's desk takes it.
        const QStringList held = st.column(1).toString().split(QLatin1Char('\n'));
        for (int i = 0; i < groups.size() && !m.role; ++i)
            if (held.contains(groups[i]))
                m.role = kWidestFirst[i];
        found << m;
    }
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(found.begin(), found.end(), [&](const Member& a, const Member& b) {
        return collator.compare(a.login, b.login) < 0;
    });
    return found;
}

void assign(Connection& conn, const QString& login, std::optional<StaffRole> role)
{
    if (roleOf(conn) != StaffRole::Owner)
        throw AppError(ownerOnlyMessage(), AppError::Kind::NotAllowed);
    if (role == StaffRole::Owner)
        throw AppError(QStringLiteral("A register has one owner; its role is not given."));
    if (!areSetUp(conn))
        setUp(conn);
    bool known = false;
    for (const Member& m : members(conn))
        known = known || m.login == login;
    if (!known)
        throw AppError(
            QStringLiteral("There is no member of staff \"%1\" on this server.").arg(login));
    conn.begin();
    try {
        for (StaffRole group : kGroups)
            if (group != role)
                conn.execScript(QStringLiteral("REVOKE %1 FROM %2")
                                    .arg(sqlName(groupName(conn, group)), sqlName(login)));
        if (role)
            conn.execScript(QStringLiteral("GRANT %1 TO %2")
                                .arg(sqlName(groupName(conn, *role)), sqlName(login)));
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
}

} // namespace corvane::serverroles

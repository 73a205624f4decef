/*
 * Gives tests a throw-away register: the default constructor makes a database file from the schema
 * in a temporary folder and opens it, the other opens a server database, and either way the
 * connection becomes the shared DbConnection until the object is destroyed. insert, addStudent and
 * addGuardian all go through insertRow, which builds a parameterised INSERT from a column map;
 * scalar and count read back through the same connection.
 */
#include "testdb.h"

#include "connection.h"

#include <QStringList>

namespace corvane::test {

TestDb::TestDb()
{
    createDatabaseFile(path());
    m_conn = Connection::open(path());
    // Code under test reaches the database through DbConnection, so installing it here points that
    // code at this register.
    DbConnection = m_conn;
}

TestDb::TestDb(const QString& uri)
{
    m_conn = Connection::openServer(uri);
    DbConnection = m_conn;
}

TestDb::~TestDb()
{
    // Cleared only while it is still this object's connection, so a TestDb made later that took
    // over the shared connection keeps it.
    if (DbConnection == m_conn)
        DbConnection.reset();
}

QString TestDb::path() const
{
    return m_dir.path() + QStringLiteral("/Database.mdb");
}

qint64 insertRow(Connection& conn, const QString& table, const QVariantMap& columns)
{
    QStringList names, marks;
    QVector<QVariant> values;
    // The names, the ? marks and the values are built in the same loop, so they line up in the
    // map's key order.
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << quoteIdentifier(it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(table), names.join(','), marks.join(',')),
              values);
    // Asked right after the insert on the same connection, so it is this row's key.
    return conn.lastInsertRowId();
}

qint64 TestDb::insert(const QString& table, const QVariantMap& columns)
{
    return insertRow(*m_conn, table, columns);
}

qint64 TestDb::addStudent(const QVariantMap& columns)
{
    return insert("Students", columns);
}
qint64 TestDb::addGuardian(const QVariantMap& columns)
{
    return insert("Guardians", columns);
}

QVariant TestDb::scalar(const QString& sql, const QVector<QVariant>& params) const
{
    return m_conn->scalar(sql, params);
}

int TestDb::count(const QString& table, const QString& where) const
{
    // An empty `where` counts the whole table; otherwise it is appended after WHERE as it stands.
    return m_conn
        ->scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(table) +
                 (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

} // namespace corvane::test

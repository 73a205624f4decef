#pragma once

#include "moddatabase.h"

#include <QTemporaryDir>

namespace corvane::test {

// A fresh database made from the schema in a temporary folder, opened and
// installed as the shared connection for the test's lifetime.
class TestDb {
public:
    TestDb();
    // The same on a server: `uri` names an empty database there, which
    // opening gives the register's schema.
    explicit TestDb(const QString& uri);
    ~TestDb();
    QString path() const;
    QString folder() const { return m_dir.path(); }
    ConnectionPtr conn() const { return m_conn; }

    // Inserts a student with the given columns (name -> value); returns its ID.
    qint64 addStudent(const QVariantMap& columns);
    qint64 addGuardian(const QVariantMap& columns);
    qint64 insert(const QString& table, const QVariantMap& columns);
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {}) const;
    int count(const QString& table, const QString& where = QString()) const;

private:
    QTemporaryDir m_dir;
    ConnectionPtr m_conn;
};

// Inserts a row of the given columns (name -> value) into `table` through
// `conn`; returns its key. For registers a test makes where it needs them.
qint64 insertRow(Connection& conn, const QString& table, const QVariantMap& columns);

} // namespace corvane::test

#pragma once

// The small helpers every part of the accounts writes and reads with: an
// amount bound in the engine's form, an amount read back in cents, and a
// transaction that holds the accounts for a write while it runs.

#include "connection.h"
#include "money.h"

#include <QDate>
#include <QStringList>
#include <QVector>

namespace corvane::accounts {

// An amount as a bound value for this engine.
QVariant stored(const Connection& conn, Money m);
// An amount column's value read through centsSql, as Money (null: zero).
Money readMoney(const QVariant& v);
// A date read from either engine ("2026-01-31").
QDate readDate(const QVariant& v);
QVariant storedDate(const QDate& d);

// A write transaction over the accounts: the file held whole; on a server
// an ordinary transaction, whose writers serialise on the rows they lock
// (lockRow). Rolled back unless committed.
class Writing {
public:
    explicit Writing(Connection& conn);
    ~Writing();
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
    void commit();

private:
    Connection& m_conn;
    bool m_done = false;
};

// Keys for `n` new rows of one of the accounts' tables, given now so that
// rows can be written many at a time and name each other: past every key
// the table has given. On the file, inside a Writing (which holds it whole).
QVector<qint64> reserveKeys(Connection& conn, const QString& table, int n);

// Writes rows into one table many to a statement: one round trip to a
// server for hundreds of rows, one statement for SQLite to prepare. The
// last rows are written by flush(), which must be called (a failure is
// thrown there, not lost in a destructor).
class RowWriter {
public:
    RowWriter(Connection& conn, const QString& table, const QStringList& columns);
    void add(const QVector<QVariant>& row);
    void flush();

private:
    Connection& m_conn;
    QString m_head;
    QString m_one;
    int m_perStatement = 1;
    int m_held = 0;
    QVector<QVariant> m_values;
};

// On a server, locks `table`'s row with this ID until the transaction ends,
// so that a second desk doing the same waits for it (a file is held whole
// already). `table` is one of the accounts' own names, never input.
void lockRow(Connection& conn, const QString& table, qint64 id);

} // namespace corvane::accounts

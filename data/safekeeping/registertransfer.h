#pragma once

// Moving a whole register between engines: a file to a server, a server to a
// file. Every row keeps its ID, the history of changes goes along as it
// stands, and the copy itself adds no entry to it; the copy is one
// transaction on the target, and the counts and a checksum of every table
// are compared before it is committed.

#include "connection.h"

#include <QList>
#include <QString>

namespace corvane {

struct TableTally {
    QString table;
    qint64 rows = 0;
    QString checksum; // of every value of every row, in key order
    bool operator==(const TableTally&) const = default;
};

// The register's tables of records, in the order they are copied and listed.
const QStringList& registerTableNames();
// The tables kept beside the records, copied after them when the register
// has them: the roll call's classes and notes, the accounts, and the history
// of changes.
const QStringList& companionTableNames();
// The tables of both lists that this register holds.
QStringList tablesOf(Connection& conn);

// Counts and checksums of the tables of a register (all of tablesOf when
// none are named). The history's old and new values are summed in the
// server's text form, so the same history reads alike on both engines.
QList<TableTally> tallyRegister(Connection& conn, const QStringList& tables = {});

// A value of the history as the server keeps it: a number as its shortest
// text, a picture's bytes as \x and hex, text as it is.
QVariant historyText(const QVariant& value);

// The last key the server's counter for table.key has handed out (0 when
// none has been): the next new row gets one past it.
qint64 serverKeyCounter(Connection& conn, const QString& table, const QString& key);

// Copies every row of `from` into `to`, whose tables must all be empty (else
// AppError, and nothing is written). `from` is read as it stood when the
// copy began, whatever is committed there meanwhile. The history's triggers
// are quiet on the target while the copy is written (the rows moved in are
// no change to the register), and its entries are copied as they are, in
// the target engine's form. A new row on the target gets an ID past every
// one the source has given, as it would there. Returns the tallies of the
// source and of the target as it is about to commit; when they differ
// nothing is kept and AppError says which.
struct TransferReport {
    QList<TableTally> source;
    QList<TableTally> target;
};
TransferReport copyRegister(Connection& from, Connection& to);

} // namespace corvane

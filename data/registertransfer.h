#pragma once

// Moving a whole register between engines: a file to a server, a server to a
// file. Every row keeps its ID; the copy is one transaction on the target,
// and the counts and a checksum of every table are compared before it is
// committed.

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

// The register's tables, in the order they are copied and listed.
const QStringList& registerTableNames();

// Counts and checksums of every table of a register.
QList<TableTally> tallyRegister(Connection& conn);

// Copies every row of `from` into `to`, whose tables must all be empty (else
// AppError, and nothing is written). `from` is read as it stood when the
// copy began, whatever is committed there meanwhile. Keys on the target are moved past the
// highest ID. Returns the tallies of the source and of the target as it is
// about to commit; when they differ nothing is kept and AppError says which.
struct TransferReport {
    QList<TableTally> source;
    QList<TableTally> target;
};
TransferReport copyRegister(Connection& from, Connection& to);

} // namespace corvane

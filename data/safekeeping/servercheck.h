#pragma once

// A look at a register on a PostgreSQL server, for --check: what can go wrong
// there is not a damaged page (the server keeps its own files sound) but a
// register that is not whole or not in order.

#include "safekeeping.h"

namespace corvane {

class Connection;

struct ServerVerdict {
    safekeeping::Verdict verdict;
    // The version of the register's schema, and this program's.
    int version = 0;
    int current = 0;
};

// Checks, reading only: the tables the schema of the register's version
// makes are all there and every one of them reads; its triggers (those that
// keep the history, tell other desks of a change, carry a window's writes
// through a saved query) are in place and on; every key counter
// is past the highest key in use (else the next new row would be refused);
// the change counter has its one row. Throws AppError when the server cannot
// be reached or a table cannot be read (no permission): that is no damage.
ServerVerdict checkServerRegister(Connection& conn);

} // namespace corvane

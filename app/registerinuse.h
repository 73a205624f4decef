#pragma once

// The register that the commands and the window work on: the server that
// CORVANE_DATABASE names (a command line puts the stored server there, see
// runCommandLine), else the local file in the data folder.

#include "connection.h"
#include "progress.h"

#include <QString>

namespace corvane {

// The server's connection text, or the empty text for the local file.
QString serverInUse();

// Why the register in use cannot be opened before anything is read: the
// local file is missing ("there is no database at ..."); empty otherwise.
QString registerInUseMissing();

// Opens the register in use for a change, naming this program's changes in
// its history. Throws AppError.
std::shared_ptr<Connection> openRegisterInUse();

// A verified copy of the register, made before a change that a restore
// would undo (an import): the file's own backup, or for a register on a
// server a local file of it in the data folder's Backups. Never a copy of
// the local file while a server is in use. Returns where it was written.
QString backUpBeforeChange(Connection& conn, Progress& progress = noProgress());

} // namespace corvane

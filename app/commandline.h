#pragma once

#include <QStringList>

namespace corvane {

// The program's one command line. Without arguments the program opens its
// window. With any, it does what they ask and shows no window:
//
//   corvane --export-pdf <index 1-9> <output.pdf> [--search <text>]
//                                    [--from YYYY-MM-DD --to YYYY-MM-DD]
//   corvane --export <students|guardians|arrears|invoices|payments|1-9>
//                    <file.xlsx|file.csv> [--search <text>]
//                                    [--from YYYY-MM-DD --to YYYY-MM-DD]
//   corvane --import <students|guardians> <file.csv> [--dry-run]
//   corvane --backup <file>     a complete, verified copy of the register
//   corvane --copy-to <URI> [--from <file>]  the register, or a file, to a server
//   corvane --restore <file>    replace the register with a backup
//   corvane --check             one-line verdict on the register
//   corvane --send-queued       sends the outbox's queued messages
//   corvane --help | --version
//
// Exit status: 0 done, 1 the work failed, 2 a mistake on the command line
// (then the usage on standard error; a mistake never opens a window).
// Messages go to standard error, each starting "corvane:". Only --restore
// takes the program's lock; the others work while the program runs.

// Readies the process and runs the command line given to main.
int runCommandLine(int argc, char** argv);

// Runs the arguments (without the program's name) in an application that
// already exists; gives the exit status.
int runCommand(const QStringList& args);

} // namespace corvane

#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The register holds children's medical details and what families pay, so
// whatever the program keeps in its data folder is its owner's alone.

// Called first in main(): from then on every file and folder the program
// makes is made for its owner only (the process's umask), whoever else may
// read the folder it lands in. The user's own umask is remembered for exports.
void keepNewFilesPrivate();

// An export is the user's own file: it gets the permissions the user's umask
// gives a new file, as any other program's output would.
void giveUsersPermissions(const QString& path);

// Makes `folder`, the folders in it and every file in them the owner's only
// (0700 and 0600), and says in one line of the folder's log what was not.
// Gives the paths changed.
QStringList tightenDataFolder(const QString& folder);

// The data folder's log, "Corvane.log": what the program did to the folder
// on its own, one dated line each. Standard error stays for what a command
// was asked to do.
QString logPath(const QString& folder);
void logLine(const QString& folder, const QString& text);

} // namespace corvane

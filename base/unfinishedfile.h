#pragma once

// Unfinished files. Whatever Corvane writes goes first to a file beside its
// target that names the writing process, "<target>.<process id>.part", and
// is renamed into place once complete. The name tells whose it is: the file
// of a process that has ended (killed, crashed, a power cut) is a leftover
// and may go; the file of a process that still runs is work in progress and
// is never touched. The register's file is never shared between machines
// (its write-ahead log needs one machine's shared memory), so a process id
// is enough to name the owner.

#include <QString>
#include <QStringList>
#include <optional>

namespace corvane {

// "<path>.<this process's id>.part"
QString unfinishedPath(const QString& path);

// What an unfinished file's name says: "list.xlsx.4711.part" is list.xlsx
// written by process 4711. A name of the earlier form, "list.xlsx.part", has
// no owner (0): only a program from before names were owned wrote it. The
// companions SQLite keeps beside a file ("…part-journal") belong to it.
struct UnfinishedName {
    QString target; // the file name it becomes, without a folder
    qint64 owner = 0;
};
std::optional<UnfinishedName> readUnfinishedName(const QString& fileName);

// True when no process owns the file any more: its owner has ended, or the
// name has no owner.
bool isLeftBehind(const UnfinishedName& name);

// True when the process runs on this machine (a process that has ended but
// is not yet collected by its parent does not).
bool processRuns(qint64 pid);

// Removes the unfinished files of `path` that ended processes left beside
// it, with their companions. Returns the files removed.
QStringList removeLeftBehind(const QString& path);

} // namespace corvane

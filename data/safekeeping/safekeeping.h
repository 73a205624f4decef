#pragma once

// Keeping the register safe: verified copies made with SQLite's online backup
// API, their rotation, restore, the soundness check, and moving a damaged file
// aside. Widget-free; every failure is an AppError with a plain reason.

#include "progress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace corvane::safekeeping {

// How many rows the register holds, for a backup's description and for
// verifying that a copy is complete.
struct RowCounts {
    qint64 students = 0;
    qint64 guardians = 0;
    qint64 links = 0;
    qint64 attendance = 0;
    qint64 financial = 0;
    qint64 levels = 0;
    bool operator==(const RowCounts&) const = default;
};

// How a file is read through: mapped into memory (pages read without a copy
// each, the quickest way through a whole file; the mapped pages count in the
// process's memory while the file is open), or read into SQLite's own cache.
enum class Reading { Mapped, Unmapped };

enum class BackupKind {
    Daily,         // at start, when the last backup is older than a day and the file changed
    BeforeUpgrade, // before the program changes the structure of the database
    Manual,        // File > Back Up Now...
    BeforeImport,  // before an import writes the students or guardians of a file
    BeforeRestore, // before a restore replaces the file
};

struct BackupInfo {
    QString path;
    QDateTime made; // from the file name
    BackupKind kind = BackupKind::Daily;
    qint64 bytes = 0;
    RowCounts counts; // filled by listBackups
    QString problem;  // why the counts could not be read (a damaged copy); empty when they were
    bool encrypted = false; // counts are then known only for the copies made in this run
};

// The verdict of checkDatabase: sound, or one line saying what is wrong
// ("the file is empty (0 bytes)", "not a database", "the integrity check
// failed: ...", "not a Corvane database: the table Students is missing").
struct Verdict {
    bool sound = false;
    QString problem;
};

// <folder of the database>/Backups
QString backupFolder(const QString& databasePath);

// How far checkDatabase looks: Full reads every page (SQLite's integrity
// check, about a second for a large register); Quick reads the header and the
// structure only (empty, cut short, not a database, tables missing).
enum class CheckDepth { Full, Quick };

// A read-only look at a file: never creates, changes or locks it for long.
// (A file a killed process left in the middle of a write is first brought
// back to its last commit by SQLite, as any opening for writing does.)
// Throws AppError (kind DatabaseInUse) when another program holds the file
// locked, and when the file cannot be read at all: a busy or unreadable file
// is never called damaged.
Verdict checkDatabase(const QString& path, CheckDepth depth = CheckDepth::Full);
// Throws AppError when the file cannot be read or lacks a table.
RowCounts countRows(const QString& path);

// checkDatabase for a backup about to be restored, read once: an encrypted
// one with `passphrase` (empty: the one backupProtection() gives), and its
// row counts in `counts` when it is sound. A wrong or missing passphrase is
// no verdict: BackupCryptError is thrown.
Verdict checkBackup(const QString& path, const QByteArray& passphrase, RowCounts* counts = nullptr);

// Makes a copy in the Backups folder with the backup API, verifies it
// (integrity check, row counts equal to the source), then prunes older ones by
// the rotation. Throws AppError with a plain reason when the copy cannot be
// made or verified (not enough room: checked before writing, kind DiskFull)
// and then removes only its own partial file, never an older backup. The copy
// is a self-contained file (rollback journal), a snapshot of the last commit.
// It is written under a name of this process's own and takes its final name
// only when in place, never one another process took meanwhile: backups made
// at once by several processes are all kept, each under a name of its own.
// The pages copied are shown through `progress`; when the user cancels there,
// the partial file is removed and Cancelled is thrown.
// With Reading::Unmapped the register and the copy are read without mapping
// them into memory: slower, but the process's memory stays as it was (the
// day's backup, made while the main list is in memory).
BackupInfo makeBackup(const QString& databasePath, BackupKind kind,
                      const QDateTime& now = QDateTime::currentDateTime(),
                      Progress& progress = noProgress(), Reading reading = Reading::Mapped);

// Copies a backup just put in place to the second folder, when one is set:
// under a name of its own first, synced, then renamed; pruned there by the
// same rotation among the backups of `databasePath`. Never throws: a folder
// missing or unwritable is warned about once per run and the backup stands.
void copyToSecondFolder(const QString& databasePath, const QString& backupPath,
                        const QDateTime& now);

// True when a daily backup is due: none yet, or the newest is older than a
// day and the database changed since it was made.
bool dailyBackupDue(const QString& databasePath,
                    const QDateTime& now = QDateTime::currentDateTime());

// Backups in the folder, newest first, with their row counts (read from each
// file once and remembered while the file is unchanged).
QList<BackupInfo> listBackups(const QString& databasePath);

// The copies of this database's backups in the second folder, newest first,
// without their counts; none when no second folder is set or it cannot be
// reached now.
QList<BackupInfo> listSecondFolderBackups(const QString& databasePath);

// Which of the given backups the rotation lets go: kept are the newest of
// each of the last 7 days, 4 weeks and 12 months that have a backup (so a
// register left unopened for a while keeps its last copies), every
// pre-upgrade backup of the last year, and every manual one of the last 30
// days. The copies made before an import or a restore count as daily ones.
// Pure; tested by table.
QStringList backupsToPrune(const QList<BackupInfo>& backups, const QDateTime& now);

// A complete, verified copy of a database at any path (`--backup <file>`),
// written under "<target>.<process id>.part" and renamed when verified; an
// unfinished copy to the same target that an ended process left goes first.
// The source may be an encrypted backup (decrypted in memory); the copy is
// always a plain register file (putting a backup back in place). A backup a
// CheckedBackup holds (checkedbackup.h) is taken from there.
void copyDatabaseTo(const QString& databasePath, const QString& target);

// As copyDatabaseTo, for a backup (`--backup <file>`): encrypted when a
// passphrase is set (see backupprotection.h).
void backUpTo(const QString& databasePath, const QString& target);

// Replaces the database with a backup: the backup is checked first (a damaged
// one is refused and nothing changes), copied through the backup API to a new
// file beside the database and verified; only then is the current file backed
// up (or, when it is damaged, moved aside) and the copy put in its place in
// one step. Any failure before that step changes nothing. The caller closes
// its own connection before and reopens after. The pages of both copies are
// shown through `progress`; a cancel there, at any time before the last step,
// changes nothing and gives false. True when the register was replaced.
// An encrypted backup is decrypted into memory with `passphrase` (empty: the
// one backupProtection() gives), checked there and copied in through the
// backup API, never written in the clear but as the register itself; it
// costs memory the size of the register. A wrong or missing passphrase, a
// changed byte, a cut-off file and a file that is no backup at all are each
// refused with their own message (BackupCryptError for the passphrase).
// A backup a CheckedBackup holds (checkedbackup.h) is taken from there, as
// it was checked, and not read again.
bool restoreBackup(const QString& backupPath, const QString& databasePath,
                   const QDateTime& now = QDateTime::currentDateTime(),
                   Progress& progress = noProgress(), const QByteArray& passphrase = {});

// Removes what ended processes left unfinished beside the database
// ("Database.mdb.<process id>.part", and the earlier "Database.mdb.part")
// and in its Backups folder; the unfinished files of processes that still
// run are kept. Returns the files removed. Never throws: a file that cannot
// be removed now is tried again next time.
QStringList removeUnfinishedFiles(const QString& databasePath);

// Moves a damaged database aside unchanged, as Database.damaged-<time>.mdb
// beside it (with its -wal and -shm files); returns the new path.
QString moveAside(const QString& databasePath, const QDateTime& now = QDateTime::currentDateTime());

// Where the free space of a folder comes from before a copy is written: the
// file system (QStorageInfo), or the number in CORVANE_TEST_FREE_BYTES when
// that is set, or a source a test installs here (null restores the default).
// A copy is refused when it would leave less than a reserve free.
void setFreeSpaceSource(std::function<qint64(const QString& folder)> source);

// True when the disk of a folder has (next to) no room left, by the same source.
bool diskIsFull(const QString& folder);

} // namespace corvane::safekeeping

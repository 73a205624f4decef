#include "safekeeping.h"

#include "apperror.h"
#include "backupcrypt.h"
#include "backupimage.h"
#include "backupnames.h"
#include "backupprotection.h"
#include "checkedbackup.h"
#include "sqlitefile.h"
#include "unfinishedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace corvane::safekeeping {

namespace {

std::function<qint64(const QString&)> g_freeSpace;

// -1 when the file system does not say.
qint64 freeBytes(const QString& folder)
{
    if (g_freeSpace)
        return g_freeSpace(folder);
    const QByteArray forced = qgetenv("CORVANE_TEST_FREE_BYTES");
    if (!forced.isEmpty())
        return forced.toLongLong();
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / 1048576.0, 0, 'f', 1);
}

// A copy must never be what fills the disk: it is written only when it
// leaves a reserve free for the system and for the register to grow.
void ensureRoom(const QString& folder, qint64 bytes)
{
    const qint64 reserve = std::max<qint64>(16 * 1048576, bytes / 10);
    const qint64 available = freeBytes(folder);
    if (available >= 0 && available < bytes + reserve)
        throw AppError(QStringLiteral("there is not enough room on the disk of %1: the copy needs "
                                      "%2 (and %3 kept free), but only %4 are free. Free some "
                                      "space and try again")
                           .arg(QDir::toNativeSeparators(folder), megabytes(bytes),
                                megabytes(reserve), megabytes(available)),
                       AppError::Kind::DiskFull);
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Replaces `to` with `from` in one step: a reader sees the old file or the new one.
void renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error)
        throw AppError(QStringLiteral("'%1' cannot be renamed to '%2': %3")
                           .arg(from, to, QString::fromStdString(error.message())));
}

// Renames `from` to `to` unless a file of that name exists; false then, and
// nothing changed. The check and the rename are one step where the system
// offers it, so two processes never both take one name.
bool renameIfFree(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    auto failure = [&](int error) {
        return AppError(QStringLiteral("'%1' cannot be renamed to '%2': %3")
                            .arg(from, to, QString::fromLocal8Bit(std::strerror(error))));
    };
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw failure(errno);
#endif
    // A second name that cannot be made over an existing one, then the
    // first name goes.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS)
        throw failure(errno);
#endif
    // A file system with neither: the name is looked at just before.
    if (QFileInfo::exists(to))
        return false;
    renameOver(from, to);
    return true;
}

// Writes a file's data through to the disk; false when the system says it
// could not (a disk full or failing only now).
bool syncFile(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(path);
    return true; // written with SQLite's own syncs there
#endif
}

// Makes a rename in the folder survive a power cut.
void syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// A database file with the companions SQLite keeps beside it. A companion
// left beside a new file of the same name would be taken for its own.
void removeCompanions(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    removeCompanions(path);
}

struct Copy {
    RowCounts counts;
    qint64 bytes = 0;
};

// Pages the backup API copies at a time: a quarter to a megabyte, so that
// the progress moves and a Cancel is heard several times a second.
constexpr int kPagesAStep = 64;

// Pages in a database, for the length of the progress; 0 when it cannot be read.
qint64 pageCount(const QString& path)
{
    try {
        SqliteFile file(path, SqliteFile::Mode::Read);
        return file.number("PRAGMA page_count");
    } catch (const AppError&) {
        return 0;
    }
}

// Ends the progress however the work ends.
struct ProgressEnd {
    Progress& progress;
    ~ProgressEnd() { progress.end(); }
};

// Writes a verified copy of `source` to `part` through the backup API: one
// read snapshot gives both the pages and the row counts they are checked
// against, so writes made meanwhile (the window saving) cannot make a sound
// copy look incomplete. The pages copied are told to `progress` counted after
// `before` (the pages of earlier copies of the same piece of work). Leaves
// nothing behind when it fails or is cancelled (Cancelled is thrown).
// Copies every page of `src` into `dst` through the backup API; gives the
// number of pages. Throws Cancelled when the user cancels.
qint64 copyPages(SqliteFile& src, SqliteFile& dst, Progress& progress, qint64 before)
{
    sqlite3_backup* backup = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
    if (!backup)
        dst.fail();
    int rc;
    bool cancelled = false;
    qint64 pages = 0;
    do {
        rc = sqlite3_backup_step(backup, kPagesAStep);
        pages = sqlite3_backup_pagecount(backup);
        if ((rc == SQLITE_OK || rc == SQLITE_DONE) &&
            !progress.step(before + pages - sqlite3_backup_remaining(backup)))
            cancelled = true;
    } while (rc == SQLITE_OK && !cancelled);
    sqlite3_backup_finish(backup);
    if (cancelled)
        throw Cancelled{};
    if (rc != SQLITE_DONE)
        dst.fail();
    return pages;
}

// When a copy fails its check: the copy holds the very pages of the source,
// so when the source fails the same check, the damage is its own.
[[noreturn]] void copyFailedCheck(SqliteFile& src, const QString& problem)
{
    const QString own = src.integrityProblem();
    if (!own.isEmpty())
        throw AppError(QStringLiteral("the database %1 is damaged: the integrity "
                                      "check failed: %2")
                           .arg(QDir::toNativeSeparators(src.path()), own),
                       AppError::Kind::Damaged);
    throw AppError(QStringLiteral("the copy failed the integrity check (%1); the "
                                  "database itself may be damaged")
                       .arg(problem));
}

// A verified copy of `source` encrypted with `passphrase` into `part`: the
// copy is made and checked in memory and only its encrypted bytes reach the
// disk, so the register is never written in the clear outside its own file.
// It costs memory the size of the register while it runs.
Copy copyEncrypted(const QString& source, const QString& part, const QByteArray& passphrase,
                   Progress& progress, qint64 before, Reading reading)
{
    removeDatabaseFiles(part);
    BackupSealer sealer(passphrase);
    SqliteFile src(source, SqliteFile::Mode::Read, reading);
    src.exec("BEGIN");
    Copy copy;
    copy.counts = src.counts();
    copy.bytes = src.bytes();
    ensureRoom(QFileInfo(part).absolutePath(), copy.bytes);
    try {
        const std::unique_ptr<SqliteFile> memory = SqliteFile::inMemory(source);
        const qint64 pages = copyPages(src, *memory, progress, before);
        memory->forgetLog();
        memory->watch(progress, before + pages);
        if (const QString problem = memory->integrityProblem(); !problem.isEmpty())
            copyFailedCheck(src, problem);
        if (memory->counts() != copy.counts)
            throw AppError(QStringLiteral("the copy does not hold the same rows as the "
                                          "database"));
        src.exec("COMMIT");
        qint64 size = 0;
        const unsigned char* image = memory->image(size);
        sealer.write(part, reinterpret_cast<const char*>(image), size);
    } catch (...) {
        removeDatabaseFiles(part);
        throw;
    }
    return copy;
}

Copy copyVerifiedFrom(SqliteFile& src, const QString& part, Progress& progress, qint64 before,
                      Reading reading)
{
    removeDatabaseFiles(part);
    src.exec("BEGIN");
    Copy copy;
    copy.counts = src.counts();
    copy.bytes = src.bytes();
    ensureRoom(QFileInfo(part).absolutePath(), copy.bytes);
    try {
        qint64 pages = 0;
        {
            SqliteFile dst(part, SqliteFile::Mode::Create);
            // The file is new and not yet in use: nothing to roll back to.
            dst.exec("PRAGMA journal_mode = OFF");
#ifdef Q_OS_UNIX
            // Synced once, below, while the copy is being checked.
            dst.exec("PRAGMA synchronous = OFF");
#endif
            pages = copyPages(src, dst, progress, before);
            // The copy is a file of its own, readable on any medium without
            // a log beside it.
            dst.exec("PRAGMA journal_mode = DELETE");
        }
        // The disk writes the copy while the processor checks it: the check
        // costs about what the writing does, so together they take little
        // longer than the writing alone.
        std::future<bool> synced = std::async(std::launch::async, syncFile, part);
        {
            // Checked as stored, through a connection of its own, not from
            // the pages the copy still holds in memory.
            SqliteFile written(part, SqliteFile::Mode::Read, reading);
            written.watch(progress, before + pages);
            const QString problem = written.integrityProblem();
            if (!problem.isEmpty())
                copyFailedCheck(src, problem);
            if (written.counts() != copy.counts)
                throw AppError(QStringLiteral("the copy does not hold the same rows as the "
                                              "database"));
        }
        if (!synced.get())
            throw AppError(QStringLiteral("the copy could not be written through to the disk"));
        src.exec("COMMIT");
    } catch (...) {
        removeDatabaseFiles(part);
        throw;
    }
    return copy;
}

Copy copyVerified(const QString& source, const QString& part, Progress& progress, qint64 before = 0,
                  Reading reading = Reading::Mapped)
{
    SqliteFile src(source, SqliteFile::Mode::Read, reading);
    return copyVerifiedFrom(src, part, progress, before, reading);
}

// The copy a backup is: encrypted when a passphrase is set, else a plain file.
Copy copyBackup(const QString& source, const QString& part, Progress& progress, qint64 before,
                Reading reading)
{
    const auto& protection = backupProtection();
    QByteArray passphrase =
        protection.writingPassphrase ? protection.writingPassphrase() : QByteArray();
    if (passphrase.isEmpty())
        return copyVerified(source, part, progress, before, reading);
    const Copy copy = copyEncrypted(source, part, passphrase, progress, before, reading);
    passphrase.fill('\0');
    return copy;
}

// Backups of this database in a folder (its Backups folder when none is
// given), newest first, without counts.
QList<BackupInfo> scanBackups(const QString& databasePath, const QString& in = QString())
{
    const QDir folder(in.isEmpty() ? backupFolder(databasePath) : in);
    QList<BackupInfo> found;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
        auto info = parseBackupFileName(databasePath, file.absoluteFilePath());
        if (!info)
            continue;
        info->bytes = file.size();
        found << *info;
    }
    std::stable_sort(found.begin(), found.end(), newerBackup);
    return found;
}

// Row counts of backups already read, while the file is the same.
struct CountedFile {
    qint64 bytes = -1;
    QDateTime modified;
    RowCounts counts;
};
QHash<QString, CountedFile> g_counted;
// The window lists backups while the day's backup is made on a thread of its own.
QMutex g_countedGuard;

void rememberCounts(const QString& path, const RowCounts& counts)
{
    const QFileInfo file(path);
    const QMutexLocker guard(&g_countedGuard);
    g_counted.insert(file.absoluteFilePath(), {file.size(), file.lastModified(), counts});
}

void forgetCounts(const QString& path)
{
    const QMutexLocker guard(&g_countedGuard);
    g_counted.remove(QFileInfo(path).absoluteFilePath());
}

std::optional<RowCounts> knownCounts(const QFileInfo& file)
{
    const QMutexLocker guard(&g_countedGuard);
    const auto known = g_counted.constFind(file.absoluteFilePath());
    if (known != g_counted.constEnd() && known->bytes == file.size() &&
        known->modified == file.lastModified())
        return known->counts;
    return std::nullopt;
}

} // namespace

void setFreeSpaceSource(std::function<qint64(const QString& folder)> source)
{
    g_freeSpace = std::move(source);
}

bool diskIsFull(const QString& folder)
{
    // Less than SQLite needs to write one change beside the register: its
    // log's index alone takes 32 KB.
    const qint64 available = freeBytes(folder);
    return available >= 0 && available < 1048576;
}

QString backupFolder(const QString& databasePath)
{
    return QFileInfo(databasePath).absolutePath() + QStringLiteral("/Backups");
}

namespace {

// makeBackup without beginning or ending the progress: its pages are counted
// after `before`, as a part of a larger piece of work.
BackupInfo backUp(const QString& databasePath, BackupKind kind, const QDateTime& now,
                  Progress& progress, qint64 before, Reading reading = Reading::Mapped)
{
    const QString folder = backupFolder(databasePath);
    QString path;
    Copy copy;
    try {
        if (!QFileInfo(databasePath).isFile())
            throw AppError(QStringLiteral("there is no database at %1")
                               .arg(QDir::toNativeSeparators(databasePath)));
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("the folder %1 cannot be made")
                               .arg(QDir::toNativeSeparators(folder)),
                           AppError::Kind::ReadOnly);
        removeUnfinishedFiles(databasePath);
        // The number after the kind counts the copies of the minute, of any
        // kind, so that it tells which of them is newest.
        auto taken = [&](int sequence) {
            for (BackupKind k : {BackupKind::Daily, BackupKind::BeforeUpgrade, BackupKind::Manual,
                                 BackupKind::BeforeImport, BackupKind::BeforeRestore})
                if (QFileInfo::exists(folder + QLatin1Char('/') +
                                      backupFileName(databasePath, now, k, sequence)))
                    return true;
            return false;
        };
        int sequence = 1;
        while (taken(sequence))
            ++sequence;
        const QString part = unfinishedPath(folder + QLatin1Char('/') +
                                            backupFileName(databasePath, now, kind, sequence));
        copy = copyBackup(databasePath, part, progress, before, reading);
        // The name is taken only as the copy goes in place: another process
        // may have made a copy in the same minute meanwhile.
        try {
            for (;; ++sequence) {
                while (taken(sequence))
                    ++sequence;
                path =
                    folder + QLatin1Char('/') + backupFileName(databasePath, now, kind, sequence);
                if (renameIfFree(part, path))
                    break;
            }
        } catch (...) {
            removeDatabaseFiles(part);
            throw;
        }
        syncFolder(folder);
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("The backup could not be made: %1.").arg(e.description()),
                       e.kind());
    }
    BackupInfo made = parseBackupFileName(databasePath, path).value_or(BackupInfo{});
    made.path = path;
    made.bytes = QFileInfo(path).size();
    made.counts = copy.counts;
    rememberCounts(path, copy.counts);
    // Only now that a verified copy is in place may older ones go.
    for (const QString& old : backupsToPrune(scanBackups(databasePath), now)) {
        if (old == path)
            continue;
        QFile::remove(old);
        forgetCounts(old);
    }
    copyToSecondFolder(databasePath, path, now);
    return made;
}

} // namespace

BackupInfo makeBackup(const QString& databasePath, BackupKind kind, const QDateTime& now,
                      Progress& progress, Reading reading)
{
    progress.begin(QStringLiteral("Backing up the register…"), pageCount(databasePath));
    const ProgressEnd ending{progress};
    return backUp(databasePath, kind, now, progress, 0, reading);
}

bool dailyBackupDue(const QString& databasePath, const QDateTime& now)
{
    const QList<BackupInfo> backups = scanBackups(databasePath);
    if (backups.isEmpty())
        return true;
    const BackupInfo& newest = backups.first();
    if (newest.made.addDays(1) > now)
        return false;
    // Changed since the copy: the file, or its log holding commits not yet
    // in the file, was written after the copy was.
    const QDateTime copied = QFileInfo(newest.path).lastModified();
    QDateTime changed = QFileInfo(databasePath).lastModified();
    const QFileInfo log(databasePath + QStringLiteral("-wal"));
    if (log.exists() && log.size() > 0)
        changed = std::max(changed, log.lastModified());
    return changed > copied;
}

QList<BackupInfo> listBackups(const QString& databasePath)
{
    QList<BackupInfo> backups = scanBackups(databasePath);
    for (BackupInfo& b : backups) {
        const QFileInfo file(b.path);
        b.encrypted = isEncryptedBackup(b.path);
        if (const std::optional<RowCounts> known = knownCounts(file)) {
            b.counts = *known;
            continue;
        }
        // Counting an encrypted one's rows would derive its key and decrypt it
        // whole: they are known for the copies this run made, else not shown.
        if (b.encrypted)
            continue;
        try {
            b.counts = countRows(b.path);
            rememberCounts(b.path, b.counts);
        } catch (const AppError& e) {
            b.problem = e.description();
        }
    }
    return backups;
}

QList<BackupInfo> listSecondFolderBackups(const QString& databasePath)
{
    const auto& protection = backupProtection();
    const QString folder = protection.secondFolder ? protection.secondFolder() : QString();
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return scanBackups(databasePath, folder);
}

namespace {

// A copy of a register or a backup at any path, under a name of its own
// until complete: the file as it is (`encrypt` false: a plain register,
// whatever form the source has), or a backup (encrypted when a passphrase
// is set).
void copyToPath(const QString& source, const QString& target, bool asBackup)
{
    const QString part = unfinishedPath(target);
    try {
        removeLeftBehind(target);
        if (!QFileInfo(source).isFile())
            throw AppError(
                QStringLiteral("there is no database at %1").arg(QDir::toNativeSeparators(source)));
        if (asBackup) {
            copyBackup(source, part, noProgress(), 0, Reading::Mapped);
        } else {
            // A backup just checked for this copy is held decrypted already.
            std::unique_ptr<SqliteFile> src = CheckedBackup::take(source);
            if (!src)
                src = openBackup(source);
            copyVerifiedFrom(*src, part, noProgress(), 0, Reading::Mapped);
        }
        removeCompanions(target);
        try {
            renameOver(part, target);
        } catch (...) {
            removeDatabaseFiles(part);
            throw;
        }
        syncFolder(QFileInfo(target).absolutePath());
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("The copy %1 could not be made: %2.")
                           .arg(QDir::toNativeSeparators(target), e.description()),
                       e.kind());
    }
}

// The folder's own files beginning as an SQLite database does: a backup
// that is neither that nor encrypted is refused with its own message.
bool beginsAsDatabase(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

void copyDatabaseTo(const QString& databasePath, const QString& target)
{
    copyToPath(databasePath, target, false);
}

void backUpTo(const QString& databasePath, const QString& target)
{
    copyToPath(databasePath, target, true);
}

bool restoreBackup(const QString& backupPath, const QString& databasePath, const QDateTime& now,
                   Progress& progress, const QByteArray& passphrase)
{
    // A backup the window checked is held decrypted in memory (see
    // CheckedBackup): sound, and what the user was told it holds.
    std::unique_ptr<SqliteFile> source = CheckedBackup::take(backupPath);
    Verdict backup{true, QString()};
    if (!source) {
        const bool encrypted = isEncryptedBackup(backupPath);
        if (!encrypted && QFileInfo(backupPath).size() > 0 && !beginsAsDatabase(backupPath))
            throw BackupCryptError(BackupCryptError::Reason::NotABackup, backupPath);
        // An encrypted backup is decrypted into memory once and checked
        // there; a plain one is checked where it lies.
        try {
            if (encrypted) {
                source = openBackup(backupPath, passphrase);
                backup = checkOpened(*source, CheckDepth::Full);
            } else {
                backup = checkDatabase(backupPath);
            }
        } catch (const BackupCryptError& e) {
            const auto reason = e.reason();
            if (reason == BackupCryptError::Reason::WrongPassphrase ||
                reason == BackupCryptError::Reason::NoPassphrase)
                throw;
            backup = {false, e.description()};
        }
    }
    if (!backup.sound)
        throw AppError(QStringLiteral("The backup %1 cannot be restored: %2. Nothing was changed.")
                           .arg(QDir::toNativeSeparators(backupPath), backup.problem));
    if (!source)
        source = std::make_unique<SqliteFile>(backupPath, SqliteFile::Mode::Read);
    // One bar for both copies: the backup coming in, then the current file
    // going to the Backups folder.
    const qint64 incoming = source->number("PRAGMA page_count");
    progress.begin(QStringLiteral("Restoring the backup…"),
                   incoming + (QFileInfo::exists(databasePath) ? pageCount(databasePath) : 0));
    const ProgressEnd ending{progress};
    // The copy is made and verified before anything of the current file is
    // touched, so a failure (a full disk) or a cancel changes nothing.
    const QString part = unfinishedPath(databasePath);
    try {
        copyVerifiedFrom(*source, part, progress, 0, Reading::Mapped);
        source.reset(); // the decrypted image's memory goes back at once
    } catch (const Cancelled&) {
        return false;
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("The backup %1 could not be restored: %2. Nothing was "
                                      "changed.")
                           .arg(QDir::toNativeSeparators(backupPath), e.description()),
                       e.kind());
    }
    try {
        if (QFileInfo::exists(databasePath)) {
            if (checkDatabase(databasePath).sound) {
                backUp(databasePath, BackupKind::BeforeRestore, now, progress, incoming);
                // From here on the restore runs to its end: what is left is
                // quick, and a cancel now would leave a backup made for nothing.
                // Its log goes into the file (and is in the copy just made),
                // so that no log of the old file is left to meet the new one.
                {
                    SqliteFile current(databasePath, SqliteFile::Mode::Write);
                    current.exec("PRAGMA wal_checkpoint(TRUNCATE)");
                }
                removeCompanions(databasePath);
            } else {
                moveAside(databasePath, now);
            }
        }
        renameOver(part, databasePath);
        syncFolder(QFileInfo(databasePath).absolutePath());
    } catch (const Cancelled&) {
        removeDatabaseFiles(part);
        return false;
    } catch (const AppError& e) {
        removeDatabaseFiles(part);
        throw AppError(QStringLiteral("The backup %1 could not be restored: %2")
                           .arg(QDir::toNativeSeparators(backupPath), e.description()),
                       e.kind());
    }
    return true;
}

namespace {

// The unfinished backups that ended processes left in a folder.
QStringList removeUnfinishedBackups(const QString& databasePath, const QDir& folder)
{
    QStringList removed;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const auto unfinished = readUnfinishedName(name);
        if (unfinished && parseBackupFileName(databasePath, unfinished->target) &&
            isLeftBehind(*unfinished) && QFile::remove(folder.filePath(name)))
            removed << folder.filePath(name);
    }
    return removed;
}

} // namespace

QStringList removeUnfinishedFiles(const QString& databasePath)
{
    return removeLeftBehind(databasePath) +
           removeUnfinishedBackups(databasePath, QDir(backupFolder(databasePath)));
}

namespace {

QMutex g_warnedGuard;
QSet<QString> g_warned;

// Once per folder in a run: a drive left unplugged is said once, not at
// every backup.
void warnOnce(const QString& folder, const QString& text)
{
    {
        const QMutexLocker guard(&g_warnedGuard);
        if (g_warned.contains(folder))
            return;
        g_warned.insert(folder);
    }
    if (backupProtection().warn)
        backupProtection().warn(text);
    else
        std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
}

// Copies a file to `target` under a name of its own, synced, then renamed.
void copyFileSafely(const QString& from, const QString& target)
{
    const QString part = unfinishedPath(target);
    removeLeftBehind(target);
    QFile in(from);
    QFile out(part);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(in.errorString());
    ensureRoom(QFileInfo(target).absolutePath(), in.size());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(out.errorString());
    QByteArray buffer;
    while (!(buffer = in.read(1 << 20)).isEmpty()) {
        if (out.write(buffer) != buffer.size()) {
            const QString why = out.errorString();
            out.close();
            QFile::remove(part);
            throw AppError(why);
        }
    }
    out.close();
    if (in.error() != QFileDevice::NoError || out.error() != QFileDevice::NoError ||
        !syncFile(part)) {
        QFile::remove(part);
        throw AppError(QStringLiteral("the copy could not be written through to the disk"));
    }
    try {
        renameOver(part, target);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    syncFolder(QFileInfo(target).absolutePath());
}

} // namespace

void copyToSecondFolder(const QString& databasePath, const QString& backupPath,
                        const QDateTime& now)
{
    const auto& protection = backupProtection();
    const QString folder = protection.secondFolder ? protection.secondFolder() : QString();
    if (folder.trimmed().isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(folder);
    // The folder is not made: a drive that is not plugged in leaves only its
    // mount point, and a copy there would fill the system's own disk.
    if (!QFileInfo(folder).isDir()) {
        warnOnce(folder, QStringLiteral("The second backup folder %1 cannot be found; the "
                                        "backups are kept in the Backups folder only until it "
                                        "is back.")
                             .arg(shown));
        return;
    }
    try {
        // A copy a process ended in the middle of (a drive pulled out) goes.
        removeUnfinishedBackups(databasePath, QDir(folder));
        copyFileSafely(backupPath, folder + QLatin1Char('/') + QFileInfo(backupPath).fileName());
        for (const QString& old : backupsToPrune(scanBackups(databasePath, folder), now))
            QFile::remove(old);
    } catch (const AppError& e) {
        warnOnce(folder, QStringLiteral("The backup could not be copied to the second backup "
                                        "folder %1: %2. It is kept in the Backups folder.")
                             .arg(shown, e.description()));
    }
}

QString moveAside(const QString& databasePath, const QDateTime& now)
{
    const QFileInfo info(databasePath);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral(".damaged-") +
                         now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString aside = stem + suffix;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n) + suffix;
    if (!QFile::rename(databasePath, aside))
        throw AppError(
            QStringLiteral("The damaged database %1 could not be moved aside to %2.")
                .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(aside)));
    // Its log and index go with it: the file is kept exactly as it was.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const QString from = databasePath + QLatin1String(companion);
        if (QFileInfo::exists(from))
            QFile::rename(from, aside + QLatin1String(companion));
    }
    syncFolder(info.absolutePath());
    return aside;
}

} // namespace corvane::safekeeping

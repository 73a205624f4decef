#pragma once

// A database file opened on its own, outside the program's connection, for
// the work of keeping the register safe: copies, checks and counts. Every
// failure is an AppError built from SQLite's error.

#include "progress.h"
#include "safekeeping.h"

#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace corvane::safekeeping {

class SqliteFile {
public:
    enum class Mode {
        Read,   // an existing file, never written
        Create, // a new file this program writes (a copy in the making)
        Write,  // an existing file written in place
    };
    // Reading::Unmapped: a reader leaves the file unmapped (see Reading).
    SqliteFile(const QString& path, Mode mode, Reading reading = Reading::Mapped);
    // A database in this process's memory only, never in a file: empty (a
    // copy in the making), or the image given (allocated with
    // sqlite3_malloc64; the database owns and frees it). `label` names it in
    // messages.
    static std::unique_ptr<SqliteFile> inMemory(const QString& label,
                                                unsigned char* image = nullptr, qint64 size = 0);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }

    void exec(const char* sql);
    // The first column of every row, as text.
    QStringList column(const char* sql);
    qint64 number(const char* sql);
    // The rows of the register's tables; throws when one is missing.
    RowCounts counts();
    // Bytes the database holds (pages in use times the page size).
    qint64 bytes();
    // The database's bytes as a file would hold them, without a copy: valid
    // until the next change (a database made by inMemory only).
    const unsigned char* image(qint64& size);
    // A database made by inMemory and filled by the backup API from a
    // register in log (WAL) mode says so in its header, which no memory
    // database can be: its header is set to say rollback journal.
    void forgetLog();
    // The first problem PRAGMA integrity_check names, or the empty text.
    QString integrityProblem();

    // While a long statement runs (the integrity check), `progress` hears
    // `done` now and then, and a cancel there interrupts the statement: the
    // call that ran it throws Cancelled.
    void watch(Progress& progress, qint64 done);

    // Throws Cancelled after an interruption that `watch` asked for.
    [[noreturn]] void fail() const;

private:
    SqliteFile() = default;
    void open(Mode mode, bool immutable);
    QString m_path;
    Reading m_reading;
    sqlite3* m_db = nullptr;
    Progress* m_progress = nullptr;
    qint64 m_done = 0;
    bool m_cancelled = false;
};

} // namespace corvane::safekeeping

#pragma once

// A backup checked for the restore that is asked for next. An encrypted one
// is decrypted into memory once, checked there and held: restoreBackup or
// copyDatabaseTo of the same file, while this lives, takes that database
// instead of reading and decrypting the file again, so the key is derived once and what is
// restored is what was checked and described. A plain one is checked where
// it lies and nothing is held (restoreBackup reads and checks the file as
// it then is).

#include "safekeeping.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace corvane::safekeeping {

class SqliteFile;

class CheckedBackup {
public:
    // As checkBackup: `passphrase` empty means the one backupProtection()
    // gives; a wrong or missing one throws BackupCryptError.
    CheckedBackup(const QString& path, const QByteArray& passphrase);
    // Gives back the memory of a database no restore took.
    ~CheckedBackup();
    CheckedBackup(const CheckedBackup&) = delete;
    CheckedBackup& operator=(const CheckedBackup&) = delete;

    const Verdict& verdict() const { return m_verdict; }
    // Known when the verdict is sound.
    const RowCounts& counts() const { return m_counts; }

    // The sound, decrypted database held for `path`, handed over once; null
    // when none is held for it (restoreBackup then reads the file).
    static std::unique_ptr<SqliteFile> take(const QString& path);

private:
    QString m_path; // absolute
    Verdict m_verdict;
    RowCounts m_counts;
    std::unique_ptr<SqliteFile> m_held;
};

} // namespace corvane::safekeeping

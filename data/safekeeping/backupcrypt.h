#pragma once

// Encrypted backups. A file begins with a clear header: the magic
// "Corvane backup\n\x1a", the format's version, the Argon2id limits and the
// random salt the key was derived with, the length of the database inside,
// the secret stream's header, a check of the key and a checksum of the
// header itself. The database follows in chunks of XChaCha20-Poly1305
// (libsodium's secret stream), the last one tagged final, so that a changed
// byte anywhere, a cut-off end or a wrong passphrase are each told apart and
// refused. The database is never written anywhere in the clear: it goes
// from memory to the file and back.

#include "apperror.h"

#include <QByteArray>
#include <QString>

namespace corvane::safekeeping {

// Why an encrypted backup was refused; each has its own message.
class BackupCryptError : public AppError {
public:
    enum class Reason {
        NotABackup,      // neither a database nor a Corvane backup
        WrongPassphrase, // the key check failed
        Changed,         // authentication of the header or a chunk failed
        Truncated,       // the file ends before the chunk tagged final
        NewerFormat,     // made by a newer version
        NoPassphrase,    // encrypted, and no passphrase was given
    };
    BackupCryptError(Reason reason, const QString& path);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// True when the file begins with the encrypted backup's magic (it may still
// be cut short or changed).
bool isEncryptedBackup(const QString& path);

// What Argon2id costs when a key is made. The limits used are kept in each
// file, so a file made with other limits is read all the same.
struct KeyCost {
    quint64 operations;
    quint64 memoryBytes;
};
KeyCost defaultKeyCost();
// Tests and benchmarks make keys cheaply; resetKeyCost restores the default.
void setKeyCost(const KeyCost& cost);
void resetKeyCost();

// The key a new backup is encrypted with, derived from the passphrase with a
// random salt. Derived before the copy is made, so that Argon2id's memory is
// given back before the copy takes the register's size in memory.
class BackupSealer {
public:
    explicit BackupSealer(const QByteArray& passphrase);
    ~BackupSealer();
    BackupSealer(const BackupSealer&) = delete;
    BackupSealer& operator=(const BackupSealer&) = delete;

    // Encrypts `database` (an SQLite file image) and writes it to `path` (a
    // new file), synced to the disk. Throws AppError when the file cannot be
    // written. Once per sealer: each backup has a salt of its own.
    void write(const QString& path, const char* database, qint64 size);

private:
    struct Prepared;
    Prepared* m;
};

// A sealer and its write in one (tests, benchmarks).
void writeEncrypted(const QString& path, const QByteArray& passphrase, const char* database,
                    qint64 size);

// Reads and decrypts the backup at `path`. The image is allocated with
// sqlite3_malloc64 and handed to the caller (who gives it to
// sqlite3_deserialize or frees it with sqlite3_free). Throws
// BackupCryptError for every refusal, AppError when the file cannot be read.
struct DecryptedImage {
    unsigned char* data = nullptr;
    qint64 size = 0;
};
DecryptedImage readEncrypted(const QString& path, const QByteArray& passphrase);

} // namespace corvane::safekeeping

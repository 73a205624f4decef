/*
 * Seals an SQLite database image into a passphrase-encrypted file and reads such a file back into
 * memory. A BackupSealer derives its keys once, at construction, from a random salt and from the
 * Argon2id cost held in the shared atomics. setKeyCost changes that cost only for sealers made
 * afterwards. write then lays out the header and streams the image in chunks. readEncrypted checks
 * the header's checksum, its limits and the file's exact length before paying for key derivation,
 * uses the key check to tell a wrong passphrase from a changed file, and decrypts chunk by chunk
 * into an image the caller owns.
 */
#include "backupcrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <sodium.h>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace corvane::safekeeping {

namespace {

constexpr char kMagic[16] = {'C', 'o', 'r', 'v', 'a', 'n', 'e',  ' ',
                             'b', 'a', 'c', 'k', 'u', 'p', '\n', '\x1a'};
constexpr quint16 kVersion = 1;
constexpr quint16 kArgon2id = 1;
// A megabyte at a time: small enough to stream, large enough that the
// 17 bytes each chunk adds are nothing.
constexpr quint32 kChunk = 1 << 20;

constexpr int kSaltBytes = crypto_pwhash_SALTBYTES;                              // 16
constexpr int kStreamHeader = crypto_secretstream_xchacha20poly1305_HEADERBYTES; // 24
constexpr int kAbytes = crypto_secretstream_xchacha20poly1305_ABYTES;            // 17
// The length of the key check and of the header checksum, each a crypto_generichash digest.
constexpr int kCheckBytes = 32;

// magic, version, algorithm, operations, memory, salt, plain bytes, chunk,
// stream header; then the key check and the header's checksum.
constexpr int kFieldsBytes = 16 + 2 + 2 + 8 + 8 + kSaltBytes + 8 + 4 + kStreamHeader;
// With the sizes noted above, the fields take 88 bytes and the whole header 152; the reader asks
// for exactly this many bytes before parsing anything.
constexpr int kHeaderBytes = kFieldsBytes + kCheckBytes + kCheckBytes;

// What a file may ask of Argon2id: a changed header must not make the
// program try to allocate all memory or work for hours.
constexpr quint64 kMostOperations = 20;
constexpr quint64 kMostMemory = quint64(2) << 30;

// The cost that new sealers copy. They are atomic so setKeyCost may run on a different thread from
// the one making a sealer; files keep their own cost, so these never affect reading.
std::atomic<quint64> g_operations{crypto_pwhash_OPSLIMIT_MODERATE};
std::atomic<quint64> g_memory{crypto_pwhash_MEMLIMIT_MODERATE};

void ensureSodium()
{
    // sodium_init returns a negative value only on failure (1 when the library is already
    // started), so this may run before every use.
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("the encryption library could not be started"));
}

// Appends the low `bytes` bytes of v, least significant first: v = 0x0102 with bytes 2 gives 0x02
// then 0x01.
void putLe(QByteArray& out, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

quint64 getLe(const unsigned char* in, int bytes)
{
    quint64 v = 0;
    // Walks from the last byte down so that the first byte ends up least significant, the inverse
    // of putLe.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | in[i];
    return v;
}

// Two keys from one derived from the passphrase: one for the stream, one for
// the key check, so the check tells nothing about the stream's key.
struct Keys {
    unsigned char stream[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    unsigned char check[crypto_generichash_KEYBYTES];
    // Wipes both keys whenever a Keys is destroyed, including when a throw unwinds readEncrypted
    // or a sealer's Prepared is deleted.
    ~Keys()
    {
        sodium_memzero(stream, sizeof stream);
        sodium_memzero(check, sizeof check);
    }
};

void deriveKeys(Keys& keys, const QByteArray& passphrase, const unsigned char* salt,
                quint64 operations, quint64 memory)
{
    unsigned char master[crypto_kdf_KEYBYTES];
    // Any nonzero result is reported as a lack of memory, with the requested limit in megabytes: 2
    // GiB shows as 2048 MB.
    if (crypto_pwhash(master, sizeof master, passphrase.constData(), quint64(passphrase.size()),
                      salt, operations, size_t(memory), crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw AppError(QStringLiteral("there is not enough memory to derive the backup's key "
                                      "(%1 MB)")
                           .arg(memory >> 20));
    // Subkey ids 1 and 2 under the same context give two independent keys from one master; the
    // master is wiped once both are made.
    crypto_kdf_derive_from_key(keys.stream, sizeof keys.stream, 1, "CorvBkup", master);
    crypto_kdf_derive_from_key(keys.check, sizeof keys.check, 2, "CorvBkup", master);
    sodium_memzero(master, sizeof master);
}

// A keyed digest of the header fields. Only the right passphrase reproduces it, so a wrong
// passphrase is told apart before any chunk is decrypted.
QByteArray keyCheck(const Keys& keys, const QByteArray& fields)
{
    QByteArray mac(kCheckBytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(mac.data()), kCheckBytes,
                       reinterpret_cast<const unsigned char*>(fields.constData()),
                       quint64(fields.size()), keys.check, sizeof keys.check);
    return mac;
}

// Unkeyed, so it can be checked without a passphrase and a damaged header is refused before the
// costly key derivation.
QByteArray headerChecksum(const QByteArray& before)
{
    QByteArray sum(kCheckBytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(sum.data()), kCheckBytes,
                       reinterpret_cast<const unsigned char*>(before.constData()),
                       quint64(before.size()), nullptr, 0);
    return sum;
}

qint64 encryptedSize(quint64 plain, quint32 chunk)
{
    // An empty database still gets one chunk, the final tag with no data. For example, 2.5 MB
    // (2621440 bytes) in 1 MB chunks is 3 chunks: 152 + 2621440 + 3 × 17 = 2621643 bytes. Exactly
    // 2 MB is 2 chunks.
    const quint64 chunks = plain == 0 ? 1 : (plain + chunk - 1) / chunk;
    return qint64(kHeaderBytes + plain + chunks * kAbytes);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString reasonText(BackupCryptError::Reason reason, const QString& path)
{
    using R = BackupCryptError::Reason;
    switch (reason) {
    case R::NotABackup:
        return QStringLiteral("%1 is not a Corvane backup: it is neither a register nor an "
                              "encrypted backup")
            .arg(shown(path));
    case R::WrongPassphrase:
        return QStringLiteral("the passphrase is wrong for the encrypted backup %1")
            .arg(shown(path));
    case R::Changed:
        return QStringLiteral("the encrypted backup %1 has been changed or damaged since it was "
                              "made: its contents fail the authentication check")
            .arg(shown(path));
    case R::Truncated:
        return QStringLiteral("the encrypted backup %1 is truncated: it ends before its last part")
            .arg(shown(path));
    case R::NewerFormat:
        return QStringLiteral("the encrypted backup %1 was made by a newer Corvane; this one "
                              "cannot read it")
            .arg(shown(path));
    case R::NoPassphrase:
        return QStringLiteral("the backup %1 is encrypted and no passphrase for it is known")
            .arg(shown(path));
    }
    // Reached only for a value outside the enumeration; the error then has an empty message.
    return QString();
}

} // namespace

BackupCryptError::BackupCryptError(Reason reason, const QString& path)
    : AppError(reasonText(reason, path)), m_reason(reason)
{
}

// A file that cannot be opened, or one shorter than the magic, counts as not encrypted.
bool isEncryptedBackup(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(sizeof kMagic) == QByteArray(kMagic, sizeof kMagic);
}

KeyCost defaultKeyCost()
{
    return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

void setKeyCost(const KeyCost& cost)
{
    // Sealers already made keep the cost they copied when they were constructed.
    g_operations = cost.operations;
    g_memory = cost.memoryBytes;
}

void resetKeyCost()
{
    setKeyCost(defaultKeyCost());
}

struct BackupSealer::Prepared {
    quint64 operations = 0;
    quint64 memory = 0;
    // Filled by the constructor before the keys are derived, and copied into the header by write.
    unsigned char salt[kSaltBytes];
    Keys keys;
};

BackupSealer::BackupSealer(const QByteArray& passphrase) : m(new Prepared)
{
    try {
        ensureSodium();
        m->operations = g_operations;
        m->memory = g_memory;
        randombytes_buf(m->salt, sizeof m->salt);
        deriveKeys(m->keys, passphrase, m->salt, m->operations, m->memory);
    } catch (...) {
        delete m;
        throw;
    }
}

BackupSealer::~BackupSealer()
{
    delete m;
}

void BackupSealer::write(const QString& path, const char* database, qint64 size)
{
    crypto_secretstream_xchacha20poly1305_state state;
    unsigned char streamHeader[kStreamHeader];
    // The stream header comes from init_push with the stream key and goes into the file, so the
    // reader can start the matching pull.
    crypto_secretstream_xchacha20poly1305_init_push(&state, streamHeader, m->keys.stream);

    QByteArray header(kMagic, sizeof kMagic);
    putLe(header, kVersion, 2);
    putLe(header, kArgon2id, 2);
    putLe(header, m->operations, 8);
    putLe(header, m->memory, 8);
    header.append(reinterpret_cast<const char*>(m->salt), kSaltBytes);
    putLe(header, quint64(size), 8);
    putLe(header, kChunk, 4);
    header.append(reinterpret_cast<const char*>(streamHeader), kStreamHeader);
    // The key check covers every field before it; the checksum then covers the fields and the key
    // check. readEncrypted verifies them in the opposite order.
    header.append(keyCheck(m->keys, header));
    header.append(headerChecksum(header));

    QFile out(path);
    // NewOnly refuses an existing file, so one backup is never written over another.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw AppError(
            QStringLiteral("%1 cannot be written: %2").arg(shown(path), out.errorString()));
    // Reads the error before closing, deletes the partial file so that no cut-off backup remains,
    // and reports a ResourceError as a full disk.
    auto failed = [&] {
        const QString why = out.errorString();
        const bool full = out.error() == QFileDevice::ResourceError;
        out.close();
        QFile::remove(path);
        return AppError(QStringLiteral("%1 cannot be written: %2").arg(shown(path), why),
                        full ? AppError::Kind::DiskFull : AppError::Kind::General);
    };
    if (out.write(header) != header.size())
        throw failed();
    // Each push yields at most kChunk plus 17 bytes, so one buffer serves every chunk.
    QByteArray cipher(int(kChunk) + kAbytes, '\0');
    qint64 at = 0;
    // A do-while, so that size 0 still writes one final chunk, which the reader needs to find the
    // end. With 2 MB the takes are 1 MB and then 1 MB, and the second is tagged final.
    do {
        const qint64 take = std::min<qint64>(kChunk, size - at);
        const bool last = at + take >= size;
        unsigned long long written = 0;
        crypto_secretstream_xchacha20poly1305_push(
            &state, reinterpret_cast<unsigned char*>(cipher.data()), &written,
            reinterpret_cast<const unsigned char*>(database + at), quint64(take), nullptr, 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        if (out.write(cipher.constData(), qint64(written)) != qint64(written))
            throw failed();
        at += take;
    } while (at < size);
    sodium_memzero(&state, sizeof state);
    if (!out.flush())
        throw failed();
#ifdef Q_OS_UNIX
    // flush empties Qt's buffer; fsync then asks the system to put the data on disk before write
    // returns.
    if (::fsync(out.handle()) != 0)
        throw failed();
#endif
    out.close();
}

void writeEncrypted(const QString& path, const QByteArray& passphrase, const char* database,
                    qint64 size)
{
    BackupSealer(passphrase).write(path, database, size);
}

DecryptedImage readEncrypted(const QString& path, const QByteArray& passphrase)
{
    using R = BackupCryptError::Reason;
    ensureSodium();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1 cannot be read: %2").arg(shown(path), in.errorString()));
    const qint64 fileSize = in.size();
    const QByteArray header = in.read(kHeaderBytes);
    // The magic is checked before the length, so a short file that starts like a backup is called
    // truncated rather than foreign.
    if (!header.startsWith(QByteArray(kMagic, sizeof kMagic)))
        throw BackupCryptError(R::NotABackup, path);
    if (header.size() < kHeaderBytes)
        throw BackupCryptError(R::Truncated, path);
    const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
    // The header's checksum is verified before any field is parsed or relied on.
    if (headerChecksum(header.left(kFieldsBytes + kCheckBytes)) !=
        header.mid(kFieldsBytes + kCheckBytes))
        throw BackupCryptError(R::Changed, path);
    int at = sizeof kMagic;
    const quint64 version = getLe(h + at, 2);
    const quint64 algorithm = getLe(h + at + 2, 2);
    if (version != kVersion || algorithm != kArgon2id)
        throw BackupCryptError(R::NewerFormat, path);
    at += 4;
    const quint64 operations = getLe(h + at, 8);
    const quint64 memory = getLe(h + at + 8, 8);
    at += 16;
    const unsigned char* salt = h + at;
    at += kSaltBytes;
    const quint64 plain = getLe(h + at, 8);
    const quint64 chunk = getLe(h + at + 8, 4);
    at += 12;
    const unsigned char* streamHeader = h + at;
    // A header that passed its checksum yet asks for the impossible was
    // made to, not by this program.
    if (operations < crypto_pwhash_OPSLIMIT_MIN || operations > kMostOperations ||
        memory < crypto_pwhash_MEMLIMIT_MIN || memory > kMostMemory || chunk == 0 ||
        chunk > (quint64(64) << 20) || plain > quint64(1) << 46)
        throw BackupCryptError(R::Changed, path);
    // Checked only once the header is known to be sound, so a damaged file is reported as changed
    // even without a passphrase.
    if (passphrase.isEmpty())
        throw BackupCryptError(R::NoPassphrase, path);

    // The length is known before anything is decrypted: a shorter file lost
    // its end, a longer one had something added.
    const qint64 expected = encryptedSize(plain, quint32(chunk));
    // Both length checks come before the keys are derived, so neither costs an Argon2id run.
    if (fileSize < expected)
        throw BackupCryptError(R::Truncated, path);
    if (fileSize > expected)
        throw BackupCryptError(R::Changed, path);

    Keys keys;
    deriveKeys(keys, passphrase, salt, operations, memory);
    // A mismatch here means a wrong passphrase, since the header has already passed its checksum.
    if (keyCheck(keys, header.left(kFieldsBytes)) != header.mid(kFieldsBytes, kCheckBytes))
        throw BackupCryptError(R::WrongPassphrase, path);

    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, streamHeader, keys.stream) != 0)
        throw BackupCryptError(R::Changed, path);

    // At least one byte is requested, so an empty database still gets an allocation and a null
    // pointer means only a lack of memory.
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(std::max<quint64>(plain, 1)));
    if (!image)
        throw AppError(QStringLiteral("there is not enough memory to read the backup %1 (%2 MB)")
                           .arg(shown(path))
                           .arg(plain >> 20));
    // Every refusal after the allocation goes through this. It wipes the partly decrypted image
    // and the stream state, then frees the image.
    auto discard = [&] {
        sodium_memzero(image, size_t(plain));
        sqlite3_free(image);
        sodium_memzero(&state, sizeof state);
    };
    QByteArray cipher;
    quint64 done = 0;
    bool final = false;
    while (!final) {
        // Each read asks for a full chunk plus its 17 bytes; only the last chunk may come back
        // shorter.
        cipher = in.read(qint64(chunk) + kAbytes);
        // Nothing read means either a read error or an end before the final tag.
        if (cipher.isEmpty()) {
            discard();
            if (in.error() != QFileDevice::NoError)
                throw AppError(
                    QStringLiteral("%1 cannot be read: %2").arg(shown(path), in.errorString()));
            throw BackupCryptError(R::Truncated, path);
        }
        const quint64 room = plain - done;
        // Refuses a chunk shorter than its tag, or one whose plain text would run past the image's
        // end, so pull never writes beyond `plain` bytes.
        if (quint64(cipher.size()) < kAbytes || quint64(cipher.size()) - kAbytes > room) {
            discard();
            throw BackupCryptError(R::Changed, path);
        }
        unsigned long long got = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, image + done, &got, &tag,
                reinterpret_cast<const unsigned char*>(cipher.constData()), quint64(cipher.size()),
                nullptr, 0) != 0) {
            discard();
            throw BackupCryptError(R::Changed, path);
        }
        done += got;
        final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    }
    // The final chunk came: nothing may follow, and all is there.
    if (!in.atEnd() || done != plain) {
        discard();
        throw BackupCryptError(R::Changed, path);
    }
    sodium_memzero(&state, sizeof state);
    // Ownership of image passes to the caller; keys is wiped by its destructor on return.
    return {image, qint64(plain)};
}

} // namespace corvane::safekeeping

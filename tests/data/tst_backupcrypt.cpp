// Encrypted backups: a round trip, each refusal with its own message, the
// register never written in the clear outside its own file, and the second
// backup folder.
#include "apperror.h"
#include "backupcrypt.h"
#include "backupprotection.h"
#include "connection.h"
#include "moddatabase.h"
#include "plainwatch.h"
#include "safekeeping.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace corvane;
using namespace corvane::safekeeping;

namespace {

// Drives the backup routines end to end on a real register. Each test builds one with
// makeRegister, installs passphrase, second-folder and warning callbacks with protect, makes or
// restores backups, and then inspects the raw bytes on disk. The protection set by protect is
// global state, so cleanup clears it after every test. initTestCase has to run before any
// connection opens, because it sends SQLite's temporary files to m_tmp, where neverInTheClear
// watches them. Damaged backups are made by reading a file, altering its bytes and writing them
// back over it. Every refusal is then required to leave the register's row count as it was.
const QByteArray kPassphrase = "correct horse battery staple";
// The standard 16-byte header at the start of every SQLite database file. The length is given
// explicitly because building the array from the literal alone would stop at the terminating zero
// and keep only 15 bytes. A backup that lacks this header anywhere does not hold the database as a
// plain SQLite file.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);

// A register with rows whose text is easy to search for in a file.
QString makeRegister(const QString& folder, int students = 40)
{
    // The file is named Database.mdb on purpose: neverInTheClear accepts plain files only in this
    // folder and only when their names begin with that name.
    const QString path = folder + "/Database.mdb";
    createDatabaseFile(path);
    auto conn = Connection::open(path);
    // All inserts share one transaction, committed at the end. Each row gets a last name with a
    // marker that roundTrip searches for and a 20,000-byte attachment of one repeated letter. For
    // example, row 1 uses 'b', since 'a' + 1 % 26 is 'b'.
    conn->begin();
    for (int i = 1; i <= students; ++i)
        conn->exec("INSERT INTO Students ([Last Name], [First Name], [Student ID], Attachments) "
                   "VALUES (?, ?, ?, ?)",
                   {QString("Allergic-to-peanuts %1").arg(i), QString("Zoë"), QString("S%1").arg(i),
                    QByteArray(20000, char('a' + i % 26))});
    conn->commit();
    return path;
}

qint64 students(const QString& path)
{
    // Opened read-only, so counting the rows never writes to the register being checked.
    auto conn = Connection::open(path, Connection::Access::ReadOnly);
    Statement st(*conn, "SELECT count(*) FROM Students");
    st.step();
    return st.column(0).toLongLong();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // Yields an empty array when the file cannot be opened, so a missing backup fails the byte
    // checks that follow instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate matters for the cut and keep damages. Without it, writing fewer bytes would leave
    // the old tail of the backup in place, and the file would not really be shortened.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void protect(const QByteArray& passphrase, const QString& second = {},
             std::function<void(const QString&)> warn = {})
{
    BackupProtection p;
    // Both callbacks return the same passphrase. The reading one ignores the path of the file it
    // is asked about.
    p.writingPassphrase = [passphrase] { return passphrase; };
    p.readingPassphrase = [passphrase](const QString&) { return passphrase; };
    // An empty default means no second folder is given.
    p.secondFolder = [second] { return second; };
    p.warn = std::move(warn);
    // Replaces whatever protection was set before, so each call fully defines what later backups
    // and restores use.
    setBackupProtection(p);
}

} // namespace

class TestBackupCrypt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // SQLite's own temporary files land here, where they can be watched.
        QVERIFY(m_tmp.isValid());
        // Both variables are set before any connection is opened, so the temporary files SQLite
        // creates from then on land in m_tmp.
        qputenv("SQLITE_TMPDIR", QFile::encodeName(m_tmp.path()));
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        // Keys are cheap in tests; the file says what each cost.
        setKeyCost({2, 8 << 20});
    }
    // Runs after every test function, so protection installed by one test never reaches the next.
    // plainBackupsStillRestore relies on this to make an unencrypted copy first.
    void cleanup() { setBackupProtection({}); }

    void roundTrip()
    {
        QTemporaryDir dir;
        const QString db = makeRegister(dir.path());
        protect(kPassphrase);
        const BackupInfo made = makeBackup(db, BackupKind::Manual);
        const QByteArray stored = fileBytes(made.path);
        // The header bytes must come first. Neither the searchable last names nor the SQLite
        // header may appear anywhere in the file, so no part of the register is stored as it is.
        QVERIFY(stored.startsWith("Corvane backup\n\x1a"));
        QVERIFY(!stored.contains("Allergic-to-peanuts"));
        QVERIFY(!stored.contains(kSqliteMagic));
        QVERIFY(isEncryptedBackup(made.path));
        // checkDatabase and countRows read the encrypted file directly, using the passphrase
        // installed by protect.
        QCOMPARE(checkDatabase(made.path).sound, true);
        QCOMPARE(countRows(made.path).students, 40);
        // The listing knows the counts of the copy just made.
        const QList<BackupInfo> listed = listBackups(db);
        // Exactly one backup exists at this point, and its listed entry must say it is encrypted
        // and carry the row count.
        QCOMPARE(listed.size(), 1);
        QVERIFY(listed.first().encrypted);
        QCOMPARE(listed.first().counts.students, 40);

        {
            auto conn = Connection::open(db);
            conn->exec("DELETE FROM Students WHERE ID > 10");
        }
        // The deletion leaves 10 of the 40 rows, so a count of 40 afterwards can only have come
        // from the backup.
        QCOMPARE(students(db), 10);
        // restoreBackup returns true once the backup's contents are back in place of the register.
        QVERIFY(restoreBackup(made.path, db));
        QCOMPARE(students(db), 40);
        QCOMPARE(checkDatabase(db).sound, true);
        // The copy made before the restore is encrypted too.
        bool beforeRestore = false;
        // The restore makes its own BeforeRestore copy of the register. The loop finds that copy
        // among the listed backups and requires it to be encrypted as well.
        for (const BackupInfo& b : listBackups(db))
            if (b.kind == BackupKind::BeforeRestore) {
                beforeRestore = true;
                QVERIFY(isEncryptedBackup(b.path));
            }
        QVERIFY(beforeRestore);

        // A backup written to a path of one's choice, and read back.
        const QString chosen = dir.path() + "/chosen.mdb";
        // backUpTo writes to the path it is given rather than into the backup folder, with the
        // same encryption.
        backUpTo(db, chosen);
        QVERIFY(isEncryptedBackup(chosen));
        QCOMPARE(checkDatabase(chosen).sound, true);
    }

    void plainBackupsStillRestore()
    {
        QTemporaryDir dir;
        const QString db = makeRegister(dir.path());
        // Made before protect is called, so this copy is a plain SQLite file, as the header check
        // shows.
        const BackupInfo plain = makeBackup(db, BackupKind::Manual);
        QVERIFY(fileBytes(plain.path).startsWith(kSqliteMagic));
        protect(kPassphrase);
        {
            auto conn = Connection::open(db);
            conn->exec("DELETE FROM Students");
        }
        // A plain copy must still restore once a passphrase is set, bringing back all 40 rows.
        QVERIFY(restoreBackup(plain.path, db));
        QCOMPARE(students(db), 40);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("message");
        // Message fragments shared by several rows; each row's message must appear in the
        // refusal's description.
        const QString changed = "has been changed or damaged since it was made";
        const QString cut = "is truncated: it ends before its last part";
        QTest::newRow("a byte of the magic") << "flip" << qint64(3) << "is not a Corvane backup";
        QTest::newRow("a byte of the salt") << "flip" << qint64(40) << changed;
        QTest::newRow("a byte of the key check") << "flip" << qint64(100) << changed;
        QTest::newRow("a byte of the first chunk") << "flip" << qint64(200) << changed;
        QTest::newRow("a byte in the middle") << "flip" << qint64(-2) << changed;
        QTest::newRow("the last byte") << "flip" << qint64(-1) << changed;
        QTest::newRow("a byte added") << "append" << qint64(0) << changed;
        // Here "cut" removes 1 byte from the end, and the next row removes 5,000.
        QTest::newRow("the last byte cut") << "cut" << qint64(1) << cut;
        QTest::newRow("the last chunk cut") << "cut" << qint64(5000) << cut;
        // "keep" truncates the file to its first 60 bytes, so the file ends inside its header,
        // whereas "cut" removes bytes from the end.
        QTest::newRow("cut in the header") << "keep" << qint64(60) << cut;
        QTest::newRow("wrong passphrase")
            << "passphrase" << qint64(0) << "the passphrase is wrong for the encrypted backup";
        // Replaces the whole file with two lines of comma-separated text.
        QTest::newRow("not a backup") << "text" << qint64(0) << "is not a Corvane backup";
    }
    void refusals()
    {
        QFETCH(QString, damage);
        QFETCH(qint64, at);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString db = makeRegister(dir.path());
        protect(kPassphrase);
        const BackupInfo made = makeBackup(db, BackupKind::Manual);
        QByteArray bytes = fileBytes(made.path);
        QVERIFY(bytes.size() > 1 << 20); // more than one chunk
        if (damage == "flip") {
            // For a 2,000,000-byte file, -1 flips index 1,999,999 and -2 flips index 1,000,000.
            // Any other value is used as the index itself. XOR with 0x01 toggles the lowest bit,
            // so the chosen byte always changes.
            const qint64 i = at == -1 ? bytes.size() - 1 : at == -2 ? bytes.size() / 2 : at;
            bytes[i] = char(bytes[i] ^ 0x01);
        } else if (damage == "append") {
            bytes.append('x');
        } else if (damage == "cut") {
            bytes.chop(at);
        } else if (damage == "keep") {
            bytes.truncate(at);
        } else if (damage == "text") {
            bytes = "name,phone\nAnn,555\n";
        } else if (damage == "passphrase") {
            // Swaps in another passphrase after the backup was made and leaves the bytes as they
            // are, so the file is intact but is read with the wrong key.
            protect("Tr0ub4dor&3");
        }
        // Written back in every case, including the passphrase case, where the bytes are
        // unchanged.
        writeBytes(made.path, bytes);
        {
            auto conn = Connection::open(db);
            // Leaves 5 rows, so a refused restore can be detected: the count must still be 5
            // afterwards.
            conn->exec("DELETE FROM Students WHERE ID > 5");
        }
        QString refused;
        // A refusal surfaces as an AppError, whose description is the user-facing text. If nothing
        // is thrown, refused stays empty and the contains check below fails.
        try {
            restoreBackup(made.path, db);
        } catch (const AppError& e) {
            refused = e.description();
        }
        QVERIFY2(refused.contains(message), qPrintable(refused));
        // Neither passphrase may be echoed in the message, whichever one was in use.
        QVERIFY(!refused.contains(QString::fromUtf8(kPassphrase)));
        QVERIFY(!refused.contains("Tr0ub4dor"));
        QCOMPARE(students(db), 5); // nothing changed
        // The check says the same, and never that a sound file is damaged
        // for a wrong passphrase.
        if (damage == "passphrase") {
            // With the wrong key the check throws BackupCryptError instead of returning a verdict
            // of damage.
            QVERIFY_THROWS_EXCEPTION(BackupCryptError, checkDatabase(made.path));
        } else if (damage != "text") {
            // (A file that is neither form is "not a database" to the check,
            // which looks at registers too.)
            const Verdict verdict = checkDatabase(made.path);
            QVERIFY(!verdict.sound);
            // For the magic-byte row only unsoundness is required; the check's problem text is not
            // compared there.
            if (!message.contains("not a Corvane backup"))
                QVERIFY2(verdict.problem.contains(message), qPrintable(verdict.problem));
        }
    }

    void notEncryptedWithoutPassphrase()
    {
        // A file of the right form read with no passphrase known: refused
        // as such, not as damage.
        QTemporaryDir dir;
        const QString db = makeRegister(dir.path(), 3);
        protect(kPassphrase);
        const BackupInfo made = makeBackup(db, BackupKind::Manual);
        // The reading callback now returns no passphrase, while the file on disk is still the
        // encrypted one.
        protect({});
        try {
            restoreBackup(made.path, db);
            QFAIL("restored without a passphrase");
        } catch (const BackupCryptError& e) {
            // The reason must be NoPassphrase, which keeps this case apart from damage and from a
            // wrong key.
            QCOMPARE(e.reason(), BackupCryptError::Reason::NoPassphrase);
        }
    }

    void neverInTheClear()
    {
        QTemporaryDir dir;
        QTemporaryDir second;
        const QString db = makeRegister(dir.path(), 200);
        // Made beforehand, so the backup folder exists when the watch starts and can be covered
        // from the first write.
        QDir().mkpath(dir.path() + "/Backups");
        protect(kPassphrase, second.path());
        // Covers the register's folder, the backup folder, the second folder and SQLite's
        // temporary folder.
        test::PlainWatch watch({dir.path(), dir.path() + "/Backups", second.path(), m_tmp.path()});
        const BackupInfo made = makeBackup(db, BackupKind::Manual);
        // A copy made by hand into the second folder is watched as well.
        backUpTo(db, second.path() + "/by-hand.mdb");
        QVERIFY(checkDatabase(made.path).sound);
        {
            auto conn = Connection::open(db);
            conn->exec("DELETE FROM Students");
        }
        QVERIFY(restoreBackup(made.path, db));
        // qWait runs the event loop for 50 ms, so notices still queued reach the watch before it
        // stops.
        QTest::qWait(50);
        watch.stop();
        QCOMPARE(students(db), 200);
        // The watch saw the backups being written...
        const QStringList seen = watch.seen();
        // Seeing .part files proves the watch really observed the writes, so an empty list of
        // plain files cannot come from watching nothing.
        QVERIFY2(std::any_of(seen.begin(), seen.end(),
                             [](const QString& p) { return p.endsWith(".part"); }),
                 qPrintable(seen.join('\n')));
        // ...and nothing in the clear but the register itself and its new
        // file put in place by the restore.
        for (const QString& plain : watch.plainFiles()) {
            const QString name = QFileInfo(plain).fileName();
            // The prefix match accepts any file named after the register in its folder, such as
            // the SQLite journal named Database.mdb-journal. Anything elsewhere, or under another
            // name, fails the test and prints the offending path.
            QVERIFY2(QFileInfo(plain).absolutePath() == QFileInfo(db).absolutePath() &&
                         name.startsWith("Database.mdb"),
                     qPrintable(plain));
        }
    }

    void secondFolder()
    {
        QTemporaryDir dir;
        QTemporaryDir second;
        const QString db = makeRegister(dir.path(), 3);
        QStringList warnings;
        protect(kPassphrase, second.path(), [&](const QString& w) { warnings << w; });
        // A copy a process ended in the middle of (the drive pulled out).
        const QString leftover =
            second.path() + "/Database-2026-01-05_0900-manual.mdb.99999999.part";
        // A leftover with the .part suffix, as an interrupted copy to the second folder would
        // leave.
        writeBytes(leftover, "half a backup");
        const BackupInfo made = makeBackup(db, BackupKind::Manual);
        // makeBackup removes the unfinished copy from the second folder.
        QVERIFY(!QFileInfo::exists(leftover));
        const QString copy = second.path() + '/' + QFileInfo(made.path).fileName();
        QVERIFY(QFileInfo::exists(copy));
        // The second copy is byte-for-byte the local backup, so it is copied rather than encrypted
        // a second time.
        QCOMPARE(fileBytes(copy), fileBytes(made.path)); // encrypted as it is
        QVERIFY(warnings.isEmpty());
        // Hidden is included so that a hidden leftover would also be counted. Exactly one file,
        // the new copy, may remain.
        QCOMPARE(QDir(second.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void missingSecondFolderWarnsOnce()
    {
        QTemporaryDir dir;
        const QString db = makeRegister(dir.path(), 3);
        const QString gone = dir.path() + "/usb-stick-not-plugged-in";
        QStringList warnings;
        protect(kPassphrase, gone, [&](const QString& w) { warnings << w; });
        const BackupInfo first = makeBackup(db, BackupKind::Manual);
        // A second backup of another kind against the same missing folder. Both local copies are
        // made, but only one warning is given across the two.
        const BackupInfo again = makeBackup(db, BackupKind::Daily);
        QVERIFY(QFileInfo::exists(first.path));
        QVERIFY(QFileInfo::exists(again.path));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains("cannot be found"));
        // The missing folder is never created.
        QVERIFY(!QFileInfo::exists(gone)); // never made in its place
    }

    void fullSecondFolderWarnsOnce()
    {
        QTemporaryDir dir;
        QTemporaryDir second;
        const QString db = makeRegister(dir.path(), 3);
        const QString full = second.path();
        // Reports 1,000 bytes free for the second folder and -1 for every other folder.
        setFreeSpaceSource(
            [full](const QString& folder) -> qint64 { return folder == full ? 1000 : -1; });
        QStringList warnings;
        protect(kPassphrase, full, [&](const QString& w) { warnings << w; });
        makeBackup(db, BackupKind::Manual);
        makeBackup(db, BackupKind::Manual);
        // Reset before the checks: a failing QCOMPARE returns from the test at once, and resetting
        // first keeps the fake source from reaching later tests.
        setFreeSpaceSource(nullptr);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains("not enough room"), qPrintable(warnings.first()));
        // Nothing at all, not even a partial file, is left in the full folder.
        QVERIFY(QDir(full).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Both local backups were still made.
        QCOMPARE(listBackups(db).size(), 2);
    }

private:
    // Lives for the whole run; its path is the temporary folder set in initTestCase.
    QTemporaryDir m_tmp;
};

QTEST_GUILESS_MAIN(TestBackupCrypt)
#include "tst_backupcrypt.moc"

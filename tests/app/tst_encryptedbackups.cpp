// Encrypted backups as the user meets them: File > Backup Settings…, the
// passphrase asked at start and by the restore window, and the commands
// --backup, --check <file> and --restore of the real program.
#include "backupcrypt.h"
#include "backupprotection.h"
#include "backupsettings.h"
#include "frmbackupsettings.h"
#include "frmpassphrase.h"
#include "frmrestorebackup.h"
#include "programfixture.h"
#include "startup.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

const QString kPassphrase = "plum tree at the school gate";
const QByteArray kMagic = "Corvane backup\n\x1a";

// Answers the next passphrase window with `typed` (empty: Cancel).
std::function<void(QWidget*)> typePassphrase(const QString& typed, QStringList* prompts = nullptr)
{
    return [typed, prompts](QWidget* w) {
        auto* window = qobject_cast<frmPassphrase*>(w);
        QVERIFY(window);
        if (prompts)
            *prompts << window->Label1->text();
        if (typed.isEmpty()) {
            window->CancelButton->click();
            return;
        }
        window->txtPassphrase->setText(typed);
        window->txtRepeat->setText(typed);
        window->OKButton->click();
    };
}

struct Fixture : ProgramFixture {
    QTemporaryDir out;
    explicit Fixture(int students = 30)
    {
        createRegister();
        auto conn = Connection::open(db());
        conn->begin();
        for (int i = 0; i < students; ++i)
            conn->exec("INSERT INTO Students ([First Name], [Last Name], Notes) "
                       "VALUES (?, 'Family', 'Asthma-inhaler')",
                       {QString("Kid%1").arg(i)});
        conn->commit();
    }
    void encrypt(bool on, const QString& second = {}) const
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        saveBackupSettings(settings, {on, second});
    }
    int students(const QString& path) const
    {
        auto conn = Connection::open(path, Connection::Access::ReadOnly);
        return conn->scalar("SELECT count(*) FROM Students").toInt();
    }
    // Backups sealed with the test's passphrase, each reading of one counted
    // in `decryptions`; an encrypted backup of the register as it is now,
    // and another of it with `more` students added, kept outside the folder.
    // Gives the first's path; the other is out/other.mdb.
    QString backupAndALaterCopy(int& decryptions, int more)
    {
        safekeeping::BackupProtection p;
        p.writingPassphrase = [] { return kPassphrase.toUtf8(); };
        p.readingPassphrase = [&decryptions](const QString&) {
            ++decryptions;
            return kPassphrase.toUtf8();
        };
        safekeeping::setBackupProtection(p);
        const QString made = safekeeping::makeBackup(db(), safekeeping::BackupKind::Manual).path;
        {
            auto conn = Connection::open(db());
            for (int i = 0; i < more; ++i)
                conn->exec("INSERT INTO Students ([Last Name]) VALUES ('Later')");
        }
        safekeeping::backUpTo(db(), out.filePath("other.mdb"));
        return made;
    }
};

struct ProgramRun {
    int code = -1;
    QString out;
    QString errors;
};

// The real program, with no keyring and nobody at a terminal.
ProgramRun program(const Fixture& fx, const QStringList& args, const QString& passphraseFile)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVANE_APPDATA", fx.appData.path());
    environment.insert("CORVANE_SETTINGS_FILE", fx.settingsFile());
    environment.insert("CORVANE_NO_KEYRING", "1");
    if (passphraseFile.isEmpty())
        environment.remove("CORVANE_BACKUP_PASSPHRASE_FILE");
    else
        environment.insert("CORVANE_BACKUP_PASSPHRASE_FILE", passphraseFile);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(env::programFolder() + "/corvane", args);
    ProgramRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QString ownerOnlyFile(const QString& path, const QString& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8() + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

class TestEncryptedBackups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("CORVANE_NO_KEYRING", "1");
        // Qt's own file dialog, which a test can drive, wherever it runs.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        safekeeping::setKeyCost({2, 8 << 20});
    }
    void cleanup()
    {
        forgetBackupPassphrase();
        safekeeping::setBackupProtection({});
    }

    void settingsWindowKeepsThePassphraseOutOfTheSettingsFile()
    {
        Fixture fx(1);
        QTemporaryDir second;
        fx.ui.modalHandlers.push_back(typePassphrase(kPassphrase));
        frmBackupSettings window;
        QVERIFY(!window.chkEncrypt->isChecked());
        QVERIFY(!window.cmdPassphrase->isEnabled());
        window.chkEncrypt->setChecked(true);
        QCOMPARE(window.cmdPassphrase->text(), QString("&Set Passphrase…"));
        window.cmdPassphrase->click();
        window.txtSecondFolder->setText(second.path());
        window.OKButton->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // Told that without a keyring it lasts for the session only.
        QVERIFY2(fx.ui.messages().join("\n").contains("kept for this session only"),
                 qPrintable(fx.ui.messages().join("\n")));
        QCOMPARE(knownBackupPassphrase(), kPassphrase);
        QSettings settings(fx.settingsFile(), QSettings::IniFormat);
        const BackupSettings saved = loadBackupSettings(settings);
        QVERIFY(saved.encrypted);
        QCOMPARE(saved.secondFolder, second.path());
        QVERIFY(!readAll(fx.settingsFile()).contains(kPassphrase.toUtf8()));
        QVERIFY(!readAll(fx.settingsFile()).contains("plum"));

        // Clearing the check mark forgets it.
        frmBackupSettings again;
        QCOMPARE(again.cmdPassphrase->text(), QString("&Change Passphrase…"));
        again.chkEncrypt->setChecked(false);
        again.OKButton->click();
        QVERIFY(knownBackupPassphrase().isEmpty());
        QSettings after(fx.settingsFile(), QSettings::IniFormat);
        QVERIFY(!loadBackupSettings(after).encrypted);
    }

    // Browse… opens at the folder in the box (or the nearest one above it
    // that is there) and puts the folder chosen in the box; Cancel leaves it.
    void settingsWindowBrowsesForTheSecondFolder_data()
    {
        QTest::addColumn<QString>("inBox");
        QTest::addColumn<QString>("opensAt");
        QTest::addColumn<bool>("choose");
        QTest::newRow("a folder chosen") << "usb"
                                         << "usb" << true;
        QTest::newRow("cancelled") << "usb"
                                   << "usb" << false;
        QTest::newRow("a drive not plugged in") << "usb/unplugged/drive"
                                                << "usb" << true;
    }
    void settingsWindowBrowsesForTheSecondFolder()
    {
        QFETCH(QString, inBox);
        QFETCH(QString, opensAt);
        QFETCH(bool, choose);
        Fixture fx(1);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("usb") && QDir(root.path()).mkpath("share"));
        const QString share = QDir::toNativeSeparators(root.path() + "/share");
        const QString before = QDir::toNativeSeparators(root.path() + "/" + inBox);
        frmBackupSettings window;
        window.txtSecondFolder->setText(before);
        QString openedAt;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, &window, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                poll.stop();
                openedAt = dialog->directory().absolutePath();
                if (choose) {
                    dialog->setDirectory(root.path() + "/share");
                    static_cast<QDialog*>(dialog)->accept(); // as Choose does
                } else {
                    dialog->reject();
                }
            }
        });
        poll.start();
        window.cmdBrowse->click();
        QCOMPARE(openedAt, root.path() + "/" + opensAt);
        QCOMPARE(window.txtSecondFolder->text(), choose ? share : before);
        window.OKButton->click();
        QSettings settings(fx.settingsFile(), QSettings::IniFormat);
        QCOMPARE(QDir::toNativeSeparators(loadBackupSettings(settings).secondFolder),
                 choose ? share : before);
    }

    void settingsWindowRefusals_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::newRow("differ") << kPassphrase << kPassphrase + "x"
                                << "The two passphrases differ";
        QTest::newRow("short") << "short"
                               << "short"
                               << "at least 10 characters";
        QTest::newRow("empty") << ""
                               << ""
                               << "Enter the passphrase.";
    }
    void settingsWindowRefusals()
    {
        QFETCH(QString, first);
        QFETCH(QString, again);
        QFETCH(QString, message);
        Fixture fx(1);
        bool accepted = true;
        fx.ui.modalHandlers.push_back([&](QWidget* w) {
            auto* window = qobject_cast<frmPassphrase*>(w);
            window->txtPassphrase->setText(first);
            window->txtRepeat->setText(again);
            window->OKButton->click();
            accepted = window->result() == QDialog::Accepted;
        });
        frmBackupSettings window;
        window.chkEncrypt->setChecked(true);
        window.cmdPassphrase->click();
        QVERIFY(!accepted);
        QVERIFY2(fx.ui.messages().join("\n").contains(message),
                 qPrintable(fx.ui.messages().join("\n")));
        // Still none set: OK refuses to turn encryption on without one.
        window.OKButton->click();
        QVERIFY(fx.ui.messages().last().contains("Set a passphrase to encrypt the backups."));
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(knownBackupPassphrase().isEmpty());
    }

    // The window asks once at start, and every backup it makes is encrypted.
    void windowBacksUpEncryptedAndRestores()
    {
        Fixture fx(12);
        fx.encrypt(true);
        fx.ui.modalHandlers.push_back(typePassphrase(kPassphrase));
        Form1 form;
        QVERIFY(form.Form_Load());
        QCOMPARE(knownBackupPassphrase(), kPassphrase);
        form.mnuFileBackUp->trigger();
        QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
        QCOMPARE(fx.backups().size(), 1);
        const QString made = fx.folder() + "/Backups/" + fx.backups().first();
        QVERIFY(readAll(made).startsWith(kMagic));
        QVERIFY(!readAll(made).contains("Asthma-inhaler"));
        // The notice says what it holds: read from the encrypted copy.
        QVERIFY2(fx.ui.messages().last().contains("12 students"),
                 qPrintable(fx.ui.messages().last()));

        DbConnection->exec("DELETE FROM Students");
        fx.ui.messageAnswers = {MsgResult::Yes};
        bool restored = false;
        fx.ui.modalHandlers.push_back([&](QWidget* w) {
            auto* window = qobject_cast<frmRestoreBackup*>(w);
            QVERIFY(window);
            QVERIFY(window->BackupList->item(0, 1)->text().contains("(encrypted)"));
            window->RestoreButton->click();
            restored = window->Restored;
        });
        form.mnuFileRestore->trigger();
        QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
        QVERIFY(restored);
        QCOMPARE(DbConnection->scalar("SELECT count(*) FROM Students").toInt(), 12);
    }

    // A backup made with another passphrase: asked for, a wrong one said so
    // and asked again, the right one handed to the restore.
    void restoreWindowAsksForThePassphrase()
    {
        Fixture fx(7);
        safekeeping::BackupProtection old;
        old.writingPassphrase = [] { return kPassphrase.toUtf8(); };
        safekeeping::setBackupProtection(old);
        safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Manual);
        installBackupProtection({}); // no passphrase known now
        QStringList asked;
        fx.ui.modalHandlers.push_back(typePassphrase("a wrong guess at it", &asked));
        fx.ui.modalHandlers.push_back(typePassphrase(kPassphrase, &asked));
        fx.ui.messageAnswers = {MsgResult::Yes};
        QByteArray handed;
        frmRestoreBackup window(
            fx.db(), [&](const QString& backup, Progress& progress, const QByteArray& passphrase) {
                handed = passphrase;
                return safekeeping::restoreBackup(backup, fx.db(), QDateTime::currentDateTime(),
                                                  progress, passphrase);
            });
        window.RestoreButton->click();
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].contains("is encrypted. Type the passphrase"), qPrintable(asked[0]));
        QVERIFY2(asked[1].contains("The passphrase is wrong"), qPrintable(asked[1]));
        QCOMPARE(handed, kPassphrase.toUtf8());
        QVERIFY(window.Restored);
        // The question named what it holds, read from the decrypted copy.
        QVERIFY2(fx.ui.messages().first().contains("7 students"),
                 qPrintable(fx.ui.messages().first()));
        QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));

        // Cancel: nothing is restored, nothing is said.
        fx.ui.clear();
        fx.ui.modalHandlers.push_back(typePassphrase(QString()));
        frmRestoreBackup cancelled(fx.db(), [](const QString&, Progress&) { return true; });
        // (The newest is the plain copy made before the restore.)
        for (int row = 0; row < cancelled.Backups.size(); ++row)
            if (cancelled.Backups[row].encrypted)
                cancelled.BackupList->selectRow(row);
        QVERIFY(cancelled.Backups[cancelled.BackupList->currentRow()].encrypted);
        cancelled.RestoreButton->click();
        QVERIFY(!cancelled.Restored);
        QVERIFY(fx.ui.messages().isEmpty());
    }

    // The window checks a backup, asks, then restores it: an encrypted one
    // is decrypted once for both, and what is restored is what the question
    // described, even when the file is replaced while the question is up.
    void restoreWindowDecryptsOnce()
    {
        Fixture fx(9);
        int decryptions = 0;
        // Another encrypted copy, of four more students, kept outside the folder.
        const QString made = fx.backupAndALaterCopy(decryptions, 4);
        const QString other = fx.out.filePath("other.mdb");
        QCOMPARE(fx.students(fx.db()), 13);

        fx.ui.messageAnswers = {MsgResult::Yes};
        fx.ui.whileMessageShown = [&](const Prompt& prompt) {
            if (prompt.text.startsWith("Replace the register"))
                writeAll(made, readAll(other));
        };
        frmRestoreBackup window(
            fx.db(), [&](const QString& backup, Progress& progress, const QByteArray& passphrase) {
                return safekeeping::restoreBackup(backup, fx.db(), QDateTime::currentDateTime(),
                                                  progress, passphrase);
            });
        QCOMPARE(window.Backups.size(), 1);
        decryptions = 0;
        window.RestoreButton->click();
        QVERIFY2(fx.ui.errors().isEmpty(), qPrintable(fx.ui.errors().join("\n")));
        QVERIFY(window.Restored);
        QVERIFY2(fx.ui.messages().first().contains("9 students"),
                 qPrintable(fx.ui.messages().first()));
        QCOMPARE(decryptions, 1);
        QCOMPARE(fx.students(fx.db()), 9);

        // Declined: the database held is given back, and a later restore of
        // the same file reads it as it is now.
        fx.ui.clear();
        fx.ui.whileMessageShown = {};
        fx.ui.messageAnswers = {MsgResult::No};
        window.FillBackups();
        for (int row = 0; row < window.Backups.size(); ++row)
            if (window.Backups[row].path == made)
                window.BackupList->selectRow(row);
        window.RestoreButton->click();
        QVERIFY(fx.ui.messages().first().contains("13 students"));
        QCOMPARE(fx.students(fx.db()), 9);
        QVERIFY(safekeeping::restoreBackup(made, fx.db()));
        QCOMPARE(fx.students(fx.db()), 13);
    }

    // A damaged register at start: the newest good backup, checked and
    // offered, is decrypted once, and what comes back is what was offered.
    void damagedRegisterRestoresTheBackupOffered()
    {
        Fixture fx(6);
        int decryptions = 0;
        const QString made = fx.backupAndALaterCopy(decryptions, 3);
        const QString other = fx.out.filePath("other.mdb");
        writeAll(fx.db(), QByteArray(8192, 'x'));
        for (const char* log : {"-wal", "-shm"})
            QFile::remove(fx.db() + log);

        fx.ui.messageAnswers = {MsgResult::Yes};
        fx.ui.whileMessageShown = [&](const Prompt& prompt) {
            if (prompt.text.contains("Restore the newest good backup"))
                writeAll(made, readAll(other));
        };
        decryptions = 0;
        QVERIFY(startup::setDamagedRegisterAside(fx.db(), "the file is damaged"));
        QVERIFY2(fx.ui.messages().join("\n").contains("(6 students"),
                 qPrintable(fx.ui.messages().join("\n")));
        QCOMPARE(decryptions, 1);
        QCOMPARE(fx.students(fx.db()), 6);
    }

    // A damaged register at start, its backups encrypted and the passphrase
    // not given: they are not called bad, and the user is told how to
    // restore one.
    void damagedRegisterWithBackupsNoPassphraseOpens()
    {
        Fixture fx(5);
        safekeeping::BackupProtection p;
        p.writingPassphrase = [] { return kPassphrase.toUtf8(); };
        safekeeping::setBackupProtection(p);
        safekeeping::makeBackup(fx.db(), safekeeping::BackupKind::Manual);
        fx.encrypt(true);
        writeAll(fx.db(), QByteArray(8192, 'x'));
        fx.ui.modalHandlers.push_back(typePassphrase(QString())); // Cancel at start
        Form1 form;
        form.Form_Load();
        const QString said = fx.ui.messages().join("\n");
        QVERIFY2(said.contains("1 newer encrypted backup(s) could not be opened without the "
                               "backup passphrase"),
                 qPrintable(said));
        QVERIFY2(!said.contains("There is no good backup"), qPrintable(said));
        QCOMPARE(fx.backups().size(), 1); // kept
    }

    void commandLine()
    {
        Fixture fx(25);
        fx.encrypt(true);
        const QString passphraseFile = ownerOnlyFile(fx.out.filePath("pass"), kPassphrase);
        const QString wrongFile = ownerOnlyFile(fx.out.filePath("wrong"), "not the passphrase");
        const QString backup = fx.out.filePath("night.mdb");

        ProgramRun run = program(fx, {"--backup", backup}, passphraseFile);
        QVERIFY2(run.code == 0, qPrintable(run.errors));
        QVERIFY(readAll(backup).startsWith(kMagic));
        QVERIFY(!readAll(backup).contains("Asthma-inhaler"));

        run = program(fx, {"--check", backup}, passphraseFile);
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out.trimmed(), QDir::toNativeSeparators(backup) + ": sound");

        // Without a passphrase nothing is written, not even in the clear.
        run = program(fx, {"--backup", fx.out.filePath("none.mdb")}, QString());
        QCOMPARE(run.code, 1);
        QVERIFY2(run.errors.contains("no passphrase was given"), qPrintable(run.errors));
        QVERIFY(!QFileInfo::exists(fx.out.filePath("none.mdb")));

        // A passphrase file others can read is refused.
        QFile(passphraseFile)
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                            QFile::ReadOther);
        run = program(fx, {"--check", backup}, passphraseFile);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.errors.contains("can be read or changed by other users"),
                 qPrintable(run.errors));
        QFile(passphraseFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

        {
            auto conn = Connection::open(fx.db());
            conn->exec("DELETE FROM Students");
        }
        run = program(fx, {"--restore", backup}, wrongFile);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.errors.contains("the passphrase is wrong"), qPrintable(run.errors));
        QVERIFY(!run.errors.contains("not the passphrase"));
        QCOMPARE(fx.students(fx.db()), 0);

        run = program(fx, {"--restore", backup}, passphraseFile);
        QVERIFY2(run.code == 0, qPrintable(run.errors));
        QCOMPARE(fx.students(fx.db()), 25);
        // The copy made before the restore is encrypted too.
        for (const QString& name : fx.backups())
            QVERIFY(readAll(fx.folder() + "/Backups/" + name).startsWith(kMagic));

        // A changed byte: the check says damaged and why.
        QByteArray bytes = readAll(backup);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
        writeAll(backup, bytes);
        run = program(fx, {"--check", backup}, passphraseFile);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.out.contains("damaged") && run.out.contains("has been changed"),
                 qPrintable(run.out));
        for (const ProgramRun& r : {run})
            QVERIFY(!r.errors.contains(kPassphrase) && !r.out.contains(kPassphrase));
        QVERIFY(!readAll(fx.settingsFile()).contains("plum"));
    }
};

QTEST_MAIN(TestEncryptedBackups)
#include "tst_encryptedbackups.moc"

/*
 * Builds the Backup Settings dialog and turns the user's choices into stored settings and a kept
 * passphrase. The constructor loads the current settings and whether a passphrase is already
 * known. From then on, showPassphraseState keeps the label and button text in step with the check
 * box, m_known and m_newPassphrase. cmdPassphrase_Click only records a newly typed passphrase in
 * m_newPassphrase, and nothing is stored until OKButton_Click. OK refuses encryption when no
 * passphrase exists, then, inside one ErrorTrap step, forgets or stores the passphrase, wipes the
 * typed copy and saves the settings; it gathers notes for the user and closes only when no step
 * failed.
 */
#include "frmbackupsettings.h"

#include "apperror.h"
#include "backupsettings.h"
#include "frmpassphrase.h"
#include "interaction.h"
#include "settingsstore.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

frmBackupSettings::frmBackupSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackupSettings"));
    setWindowTitle(QStringLiteral("Backup Settings"));
    chkEncrypt = new QCheckBox(QStringLiteral("&Encrypt backups with a passphrase"), this);
    lblPassphrase = new QLabel(this);
    lblPassphrase->setWordWrap(true);
    cmdPassphrase = new QPushButton(this);
    txtSecondFolder = new QLineEdit(this);
    txtSecondFolder->setPlaceholderText(QStringLiteral("none"));
    cmdBrowse = new QPushButton(QStringLiteral("&Browse…"), this);
    auto* note = new QLabel(QStringLiteral("Each backup, once checked, is also copied to the "
                                           "second folder (a USB drive, a network share). When "
                                           "the folder cannot be reached, Corvane says so once "
                                           "and goes on."),
                            this);
    note->setWordWrap(true);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    auto* passphraseRow = new QHBoxLayout;
    passphraseRow->addWidget(lblPassphrase, 1);
    passphraseRow->addWidget(cmdPassphrase);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(txtSecondFolder, 1);
    folderRow->addWidget(cmdBrowse);
    auto* folderLabel = new QLabel(QStringLiteral("&Second backup folder:"), this);
    folderLabel->setBuddy(txtSecondFolder);
    auto* fields = new QFormLayout;
    fields->addRow(folderLabel, folderRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkEncrypt);
    layout->addLayout(passphraseRow);
    layout->addSpacing(12);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(520, 220);

    // The dialog starts from the stored settings. The folder is shown with the platform's
    // separators and is turned back with fromNativeSeparators on OK, so either form typed by hand
    // is saved the same way.
    const BackupSettings current = loadBackupSettings(*settingsStore());
    chkEncrypt->setChecked(current.encrypted);
    txtSecondFolder->setText(QDir::toNativeSeparators(current.secondFolder));
    // m_known records only whether a passphrase was known when the dialog opened, and nothing here
    // changes it later; showPassphraseState and OKButton_Click therefore also look at
    // m_newPassphrase to tell whether any passphrase exists.
    m_known = !knownBackupPassphrase().isEmpty();
    showPassphraseState();

    connect(chkEncrypt, &QCheckBox::toggled, this, [this] { showPassphraseState(); });
    connect(cmdPassphrase, &QPushButton::clicked, this, &frmBackupSettings::cmdPassphrase_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmBackupSettings::cmdBrowse_Click);
    connect(OKButton, &QPushButton::clicked, this, &frmBackupSettings::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Four cases are checked in order. An unchecked box wins even when a passphrase is known or typed.
// Next comes a passphrase typed in this showing, then one known from before, and otherwise none.
// The button is off while the box is unchecked, but its text still says Change whenever either
// passphrase exists.
void frmBackupSettings::showPassphraseState()
{
    const bool on = chkEncrypt->isChecked();
    const bool set = m_known || !m_newPassphrase.isEmpty();
    cmdPassphrase->setEnabled(on);
    cmdPassphrase->setText(set ? QStringLiteral("&Change Passphrase…")
                               : QStringLiteral("&Set Passphrase…"));
    if (!on)
        lblPassphrase->setText(QStringLiteral("Backups are written unencrypted. Clearing the "
                                              "check mark forgets the passphrase."));
    else if (!m_newPassphrase.isEmpty())
        lblPassphrase->setText(QStringLiteral("A new passphrase is kept when you choose OK."));
    else if (m_known)
        lblPassphrase->setText(QStringLiteral("A passphrase is set."));
    else
        lblPassphrase->setText(QStringLiteral("No passphrase is known: set one."));
}

void frmBackupSettings::cmdPassphrase_Click()
{
    const std::optional<QString> typed = askBackupPassphrase(
        QStringLiteral("Type the passphrase new backups are encrypted with, twice. Keep it "
                       "somewhere safe: without it an encrypted backup cannot be restored."),
        frmPassphrase::Purpose::Set, this);
    // Cancelling the passphrase dialog leaves any passphrase typed earlier in this showing as it
    // was.
    if (!typed)
        return;
    m_newPassphrase = *typed;
    showPassphraseState();
}

void frmBackupSettings::cmdBrowse_Click()
{
    // Opens at the folder in the box, or at the nearest folder above it that
    // is there (a drive not plugged in leaves only its mount point).
    QString start = QDir::fromNativeSeparators(txtSecondFolder->text().trimmed());
    // Each pass moves to the parent path. absolutePath of a root gives the root itself, so above
    // == start empties start and ends the loop, and the home folder is then used. Example:
    // /media/usb/backups with the drive missing becomes /media/usb, and if that is gone too,
    // /media.
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        const QString above = QFileInfo(start).absolutePath();
        start = above == start ? QString() : above;
    }
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Second Backup Folder"), start.isEmpty() ? QDir::homePath() : start);
    // An empty result means the chooser was cancelled, which leaves the typed folder untouched.
    if (!chosen.isEmpty())
        txtSecondFolder->setText(QDir::toNativeSeparators(chosen));
}

void frmBackupSettings::OKButton_Click()
{
    // The trap reports a failing step under this dialog's name; anyFailed at the end decides
    // whether the dialog closes.
    ErrorTrap trap(objectName(), QStringLiteral("OKButton_Click"));
    BackupSettings chosen;
    chosen.encrypted = chkEncrypt->isChecked();
    chosen.secondFolder = QDir::fromNativeSeparators(txtSecondFolder->text().trimmed());
    // This check runs before anything is stored, so a refusal keeps the dialog open with every
    // choice intact.
    if (chosen.encrypted && !m_known && m_newPassphrase.isEmpty()) {
        interaction().messageBox(QStringLiteral("Set a passphrase to encrypt the backups."),
                                 QString(), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    QStringList notes;
    trap.step([&] {
        // A cleared box forgets the passphrase. A checked box with no new passphrase leaves the
        // known one untouched.
        if (!chosen.encrypted) {
            forgetBackupPassphrase();
        } else if (!m_newPassphrase.isEmpty()) {
            // A false result means no keyring took the passphrase, so the note tells the user it
            // holds only for this session.
            if (!storeBackupPassphrase(m_newPassphrase))
                notes << QStringLiteral("No keyring answers on this desktop: the passphrase is "
                                        "kept for this session only, and Corvane asks for it at "
                                        "its next start.");
            if (m_known)
                notes << QStringLiteral("Backups made before keep the passphrase they were made "
                                        "with.");
        }
        // The typed characters are overwritten before the string is emptied, and only after the
        // passphrase has been handed to storeBackupPassphrase.
        m_newPassphrase.fill(QLatin1Char('\0'));
        m_newPassphrase.clear();
        saveBackupSettings(*settingsStore(), chosen);
    });
    // This is only a warning: a folder that is missing now is still saved, because copies go there
    // whenever it can be reached.
    if (!chosen.secondFolder.isEmpty() && !QFileInfo(chosen.secondFolder).isDir())
        notes << QStringLiteral("The folder %1 cannot be found now: backups are copied there "
                                "whenever it can be reached.")
                     .arg(QDir::toNativeSeparators(chosen.secondFolder));
    if (!notes.isEmpty())
        showNotice(notes.join(QStringLiteral("\n\n")));
    // Notes are shown even when the step failed; on failure the dialog stays open so the user can
    // try again.
    if (!trap.anyFailed())
        accept();
}

} // namespace corvane

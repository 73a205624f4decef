#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

// File ▸ Backup Settings…: whether backups are encrypted with a passphrase
// (set, changed or cleared here; kept in the keyring or for the session,
// never in the settings file), and a second folder that receives a copy of
// each verified backup.
class frmBackupSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmBackupSettings(QWidget* parent = nullptr);

    QCheckBox* chkEncrypt;
    QLabel* lblPassphrase;
    QPushButton* cmdPassphrase; // "Set Passphrase…" / "Change Passphrase…"
    QLineEdit* txtSecondFolder;
    QPushButton* cmdBrowse; // chooses the second folder
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void cmdPassphrase_Click();
    void cmdBrowse_Click();
    void OKButton_Click();

private:
    void showPassphraseState();
    bool m_known = false;    // a passphrase is known now
    QString m_newPassphrase; // typed in this showing, kept only on OK
};

} // namespace corvane

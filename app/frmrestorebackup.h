#pragma once

#include "progress.h"
#include "safekeeping.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace corvane {

// File ▸ Restore from Backup…: the backups beside the register, newest first,
// with when they were made, why, their size and what they hold. "Restore"
// asks once, then hands the chosen backup to `restore`, which replaces the
// register (backing the current one up first, both copies shown through the
// progress it is given, with Cancel) and reloads the main list.
class frmRestoreBackup : public QDialog {
    Q_OBJECT
public:
    // `passphrase`: the one that opened an encrypted backup (empty for a
    // plain one, or when the passphrase set opened it).
    using Restorer = std::function<bool(const QString& backupPath, Progress& progress,
                                        const QByteArray& passphrase)>;
    frmRestoreBackup(QString databasePath, Restorer restore, QWidget* parent = nullptr);
    frmRestoreBackup(QString databasePath,
                     std::function<bool(const QString& backupPath, Progress& progress)> restore,
                     QWidget* parent = nullptr);

    // Reads the list of backups again.
    void FillBackups();

    QLabel* Label1;
    QTableWidget* BackupList; // one row per backup, newest first
    QPushButton* RestoreButton;
    QPushButton* CloseButton;
    QList<safekeeping::BackupInfo> Backups;
    bool Restored = false; // a backup replaced the register in this showing

    void RestoreButton_Click();

private:
    QString m_databasePath;
    Restorer m_restore;
};

} // namespace corvane

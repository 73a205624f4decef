/*
 * Shows the backups listed for a database path and restores one through a caller-supplied
 * Restorer. FillBackups fills Backups from safekeeping::listBackups and mirrors it row for row
 * into BackupList. RestoreButton_Click opens the chosen backup as a CheckedBackup, asking for a
 * passphrase for as long as the backup refuses the one given, then checks its verdict and asks the
 * user to confirm. It then hands the path, a ProgressDialog and the passphrase to the Restorer. A
 * successful restore sets Restored and accepts the dialog; otherwise the list is read again.
 */
#include "frmrestorebackup.h"

#include "apperror.h"
#include "backupcrypt.h"
#include "backuptext.h"
#include "checkedbackup.h"
#include "frmpassphrase.h"
#include "interaction.h"
#include "progressdialog.h"
#include "readonlyregister.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {
// Column indices of BackupList; ColumnCount follows the last one, so it equals the number of
// columns.
enum Column { Made, Kind, Size, Students, Guardians, Entries, ColumnCount };

// Items can be selected but not edited; number cells are aligned right.
QTableWidgetItem* cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

frmRestoreBackup::frmRestoreBackup(QString databasePath, Restorer restore, QWidget* parent)
    : QDialog(parent), m_databasePath(std::move(databasePath)), m_restore(std::move(restore))
{
    setObjectName(QStringLiteral("frmRestoreBackup"));
    setWindowTitle(QStringLiteral("Restore from Backup"));
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    BackupList = new QTableWidget(0, ColumnCount, this);
    BackupList->setHorizontalHeaderLabels({QStringLiteral("Made"), QStringLiteral("Kind"),
                                           QStringLiteral("Size"), QStringLiteral("Students"),
                                           QStringLiteral("Guardians"), QStringLiteral("Entries")});
    BackupList->setSelectionBehavior(QAbstractItemView::SelectRows);
    BackupList->setSelectionMode(QAbstractItemView::SingleSelection);
    BackupList->verticalHeader()->hide();
    BackupList->horizontalHeader()->setStretchLastSection(true);
    RestoreButton = new QPushButton(QStringLiteral("&Restore"), this);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RestoreButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(BackupList);
    layout->addLayout(buttons);
    resize(680, 360);

    connect(RestoreButton, &QPushButton::clicked, this, &frmRestoreBackup::RestoreButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(BackupList, &QTableWidget::itemSelectionChanged, this,
            [this] { RestoreButton->setEnabled(!BackupList->selectedItems().isEmpty()); });
    FillBackups();
}

// Wraps a restorer that takes no passphrase in a Restorer that drops the third argument, so a
// typed passphrase never reaches it.
frmRestoreBackup::frmRestoreBackup(
    QString databasePath,
    std::function<bool(const QString& backupPath, Progress& progress)> restore, QWidget* parent)
    : frmRestoreBackup(
          std::move(databasePath),
          [restore](const QString& backup, Progress& progress, const QByteArray&) {
              return restore(backup, progress);
          },
          parent)
{
}

void frmRestoreBackup::FillBackups()
{
    ErrorTrap trap(objectName(), QStringLiteral("FillBackups"));
    // Cleared before the step so that a failed listing leaves an empty table rather than the
    // previous list.
    Backups.clear();
    trap.step([&] { Backups = safekeeping::listBackups(m_databasePath); });
    BackupList->setRowCount(0);
    BackupList->setRowCount(int(Backups.size()));
    const QLocale locale;
    for (int row = 0; row < Backups.size(); ++row) {
        const safekeeping::BackupInfo& b = Backups[row];
        const bool readable = b.problem.isEmpty();
        // An encrypted backup's rows are known once it has been opened.
        const bool counted = readable && (!b.encrypted || b.counts != safekeeping::RowCounts{});
        const auto count = [counted](qint64 n) {
            return cell(counted ? QString::number(n) : QStringLiteral("-"), true);
        };
        BackupList->setItem(row, Made, cell(describeBackupTime(b.made)));
        BackupList->setItem(
            row, Kind,
            cell(describeBackupKind(b.kind) + (!readable     ? QStringLiteral(" (damaged)")
                                               : b.encrypted ? QStringLiteral(" (encrypted)")
                                                             : QString())));
        BackupList->setItem(row, Size, cell(locale.formattedDataSize(b.bytes), true));
        BackupList->setItem(row, Students, count(b.counts.students));
        BackupList->setItem(row, Guardians, count(b.counts.guardians));
        BackupList->setItem(row, Entries, count(entryCount(b.counts)));
        if (!readable)
            BackupList->item(row, Kind)->setToolTip(b.problem);
    }
    BackupList->resizeColumnsToContents();
    const QString folder = QDir::toNativeSeparators(safekeeping::backupFolder(m_databasePath));
    Label1->setText(Backups.isEmpty()
                        ? QStringLiteral("There are no backups in %1 yet.").arg(folder)
                        : QStringLiteral("Backups in %1, newest first. Entries are attendance "
                                         "and financial entries.")
                              .arg(folder));
    // Selecting the first row gives RestoreButton_Click a current row; with no backups the button
    // is disabled instead.
    if (!Backups.isEmpty())
        BackupList->selectRow(0);
    RestoreButton->setEnabled(!Backups.isEmpty());
}

void frmRestoreBackup::RestoreButton_Click()
{
    const int row = BackupList->currentRow();
    if (row < 0 || row >= Backups.size())
        return;
    // Nothing is opened or asked while the register is read-only.
    if (refuseChangeWhenReadOnly())
        return;
    // Copied because FillBackups at the end replaces Backups.
    const safekeeping::BackupInfo chosen = Backups[row];
    const QString when = describeBackupTime(chosen.made);
    // A damaged copy is refused before anything is asked or closed. An
    // encrypted one is opened with the passphrase set, or the one asked for,
    // and held decrypted for the restore, which takes it from there.
    std::unique_ptr<safekeeping::CheckedBackup> checked;
    QByteArray passphrase;
    ErrorTrap trap(objectName(), QStringLiteral("RestoreButton_Click"));
    // Each pass opens the backup with the current passphrase, which is empty on the first pass. A
    // wrong or missing passphrase sets refused and leads to a prompt. Any other failure makes the
    // trap step fail and ends the click. Success leaves refused empty and breaks out with checked
    // set.
    for (;;) {
        using Reason = safekeeping::BackupCryptError::Reason;
        std::optional<Reason> refused;
        if (!trap.step([&] {
                try {
                    checked = std::make_unique<safekeeping::CheckedBackup>(chosen.path, passphrase);
                } catch (const safekeeping::BackupCryptError& e) {
                    // Other crypt errors are rethrown so the trap handles them like any other
                    // failure.
                    if (e.reason() != Reason::WrongPassphrase && e.reason() != Reason::NoPassphrase)
                        throw;
                    refused = e.reason();
                }
            }))
            return;
        if (!refused)
            break;
        // The "wrong passphrase" wording is used only once a passphrase has been tried; a refusal
        // of the first, empty attempt gets the "is encrypted" prompt.
        const std::optional<QString> typed = askBackupPassphrase(
            refused == Reason::WrongPassphrase && !passphrase.isEmpty()
                ? QStringLiteral("The passphrase is wrong for the backup made %1. Type the "
                                 "passphrase it was made with.")
                      .arg(when)
                : QStringLiteral("The backup made %1 is encrypted. Type the passphrase it was "
                                 "made with.")
                      .arg(when),
            frmPassphrase::Purpose::Open, this);
        // The bytes of the previous attempt are overwritten before they are replaced, or before
        // the click ends on Cancel.
        passphrase.fill('\0');
        if (!typed)
            return;
        passphrase = typed->toUtf8();
    }
    // Only a sound backup goes on to the question; a damaged one is reported and the register is
    // left as it is.
    const safekeeping::Verdict verdict = checked->verdict();
    if (!verdict.sound) {
        interaction().messageBox(QStringLiteral("The backup made %1 is damaged (%2) and cannot "
                                                "be restored. Nothing was changed.")
                                     .arg(when, verdict.problem),
                                 QString(), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The question names the counts read from the opened backup, even for an encrypted one whose
    // list row shows "-".
    if (!askYesNo(QStringLiteral("Replace the register with the backup made %1 (%2)?\n\nThe "
                                 "register as it is now is backed up first.")
                      .arg(when, describeCounts(checked->counts()))))
        return;
    bool restored = false;
    // With no restorer set, restored stays false and the list is only read again.
    if (m_restore) {
        ProgressDialog progress(this);
        // The passphrase passed on is the last one typed, or empty when the first attempt opened
        // the backup.
        restored = m_restore(chosen.path, progress, passphrase);
    }
    if (restored) {
        Restored = true;
        showNotice(QStringLiteral("The register was restored from the backup made %1.").arg(when));
        accept();
        return;
    }
    // After a declined or failed restore the dialog stays open with a freshly read list.
    FillBackups();
}

} // namespace corvane

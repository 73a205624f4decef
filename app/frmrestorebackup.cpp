#include "frmrestorebackup.h"

#include "apperror.h"
#include "backuptext.h"
#include "interaction.h"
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
enum Column { Made, Kind, Size, Students, Guardians, Entries, ColumnCount };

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

void frmRestoreBackup::FillBackups()
{
    ErrorTrap trap(objectName(), QStringLiteral("FillBackups"));
    Backups.clear();
    trap.step([&] { Backups = safekeeping::listBackups(m_databasePath); });
    BackupList->setRowCount(0);
    BackupList->setRowCount(int(Backups.size()));
    const QLocale locale;
    for (int row = 0; row < Backups.size(); ++row) {
        const safekeeping::BackupInfo& b = Backups[row];
        BackupList->setItem(row, Made, cell(describeBackupTime(b.made)));
        BackupList->setItem(row, Kind, cell(describeBackupKind(b.kind)));
        BackupList->setItem(row, Size, cell(locale.formattedDataSize(b.bytes), true));
        BackupList->setItem(row, Students, cell(QString::number(b.counts.students), true));
        BackupList->setItem(row, Guardians, cell(QString::number(b.counts.guardians), true));
        BackupList->setItem(row, Entries, cell(QString::number(entryCount(b.counts)), true));
    }
    BackupList->resizeColumnsToContents();
    const QString folder = QDir::toNativeSeparators(safekeeping::backupFolder(m_databasePath));
    Label1->setText(Backups.isEmpty()
                        ? QStringLiteral("There are no backups in %1 yet.").arg(folder)
                        : QStringLiteral("Backups in %1, newest first. Entries are attendance "
                                         "and financial entries.")
                              .arg(folder));
    if (!Backups.isEmpty())
        BackupList->selectRow(0);
    RestoreButton->setEnabled(!Backups.isEmpty());
}

void frmRestoreBackup::RestoreButton_Click()
{
    const int row = BackupList->currentRow();
    if (row < 0 || row >= Backups.size())
        return;
    if (refuseChangeWhenReadOnly())
        return;
    const safekeeping::BackupInfo chosen = Backups[row];
    const QString when = describeBackupTime(chosen.made);
    if (!askYesNo(QStringLiteral("Replace the register with the backup made %1 (%2)?\n\nThe "
                                 "register as it is now is backed up first.")
                      .arg(when, describeCounts(chosen.counts))))
        return;
    if (m_restore && m_restore(chosen.path)) {
        Restored = true;
        showNotice(QStringLiteral("The register was restored from the backup made %1.").arg(when));
        accept();
        return;
    }
    FillBackups();
}

} // namespace corvane

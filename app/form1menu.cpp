// The main window's menu bar: keeping the register safe (back up, restore),
// its folder, Exit, and About.
#include "form1.h"

#include "apperror.h"
#include "appinfo.h"
#include "backuptext.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "frmrestorebackup.h"
#include "frmstudentinformation.h"
#include "interaction.h"
#include "moddatabase.h"
#include "safekeeping.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>
#include <sqlite3.h>

namespace corvane {

void Form1::createMenuBar()
{
    MenuBar = new QMenuBar(this);
    // The menus speak in the platform's own font, not the list's bold one.
    MenuBar->setFont(QApplication::font(MenuBar));
    auto entry = [this](QMenu* menu, const QString& caption, const QKeySequence& keys,
                        void (Form1::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuFile = MenuBar->addMenu(QStringLiteral("&File"));
    mnuFileBackUp = entry(mnuFile, QStringLiteral("&Back Up Now…"), QKeySequence(),
                          &Form1::mnuFileBackUp_Click);
    mnuFileRestore = entry(mnuFile, QStringLiteral("&Restore from Backup…"), QKeySequence(),
                           &Form1::mnuFileRestore_Click);
    mnuFile->addSeparator();
    mnuFileOpenDataFolder = entry(mnuFile, QStringLiteral("&Open Data Folder"), QKeySequence(),
                                  &Form1::mnuFileOpenDataFolder_Click);
    mnuFile->addSeparator();
    // Ctrl+Q everywhere: the platform's own Quit key is empty on some systems.
    mnuFileExit = entry(mnuFile, QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                        &Form1::mnuFileExit_Click);
    mnuTools = MenuBar->addMenu(QStringLiteral("&Tools"));
    mnuTakeAttendance = entry(mnuTools, QStringLiteral("&Take Attendance…"),
                              QKeySequence(Qt::CTRL | Qt::Key_T), &Form1::mnuTakeAttendance_Click);
    mnuHelp = MenuBar->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = entry(mnuHelp, QStringLiteral("&About Corvane"), QKeySequence(),
                         &Form1::mnuHelpAbout_Click);
}

void Form1::mnuFileBackUp_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileBackUp_Click"));
    trap.step([&] {
        const safekeeping::BackupInfo made =
            safekeeping::makeBackup(env::databasePath(), safekeeping::BackupKind::Manual);
        showNotice(QStringLiteral("A backup of the register was made and checked:\n\n%1\n\nIt "
                                  "holds %2.")
                       .arg(QDir::toNativeSeparators(made.path),
                            describeCounts(safekeeping::countRows(made.path))));
    });
}

void Form1::mnuFileRestore_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileRestore_Click"));
    trap.step([&] {
        frmRestoreBackup window(env::databasePath(),
                                [this](const QString& backup) { return restoreRegister(backup); });
        interaction().showModal(&window, this);
    });
}

bool Form1::restoreRegister(const QString& backupPath)
{
    ErrorTrap trap(objectName(), QStringLiteral("restoreRegister"));
    const QString P = env::databasePath();
    // Nothing of this program may hold the file while it is replaced: the
    // list, the kept student window and the rows kept for reuse all hold the
    // connection.
    trap.step([&] {
        DataGrid1->setRecordset(nullptr);
        StudentRecord.reset();
        m_studentWindow.reset();
        releaseCachedRows();
        DbConnection.reset();
    });
    const bool restored = trap.step([&] { safekeeping::restoreBackup(backupPath, P); });
    // Whether or not it was replaced, the register is opened again.
    trap.step([&] {
        startup::retryWhileInUse([&] { DbConnection = OpenConnection(P, QString(), 0, 3); });
    });
    trap.step([&] {
        startup::afterOpening(P);
        setWindowTitle(startup::caption());
    });
    trap.step([&] {
        endSearch();
        PushButton7->setText(QStringLiteral("Search/Filter"));
    });
    return restored;
}

void Form1::mnuFileOpenDataFolder_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileOpenDataFolder_Click"));
    trap.step([&] { interaction().openUrl(QUrl::fromLocalFile(env::dataFolder()).toString()); });
}

void Form1::mnuFileExit_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileExit_Click"));
    trap.step([&] { close(); });
}

void Form1::mnuHelpAbout_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuHelpAbout_Click"));
    trap.step([&] {
        if (DbConnection && DbConnection->isServer()) {
            interaction().messageBox(
                QStringLiteral("%1 %2\nA register of students, their guardians, attendance and "
                               "finances.\n\nThe register: %3\n(%4)\n\nDatabase engine: "
                               "%5\nWindows: Qt %6\n\n%7")
                    .arg(appinfo::productName(), appinfo::version(), DbConnection->displayName(),
                         DbConnection->path(), DbConnection->engineName(),
                         QString::fromLatin1(qVersion()), appinfo::licence()),
                QStringLiteral("About Corvane"), MsgButtons::Ok, MsgIcon::None);
            return;
        }
        const QString P = env::databasePath();
        interaction().messageBox(
            QStringLiteral("%1 %2\nA register of students, their guardians, attendance and "
                           "finances.\n\nThe register: %3\nBackups: %4\n\nDatabase engine: "
                           "%5\nWindows: Qt %6\n\n%7")
                .arg(appinfo::productName(), appinfo::version(), QDir::toNativeSeparators(P),
                     QDir::toNativeSeparators(safekeeping::backupFolder(P)),
                     DbConnection
                         ? DbConnection->engineName()
                         : QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion()),
                     QString::fromLatin1(qVersion()), appinfo::licence()),
            QStringLiteral("About Corvane"), MsgButtons::Ok, MsgIcon::None);
    });
}

} // namespace corvane

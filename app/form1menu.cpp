// The main window's menu bar: keeping the register safe (back up, restore),
// its folder, Exit, Recently Deleted, About, and the search box at its right.
#include "form1.h"

#include "apperror.h"
#include "appinfo.h"
#include "backuptext.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "frmabout.h"
#include "frmbackupsettings.h"
#include "frmerasepersonaldata.h"
#include "frmrecentlydeleted.h"
#include "frmrestorebackup.h"
#include "frmstaffaccess.h"
#include "frmstudentinformation.h"
#include "history.h"
#include "interaction.h"
#include "language.h"
#include "moddatabase.h"
#include "modutils.h"
#include "progressdialog.h"
#include "readonlyregister.h"
#include "registerinuse.h"
#include "safekeeping.h"
#include "startup.h"
#include "writerlock.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <sqlite3.h>

namespace corvane {

// Menus appear left to right in the order addMenu is called, so File, Edit, the View menu added by
// createYearMenus, Tools and Help follow one another. Which entries are enabled is mostly settled
// later by showRights, not here.
void Form1::createMenuBar()
{
    MenuBar = new QMenuBar(this);
    // The menus speak in the platform's own font, not the list's bold one.
    MenuBar->setFont(QApplication::font(MenuBar));
    // Each plain entry goes through this helper. It adds the caption, sets the shortcut (an empty
    // QKeySequence gives none) and connects triggered to a Form1 member. It returns the action so
    // the entry can be kept and enabled or disabled later.
    auto entry = [this](QMenu* menu, const QString& caption, const QKeySequence& keys,
                        void (Form1::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuFile = MenuBar->addMenu(tr("&File"));
    mnuFileBackUp =
        entry(mnuFile, tr("&Back Up Now…"), QKeySequence(), &Form1::mnuFileBackUp_Click);
    mnuFileRestore =
        entry(mnuFile, tr("&Restore from Backup…"), QKeySequence(), &Form1::mnuFileRestore_Click);
    mnuFileBackupSettings = entry(mnuFile, tr("Backup &Settings…"), QKeySequence(),
                                  &Form1::mnuFileBackupSettings_Click);
    mnuFile->addSeparator();
    mnuFileImportStudents = entry(mnuFile, tr("&Import Students…"), QKeySequence(),
                                  &Form1::mnuFileImportStudents_Click);
    mnuFileImportGuardians = entry(mnuFile, tr("Import &Guardians…"), QKeySequence(),
                                   &Form1::mnuFileImportGuardians_Click);
    mnuFileExportList =
        entry(mnuFile, tr("&Export List…"), QKeySequence(), &Form1::mnuFileExportList_Click);
    mnuFile->addSeparator();
    mnuFileConnectServer = entry(mnuFile, tr("&Connect to Server…"), QKeySequence(),
                                 &Form1::mnuFileConnectServer_Click);
    mnuFileUseLocalFile =
        entry(mnuFile, tr("Use &Local File"), QKeySequence(), &Form1::mnuFileUseLocalFile_Click);
    // Off until showRights finds the register on a server; on a local file there is nothing to
    // switch back to.
    mnuFileUseLocalFile->setEnabled(false);
    mnuFileMailSettings =
        entry(mnuFile, tr("&Mail Settings…"), QKeySequence(), &Form1::mnuFileMailSettings_Click);
    mnuFile->addSeparator();
    mnuFileOpenDataFolder = entry(mnuFile, tr("&Open Data Folder"), QKeySequence(),
                                  &Form1::mnuFileOpenDataFolder_Click);
    mnuFile->addSeparator();
    // Ctrl+Q everywhere: the platform's own Quit key is empty on some systems.
    mnuFileExit =
        entry(mnuFile, tr("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), &Form1::mnuFileExit_Click);
    mnuEdit = MenuBar->addMenu(tr("&Edit"));
    mnuEditRecentlyDeleted = entry(mnuEdit, tr("Recently &Deleted…"), QKeySequence(),
                                   &Form1::mnuEditRecentlyDeleted_Click);
    // Called between Edit and Tools so that View lands between them in the bar.
    createYearMenus();
    mnuTools = MenuBar->addMenu(tr("&Tools"));
    mnuTakeAttendance = entry(mnuTools, tr("&Take Attendance…"), QKeySequence(Qt::CTRL | Qt::Key_T),
                              &Form1::mnuTakeAttendance_Click);
    mnuToolsFees = entry(mnuTools, tr("&Fees…"), QKeySequence(), &Form1::mnuToolsFees_Click);
    mnuToolsInvoices =
        entry(mnuTools, tr("&Invoices…"), QKeySequence(), &Form1::mnuToolsInvoices_Click);
    mnuToolsAccounts =
        entry(mnuTools, tr("&Accounts…"), QKeySequence(), &Form1::mnuToolsAccounts_Click);
    mnuToolsReminders =
        entry(mnuTools, tr("&Reminders…"), QKeySequence(), &Form1::mnuToolsReminders_Click);
    mnuToolsSendMessages =
        entry(mnuTools, tr("Send &Messages…"), QKeySequence(), &Form1::mnuToolsSendMessages_Click);
    setUpMail();
    mnuTools->addSeparator();
    mnuToolsNewSchoolYear = entry(mnuTools, tr("New &School Year…"), QKeySequence(),
                                  &Form1::mnuToolsNewSchoolYear_Click);
    mnuToolsErasePersonalData = entry(mnuTools, tr("&Erase Personal Data…"), QKeySequence(),
                                      &Form1::mnuToolsErasePersonalData_Click);
    mnuToolsStaffAccess =
        entry(mnuTools, tr("Staff A&ccess…"), QKeySequence(), &Form1::mnuToolsStaffAccess_Click);
    mnuHelp = MenuBar->addMenu(tr("&Help"));
    mnuHelpLanguage = mnuHelp->addMenu(tr("&Language"));
    // A QActionGroup is exclusive by default, so checking one language unchecks whichever was
    // checked before.
    auto* languages = new QActionGroup(mnuHelpLanguage);
    const QString chosen = language::chosen();
    // Capturing by reference is enough here because the helper runs at once; the slot below copies
    // code by value so it outlives this function.
    auto languageEntry = [&](const QString& caption, const QString& code) {
        QAction* action = mnuHelpLanguage->addAction(caption);
        action->setCheckable(true);
        // The system entry has an empty code, so it is the one checked when language::chosen()
        // returns an empty string.
        action->setChecked(code == chosen);
        // A language is named in itself, whatever the language in effect.
        action->setProperty("corvane_own_name", !code.isEmpty());
        languages->addAction(action);
        connect(action, &QAction::triggered, this, [this, code] { mnuHelpLanguage_Click(code); });
    };
    languageEntry(tr("As the System"), QString());
    mnuHelpLanguage->addSeparator();
    for (const language::Language& l : language::shipped())
        languageEntry(l.name, l.code);
    mnuHelpAbout = entry(mnuHelp, tr("&About Corvane"), QKeySequence(), &Form1::mnuHelpAbout_Click);

    // The menu bar places its corner widget by the widget's size hint, which
    // for a line edit ignores its minimum width: the box then ran past the
    // window's right edge. A holder laid out around it hints the size the box
    // really takes, with a margin to the edge.
    auto* searchHolder = new QWidget(MenuBar);
    auto* searchLayout = new QHBoxLayout(searchHolder);
    // One pixel above and below, and four at the right, keep the box off the bar's edges.
    searchLayout->setContentsMargins(0, 1, 4, 1);
    SearchBox = new QLineEdit(searchHolder);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->setPlaceholderText(tr("Search (Ctrl+F)"));
    SearchBox->setAccessibleName(tr("Search"));
    SearchBox->setAccessibleDescription(
        tr("Narrows the list to the students whose details hold every word typed"));
    SearchBox->setClearButtonEnabled(true);
    // Because of the holder's layout, this width becomes part of the size hint the menu bar places
    // the corner by.
    SearchBox->setMinimumWidth(220);
    searchLayout->addWidget(SearchBox);
    MenuBar->setCornerWidget(searchHolder, Qt::TopRightCorner);
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Selecting all means that text typed after Ctrl+F replaces the earlier search rather than
    // adding to it.
    connect(find, &QShortcut::activated, this, [this] {
        SearchBox->setFocus(Qt::ShortcutFocusReason);
        SearchBox->selectAll();
    });
    SearchBox->installEventFilter(this); // Esc clears it
    // Keystrokes that arrive while the list is being narrowed restart the
    // wait: the search runs once, on the text as it is when they stop.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    // With an interval of zero, the timeout waits only until control returns to the event loop.
    // Every change made before then therefore collapses into a single search.
    m_searchTimer->setInterval(0);
    connect(m_searchTimer, &QTimer::timeout, this, &Form1::SearchBox_Search);
    // start() on a running timer restarts it, which is what folds repeated keystrokes into one
    // run.
    connect(SearchBox, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
}

void Form1::SearchBox_Search()
{
    // The trap is named by the window and the procedure. Each step reports whether its lambda
    // finished, and a failure in one step does not stop the steps after it.
    ErrorTrap trap(objectName(), QStringLiteral("SearchBox_Search"));
    const QString text = SearchBox->text();
    // An unchanged text leaves the list as it is rather than binding it again, for example a word
    // deleted and typed back before the timer fired.
    if (text == SearchText)
        return;
    trap.step([&] { applySearch(text, true); });
}

void Form1::mnuEditRecentlyDeleted_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuEditRecentlyDeleted_Click"));
    if (refuseChangeWhenReadOnly())
        return;
    // Stays zero when the window fails or restores nothing, so the list is rebound only when rows
    // came back. It is rebound with SearchText so that the search in force is kept.
    int restored = 0;
    trap.step([&] {
        frmRecentlyDeleted window(DbConnection, this);
        interaction().showModal(&window, this);
        restored = window.restored();
    });
    if (restored > 0)
        trap.step([&] { BindToGrid(SearchText); });
}

void Form1::holdingWriterLock(const std::function<void()>& work)
{
    // One writer at a time on the file: an import or a restore waits.
    std::unique_ptr<WriterLock> lock;
    // A server connection takes no file lock, and the work runs at once.
    if (!DbConnection->isServer()) {
        lock = std::make_unique<WriterLock>(env::dataFolder());
        ProgressDialog waiting(this);
        // When the lock is not taken, the work is skipped. Callers' result variables then keep
        // their starting values, as erased and changed stay zero.
        if (!takeWriterLockInWindow(*lock, waiting))
            return;
    }
    // The lock is held until this function returns, after the work has finished; the waiting
    // dialog is already gone by then.
    work();
}

std::function<QString()> Form1::backupBeforeChange()
{
    // The backup is not made here. The window receives this callable and runs it when it is about
    // to change the register, with a new progress dialog on each call.
    return [this] {
        ProgressDialog progress(this);
        return backUpBeforeChange(*DbConnection, progress);
    };
}

void Form1::mnuToolsErasePersonalData_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuToolsErasePersonalData_Click"));
    if (refuseChangeWhenReadOnly())
        return;
    int erased = 0;
    trap.step([&] {
        holdingWriterLock([&] {
            frmErasePersonalData window(DbConnection, backupBeforeChange(), this);
            interaction().showModal(&window, this);
            erased = window.erased();
        });
    });
    // Rebinding keeps the current search and drops the rows just erased from the list.
    if (erased > 0)
        trap.step([&] { BindToGrid(SearchText); });
}

void Form1::mnuToolsStaffAccess_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuToolsStaffAccess_Click"));
    // No read-only check is made here; showRights offers Staff Access only on a server connection
    // that has the staffAccess right.
    trap.step([&] {
        frmStaffAccess window(DbConnection, this);
        interaction().showModal(&window, this);
    });
}

void Form1::mnuFileBackUp_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileBackUp_Click"));
    trap.step([&] {
        safekeeping::BackupInfo made;
        try {
            ProgressDialog progress(this);
            // The backup is always of the local register file; showRights disables this entry on a
            // server.
            made = safekeeping::makeBackup(env::databasePath(), safekeeping::BackupKind::Manual,
                                           QDateTime::currentDateTime(), progress);
        } catch (const Cancelled&) {
            return; // the user's own choice: nothing was made, nothing to tell
        }
        showNotice(QStringLiteral("A backup of the register was made and checked:\n\n%1\n\nIt "
                                  "holds %2.")
                       .arg(QDir::toNativeSeparators(made.path), describeCounts(made.counts)));
    });
}

void Form1::mnuFileRestore_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileRestore_Click"));
    trap.step([&] {
        // The window gets the file path and a callback; the replacement itself runs in
        // restoreRegister, and the callback passes its result back.
        frmRestoreBackup window(
            env::databasePath(),
            [this](const QString& backup, Progress& progress, const QByteArray& passphrase) {
                return restoreRegister(backup, progress, passphrase);
            });
        interaction().showModal(&window, this);
    });
}

void Form1::mnuFileBackupSettings_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileBackupSettings_Click"));
    trap.step([&] {
        frmBackupSettings window(this);
        interaction().showModal(&window, this);
    });
}

bool Form1::restoreRegister(const QString& backupPath, Progress& progress,
                            const QByteArray& passphrase)
{
    ErrorTrap trap(objectName(), QStringLiteral("restoreRegister"));
    const QString P = env::databasePath();
    // Never under a command's import: it finishes first, and its rows are
    // then in the backup made before the register is replaced.
    WriterLock writing(env::dataFolder());
    bool going = false;
    // If the lock is not taken, for instance when the wait is given up, nothing has been released
    // yet. False is returned with the register still open as before.
    trap.step([&] { going = takeWriterLockInWindow(writing, progress); });
    if (!going)
        return false;
    // Nothing of this program may hold the file while it is replaced: the
    // list, the kept student window and the rows kept for reuse all hold the
    // connection.
    trap.step([&] { releaseRegister(); });
    bool restored = false;
    // A failure here leaves restored false, and the steps below still run so that the register is
    // reopened either way.
    trap.step([&] {
        restored = safekeeping::restoreBackup(backupPath, P, QDateTime::currentDateTime(), progress,
                                              passphrase);
    });
    // Whether or not it was replaced, the register is opened again.
    trap.step([&] {
        // retryWhileInUse repeats the open while the file is found in use.
        startup::retryWhileInUse([&] { DbConnection = OpenConnection(P, QString(), 0, 3); });
    });
    trap.step([&] { startup::afterOpening(P); });
    // Rights, caption and search are shown afresh for the register just opened, whichever file
    // that is now.
    trap.step([&] { showRegister(); });
    // The result goes back through the callback to the restore window.
    return restored;
}

void Form1::releaseRegister()
{
    // The order matters: everything that holds the connection is let go first, and the connection
    // itself last.
    m_lastSearch = {};
    DataGrid1->setRecordset(nullptr);
    StudentRecord.reset();
    m_studentWindow.reset();
    releaseCachedRows();
    DbConnection.reset();
}

void Form1::showRights()
{
    // Backups and restores here are of the local file; a server's are made
    // there (and --backup writes a local copy of it).
    const bool server = DbConnection && DbConnection->isServer();
    mnuFileBackUp->setEnabled(!server);
    mnuFileRestore->setEnabled(!server);
    mnuFileUseLocalFile->setEnabled(server);
    // What the server would refuse this login is not offered.
    const StaffRights r = registerRights();
    PushButton1->setEnabled(r.editStudents);
    PushButton3->setEnabled(r.editStudents);
    PushButton6->setEnabled(r.editStudents);
    mnuFileImportStudents->setEnabled(r.wholeRegister);
    mnuFileImportGuardians->setEnabled(r.wholeRegister);
    mnuFileMailSettings->setEnabled(r.mail);
    mnuEditRecentlyDeleted->setEnabled(r.history);
    mnuTakeAttendance->setEnabled(r.attendance);
    for (QAction* money : {mnuToolsFees, mnuToolsInvoices, mnuToolsAccounts, mnuToolsReminders})
        money->setEnabled(r.money);
    mnuToolsSendMessages->setEnabled(r.mail);
    mnuToolsErasePersonalData->setEnabled(r.wholeRegister);
    // The move to a new year changes every student and backs up the register.
    mnuToolsNewSchoolYear->setEnabled(r.editStudents && r.wholeRegister);
    // The entry is offered only on a server, whatever rights the login has.
    mnuToolsStaffAccess->setEnabled(server && r.staffAccess);
    // The reports that show what the role may not see.
    submnuReport[2]->setEnabled(r.medical);
    submnuReport[3]->setEnabled(r.contacts && r.guardians);
    submnuReport[4]->setEnabled(r.guardians);
    submnuReport[5]->setEnabled(r.contacts);
    submnuReport[6]->setEnabled(r.attendance);
    // Only reports 2 to 7 are set here; any others keep the state they already have.
    submnuReport[7]->setEnabled(r.contacts);
}

void Form1::showRegister()
{
    showRights();
    setWindowTitle(startup::caption());
    // The earlier search belonged to the register as it was before, so it is ended.
    endSearch();
    PushButton7->setText(tr("Search/Filter"));
}

void Form1::mnuFileConnectServer_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileConnectServer_Click"));
    trap.step([&] {
        const QString typed =
            interaction()
                .inputBox(QStringLiteral("The PostgreSQL database to keep the register in:\n"
                                         "postgresql://user@host:port/database\n\nThe password "
                                         "comes from PostgreSQL's password file (~/.pgpass); "
                                         "Corvane never stores one."),
                          tr("Connect to Server"), withoutPassword(startup::serverAddress()))
                .trimmed();
        // An empty answer, from a cancel or only spaces, leaves everything as it was.
        if (typed.isEmpty())
            return;
        if (!namesServer(typed)) {
            interaction().messageBox(
                QStringLiteral("\"%1\" is not the address of a PostgreSQL database: it starts "
                               "with postgresql://")
                    .arg(typed),
                QString(), MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        // The register in use stays open until the server has answered.
        ConnectionPtr server;
        try {
            // The server is opened before anything is released, so a failure leaves the current
            // register in use.
            server = Connection::openServer(typed);
        } catch (const AppError& e) {
            interaction().messageBox(e.description() +
                                         QStringLiteral("\n\nThe register in use stays open."),
                                     QString(), MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        releaseRegister();
        DbConnection = std::move(server);
        // The address is stored only after the server has answered, so one that fails is not
        // remembered.
        startup::storeServerAddress(typed);
        // showRights then disables the local backup entries and enables Use Local File.
        showRegister();
    });
}

void Form1::mnuFileUseLocalFile_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileUseLocalFile_Click"));
    trap.step([&] {
        // The stored address is cleared first, so that the next start also opens the local file.
        startup::storeServerAddress(QString());
        releaseRegister();
    });
    // The file is opened as at start; when it cannot be, the program ends
    // as a start would.
    if (!openLocalRegister(trap, env::databasePath())) {
        // This is the same end as a failed start: the application is ended and the window closed.
        EndApplication();
        close();
        return;
    }
    trap.step([&] { showRegister(); });
}

void Form1::mnuFileOpenDataFolder_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileOpenDataFolder_Click"));
    trap.step([&] { showFolder(env::dataFolder()); });
}

void Form1::mnuFileExit_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileExit_Click"));
    trap.step([&] { close(); });
}

void Form1::mnuHelpLanguage_Click(const QString& code)
{
    // The choice is only stored; the interface keeps its present language until the next start.
    language::choose(code);
    // The default stays when no shipped language has this code, as with the empty code of the
    // system entry.
    QString name = tr("the system's language");
    for (const language::Language& l : language::shipped())
        if (l.code == code)
            name = l.name;
    showNotice(tr("Corvane will speak %1 from its next start.").arg(name));
}

void Form1::mnuHelpAbout_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuHelpAbout_Click"));
    trap.step([&] {
        const QString P = env::databasePath();
        const bool server = DbConnection && DbConnection->isServer();
        // The history is kept by the register's own triggers, on a file and
        // on a server alike.
        QString kept;
        // Without a connection no history line is added, and kept stays empty.
        if (DbConnection) {
            const history::Size size = history::sizeOf(*DbConnection);
            // For example, a count of 1 gives "1 entry" and 1200 gives "1,200 entries" in an
            // English locale, followed by the size in bytes as QLocale words it.
            kept = QStringLiteral("\nHistory of changes: %1 %2, %3")
                       .arg(QLocale().toString(size.entries),
                            size.entries == 1 ? QStringLiteral("entry") : QStringLiteral("entries"),
                            QLocale().formattedDataSize(size.bytes));
        }
        const QString where =
            server ? tr("The register: %1\n(%2)%3")
                         .arg(DbConnection->displayName(), DbConnection->path(), kept)
                   : tr("The register: %1\nBackups: %2%3")
                         .arg(QDir::toNativeSeparators(P),
                              QDir::toNativeSeparators(safekeeping::backupFolder(P)), kept);
        // With no connection, the version of the SQLite library the program is linked with is
        // shown instead.
        const QString engine =
            DbConnection ? DbConnection->engineName()
                         : QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
        frmAbout about(QStringLiteral("%1 %2\nA register of students, their guardians, attendance "
                                      "and finances.\n\n%3\n\nDatabase engine: %4\n%5\n\n%6")
                           .arg(appinfo::productName(), appinfo::version(), where, engine,
                                frmAbout::systemText(), appinfo::licence()),
                       env::dataFolder(), this);
        interaction().showModal(&about, this);
    });
}

} // namespace corvane

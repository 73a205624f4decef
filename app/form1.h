#pragma once

#include "recordset.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QStatusBar;
class QLineEdit;
class QMenu;
class QTimer;
class QMenuBar;
class QPushButton;

namespace corvane {

class BackgroundBackup;
class DataGrid;
class SearchHighlight;
class ErrorTrap;
class Progress;
class frmStudentInformation;
enum class ImportKind;

// The main window: the list of all students with its search, and the door to
// everything else. Start-up runs in Form_Load; closing the window ends the program.
// A menu bar sits above the client area that holds the list and its buttons;
// the window's layout in twips is measured inside that client area.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up. False when the program ended during it (no database).
    bool Form_Load();
    void BindToGrid(const QString& FilterBy);

    RecordsetPtr StudentRecord;
    bool SaveAndNewButton = false;
    QString SearchText;
    QString SearchFilter;

    // The student window, created the first time it is needed and kept.
    frmStudentInformation& studentWindow();

    QPushButton* PushButton1; // "New"
    QPushButton* PushButton2; // "Edit"
    QPushButton* PushButton3; // "Delete"
    QPushButton* PushButton4; // "Report"
    QPushButton* PushButton5; // "Exit"
    QPushButton* PushButton6; // "Levels"
    QPushButton* PushButton7; // "Search/Filter" / "Show All"
    DataGrid* DataGrid1;
    QMenu* mnuReport;
    std::array<QAction*, 10> submnuReport{}; // entries 1 to 9
    QAction* mnuTakeAttendance;              // "Take Attendance…", Ctrl+T
    QAction* mnuToolsFees;                   // "Fees…"
    QAction* mnuToolsInvoices;               // "Invoices…"
    QAction* mnuToolsAccounts;               // "Accounts…"
    QAction* mnuToolsReminders;              // "Reminders…"
    QAction* mnuToolsSendMessages;           // "Send Messages…"
    QAction* mnuToolsErasePersonalData;      // "Erase Personal Data…"
    QAction* mnuToolsNewSchoolYear;          // "New School Year…"
    QAction* mnuToolsStaffAccess;            // "Staff Access…"

    QMenuBar* MenuBar;
    QWidget* ClientArea; // below the menu bar: the buttons and the list
    QMenu* mnuFile;
    QAction* mnuFileBackUp;          // "Back Up Now…"
    QAction* mnuFileRestore;         // "Restore from Backup…"
    QAction* mnuFileBackupSettings;  // "Backup Settings…"
    QAction* mnuFileImportStudents;  // "Import Students…"
    QAction* mnuFileImportGuardians; // "Import Guardians…"
    QAction* mnuFileExportList;      // "Export List…"
    QAction* mnuFileConnectServer;   // "Connect to Server…"
    QAction* mnuFileUseLocalFile;    // "Use Local File"
    QAction* mnuFileMailSettings;    // "Mail Settings…"
    QAction* mnuFileOpenDataFolder;  // "Open Data Folder"
    QAction* mnuFileExit;            // "Exit"
    QMenu* mnuEdit;
    QAction* mnuEditRecentlyDeleted; // "Recently Deleted…"
    QMenu* mnuView;
    QAction* mnuViewShowLeavers; // "Show Students Who Have Left", checkable
    // "Level and Room Reports For": the school year reports 8 and 9 show,
    // one checkable entry a year; the year under way is checked at first.
    QMenu* mnuViewReportYear;
    QMenu* mnuTools;
    QMenu* mnuHelp;
    QMenu* mnuHelpLanguage; // "Language": the system's, or one Corvane ships
    QAction* mnuHelpAbout;  // "About Corvane"
    // Search as you type, at the right of the menu bar (Ctrl+F; Esc clears).
    QLineEdit* SearchBox = nullptr;
    SearchHighlight* Highlight = nullptr;
    // Shown inside the empty list of an empty register: how to begin.
    QLabel* EmptyHint = nullptr;
    // Shown inside the list when a search finds no student.
    QLabel* NoMatchHint = nullptr;
    // Below the list: how the day's backup, made in the background, went.
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusLine = nullptr;
    // True while the day's backup is being made.
    bool dailyBackupRunning() const;

    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void submnuReport_Click(int index);
    void mnuTakeAttendance_Click();
    void mnuToolsFees_Click();
    void mnuToolsInvoices_Click();
    void mnuToolsAccounts_Click();
    void mnuToolsReminders_Click();
    void mnuToolsSendMessages_Click();
    void mnuToolsErasePersonalData_Click();
    void mnuToolsNewSchoolYear_Click();
    void mnuViewShowLeavers_Click();
    // The school year reports 8 and 9 show: a past year's ID, or 0 for the
    // students as they are now.
    qint64 reportYear() const { return m_reportYear; }
    void setReportYear(qint64 year) { m_reportYear = year; }
    void mnuToolsStaffAccess_Click();
    void mnuFileMailSettings_Click();

    void mnuFileBackUp_Click();
    void mnuFileRestore_Click();
    void mnuFileBackupSettings_Click();
    // The answers backups ask for (passphrase, second folder), installed at start.
    void setUpBackupProtection();
    void mnuFileImportStudents_Click();
    void mnuFileImportGuardians_Click();
    void mnuFileExportList_Click();
    void mnuFileConnectServer_Click();
    void mnuFileUseLocalFile_Click();
    void mnuFileOpenDataFolder_Click();
    void mnuFileExit_Click();
    void mnuHelpAbout_Click();
    // Keeps the language chosen (the empty code: the system's) for the next start.
    void mnuHelpLanguage_Click(const QString& code);
    void mnuEditRecentlyDeleted_Click();
    // Runs the search typed in SearchBox, on its latest text only.
    void SearchBox_Search();

    // Replaces the register with a backup: the shared connection is closed,
    // the file replaced (the current one backed up first), and the list
    // reopened on the result; the copies are shown through `progress`. False
    // when the register stayed as it was (a failure, or the user's Cancel).
    bool restoreRegister(const QString& backupPath, Progress& progress,
                         const QByteArray& passphrase = {});

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The last steps of start-up, on either engine.
    bool finishLoad(ErrorTrap& trap);
    // Opens the register file at `P` as start-up does: a damaged file set
    // aside, the template copied when there is none, an older one upgraded,
    // the list filled. False when the start cannot go on.
    bool openLocalRegister(ErrorTrap& trap, const QString& P);
    // Lets go of the register: the list, the kept student window, the rows
    // kept for reuse and the shared connection.
    void releaseRegister();
    // The menus and caption for the register now open, and its whole list.
    void showRegister();
    // Greys out what the register's engine, or this login's role on a
    // server, does not allow.
    void showRights();
    // Runs `work` holding the file's writer lock, once an import or a
    // restore under way has finished (nothing runs when the wait is given
    // up); on a server the server keeps writers apart.
    void holdingWriterLock(const std::function<void()>& work);
    // The verified backup a change to the whole register makes first, with
    // its progress shown, for a window to call.
    std::function<QString()> backupBeforeChange();
    // Damage met in the register file while the program works: when the file
    // fails the full check, nothing more is written to it, the windows over
    // the list close, and it goes aside as at start (the newest good backup
    // offered), then the list opens on what takes its place. False when the
    // file is sound after all, or on a server: the failure is then reported
    // as any other.
    bool registerFoundDamaged();
    bool m_meetingDamage = false;
    // The day's backup is looked at once the list is shown: the register
    // opened can be written and the safeguards are on.
    bool m_backupWanted = false;
    std::unique_ptr<BackgroundBackup> m_dailyBackup;
    void startDailyBackup();
    // Stops a backup still under way; it leaves nothing unfinished.
    void stopDailyBackup();
    void createMenuBar();
    // The View menu and Tools ▸ New School Year…
    void createYearMenus();
    void fillReportYearMenu();
    qint64 m_reportYear = 0;
    // The day each student shown who has left left on, for the mark in the list.
    QHash<qint64, QDate> m_leftOn;
    // The clause that keeps those who have left out of the list, unless
    // they are asked for or searched.
    QString listClause(const QString& FilterBy);
    // The mark of a row whose student has left ("Left on <day>"), or the
    // empty text; an empty function when no student shown has left.
    std::function<QString(int position)> leaverMark();
    // The mail windows' hooks: the writer lock for a run, the roll call's notices.
    void setUpMail();
    void Form_Resize();
    void endSearch();
    // Applies the search filter to the list's record set, narrowing the last
    // search's rows when it can.
    void narrowTo(Recordset& rs);
    // Narrows the list to `text` (all of it when empty), for the button (the
    // text as one pattern) and the box (every word, anywhere) alike, and
    // shows the same text in both.
    void applySearch(const QString& text, bool byWords);
    void updateEmptyHint();
    QTimer* m_searchTimer = nullptr;
    void hideListColumns();
    void importFrom(ImportKind kind, const QString& procedure);

    std::unique_ptr<frmStudentInformation> m_studentWindow;
    // The last search's rows. A search whose text holds the last one's can
    // pass no row the last one did not, so over the same unchanged rows it
    // tries only those: the next keystroke narrows instead of starting over.
    struct LastSearch {
        std::shared_ptr<RecordsetRows> rows;
        QString text;
        QString filter;
        std::vector<int> passed;
    } m_lastSearch;
};

} // namespace corvane

#include "form1.h"

#include "apperror.h"
#include "appinfo.h"
#include "backgroundbackup.h"
#include "backupsettings.h"
#include "buttonrow.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "frmpassphrase.h"
#include "frmrollcall.h"
#include "frmstudentinformation.h"
#include "frmstudentlevels.h"
#include "handcursor.h"
#include "historyorigin.h"
#include "interaction.h"
#include "moddatabase.h"
#include "modutils.h"
#include "privatefiles.h"
#include "pushbutton.h"
#include "readonlyregister.h"
#include "reportcatalogue.h"
#include "safekeeping.h"
#include "searchfilter.h"
#include "searchhighlight.h"
#include "settingsstore.h"
#include "startup.h"
#include "twips.h"
#include "unfinishedfile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane {

namespace {
// The backup's own message begins by saying that it failed; the status line
// says so already and keeps only the reason.
QString reasonOnly(QString text)
{
    static const QString lead = QStringLiteral("The backup could not be made: ");
    if (text.startsWith(lead))
        text.remove(0, lead.size());
    return text;
}

const char* const reportCaptions[10] = {
    nullptr,
    QT_TRANSLATE_NOOP("corvane::Form1", "All Student"),
    QT_TRANSLATE_NOOP("corvane::Form1", "Allergies and Medication"),
    QT_TRANSLATE_NOOP("corvane::Form1", "Emergency and Contact Information"),
    QT_TRANSLATE_NOOP("corvane::Form1", "Guardian Information"),
    QT_TRANSLATE_NOOP("corvane::Form1", "Student Address Book"),
    QT_TRANSLATE_NOOP("corvane::Form1", "Student Attendance by Date"),
    QT_TRANSLATE_NOOP("corvane::Form1", "Student Phone List"),
    QT_TRANSLATE_NOOP("corvane::Form1", "Student by Level"),
    QT_TRANSLATE_NOOP("corvane::Form1", "Student by Room")};

// Beside each name, where the search found the student when not in the name
// itself (a physician, a note, a street): without it such a row looks like a
// wrong match.
// `mark` (when set) puts what else a row should say before where it matched.
void showWhereMatched(DataGrid& grid, Recordset* rs, const QStringList& sought,
                      const std::function<QString(int)>& mark)
{
    if (sought.isEmpty() || !rs)
        return;
    QList<NamedColumn> columns;
    for (const QString& c : searchColumns())
        if (c != QLatin1String("Last Name") && c != QLatin1String("First Name"))
            columns << NamedColumn{c, c == QLatin1String("DOBStr") ? QStringLiteral("Date of Birth")
                                                                   : c};
    grid.setExtraColumn(
        QCoreApplication::translate("corvane::Form1", "Matched in"),
        [rs, columns, sought, mark](int position) {
            const QString matched = describeMatches(*rs, position, columns, sought);
            const QString marked = mark ? mark(position) : QString();
            return marked.isEmpty() ? matched : marked + QStringLiteral("; ") + matched;
        },
        QStringLiteral("Student Name"), 3600);
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent)
{
    nameInHistoryWhileShown(this, QStringLiteral("main list"));
    setObjectName(QStringLiteral("Form1"));
    QFont windowFont(QStringLiteral("Arial"), 9);
    windowFont.setBold(true);
    setFont(windowFont);
    createMenuBar();
    // The one place the menu bar's height enters the layout: the client area
    // below it holds every control at its twips.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setMenuBar(MenuBar);
    ClientArea = new QWidget(this);
    frame->addWidget(ClientArea, 1);
    ClientArea->installEventFilter(this);
    // Below the client area, so that the list keeps its twips above it.
    StatusBar = new QStatusBar(this);
    StatusLine = new QLabel(StatusBar);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setAccessibleName(tr("Status"));
    StatusLine->setFont(QApplication::font(StatusBar));
    // A long path never widens the window: the line is cut, its tip says all.
    StatusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBar->addWidget(StatusLine, 1);
    StatusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    frame->addWidget(StatusBar);
    twips::sizeWindow(this, 13740, 7590);
    resize(width(), height() + MenuBar->sizeHint().height() + StatusBar->sizeHint().height());

    auto button = [this](const QString& caption, int left, int width) {
        auto* b = new PushButton(caption, ClientArea);
        twips::place(b, left, 120, width, 405);
        return b;
    };
    PushButton1 = button(tr("New"), 120, 1800);
    PushButton2 = button(tr("Edit"), 2040, 1800);
    PushButton3 = button(tr("Delete"), 3960, 1800);
    PushButton7 = button(tr("Search/Filter"), 5880, 1800);
    PushButton4 = button(tr("Report"), 7800, 1800);
    PushButton6 = button(tr("Levels"), 9720, 1800);
    PushButton5 = button(tr("Exit"), 11640, 2040);
    // A longer language's caption widens its button; the window grows to
    // hold the row.
    const int rowRight = fitButtonRow(
        {PushButton1, PushButton2, PushButton3, PushButton7, PushButton4, PushButton6, PushButton5},
        {{}, {}, {}, {tr("Show All")}});
    if (rowRight > width())
        resize(rowRight, height());

    DataGrid1 = new DataGrid(ClientArea);
    Highlight = new SearchHighlight(DataGrid1);
    DataGrid1->view()->setItemDelegate(Highlight);
    // No dialog at start-up: an empty register says inside its list how to begin.
    EmptyHint = new QLabel(tr("This register has no students yet.\n\nTo add one, click \"New\".\n"
                              "To bring in a list from a spreadsheet, choose File \u25B8 Import "
                              "Students\u2026"),
                           DataGrid1->view()->viewport());
    EmptyHint->setObjectName(QStringLiteral("EmptyHint"));
    EmptyHint->setAlignment(Qt::AlignCenter);
    EmptyHint->setWordWrap(true);
    EmptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    EmptyHint->hide();
    NoMatchHint = new QLabel(DataGrid1->view()->viewport());
    NoMatchHint->setObjectName(QStringLiteral("NoMatchHint"));
    NoMatchHint->setAlignment(Qt::AlignCenter);
    NoMatchHint->setWordWrap(true);
    NoMatchHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    NoMatchHint->hide();
    DataGrid1->view()->viewport()->installEventFilter(this);
    DataGrid1->setCaption(tr("Master List"));
    DataGrid1->setOwnerName(objectName());
    twips::place(DataGrid1, 120, 660, 13575, 6795);

    mnuReport = new QMenu(tr("&Report"), this);
    for (int i = 1; i <= 9; ++i) {
        submnuReport[size_t(i)] = mnuReport->addAction(tr(reportCaptions[i]));
        connect(submnuReport[size_t(i)], &QAction::triggered, this,
                [this, i] { submnuReport_Click(i); });
    }

    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    // A double-click on a student opens it, as "Edit" does.
    connect(DataGrid1, &DataGrid::rowDoubleClicked, this, &Form1::PushButton2_Click);
    // Damage met in the register by any window, at any moment, is dealt with here.
    setDamageHandler([this](const QString&) { return registerFoundDamaged(); });
}

Form1::~Form1()
{
    m_dailyBackup.reset();
    setDamageHandler(nullptr);
}

bool Form1::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    const QString root = GetSpecialFolder(35);
    const QString company = root + QStringLiteral("/Brevant");
    const QString dataFolder = company + QStringLiteral("/Corvane");
    const QString P = dataFolder + QStringLiteral("/Database.mdb");

    // The whole path: a new account has no application-data folder yet.
    auto makeFolder = [](const QString& path) {
        if (!QDir(path).exists() && !QDir().mkpath(path))
            throw AppError(tr("Path/File access error: %1").arg(QDir::toNativeSeparators(path)));
    };
    trap.step([&] { makeFolder(company); });
    trap.step([&] { makeFolder(dataFolder); });
    // The start ends here when the user would rather not go on (or cannot).
    auto ended = [] {
        EndApplication();
        return false;
    };
    // One program per data folder: a second start ends here, before the
    // database is touched.
    if (!startup::takeInstanceLock(dataFolder))
        return ended();
    // A folder or register from before files were kept private, or copied
    // in by hand, is closed to others before anything is read from it.
    trap.step([&] { tightenDataFolder(dataFolder); });
    // Backups are encrypted when the user chose so: the passphrase comes
    // from the keyring, or is asked once for the session before the first
    // backup (the one before an upgrade, the day's) needs it.
    trap.step([&] { setUpBackupProtection(); });
    // A register on a server: no file to look at, copy or back up here.
    if (const QString server = startup::serverAddress(); !server.isEmpty()) {
        if (!startup::openServerRegister(server))
            return ended();
        trap.step([&] { ApplySkin(this); });
        trap.step([&] { BindToGrid(QString()); });
        return finishLoad(trap);
    }
    if (!openLocalRegister(trap, P))
        return ended();
    return finishLoad(trap);
}

bool Form1::openLocalRegister(ErrorTrap& trap, const QString& P)
{
    // A damaged file is moved aside before anything reads it; a backup or,
    // below, the template takes its place.
    bool going = true;
    trap.step([&] { going = startup::examineRegister(P); });
    if (!going)
        return false;
    trap.step([&] {
        if (FileExists(P)) {
            going = startup::retryWhileInUse([&] { startup::upgradeUnlessReadOnly(P); });
            return;
        }
        // Copy under a temporary name and rename, so an interrupted first start
        // never leaves a partial database behind.
        const QString blank = env::programFile(QStringLiteral("dbBlank.mdb"));
        const QString part = unfinishedPath(P);
        if (!QFile::exists(blank))
            throw AppError(tr("File not found: %1").arg(QDir::toNativeSeparators(blank)));
        if (!QFile::copy(blank, part) || !QFile::rename(part, P)) {
            QFile::remove(part);
            throw AppError(tr("The template database could not be copied to %1.")
                               .arg(QDir::toNativeSeparators(P)));
        }
        // The copy keeps the template's permissions: readable by all, and
        // read-only on some systems. The register is the owner's alone.
        QFile::setPermissions(P, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadUser | QFileDevice::WriteUser);
    });
    if (!going)
        return false;
    trap.step([&] { ApplySkin(this); });
    if (FileExists(P)) {
        trap.step([&] { going = startup::openRegister(P); });
        if (!going)
            return false;
        trap.step([&] { m_backupWanted = startup::afterOpening(P); });
        trap.step([&] { BindToGrid(QString()); });
        // A window already shown (the local file chosen again) starts it now.
        if (m_backupWanted && isVisible())
            startDailyBackup();
    } else {
        trap.step([&] { showNotice(QDir::toNativeSeparators(P)); });
        return false;
    }
    return true;
}

bool Form1::finishLoad(ErrorTrap& trap)
{
    showRights();
    trap.step([&] { LoadHandCursor(this); });
    trap.step([&] { ShowHomePageAtRandom(); });
    trap.step([&] {
        setWindowTitle(startup::caption());
        setWindowIcon(applicationIcon());
        SetApplicationTitle(appinfo::productName());
    });
    SearchFilter.clear();
    SearchText.clear();
    twips::centreOnScreen(this);
    return true;
}

void Form1::BindToGrid(const QString& FilterBy)
{
    ErrorTrap trap(objectName(), QStringLiteral("BindToGrid"));
    trap.step([&] {
        if (StudentRecord && StudentRecord->isOpen())
            StudentRecord->close();
    });
    trap.step([&] {
        StudentRecord =
            SelectRecords(QStringLiteral("[Students Extended]"), DbConnection, listClause(FilterBy),
                          QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    });
    trap.step([&] {
        if (!FilterBy.trimmed().isEmpty())
            narrowTo(require(StudentRecord));
    });
    trap.step([&] {
        DataGrid1->setRecordset(StudentRecord);
        if (StudentRecord && StudentRecord->recordCount() > 0)
            StudentRecord->moveFirst();
    });
    trap.step([&] { hideListColumns(); });
    trap.step([&] {
        const QStringList sought =
            FilterBy.trimmed().isEmpty() ? QStringList() : soughtTexts(SearchFilter, SearchText);
        Highlight->setSearchTexts(sought);
        const auto mark = leaverMark();
        showWhereMatched(*DataGrid1, StudentRecord.get(), sought, mark);
        if (sought.isEmpty() && mark && mnuViewShowLeavers->isChecked())
            DataGrid1->setExtraColumn(tr("Left"), mark, QStringLiteral("Student Name"), 1800);
        DataGrid1->view()->viewport()->update();
        updateEmptyHint();
    });
    // Folding the searched columns of every row is done on a thread of its
    // own while the window is being shown, and spares the first search from
    // doing it; a search typed before it ends waits for what is left.
    trap.step([&] {
        if (StudentRecord && StudentRecord->isOpen())
            StudentRecord->prepareSearchInBackground(searchColumns());
    });
}

void Form1::hideListColumns()
{
    require(StudentRecord);
    for (const char* name : {"File As", "Last Name", "First Name", "ID", "Attachments", "DOBStr"})
        DataGrid1->hideColumn(QString::fromLatin1(name));
}

frmStudentInformation& Form1::studentWindow()
{
    if (!m_studentWindow) {
        m_studentWindow = std::make_unique<frmStudentInformation>();
        m_studentWindow->onSaveAndNew = [this] { SaveAndNewButton = true; };
    }
    return *m_studentWindow;
}

void Form1::narrowTo(Recordset& rs)
{
    const bool narrower =
        m_lastSearch.rows && m_lastSearch.rows == rs.rows() &&
        searchNarrows(m_lastSearch.filter, m_lastSearch.text, SearchFilter, SearchText);
    if (narrower)
        rs.setFilterWithin(SearchFilter, m_lastSearch.passed);
    else
        rs.setFilter(SearchFilter);
    m_lastSearch = {rs.rows(), SearchText, SearchFilter, rs.visibleRows()};
}

void Form1::endSearch()
{
    m_lastSearch = {};
    SearchText.clear();
    SearchFilter.clear();
    BindToGrid(QString());
    // Blanks typed before the first word stay where they were typed.
    if (!searchWords(SearchBox->text()).isEmpty()) {
        const QSignalBlocker quiet(SearchBox);
        SearchBox->clear();
    }
}

void Form1::applySearch(const QString& text, bool byWords)
{
    if (byWords ? searchWords(text).isEmpty() : text.isEmpty()) {
        if (byWords && SearchText.isEmpty())
            return; // blanks typed before a word: no search to end
        endSearch();
        PushButton7->setText(tr("Search/Filter"));
        return;
    }
    SearchText = text;
    SearchFilter = byWords ? composeWordsFilter(text) : composeSearchFilter(text);
    BindToGrid(SearchText);
    PushButton7->setText(tr("Show All"));
    if (SearchBox->text() != text) {
        const QSignalBlocker quiet(SearchBox);
        SearchBox->setText(text);
    }
}

void Form1::updateEmptyHint()
{
    const bool none = StudentRecord && StudentRecord->isOpen() && StudentRecord->recordCount() == 0;
    const bool empty = none && SearchText.isEmpty();
    // An empty list after a search says so, rather than looking like a fault.
    const bool noMatch = none && !SearchText.trimmed().isEmpty();
    const QRect area = DataGrid1->view()->viewport()->rect().adjusted(12, 12, -12, -12);
    if (empty)
        EmptyHint->setGeometry(area);
    if (noMatch) {
        NoMatchHint->setText(tr("No student matches \u201C%1\u201D.").arg(SearchText.trimmed()));
        NoMatchHint->setGeometry(area);
    }
    EmptyHint->setVisible(empty);
    NoMatchHint->setVisible(noMatch);
}

void Form1::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    if (refuseChangeWhenReadOnly())
        return;
    trap.step([&] { studentWindow().SelectedID.clear(); });
    trap.step([&] { interaction().showModal(&studentWindow(), this); });
    if (studentWindow().SelectedID.isEmpty())
        return;
    trap.step([&] { endSearch(); });
    trap.step([&] {
        // Closed after "Save and New" the window shows "0"; the list then goes to
        // the student saved last rather than to the top.
        QString id = studentWindow().SelectedID;
        if (id == QLatin1String("0") && !studentWindow().LastSavedID.isEmpty())
            id = studentWindow().LastSavedID;
        MoveRecordsetToCondition(QStringLiteral("ID = ") + checkedId(id), StudentRecord.get());
    });
    trap.step([&] { PushButton7->setText(tr("Search/Filter")); });
}

void Form1::PushButton2_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton2_Click"));
    SaveAndNewButton = false;
    bool hasRow = false;
    trap.step([&] { hasRow = require(StudentRecord).hasCurrent(); });
    if (!hasRow)
        return;
    trap.step([&] {
        studentWindow().SelectedID =
            QString::number(StudentRecord->value(QStringLiteral("ID")).toLongLong());
    });
    trap.step([&] { interaction().showModal(&studentWindow(), this); });
    if (studentWindow().SelectedID.isEmpty())
        return;
    if (SaveAndNewButton) {
        trap.step([&] {
            endSearch();
            PushButton7->setText(tr("Search/Filter"));
        });
    } else {
        trap.step([&] { BindToGrid(SearchText); });
    }
    trap.step([&] {
        QString id = studentWindow().SelectedID;
        if (id == QLatin1String("0") && !studentWindow().LastSavedID.isEmpty())
            id = studentWindow().LastSavedID;
        MoveRecordsetToCondition(QStringLiteral("ID = ") + checkedId(id), StudentRecord.get());
    });
}

void Form1::PushButton3_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton3_Click"));
    bool hasRow = false;
    trap.step([&] { hasRow = require(StudentRecord).hasCurrent(); });
    if (!hasRow || refuseChangeWhenReadOnly())
        return;
    if (!askYesNo(tr("Are you sure you want to delete this student information?")))
        return;
    trap.step([&] { StudentRecord->deleteCurrent(); });
    trap.step([&] { endSearch(); });
    trap.step([&] { PushButton7->setText(tr("Search/Filter")); });
}

void Form1::PushButton4_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton4_Click"));
    trap.step([&] { mnuReport->popup(QCursor::pos()); });
}

void Form1::PushButton5_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton5_Click"));
    trap.step([&] { close(); });
}

void Form1::PushButton6_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton6_Click"));
    trap.step([&] {
        frmStudentLevels levels;
        interaction().showModal(&levels, this);
    });
}

void Form1::PushButton7_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton7_Click"));
    if (PushButton7->text() == QLatin1String("Search/Filter")) {
        trap.step([&] {
            SearchText = interaction().inputBox(tr("Please enter characters to filter by:"),
                                                QString(), QString());
        });
        if (SearchText.isEmpty())
            return;
        trap.step([&] { applySearch(SearchText, false); });
    } else {
        trap.step([&] { endSearch(); });
        trap.step([&] { PushButton7->setText(tr("Search/Filter")); });
    }
}

void Form1::submnuReport_Click(int index)
{
    const ReportScope scope{mnuViewShowLeavers->isChecked(), m_reportYear};
    showReportFromMenu(index, SearchFilter, SearchText, this, scope);
}

void Form1::mnuTakeAttendance_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuTakeAttendance_Click"));
    trap.step([&] {
        frmRollCall window(StudentRecord.get());
        interaction().showModal(&window, this);
    });
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ClientArea && event->type() == QEvent::Resize)
        Form_Resize();
    if (EmptyHint && watched == EmptyHint->parentWidget() && event->type() == QEvent::Resize)
        updateEmptyHint();
    if (watched == SearchBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !SearchBox->text().isEmpty()) {
        SearchBox->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::Form_Resize()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Resize"));
    trap.step([&] {
        if (isMinimized())
            return;
        const int W = twips::fromPixels(ClientArea->width());
        const int H = twips::fromPixels(ClientArea->height());
        const int T = twips::fromPixels(DataGrid1->y());
        // The grid keeps a 120-twip margin right and below; never a size of 0 or less.
        if (W - 240 > 0 && H - T - 120 > 0)
            DataGrid1->resize(twips::toPixels(W - 240), twips::toPixels(H - T - 120));
    });
}

void Form1::setUpBackupProtection()
{
    // Said once per run, whichever thread made the backup: the work goes on.
    installBackupProtection([](const QString& warning) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [warning] {
            interaction().messageBox(warning, QString(), MsgButtons::Ok, MsgIcon::Warning);
        });
    });
    if (!loadBackupSettings(*settingsStore()).encrypted)
        return;
    // Held for the session once read: the day's backup runs on a thread of
    // its own, which should not wait on the keyring.
    if (const QString known = knownBackupPassphrase(); !known.isEmpty()) {
        rememberBackupPassphrase(known);
        return;
    }
    const std::optional<QString> typed = askBackupPassphrase(
        QStringLiteral("Backups of the register are encrypted. Type the backup passphrase for "
                       "this session (Cancel: no backup can be made until it is given in File "
                       "\u25B8 Backup Settings\u2026)."),
        frmPassphrase::Purpose::Open, this);
    if (typed)
        rememberBackupPassphrase(*typed);
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the list has been painted: the copy never holds the window up.
    if (m_backupWanted)
        QTimer::singleShot(0, this, [this] {
            if (m_backupWanted && isVisible())
                startDailyBackup();
        });
}

bool Form1::dailyBackupRunning() const
{
    return m_dailyBackup && m_dailyBackup->isRunning();
}

void Form1::startDailyBackup()
{
    m_backupWanted = false;
    const QString P = env::databasePath();
    // Due is a look at the folder's names and dates; most starts end here.
    bool due = false;
    try {
        due = safekeeping::dailyBackupDue(P);
    } catch (const std::exception&) {
        due = true; // the copy finds the reason and says it
    }
    if (!due)
        return;
    if (!m_dailyBackup) {
        m_dailyBackup = std::make_unique<BackgroundBackup>(P);
        connect(m_dailyBackup.get(), &BackgroundBackup::finished, this,
                [this](BackgroundBackup::Outcome outcome, const QString& text) {
                    QString line;
                    if (outcome == BackgroundBackup::Outcome::Made)
                        line = QStringLiteral("Today's backup of the register was made and "
                                              "checked: %1")
                                   .arg(text);
                    else if (outcome == BackgroundBackup::Outcome::Failed ||
                             outcome == BackgroundBackup::Outcome::Damaged)
                        line = QStringLiteral("Today's backup of the register could not be made: "
                                              "%1 Your work is not affected and the earlier "
                                              "backups are kept; Corvane tries again at its next "
                                              "start, and File \u25B8 Back Up Now\u2026 makes "
                                              "one at once.")
                                   .arg(reasonOnly(text));
                    StatusLine->setText(line);
                    StatusLine->setToolTip(line);
                    // As any damage met while the program works: the file goes
                    // aside and the newest good backup is offered.
                    if (outcome == BackgroundBackup::Outcome::Damaged)
                        registerFoundDamaged();
                });
    }
    StatusLine->setText(BackgroundBackup::runningText());
    StatusLine->setToolTip(QString());
    m_dailyBackup->start();
}

void Form1::stopDailyBackup()
{
    m_backupWanted = false;
    if (m_dailyBackup)
        m_dailyBackup->cancelAndWait();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The copy stops and takes its unfinished file away before the program
    // ends; the register itself was only read.
    stopDailyBackup();
    event->accept();
    EndApplication();
}

} // namespace corvane

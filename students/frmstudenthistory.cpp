/*
 * Lists a student's recorded changes in a dialog with two pages: a table of changes, each with a
 * Revert button, and a table of the student's level and room in each school year. The helpers at
 * the top turn raw history entries into readable text: shownValue for a stored value,
 * columnCaption for a column name, describeOrigin for where a change came from and describeChange
 * for what changed. fill reads the entries into m_entries and builds one row from each. A Revert
 * button carries only its row number; revertRow looks the entry up in m_entries again, checks once
 * more whether it can still be undone, reverts it, sets m_changed and refills.
 */
#include "frmstudenthistory.h"

#include "apperror.h"
#include "connection.h"
#include "historyorigin.h"
#include "historyrevert.h"
#include "interaction.h"
#include "pushbutton.h"
#include "schoolyears.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

// A null value reads "(empty)". A byte array, which is a stored picture, shows only its size, so
// 2048 bytes read "(picture, 2048 bytes)". Anything else goes through QVariant::toString. Null is
// tested first, so a null byte array also reads "(empty)".
QString shownValue(const QVariant& v)
{
    if (v.isNull())
        return QCoreApplication::translate("corvane::frmStudentHistory", "(empty)");
    if (v.typeId() == QMetaType::QByteArray)
        return QCoreApplication::translate("corvane::frmStudentHistory", "(picture, %1 bytes)")
            .arg(v.toByteArray().size());
    return v.toString();
}

// The columns a change names, in the words a person reads; a column not
// listed here shows by its own name.
const char* const columnCaptions[] = {
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "First Name"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Last Name"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Web Page"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "E-mail Address"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Home Phone"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Mobile Phone"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Address"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "City"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "State/Province"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "ZIP/Postal Code"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Country/Region"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Student ID"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Level"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Room"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Date of Birth"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Notes"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Physician Name"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Physician Phone Number"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Insurance Carrier"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Insurance Number"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Allergies"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Medications"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Description"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Income"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Expenses"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Attendance Date"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Status"),
};

// Matches the untranslated English name and then translates it in the same context the
// QT_TRANSLATE_NOOP marks use. A listed name such as "Web Page" appears in the program's language;
// an unlisted one such as "Relationship" comes back unchanged.
QString columnCaption(const QString& column)
{
    for (const char* known : columnCaptions)
        if (column == QLatin1String(known))
            return QCoreApplication::translate("corvane::frmStudentHistory", known);
    return column;
}

// The places a change comes from that the program names itself.
const char* const knownOrigins[] = {
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "Corvane"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "main list"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "student window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "guardian window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "history window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "levels window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "roll call"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "accounts window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "fees window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "invoices window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "reminders window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "student account window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "recently deleted window"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "import"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "new school year"),
    QT_TRANSLATE_NOOP("corvane::frmStudentHistory", "new school year undone"),
};

} // namespace

// Starts from the stored origin and swaps in the translation only on an exact match with a known
// place. The user is added after a comma only when one was recorded: "roll call" with no user
// stays "roll call", and with a user it becomes "roll call, <user>".
QString describeOrigin(const history::Entry& e)
{
    QString origin = e.origin;
    for (const char* known : knownOrigins)
        if (e.origin == QLatin1String(known))
            origin = QCoreApplication::translate("corvane::frmStudentHistory", known);
    return e.user.isEmpty() ? origin : QStringLiteral("%1, %2").arg(origin, e.user);
}

// Builds a subject and an action, then joins them. A changed Income of a financial entry gives
// "Financial entry: Income", a deleted attendance entry gives "Attendance deleted" and an added
// student gives "Student added". A changed field of the student itself has no subject and reads
// only as its caption, for example "Last Name". A change to Attachments reads "Photo". An unknown
// table is shown by its own name.
QString describeChange(const history::Entry& e)
{
    QString what;
    if (e.table == QLatin1String("Students and Guardians"))
        what = QCoreApplication::translate("corvane::frmStudentHistory", "Guardian link");
    else if (e.table == QLatin1String("Student Attendance"))
        what = QCoreApplication::translate("corvane::frmStudentHistory", "Attendance");
    else if (e.table == QLatin1String("Financial"))
        what = QCoreApplication::translate("corvane::frmStudentHistory", "Financial entry");
    else if (e.table != QLatin1String("Students"))
        what = e.table;
    QString action;
    if (e.action == QLatin1String("insert"))
        action = QCoreApplication::translate("corvane::frmStudentHistory", "added");
    else if (e.action == QLatin1String("delete"))
        action = QCoreApplication::translate("corvane::frmStudentHistory", "deleted");
    else
        action = e.field == QLatin1String("Attachments")
                     ? QCoreApplication::translate("corvane::frmStudentHistory", "Photo")
                     : columnCaption(e.field);
    // Only added or deleted students get a subject; a changed student field stands alone because
    // the whole window is about that student.
    if (e.table == QLatin1String("Students") && e.action != QLatin1String("update"))
        what = QCoreApplication::translate("corvane::frmStudentHistory", "Student");
    // Updates join with ": " ("Guardian link: Relationship"), other actions with a space
    // ("Guardian link added").
    return what.isEmpty() ? action
                          : what +
                                (e.action == QLatin1String("update") ? QStringLiteral(": ")
                                                                     : QStringLiteral(" ")) +
                                action;
}

// Builds both pages and fills them at once, so the dialog is complete before it is shown.
frmStudentHistory::frmStudentHistory(std::shared_ptr<Connection> conn, qint64 studentId,
                                     QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn)), m_student(studentId)
{
    setObjectName(QStringLiteral("frmStudentHistory"));
    setWindowTitle(tr("History"));
    resize(900, 420);
    // The name given here is one of knownOrigins, so describeOrigin can show it translated.
    nameInHistoryWhileShown(this, QStringLiteral("history window"));
    // Columns 0 to 4 hold text and column 5 holds the Revert button; the last column is hidden.
    List = new QTableWidget(0, 7, this);
    List->setHorizontalHeaderLabels({tr("When"), tr("Change"), tr("Old value"), tr("New value"),
                                     tr("Made by"), QString(), QString()});
    List->setColumnHidden(6, true);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setStretchLastSection(false);
    CloseButton = new PushButton(tr("Close"), this);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    YearList = new QTableWidget(0, 3, this);
    YearList->setObjectName(QStringLiteral("YearList"));
    YearList->setHorizontalHeaderLabels({tr("School Year"), tr("Level"), tr("Room")});
    YearList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    YearList->setSelectionBehavior(QAbstractItemView::SelectRows);
    YearList->verticalHeader()->hide();
    YearList->horizontalHeader()->setStretchLastSection(true);
    Pages = new QTabWidget(this);
    Pages->addTab(List, tr("Changes"));
    Pages->addTab(YearList, tr("Level and Room by Year"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);
    fill();
    fillYears();
}

// Setting the row count to 0 first drops the items of an earlier fill before the table is sized
// for the new list.
void frmStudentHistory::fillYears()
{
    const QList<years::YearPlace> places = years::placesOf(*m_conn, m_student);
    YearList->setRowCount(0);
    YearList->setRowCount(int(places.size()));
    for (int r = 0; r < places.size(); ++r) {
        const years::YearPlace& p = places[r];
        const QStringList cells{p.year.name, p.level, p.room};
        for (int c = 0; c < cells.size(); ++c)
            YearList->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    YearList->resizeColumnsToContents();
}

void frmStudentHistory::fill()
{
    // Kept as a member because the Revert buttons capture only their row number. The list is
    // rebuilt on every fill together with the table, so row r of the table is always entry r.
    m_entries = history::forStudent(*m_conn, m_student);
    List->setRowCount(0);
    List->setRowCount(int(m_entries.size()));
    // A default-constructed QLocale is the application's default locale, so times appear in the
    // user's short format.
    const QLocale locale;
    for (int r = 0; r < m_entries.size(); ++r) {
        const history::Entry& e = m_entries[r];
        // Only updates have an old and a new value to show; the value cells of additions and
        // deletions stay blank.
        const bool update = e.action == QLatin1String("update");
        const QStringList cells{locale.toString(e.when, QLocale::ShortFormat), describeChange(e),
                                update ? shownValue(e.oldValue) : QString(),
                                update ? shownValue(e.newValue) : QString(), describeOrigin(e)};
        for (int c = 0; c < cells.size(); ++c)
            List->setItem(r, c, new QTableWidgetItem(cells[c]));
        auto* revert = new QPushButton(tr("Revert"), List);
        // Asked once for each row as the row is built. Rows in the Gone or NotPossible state get a
        // disabled button.
        const history::RevertState state = history::revertState(*m_conn, e);
        revert->setEnabled(state == history::RevertState::Ready ||
                           state == history::RevertState::ChangedSince);
        // The row number is captured, not the entry; it stays valid because fill replaces the
        // buttons and m_entries together.
        connect(revert, &QPushButton::clicked, this, [this, r] { revertRow(r); });
        List->setCellWidget(r, 5, revert);
    }
    List->resizeColumnsToContents();
}

void frmStudentHistory::revertRow(int row)
{
    // Out-of-range rows are ignored.
    if (row < 0 || row >= m_entries.size())
        return;
    // A copy, so it stays valid when fill replaces m_entries later in this method.
    const history::Entry e = m_entries[row];
    ErrorTrap trap(objectName(), QStringLiteral("revertRow"));
    trap.step([&] {
        // The state is checked again at the moment of the click, since it may have changed since
        // the list was built.
        switch (history::revertState(*m_conn, e)) {
        case history::RevertState::Ready:
            break;
        case history::RevertState::ChangedSince:
            if (!askYesNo(tr("%1 has been changed again since. Put back \"%2\" all the same?")
                              .arg(describeChange(e), shownValue(e.oldValue))))
                return;
            break;
        case history::RevertState::Gone:
            // For a deleted row, Gone means the row has already been put back.
            showNotice(e.action == QLatin1String("delete")
                           ? tr("This row is already back.")
                           : tr("The row this change was made to is no longer there."));
            return;
        case history::RevertState::NotPossible:
            return;
        }
        // m_changed is set only when revert returns without throwing; a failure is caught by the
        // trap and leaves the list as it was.
        history::revert(*m_conn, e);
        m_changed = true;
        fill();
    });
}

} // namespace corvane

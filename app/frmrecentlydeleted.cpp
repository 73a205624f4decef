/*
 * Builds the Recently Deleted window. fill() reads the deleted students from the connection into
 * m_students and mirrors them row for row into List, so a table row is also an index into
 * m_students. RestoreButton_Click takes the current row's entry, restores it through
 * history::restoreStudent, counts it in m_restored and refills the list. Only when the restore
 * step succeeded does it show restoredStudentText, built from the copy taken before the refill.
 * The Restore button is enabled only while a row is current.
 */
#include "frmrecentlydeleted.h"

#include "apperror.h"
#include "connection.h"
#include "historyorigin.h"
#include "interaction.h"
#include "pushbutton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Joins a count with the singular or plural noun: counted(1, "record", "records") gives "1
// record", while counted(0, ...) and counted(3, ...) take the plural.
QString counted(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString restoredStudentText(const history::DeletedStudent& s)
{
    // A name that is empty or only spaces is replaced by a fixed phrase, so the notice never opens
    // with a blank.
    QString who =
        s.name.trimmed().isEmpty() ? QStringLiteral("The student with no name") : s.name.trimmed();
    if (!s.studentNo.isEmpty())
        who += QStringLiteral(" (Student ID %1)").arg(s.studentNo);
    // The student's own row counts as one record beside what came back with it: 2 links, 5
    // attendance and 0 financial entries give 8 records.
    const int records = 1 + s.links + s.attendance + s.financial;
    return QStringLiteral("%1 is back in the register with %2, %3 and %4: %5 restored.")
        .arg(who, counted(s.links, "guardian link", "guardian links"),
             counted(s.attendance, "attendance entry", "attendance entries"),
             counted(s.financial, "financial entry", "financial entries"),
             counted(records, "record", "records"));
}

frmRecentlyDeleted::frmRecentlyDeleted(std::shared_ptr<Connection> conn, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn))
{
    setObjectName(QStringLiteral("frmRecentlyDeleted"));
    setWindowTitle(QStringLiteral("Recently Deleted"));
    resize(760, 360);
    nameInHistoryWhileShown(this, QStringLiteral("recently deleted window"));
    List = new QTableWidget(0, 6, this);
    List->setHorizontalHeaderLabels({QStringLiteral("Deleted"), QStringLiteral("Student"),
                                     QStringLiteral("Student ID"), QStringLiteral("Guardian links"),
                                     QStringLiteral("Attendance"),
                                     QStringLiteral("Financial entries")});
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->verticalHeader()->hide();
    RestoreButton = new PushButton(QStringLiteral("Restore"), this);
    CloseButton = new PushButton(QStringLiteral("Close"), this);
    connect(RestoreButton, &QPushButton::clicked, this, &frmRecentlyDeleted::RestoreButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(List, &QTableWidget::itemSelectionChanged, this,
            [this] { RestoreButton->setEnabled(List->currentRow() >= 0); });
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(RestoreButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List);
    layout->addLayout(buttons);
    fill();
}

void frmRecentlyDeleted::fill()
{
    m_students = history::deletedStudents(*m_conn);
    // Dropping to zero rows first discards every item of the previous fill before the new count is
    // set.
    List->setRowCount(0);
    List->setRowCount(int(m_students.size()));
    const QLocale locale;
    for (int r = 0; r < m_students.size(); ++r) {
        const auto& s = m_students[r];
        const QStringList cells{locale.toString(s.when, QLocale::ShortFormat),
                                s.name,
                                s.studentNo,
                                QString::number(s.links),
                                QString::number(s.attendance),
                                QString::number(s.financial)};
        for (int c = 0; c < cells.size(); ++c)
            List->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    List->resizeColumnsToContents();
    // Selecting the first row keeps a current row for Restore; with no students the button is
    // disabled instead.
    if (!m_students.isEmpty())
        List->selectRow(0);
    RestoreButton->setEnabled(!m_students.isEmpty());
}

void frmRecentlyDeleted::RestoreButton_Click()
{
    const int row = List->currentRow();
    // Guards against no current row (-1) and against a row beyond the list last read.
    if (row < 0 || row >= m_students.size())
        return;
    ErrorTrap trap(objectName(), QStringLiteral("RestoreButton_Click"));
    // What the list showed of it is what comes back: the rows deleted with
    // it that are still gone.
    const history::DeletedStudent chosen = m_students[row];
    // trap.step reports whether the restore went through; only then is it counted and announced.
    const bool restored = trap.step([&] { history::restoreStudent(*m_conn, chosen.entryId); });
    if (restored)
        ++m_restored;
    // Refilled whether or not the restore worked, so the list shows what the connection holds now.
    trap.step([&] { fill(); });
    if (restored)
        showNotice(restoredStudentText(chosen));
}

} // namespace corvane

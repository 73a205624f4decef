// The main window and the school years: View ▸ Show Students Who Have Left,
// the year the reports by level and by room show, and Tools ▸ New School
// Year… under the register's writer lock.
#include "form1.h"

#include "apperror.h"
#include "connection.h"
#include "datagrid.h"
#include "environment.h"
#include "frmnewschoolyear.h"
#include "interaction.h"
#include "moddatabase.h"
#include "modutils.h"
#include "readonlyregister.h"
#include "recordset.h"
#include "schoolyears.h"
#include "shortdate.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace corvane {

void Form1::createYearMenus()
{
    mnuView = MenuBar->addMenu(tr("&View"));
    mnuViewShowLeavers = mnuView->addAction(tr("Show Students Who &Have Left"));
    mnuViewShowLeavers->setCheckable(true);
    connect(mnuViewShowLeavers, &QAction::triggered, this, &Form1::mnuViewShowLeavers_Click);
    // Only the submenu is made here; its items are filled when it opens.
    mnuViewReportYear = mnuView->addMenu(tr("&Level and Room Reports For"));
    // The years are read when the menu opens: a move to a new year adds one.
    connect(mnuViewReportYear, &QMenu::aboutToShow, this, &Form1::fillReportYearMenu);
}

void Form1::fillReportYearMenu()
{
    ErrorTrap trap(objectName(), QStringLiteral("fillReportYearMenu"));
    // Cleared on every opening, so years added or removed since the last showing appear as they
    // now are.
    mnuViewReportYear->clear();
    trap.step([&] {
        // With no register open, or without the table, the submenu stays empty.
        if (!DbConnection || !DbConnection->hasTable(QStringLiteral("School Years")))
            return;
        auto* group = new QActionGroup(mnuViewReportYear);
        const QList<years::SchoolYear> all = years::schoolYears(*DbConnection);
        bool chosen = false;
        // The list is walked from its end, so the newest year comes first and the last year in the
        // list is treated as the current one.
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            const bool current = i == all.size() - 1;
            // The current year is stored as 0 rather than its id, so it stays the chosen one after
            // a move to a new year. With years of ids 5, 6 and 7, the menu shows 7 as this year
            // with id 0, then 6, then 5.
            const qint64 id = current ? 0 : all[i].id;
            QAction* a = mnuViewReportYear->addAction(
                current ? tr("%1 (this year)").arg(all[i].name) : all[i].name);
            a->setCheckable(true);
            a->setChecked(id == m_reportYear);
            chosen = chosen || id == m_reportYear;
            group->addAction(a);
            // Choosing only sets m_reportYear; the list is not rebound.
            connect(a, &QAction::triggered, this, [this, id] { m_reportYear = id; });
        }
        // A year undone since it was chosen: back to this year.
        if (!chosen) {
            m_reportYear = 0;
            if (!mnuViewReportYear->actions().isEmpty())
                mnuViewReportYear->actions().first()->setChecked(true);
        }
    });
}

void Form1::mnuViewShowLeavers_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuViewShowLeavers_Click"));
    trap.step([&] { BindToGrid(SearchText); });
}

QString Form1::listClause(const QString& FilterBy)
{
    // A search finds them either way; the list marks them.
    if (mnuViewShowLeavers->isChecked() || !FilterBy.trimmed().isEmpty() || !DbConnection ||
        !DbConnection->hasTable(QStringLiteral("Students Left")))
        return QString();
    // Otherwise the list hides everyone whose leaving falls on or before today, using the text
    // years::leftBy gives after NOT IN.
    return QStringLiteral("WHERE [ID] NOT IN ") + years::leftBy(env::today());
}

std::function<QString(int)> Form1::leaverMark()
{
    // Cleared on each call, so a student no longer recorded as left loses the mark.
    m_leftOn.clear();
    if (!StudentRecord || !StudentRecord->isOpen() || !DbConnection ||
        !DbConnection->hasTable(QStringLiteral("Students Left")))
        return {};
    Statement st(*DbConnection, QStringLiteral("SELECT \"Student\", \"Left On\" FROM \"Students "
                                               "Left\" WHERE \"Left On\" <= ?"));
    // Dates are compared as ISO text, which sorts in date order.
    st.bindAll({env::today().toString(Qt::ISODate)});
    while (st.step())
        m_leftOn.insert(st.column(0).toLongLong(),
                        QDate::fromString(st.column(1).toString().left(10), Qt::ISODate));
    const int idColumn = StudentRecord->fieldIndex(QStringLiteral("ID"));
    // An empty function means there are no marks to show.
    if (m_leftOn.isEmpty() || idColumn < 0)
        return {};
    Recordset* rs = StudentRecord.get();
    // The function reads m_leftOn and the recordset at the time it is called, looks the row up by
    // position, and gives an empty string for a student not in the map.
    return [this, rs, idColumn](int position) {
        const auto it = m_leftOn.constFind(rs->valueAt(position, idColumn).toLongLong());
        return it == m_leftOn.cend() ? QString() : tr("Left on %1").arg(formatShortDate(*it));
    };
}

void Form1::mnuToolsNewSchoolYear_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuToolsNewSchoolYear_Click"));
    if (refuseChangeWhenReadOnly())
        return;
    bool changed = false;
    trap.step([&] {
        holdingWriterLock([&] {
            frmNewSchoolYear window(DbConnection, backupBeforeChange(), env::today(), this);
            interaction().showModal(&window, this);
            changed = window.changed();
        });
    });
    if (changed) {
        // The new year becomes this year, the one that id 0 stands for.
        m_reportYear = 0;
        trap.step([&] { BindToGrid(SearchText); });
    }
}

} // namespace corvane

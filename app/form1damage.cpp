// Damage met in the register after start-up (a damaged page read by a
// window, a backup of a damaged file): the same way out as at start.
#include "form1.h"

#include "apperror.h"
#include "connection.h"
#include "datagrid.h"
#include "moddatabase.h"
#include "modutils.h"
#include "safekeeping.h"
#include "startup.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

namespace corvane {

namespace {

// Closes every window over the main one once its own event loop runs again:
// what they show came from the damaged file. (A window is not closed from
// inside its own opening.)
void closeWindowsOver(QWidget* main)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == main || !window->isVisible() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip)
            continue;
        QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
            if (w && w->isVisible())
                w->close();
        });
    }
}

} // namespace

bool Form1::registerFoundDamaged()
{
    // Damage met again while this runs (the list read anew, say) is told as
    // an ordinary failure rather than begun again.
    if (m_meetingDamage || !DbConnection || DbConnection->isServer())
        return false;
    const QScopedValueRollback<bool> meeting(m_meetingDamage, true);
    const QString P = DbConnection->path();
    // The failure named a file; only the register's own damage sets it aside.
    safekeeping::Verdict verdict;
    try {
        verdict = safekeeping::checkDatabase(P, safekeeping::CheckDepth::Full);
    } catch (const std::exception&) {
        return false;
    }
    if (verdict.sound)
        return false;
    // The day's backup, still copying in the background, would copy the damage.
    stopDailyBackup();
    // Nothing more is written to it: the connection ends without its last
    // checkpoint, so the file and its log go aside as they were.
    DbConnection->closeUnchanged();
    m_lastSearch = {};
    DataGrid1->setRecordset(nullptr);
    StudentRecord.reset();
    releaseCachedRows();
    DbConnection.reset();
    ErrorTrap trap(objectName(), QStringLiteral("registerFoundDamaged"));
    const bool going =
        startup::setDamagedRegisterAside(P, verdict.problem) && openLocalRegister(trap, P);
    // Only once every question is answered: a message stands over the
    // window that was active, and would go with it.
    closeWindowsOver(this);
    if (!going) {
        EndApplication();
        close();
        return true;
    }
    trap.step([&] { showRegister(); });
    return true;
}

} // namespace corvane

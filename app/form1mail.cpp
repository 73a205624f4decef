// Mail to families from the main window: File > Mail Settings, Tools > Send
// Messages over the students the list shows, and the roll call's "Notify
// Families…", each sending under the register's writer lock.
#include "form1.h"

#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "frmmailsettings.h"
#include "frmrollcall.h"
#include "frmsendmessages.h"
#include "interaction.h"
#include "moddatabase.h"
#include "progressdialog.h"
#include "readonlyregister.h"
#include "rollcall.h"
#include "sendrun.h"
#include "writerlock.h"

namespace corvane {

namespace {

// The outbox's states are the register's: a run of the window and one of
// `--send-queued` never hand the same message over. A server keeps its
// writers apart by its own transactions.
mailwindows::WriterHold takeMailWriterLock(QWidget* owner)
{
    if (DbConnection && DbConnection->isServer())
        return std::make_shared<int>(0);
    auto lock = std::make_shared<WriterLock>(env::dataFolder());
    ProgressDialog waiting(owner);
    if (!takeWriterLockInWindow(*lock, waiting))
        return nullptr;
    return lock;
}

void openSendMessages(QWidget* owner, const QList<qint64>& shown,
                      const std::function<void(mailwindows::frmSendMessages&)>& prepare)
{
    mailwindows::frmSendMessages window(DbConnection, shown, owner);
    if (prepare)
        prepare(window);
    interaction().showModal(&window, owner);
}

} // namespace

void Form1::setUpMail()
{
    mailwindows::setWriterLockTaker(takeMailWriterLock);
    frmRollCall::setNotifyFamilies(
        [](QWidget* owner, const QDate& day, const QList<qint64>& students) {
            openSendMessages(owner, students, [&](mailwindows::frmSendMessages& window) {
                window.prepareAbsenceNotice(day, students);
            });
        });
}

void Form1::mnuFileMailSettings_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuFileMailSettings_Click"));
    trap.step([&] {
        mailwindows::frmMailSettings window(this);
        interaction().showModal(&window, this);
    });
}

void Form1::mnuToolsSendMessages_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("mnuToolsSendMessages_Click"));
    if (refuseChangeWhenReadOnly())
        return;
    trap.step([&] {
        const QList<qint64> shown =
            StudentRecord ? shownStudentIds(*StudentRecord) : QList<qint64>();
        openSendMessages(this, shown, {});
    });
}

} // namespace corvane

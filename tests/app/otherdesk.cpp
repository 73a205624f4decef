// The other desk of the two-desk tests: a second Corvane process on the same
// server register (CORVANE_DATABASE), with its own main window drawn
// offscreen, doing what a person there would do:
//
//   corvane_otherdesk edit <id> <field> <text>   open the student, type into
//                                                the field, Save and Exit
//   corvane_otherdesk edit-held <id> <field> <text>
//                                                the same, but the save stays
//                                                uncommitted until another
//                                                desk waits for that row
//   corvane_otherdesk delete <id>                delete the student from the list
//
// It prints "holding" once a held save is written, and every message the
// program showed as "message: <text>". Exit 0 when the work was done without
// a message, 1 when a message came, 2 when the arguments are wrong, 3 when
// a held save saw nobody wait for it.
#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "flatedit.h"
#include "form1.h"
#include "frmstudentinformation.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "scriptedinteraction.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QThread>
#include <cstdio>

using namespace corvane;

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

bool typeInto(frmStudentInformation& student, const QString& field, const QString& text)
{
    for (FlatEdit* box : student.FlatEdit1)
        if (box->tag() == field) {
            box->setText(text);
            return true;
        }
    return false;
}

// Waits until a statement of another desk waits for a lock this one holds.
// Asked on a connection of its own: the one holding the transaction would
// see the same picture of the server's activity all along.
bool someoneWaits(const QString& uri)
{
    auto watcher = Connection::openServer(uri);
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (watcher
                ->scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                         "current_database() AND wait_event_type = 'Lock'")
                .toLongLong() > 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// The desk's work; what main() returns.
int work(const QStringList& args)
{
    const QString what = args.value(0);
    const bool editing = (what == "edit" || what == "edit-held") && args.size() == 4;
    if (!editing && !(what == "delete" && args.size() == 2))
        return 2;
    test::ScriptedInteraction ui;
    Form1 form;
    if (!form.Form_Load())
        return 1;
    MoveRecordsetToCondition("ID = " + checkedId(args[1]), form.StudentRecord.get());
    if (!form.StudentRecord->hasCurrent())
        return 2;

    const bool held = what == "edit-held";
    if (held)
        DbConnection->begin();
    QStringList shown;
    if (editing) {
        bool typed = false;
        ui.modalHandlers.push_back([&](QWidget* w) {
            auto* student = qobject_cast<frmStudentInformation*>(w);
            typed = student && typeInto(*student, args[2], args[3]);
            if (typed)
                student->PushButton2->click(); // "Save and Exit"
        });
        form.PushButton2_Click();
        if (!typed)
            return 2;
        shown = ui.messages();
    } else {
        ui.messageAnswers = {MsgResult::Yes}; // "Are you sure ...?"
        form.PushButton3_Click();
        shown = ui.messages().mid(1);
    }
    for (const QString& message : shown)
        say("message: " + message);
    if (held) {
        say("holding");
        if (!someoneWaits(qEnvironmentVariable("CORVANE_DATABASE")))
            return 3;
        try {
            DbConnection->commit();
        } catch (const std::exception& e) {
            say("message: " + describe(e));
            return 1;
        }
    }
    return shown.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    env::setRandomSource([](unsigned) { return 0.5; }); // no home page
    const int rc = work(app.arguments().mid(1));
    // The connection ends before Qt's own globals do, as in the program.
    releaseCachedRows();
    DbConnection.reset();
    releaseInstanceLock();
    return rc;
}

// Corvane: a student register. The executable is thin: given arguments it
// runs them as a command and shows no window; otherwise it installs the
// interaction service, creates the main window and runs start-up.
#include "commandline.h"
#include "form1.h"
#include "instancelock.h"
#include "language.h"
#include "largepages.h"
#include "moddatabase.h"
#include "modutils.h"
#include "privatefiles.h"
#include "qtinteraction.h"
#include "signalending.h"

#include <QApplication>

int main(int argc, char** argv)
{
    corvane::preferLargePages(); // before the register is read, by a window or a command
    corvane::keepNewFilesPrivate();
    if (argc > 1)
        return corvane::runCommandLine(argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevant"));
    QApplication::setWindowIcon(corvane::applicationIcon());
    corvane::language::apply(app);
    // Arabic and its like are laid out from the right.
    QApplication::setLayoutDirection(QLocale().textDirection());
    corvane::QtInteraction ui;
    corvane::setInteraction(&ui);

    int rc = 0;
    {
        corvane::Form1 form;
        // A logout or shutdown ends the program as Exit does.
        corvane::SignalEnding ending([&form] { form.close(); });
        if (form.Form_Load() && !corvane::applicationEnded()) {
            form.show();
            rc = app.exec();
        }
    }
    // The connection ends with the program, before Qt's own globals do; the
    // lock goes last, once the file is closed.
    corvane::releaseCachedRows();
    corvane::DbConnection.reset();
    corvane::releaseInstanceLock();
    corvane::setInteraction(nullptr);
    return rc;
}

// Corvane: a student register. The executable is thin: it installs the
// interaction service, creates the main window and runs start-up.
#include "form1.h"
#include "moddatabase.h"
#include "modutils.h"
#include "qtinteraction.h"
#include "reportexport.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A report printed straight to a file for automation: no window, no start-up.
    const bool exporting = corvane::isExportCommand(argc, argv);
    if (exporting)
        corvane::prepareExportProcess();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevant"));
    if (exporting)
        return corvane::runExportCommand(QCoreApplication::arguments().mid(1));
    QApplication::setWindowIcon(corvane::applicationIcon());
    corvane::QtInteraction ui;
    corvane::setInteraction(&ui);

    int rc = 0;
    {
        corvane::Form1 form;
        if (form.Form_Load()) {
            form.show();
            rc = app.exec();
        }
    }
    // The connection ends with the program, before Qt's own globals do.
    corvane::releaseCachedRows();
    corvane::DbConnection.reset();
    corvane::setInteraction(nullptr);
    return rc;
}

// Corvane: a student register. The executable is thin: it installs the
// interaction service, creates the main window and runs start-up.
#include "form1.h"
#include "modutils.h"
#include "qtinteraction.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevant"));
    QApplication::setWindowIcon(corvane::applicationIcon());
    corvane::QtInteraction ui;
    corvane::setInteraction(&ui);

    corvane::Form1 form;
    if (!form.Form_Load())
        return 0;
    form.show();
    const int rc = app.exec();
    corvane::setInteraction(nullptr);
    return rc;
}

/*
 * Applies the shared fixed-window setup: object name, caption, dialog flags with only a title and
 * close button, bold Arial 9, and a size converted from twips.
 */
#include "windowsetup.h"

#include "twips.h"

#include <QWidget>

namespace corvane {

void setUpFixedWindow(QWidget* window, const QString& name, const QString& caption, int outerWidth,
                      int outerHeight)
{
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    window->setFont(font);
    twips::sizeWindow(window, outerWidth, outerHeight);
}

} // namespace corvane

#include "twips.h"

#include "mirroring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace corvane::twips {

QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

void place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(rect(left, top, width, height));
    mirrorWhenRightToLeft(control);
}

void sizeWindow(QWidget* window, int outerWidth, int outerHeight)
{
    // The layouts give the outer size. Only a thin frame is taken off: the
    // title bar is left to the platform so that the lowest controls, which sit
    // close to the outer edge in the layouts, are never cut off.
    window->resize(qMax(1, toPixels(outerWidth) - 4), qMax(1, toPixels(outerHeight) - 4));
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

} // namespace corvane::twips

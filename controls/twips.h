#pragma once

#include <QRect>

class QWidget;

namespace corvane::twips {

// Window geometry is written in twips (1440 to the inch) so it can be held
// against the layout tables; this is the one place that turns it into pixels.
// Qt scales logical pixels for high-density screens, so 96 logical dpi is used.
constexpr int perPixel = 15;

constexpr int toPixels(int twips)
{
    return (twips + perPixel / 2) / perPixel;
}
constexpr int fromPixels(int pixels)
{
    return pixels * perPixel;
}

QRect rect(int left, int top, int width, int height);
// Places a control at a position inside its parent.
void place(QWidget* control, int left, int top, int width, int height);
// Gives a window the outer size of its layout (the frame is left to the platform).
void sizeWindow(QWidget* window, int outerWidth, int outerHeight);
// Centres a window on its screen.
void centreOnScreen(QWidget* window);

} // namespace corvane::twips

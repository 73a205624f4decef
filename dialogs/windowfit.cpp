/*
 * Grows a window's fixed size to its children's bounding rectangle plus a margin, and never makes
 * it smaller than its current size.
 */
#include "windowfit.h"

#include "twips.h"

#include <QWidget>

namespace corvane {

void fixSizeToHoldControls(QWidget* window, int marginTwips)
{
    const QRect used = window->childrenRect();
    const int margin = twips::toPixels(marginTwips);
    window->setFixedSize(qMax(window->width(), used.right() + 1 + margin),
                         qMax(window->height(), used.bottom() + 1 + margin));
}

} // namespace corvane

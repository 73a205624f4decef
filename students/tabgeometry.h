#pragma once

#include "twips.h"

namespace corvane {

// Positions given inside the student window's tab control, turned into
// positions inside its pages (each page sits at 60,420 in the control).
inline void placeOnTabControl(QWidget* control, int left, int top, int width, int height)
{
    twips::place(control, left - 60, top - 420, width, height);
}

} // namespace corvane

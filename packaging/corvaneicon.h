#pragma once

#include <QIcon>

namespace corvane {

// Corvane's icon, in every size the build rendered from the drawing.
QIcon corvaneIcon();

} // namespace corvane

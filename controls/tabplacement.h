#pragma once

class QWidget;

namespace corvane {

// Places a control of a tab page at a position given inside the tab control
// itself rather than inside the page, as some layouts give them. Where the
// page sits in the tab control depends on the style and the tab captions and
// is known only once the tab control has laid it out, so the control is
// placed again whenever the page moves, changes size or is shown.
void placeOnTabControl(QWidget* control, int left, int top, int width, int height);

} // namespace corvane

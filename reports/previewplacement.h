#pragma once

#include <QRect>

namespace corvane::reports {

// Where a preview window opens, as its outer frame in screen coordinates.
// It takes the whole height of the screen's available area and stands beside
// the window it was opened from, in the wider free strip, as wide as
// `wantedWidth` where the strip allows. When neither strip can show the page
// at half that width, it runs from the roomier side's screen edge over part
// of the opener and leaves at least a third of the opener in view. Without an
// opener (an empty rectangle) it is centred.
QRect previewFrame(const QRect& available, const QRect& opener, int wantedWidth);

} // namespace corvane::reports

#pragma once

class QWidget;

namespace corvane {

// Fixes a dialog's size at its layout size, grown where needed so that its
// inner area holds every control with `marginTwips` to spare. The layouts'
// outer sizes assume a thinner frame than today's title bars: taken as they
// are, the lowest controls would be cut off.
void fixSizeToHoldControls(QWidget* window, int marginTwips = 120);

} // namespace corvane

#pragma once

#include <QString>

class QWidget;

namespace corvane {

// What every fixed-size window of the program shares: its name (used in
// error messages), its caption, a single border without minimize and maximize
// boxes, the window font Arial 9 bold, and its outer size in twips.
void setUpFixedWindow(QWidget* window, const QString& name, const QString& caption, int outerWidth,
                      int outerHeight);

} // namespace corvane

#pragma once

#include <QCursor>
#include <optional>

class QWidget;

namespace corvane {

// The optional hand pointer HAND-M.CUR in the program's folder; none when the
// file is missing or cannot be read (the standard pointers stay).
std::optional<QCursor> handCursor();
// Gives every push button of the window, and nothing else, the hand pointer
// when there is one.
void applyHandCursor(QWidget* window);

} // namespace corvane

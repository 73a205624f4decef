#pragma once

class QDialog;

namespace corvane {

// Makes Esc do nothing in a record window, which closes only through its own
// buttons and its close box: Esc would drop everything typed into it. Keys
// that a control inside takes for itself (leaving a list cell, closing a
// drop-down) still work there.
void ignoreEscape(QDialog* window);

} // namespace corvane

#pragma once

#include <QString>

class QWidget;

namespace corvane {

// While `window` is shown, the changes written are recorded in the history
// as made by `name` ("student window", ...).
void nameInHistoryWhileShown(QWidget* window, const QString& name);

} // namespace corvane

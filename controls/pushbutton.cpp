#include "pushbutton.h"

#include <QKeyEvent>

namespace corvane {

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // In a dialog Qt would otherwise make the first such button the default,
    // and Enter in any box of the window would press it.
    setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace corvane

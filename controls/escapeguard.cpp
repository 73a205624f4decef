#include "escapeguard.h"

#include <QDialog>
#include <QKeyEvent>

namespace corvane {

namespace {

// Takes the Esc presses that reach the window itself, before QDialog rejects.
class EscapeGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreEscape(QDialog* window)
{
    window->installEventFilter(new EscapeGuard(window));
}

} // namespace corvane

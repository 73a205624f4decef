/*
 * Keeps a history::Origin under the given name alive only while the window is visible. A filter
 * object owned by the window creates the origin on Show, or at once if the window is already
 * visible, and destroys it on Hide. As a child of the window, it goes when the window does.
 */
#include "historyorigin.h"

#include "history.h"

#include <QEvent>
#include <QWidget>
#include <memory>

namespace corvane {

namespace {

class OriginWhileShown : public QObject {
public:
    OriginWhileShown(QWidget* window, const QString& name) : QObject(window), m_name(name)
    {
        window->installEventFilter(this);
        if (window->isVisible())
            m_origin = std::make_unique<history::Origin>(m_name);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_origin)
            m_origin = std::make_unique<history::Origin>(m_name);
        else if (event->type() == QEvent::Hide)
            m_origin.reset();
        // Returning false lets the window still handle its own Show and Hide.
        return false;
    }

private:
    QString m_name;
    std::unique_ptr<history::Origin> m_origin;
};

} // namespace

void nameInHistoryWhileShown(QWidget* window, const QString& name)
{
    new OriginWhileShown(window, name);
}

} // namespace corvane

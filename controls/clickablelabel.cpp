/*
 * Emits clicked with its stored index when a left-button release lands inside the label, so
 * dragging off the label before releasing does not count.
 */
#include "clickablelabel.h"

#include <QMouseEvent>

namespace corvane {

ClickableLabel::ClickableLabel(int index, const QString& text, QWidget* parent)
    : QLabel(text, parent), m_index(index)
{
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_index);
}

} // namespace corvane

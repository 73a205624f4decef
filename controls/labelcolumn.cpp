/*
 * Widens a column of labels to fit the longest text and takes the same width off the left of each
 * field beside them. Each control's first geometry is kept as a widget property, so every call
 * starts again from the designed places.
 */
#include "labelcolumn.h"

#include "mirroring.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace corvane {

namespace {

// The geometry the control was placed at, kept from the first fitting.
QRect designed(QWidget* control)
{
    const char* key = "corvane_designedGeometry";
    const QVariant kept = control->property(key);
    if (kept.isValid())
        return kept.toRect();
    const QRect placed = twips::logicalGeometry(control);
    control->setProperty(key, placed);
    return placed;
}

} // namespace

void fitLabelColumn(const QList<std::pair<QWidget*, QWidget*>>& rows)
{
    int grow = 0;
    int room = -1;
    for (const auto& [label, field] : rows) {
        const QRect place = designed(label);
        const QRect fieldPlace = designed(field);
        const int spare = fieldPlace.width() / 2;
        room = room < 0 ? spare : std::min(room, spare);
        if (auto* l = qobject_cast<QLabel*>(label)) {
            // frame is the label's border and margins, so needed is the full outer width its text
            // asks for.
            const int frame = l->width() - l->contentsRect().width();
            const int needed = l->fontMetrics().horizontalAdvance(l->text()) + frame;
            grow = std::max(grow, needed - place.width());
        }
    }
    // Capped at half the narrowest field: fields 200 and 300 wide let the column grow by 100 at
    // most.
    grow = std::clamp(grow, 0, std::max(room, 0));
    for (const auto& [label, field] : rows) {
        twips::setLogicalGeometry(label, designed(label).adjusted(0, 0, grow, 0));
        twips::setLogicalGeometry(field, designed(field).adjusted(grow, 0, 0, 0));
    }
}

} // namespace corvane

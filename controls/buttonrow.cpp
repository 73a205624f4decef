/*
 * Widens buttons so their captions fit. fitButtonRow walks the row left to right, carrying a
 * running shift: each button first moves right by however much the buttons before it grew, then
 * may grow itself and add to the shift. fitButton only widens one button and moves nothing.
 */
#include "buttonrow.h"

#include "mirroring.h"

#include <QPushButton>

namespace corvane {

int fitButtonRow(const QList<QPushButton*>& row, const QList<QStringList>& alternatives)
{
    int shift = 0;
    int right = 0;
    for (int i = 0; i < row.size(); ++i) {
        QPushButton* b = row[i];
        const QString shown = b->text();
        int needed = b->sizeHint().width();
        // alternatives.value(i) is an empty list when there are fewer lists than buttons, so such
        // a button is measured by its current caption only.
        for (const QString& other : alternatives.value(i)) {
            b->setText(other);
            needed = std::max(needed, b->sizeHint().width());
        }
        b->setText(shown);
        QRect place = twips::logicalGeometry(b);
        place.moveLeft(place.left() + shift);
        if (needed > place.width()) {
            // Example: button 0 is 80 wide but needs 100, so shift becomes 20, and button 1 at
            // left 90 moves to 110.
            shift += needed - place.width();
            place.setWidth(needed);
        }
        twips::setLogicalGeometry(b, place);
        right = std::max(right, place.right() + 1);
    }
    return right;
}

int fitButton(QAbstractButton* button)
{
    QRect place = twips::logicalGeometry(button);
    const int needed = button->sizeHint().width();
    if (needed > place.width()) {
        place.setWidth(needed);
        twips::setLogicalGeometry(button, place);
    }
    return place.right() + 1;
}

} // namespace corvane

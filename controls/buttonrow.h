#pragma once

#include <QList>
#include <QStringList>

class QAbstractButton;
class QPushButton;

namespace corvane {

// A row of buttons placed at their twips, left to right. A caption that
// needs more room than its twips give (a longer language, a larger font)
// widens its button, and the buttons after it move along by as much, so the
// row keeps its gaps and no caption is cut off. A button that shows other
// captions in turn is sized for the longest (`alternatives`, by position in
// the row). Returns the right edge of the row, in pixels of their parent.
int fitButtonRow(const QList<QPushButton*>& row,
                 const QList<QStringList>& alternatives = QList<QStringList>());

// One button, check box or option button standing alone: widened to its
// caption when its twips are too narrow for it, its left edge kept. Returns
// its right edge, in pixels of its parent.
int fitButton(QAbstractButton* button);

} // namespace corvane

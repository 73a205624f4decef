#pragma once

#include <QRect>

class QWidget;

namespace corvane::twips {

// Controls placed at twips stand where the layout tables put them, measured
// from the left. In a right-to-left language (Arabic) their window reads
// from the right, so each such control is shown mirrored in its parent, at
// the same distance from the right edge, from the moment the parent is
// shown. The code that places and sizes the controls keeps speaking
// left-to-right: a control moved is taken to be at the new left-to-right
// place, and a control resized in place keeps its left-to-right left edge.
// Nothing changes in a left-to-right language.
void mirrorWhenRightToLeft(QWidget* control);

// Where the code placed a control, left to right, whatever it shows: for
// code that moves a control by where it stands once its window is shown.
QRect logicalGeometry(QWidget* control);
// Places a control there, left to right (shown mirrored right to left).
void setLogicalGeometry(QWidget* control, const QRect& rect);

} // namespace corvane::twips

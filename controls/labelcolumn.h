#pragma once

#include <QList>
#include <utility>

class QWidget;

namespace corvane {

// A column of labels, each beside its field, placed at their twips. When a
// label's text needs more room than the column gives (a longer language, a
// renamed caption), the whole column widens by as much and its fields give
// up that room on their left, keeping their right edges, down to half their
// width. Sizes are taken from the twips each time, so calling it again after
// the texts changed back gives the designed layout again.
void fitLabelColumn(const QList<std::pair<QWidget*, QWidget*>>& rows);

} // namespace corvane

#pragma once

#include "bounddata.h"
#include "layouts.h"
#include "pagemodel.h"
#include "textmeasure.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace corvane::reports {

// Lays a report out: the layout's bands over the bound rows, cut into pages of
// the given paper, with "%d" as `today`. A pure function of its arguments.
// Throws AppError when a field box names a field the data does not have, or
// when a shaped layout is given rows without its child row set.
std::vector<Page> layoutReport(const Layout& layout, const BoundData& data, const PageSetup& setup,
                               const QDate& today, const TextMeasurer& measurer);

// The same with the real fonts (a QGuiApplication must exist) and the program's today.
std::vector<Page> layoutReport(const Layout& layout, const BoundData& data,
                               Orientation orientation);

// How a field value prints: null as nothing, a date as the short date, a
// number in its ordinary form, text as stored.
QString fieldText(const QVariant& value);

// A label's caption with "%d", "%p" and "%P" replaced.
QString expandCodes(const QString& caption, const QDate& today, int page, int pageCount);

} // namespace corvane::reports

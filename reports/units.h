#pragma once

#include <QFont>
#include <QString>

namespace corvane::reports {

// Report geometry is kept in twips (1440 to the inch) from the layout tables to
// the page model; font sizes are in points as the tables give them. The only
// conversions live here.
using Twips = int;

constexpr Twips kTwipsPerInch = 1440;
constexpr Twips kTwipsPerPoint = 20;

// A font as the layout tables name it.
struct ReportFont {
    QString family;
    double pointSize = 0;
    bool bold = false;

    bool operator==(const ReportFont&) const = default;
};

// Twips are the painter's world units, so a font is sized in twips too: then
// measuring and drawing agree on every device, whatever its resolution.
Twips pointsToTwips(double points);
QFont toQFont(const ReportFont& wanted);

// The factor that turns twips into device units at the given resolution.
inline double deviceUnitsPerTwip(double dotsPerInch)
{
    return dotsPerInch / kTwipsPerInch;
}

} // namespace corvane::reports

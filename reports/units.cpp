#include "units.h"

#include <QStringList>
#include <cmath>

namespace corvane::reports {

Twips pointsToTwips(double points)
{
    return Twips(std::lround(points * kTwipsPerPoint));
}

QFont toQFont(const ReportFont& wanted)
{
    QFont font(wanted.family);
    // Arial is named throughout; where it is missing, fontconfig's metric twin
    // (Liberation Sans) stands in, and the substitution keeps that choice on
    // systems that have neither alias configured.
    font.setFamilies(
        QStringList{wanted.family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    font.setPixelSize(pointsToTwips(wanted.pointSize));
    font.setBold(wanted.bold);
    // Unhinted outlines scale linearly, so a width measured once holds at any zoom.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace corvane::reports

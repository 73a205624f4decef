/*
 * Turns the version macro defined by the build into a QString.
 */
#include "appinfo.h"

namespace corvane::appinfo {

QString version()
{
    return QStringLiteral(CORVANE_VERSION);
}

} // namespace corvane::appinfo

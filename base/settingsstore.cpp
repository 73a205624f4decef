/*
 * Each call returns a new QSettings the caller owns, an ini file when CORVANE_SETTINGS_FILE is
 * non-empty.
 */
#include "settingsstore.h"

#include "appinfo.h"

namespace corvane {

std::unique_ptr<QSettings> settingsStore()
{
    const QString file = QString::fromLocal8Bit(qgetenv("CORVANE_SETTINGS_FILE"));
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(appinfo::companyName(), appinfo::productName());
}

} // namespace corvane

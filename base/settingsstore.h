#pragma once

#include <QSettings>
#include <memory>

namespace corvane {

// The per-user settings store: organisation "Brevant", application "Corvane".
// CORVANE_SETTINGS_FILE points it at an ini file instead (tests).
std::unique_ptr<QSettings> settingsStore();

} // namespace corvane

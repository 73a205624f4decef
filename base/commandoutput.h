#pragma once

#include <QString>

namespace corvane {

// Writes a message of a command-line run to standard error as
// "corvane: <text>", the form scripts and cron mail read.
void printCommandError(const QString& text);

// A path as messages show it: absolute, with the platform's separators.
QString shownPath(const QString& path);

// Why a file cannot be written at `path` (no such folder, a folder in its
// place, no permission); empty when nothing stands in the way.
QString outputProblem(const QString& path);

} // namespace corvane

#pragma once

#include <QString>

namespace corvane {

// Writes a message of a command-line run to standard error as
// "corvane: <text>", the form scripts and cron mail read.
void printCommandError(const QString& text);

// A path as messages show it: absolute, with the platform's separators.
QString shownPath(const QString& path);

// Puts a finished `part` in the place of `path` in one step, so there is
// never a moment without a complete file of that name. Throws AppError naming
// `path` when it cannot.
void replaceWithFinished(const QString& part, const QString& path);

// Why a file cannot be written at `path` (no such folder, a folder in its
// place, no permission); empty when nothing stands in the way.
QString outputProblem(const QString& path);

} // namespace corvane

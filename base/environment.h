#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace corvane::env {

// Where the program looks for things, and what day it is. Each can be pointed
// elsewhere so that tests never touch the real home folder, date or browser:
//   CORVANE_APPDATA      the per-machine application-data folder
//   CORVANE_PROGRAM_DIR  the program's own folder (template, cursor, skin)
//   TEMP                 the temporary folder
//   CORVANE_TODAY        today's date, as YYYY-MM-DD

// The shell special folder with the given identifier (only 35, the common
// application-data folder, is known); empty when there is none.
QString specialFolder(int id);
QString programFolder();
// A file the program ships (template, cursor, skin): beside the program when
// it is there, as in the build folder, else in the installed data folder
// ../share/corvane from the program's folder. When it is in neither, the path
// beside the program, so that a message names the first place looked in.
QString programFile(const QString& name);
QString tempFolder();

// The data folder (<application data>/Brevant/Corvane) and the database in it.
QString dataFolder();
QString databasePath();

QDate today();
void setToday(const std::function<QDate()>& provider); // empty function: the real clock

// A uniform draw in [0, 1), seeded by the caller.
double randomUnit(unsigned seed);
void setRandomSource(const std::function<double(unsigned)>& source); // empty: the real one

} // namespace corvane::env

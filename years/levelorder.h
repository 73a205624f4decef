#pragma once

// The levels in the school's order (Kindergarten before Grade 1), each with
// the level its students move up to at the end of a year, or the mark that
// they leave the school from it, and the room it is taught in when it has
// one. Kept in "Level Order", beside the levels list rather than in it.

#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {
class Connection;
}

namespace corvane::years {

struct LevelPlace {
    qint64 level = 0; // the ID in "Levels"
    QString title;
    int position = 0;    // 1, 2, ...; 0 for a level not put in order yet
    qint64 next = 0;     // the level that follows; 0 for none
    bool leaves = false; // its students leave the school after it
    QString room;        // the room it is taught in; empty for none
};

// Every level, those put in order first in that order, then the others by
// their titles as a reader sorts them. While none is put in order, the
// levels list's own order.
QList<LevelPlace> levelsInOrder(Connection& conn);

// The titles to choose from, in that order: each title once, empty ones
// left out, then any level a student has that the list lacks (sorted).
QStringList levelTitlesInOrder(Connection& conn);

// Keeps the order, next levels and rooms of `levels`; the order is theirs
// in the list, positions counted from 1 for those with a position (> 0).
// The caller holds the transaction.
void saveLevelOrder(Connection& conn, const QList<LevelPlace>& levels);

} // namespace corvane::years

#pragma once

// Moving the school on to a new year: every student at a level in order
// moves to the next level (and to its room, when that level has one),
// leaves after a last level, or stays where they are (no level, a level
// with no next one, marked to repeat). What it would do is listed first and
// the office may change any row; the move is then one transaction after a
// verified backup, and the last move can be undone while nothing has
// changed since.

#include "schoolyears.h"

#include <QList>
#include <QString>
#include <functional>

namespace corvane {
class Connection;
}

namespace corvane::years {

struct YearMove {
    enum class Outcome { Moves, Leaves, Stays };
    enum class Reason { None, NoLevel, NoNextLevel, Repeats, Changed };
    qint64 student = 0;
    QString name; // "Last, First"
    QString fromLevel;
    QString fromRoom;
    QString toLevel; // as fromLevel when the student stays or leaves
    QString toRoom;
    // Where the levels' order would move the student: the next level and its
    // room (or the room now); empty when it gives none.
    QString nextLevel;
    QString nextRoom;
    Outcome outcome = Outcome::Moves;
    Reason reason = Reason::None;
};

// "no level", "no next level", "repeats", ...
QString reasonText(YearMove::Reason reason);

struct YearStepPlan {
    SchoolYear from;
    SchoolYear to;
    QDate leaveOn;         // the "Left on" date leavers get: the last day of `from`
    QList<YearMove> moves; // every student still at the school, by name
};

// The dry run: changes nothing but making the current year when there is
// none. `to` is the new year (its name and days as the office gives them).
YearStepPlan planYearStep(Connection& conn, const SchoolYear& to, const QDate& today);

struct YearStepDone {
    int moved = 0;
    int left = 0;
    int stayed = 0;
    QString backup; // the verified backup made first
};

// Makes the move `plan` lists, all or nothing, after `backUp` (which makes a
// verified backup and gives its path, or throws) has run. Refuses, changing
// nothing, when a student's level or room, or who is at the school, is no
// longer what the plan was made from.
YearStepDone takeYearStep(Connection& conn, const YearStepPlan& plan,
                          const std::function<QString()>& backUp);

// The last move, while it can still be undone.
struct UndoableStep {
    qint64 id = 0;
    SchoolYear from;
    SchoolYear to;
    QStringList changedSince; // what changed since; empty when it can be undone
};
// Null id when there is no move to undo.
UndoableStep lastYearStep(Connection& conn);

// Puts back what the last move changed (levels, rooms, leavers, the new
// year) after `backUp`. Refuses, changing nothing, when something has
// changed since; the AppError's text says what.
void undoYearStep(Connection& conn, const std::function<QString()>& backUp);

} // namespace corvane::years

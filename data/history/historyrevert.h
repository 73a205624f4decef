#pragma once

#include "history.h"

namespace corvane::history {

enum class RevertState {
    Ready,        // the row holds the value the change left
    ChangedSince, // the field (or row) changed again since: ask first
    Gone,         // the row is no longer there (or, for a deletion, is back)
    NotPossible,  // a picture is kept by size and digest only
};

// Whether `entry` can be undone now, and whether the user must be asked.
RevertState revertState(Connection& conn, const Entry& entry);

// Undoes one change: an update puts the old value back, an insert deletes the
// row, a deletion restores the row with its own key. The undo is itself a
// change, recorded under the current Origin. Throws AppError.
void revert(Connection& conn, const Entry& entry);

// A deleted student, as Edit > Recently Deleted lists it.
struct DeletedStudent {
    qint64 entryId = 0; // the deletion's entry
    qint64 studentId = 0;
    QDateTime when;
    QString name;                                 // "Last, First" as it was
    QString studentNo;                            // its Student ID, when it had one
    int links = 0, attendance = 0, financial = 0; // deleted with it, still gone
};
// The deleted students not yet restored, newest first.
QVector<DeletedStudent> deletedStudents(Connection& conn);
// Brings a deleted student back under its own ID, with the guardian links,
// attendance and financial entries deleted with it (in the same transaction)
// that are still gone. One transaction. Throws AppError.
void restoreStudent(Connection& conn, qint64 deletionEntryId);

} // namespace corvane::history

#pragma once

// Erasing the personal data of students who left long enough ago, as the
// law on data protection asks once a school no longer needs it: their
// personal fields emptied (the name becomes "Former student <ID>"), photos,
// attendance notes, the messages about them and the history of their
// records removed, and the guardians linked to no one who stays erased
// likewise. Attendance entries and every amount stay as they were, so that
// counts and totals do not change.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace corvane {
class Connection;
}

namespace corvane::privacy {

// What an erasure would take, for the dry run the office confirms.
struct ErasurePlan {
    QDate leftBefore;
    struct Person {
        qint64 id = 0;
        QString name; // "Last, First"
        QDate leftOn; // students only
    };
    QList<Person> students;  // left before `leftBefore`, not erased yet
    QList<Person> guardians; // linked to those students and to no one else
    int photos = 0;
    int attendanceNotes = 0;
    int messages = 0;
    int historyRows = 0;
};

ErasurePlan planErasure(Connection& conn, const QDate& leftBefore);

struct ErasureDone {
    int students = 0;
    int guardians = 0;
    QString backup; // the verified backup made first
};

// Erases what `plan` lists, all or nothing, after `backUp` (which makes a
// verified backup and gives its path, or throws) has run. Refuses, changing
// nothing, when the register no longer holds exactly the plan's students
// (another desk changed it since the dry run). On a file, the freed pages
// are wiped and the file rewritten, so no erased value stays in it.
ErasureDone erase(Connection& conn, const ErasurePlan& plan,
                  const std::function<QString()>& backUp);

} // namespace corvane::privacy

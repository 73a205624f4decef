#pragma once

#include "apperror.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class Connection;
class Recordset;

// The three statuses an attendance entry holds, and none (no entry).
enum class RollStatus { None, Present, Excused, Unexcused };

// "Present", "Absent - Excused", "Absent - Unexcused"; the empty text for none.
QString rollStatusText(RollStatus status);
// The status a stored text stands for; nothing for any other text or null.
std::optional<RollStatus> rollStatusOf(const QVariant& stored);

// Whose attendance is taken: a level, a room, or a given list of students.
struct RollGroup {
    enum class Kind { Level, Room, Students };
    Kind kind = Kind::Students;
    QString name;           // the level or the room
    QList<qint64> students; // Kind::Students only

    static RollGroup level(const QString& name) { return {Kind::Level, name, {}}; }
    static RollGroup room(const QString& name) { return {Kind::Room, name, {}}; }
    static RollGroup of(const QList<qint64>& students) { return {Kind::Students, {}, students}; }
};

// One attendance entry of the day as stored.
struct RollEntry {
    qint64 id = 0;
    QVariant status; // the stored text, or null
    QString note;    // the note kept with the entry; empty for none
};

// One student of the roll call.
struct RollRow {
    qint64 student = 0;
    QString name;          // "Last, First"; the one name alone when the other is blank
    QString studentNumber; // the school's own number, [Student ID]
    QString level;
    QString room;
    // Listed because a roll call of this level or room took the student on
    // that day, though the student is no longer in it.
    bool leftGroup = false;
    std::vector<RollEntry> entries; // the day's stored entries, oldest first
    // What saving makes of the row. Nothing leaves the stored entries as they
    // are: the start for several entries, or one whose status is another text.
    std::optional<RollStatus> choice;
    // The note saving keeps with the row's entry.
    QString note;

    // The status stored for the day: None without an entry; nothing when it is
    // not one of the three or there are several entries.
    std::optional<RollStatus> recorded() const;
    // The note stored for the day: that of the entry, or those of several
    // entries together (saving keeps them with the entry that stays).
    QString storedNote() const;
    // A note goes with an entry, so only a row chosen to have one takes it.
    bool takesNote() const { return choice && *choice != RollStatus::None; }
    bool changed() const;
};

// What saving writes, worked out from the rows.
struct RollPlan {
    struct Insert {
        int row;
        RollStatus status;
        QString note;
    };
    struct Update {
        int row;
        qint64 entry;
        RollStatus status;
    };
    struct Remove {
        int row;
        qint64 entry;
        bool second; // a further entry of the same student and day, not the row's only one
    };
    // The note of an entry that stays; empty removes it.
    struct Note {
        int row;
        qint64 entry;
        QString note;
    };
    std::vector<Insert> inserts;
    std::vector<Update> updates;
    std::vector<Remove> removals;
    std::vector<Note> notes;

    bool isEmpty() const
    {
        return inserts.empty() && updates.empty() && removals.empty() && notes.empty();
    }
    bool writesNotes() const;
};

// The entries of the day changed elsewhere after they were read: saving them
// now would give a student a second entry or change an entry that is gone.
class RollCallConflict : public AppError {
public:
    using AppError::AppError;
};

// A day's attendance for a group of students: the students sorted by name,
// what is stored for each on that day, and the choices made since. Widget-free.
class RollCall {
public:
    // Reads the group's students and their entries of `day`. For a level or a
    // room, students whom a roll call of that level or room took on that day
    // but who have left it since are listed too, marked. Throws AppError.
    static RollCall load(const std::shared_ptr<Connection>& conn, const QDate& day,
                         const RollGroup& group);

    const QDate& day() const { return m_day; }
    const RollGroup& group() const { return m_group; }
    const std::vector<RollRow>& rows() const { return m_rows; }
    // False on a register that could not be brought up to date and has no
    // place for notes: they can be neither shown nor saved.
    bool keepsNotes() const { return m_keepsNotes; }
    int rowCount() const { return int(m_rows.size()); }
    int rowOfStudent(qint64 student) const; // -1 when not listed

    void setChoice(int row, RollStatus status);
    // Leading and trailing blanks are dropped; a blank note is none.
    void setNote(int row, const QString& note);
    // Every row without a status becomes "Present" (not the rows of students
    // who have left the group); returns how many changed.
    int allPresent();
    // The choices and notes of `other` for the students listed here too.
    void takeChoicesFrom(const RollCall& other);

    bool hasChanges() const;
    RollPlan plan() const;
    // Writes the plan in one transaction. On any failure nothing is written,
    // the rows and their choices stay as they were, and AppError (a
    // RollCallConflict when the day changed elsewhere) is thrown. Afterwards
    // the rows show what is stored.
    void save(const std::shared_ptr<Connection>& conn);

private:
    QDate m_day;
    RollGroup m_group;
    std::vector<RollRow> m_rows;
    bool m_keepsNotes = false;
};

// The question saving asks before it removes entries, naming how many.
QString removalQuestion(const RollPlan& plan, const QDate& day);
// The question asked before unsaved choices would be lost.
QString unsavedQuestion(const QDate& day);

// The levels and the rooms students are in; empty texts left out. The levels
// come as the levels list shows them (its rows keep no order of their own
// but that of their IDs), each once, then those only students are in, in name
// order; the rooms in name order.
struct RollClasses {
    QStringList levels;
    QStringList rooms;
};
RollClasses rollClasses(const std::shared_ptr<Connection>& conn);

// The students a list shows, in its order, by their ID column.
QList<qint64> shownStudentIds(const Recordset& list);

} // namespace corvane

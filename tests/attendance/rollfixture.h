#pragma once

// One class for every roll call test: five students of "Grade 3" in "Room 12"
// and, in "Grade 4", Fay, whose entry of the day no roll call of Grade 3 may
// touch. Entries are written in a short form, one student at a time:
// "Ann P, Ben E, Cal P+E, Dee Late" (P, E, U for the three statuses, "+"
// between several entries of one day, any other word as stored text).
#include "connection.h"
#include "rollcall.h"
#include "testdb.h"

#include <QDate>
#include <QMap>
#include <QStringList>

namespace corvane::test {

class RollFixture {
public:
    static constexpr const char* level = "Grade 3";
    static constexpr const char* room = "Room 12";

    explicit RollFixture(TestDb& db) : m_db(db) {}

    // Empties the register and enters the class. Inserted out of name order,
    // with an accented name, so the list's order is the collation's.
    void enterClass()
    {
        m_db.conn()->execScript(
            "DELETE FROM \"Student Attendance\"; DELETE FROM \"Students\"; DELETE FROM "
            "\"Student Attendance Classes\"; DELETE FROM \"Student Attendance Notes\";");
        ids.clear();
        const struct {
            const char* first;
            const char* last;
            const char* number;
            const char* level;
            const char* room;
        } students[] = {
            {"Eve", "Élan", "S005", "Grade 3", "Room 12"},
            {"Cal", "Zhou", "S003", "Grade 3", "Room 12"},
            {"Ann", "Adams", "S001", "Grade 3", "Room 12"},
            {"Fay", "Fox", "S006", "Grade 4", "Room 14"},
            {"Dee", "Diaz", "S004", "Grade 3", "Room 12"},
            {"Ben", "Baker", "S002", "Grade 3", "Room 12"},
        };
        for (const auto& s : students)
            ids[s.first] = m_db.addStudent({{"First Name", s.first},
                                            {"Last Name", s.last},
                                            {"Student ID", s.number},
                                            {"Level", s.level},
                                            {"Room", s.room}});
        m_db.insert(
            "Student Attendance",
            {{"Student", ids["Fay"]}, {"Attendance Date", iso(day)}, {"Status", "Present"}});
    }

    static QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

    static std::optional<RollStatus> statusOfLetter(const QString& letter)
    {
        if (letter == "P")
            return RollStatus::Present;
        if (letter == "E")
            return RollStatus::Excused;
        if (letter == "U")
            return RollStatus::Unexcused;
        if (letter == "N")
            return RollStatus::None;
        return std::nullopt;
    }

    static QString letterOf(const QVariant& stored)
    {
        const auto s = rollStatusOf(stored);
        if (!s)
            return stored.isValid() ? stored.toString() : "null";
        return *s == RollStatus::Present ? "P" : *s == RollStatus::Excused ? "E" : "U";
    }

    // Enters the day's entries before the roll call under test: single
    // statuses through a roll call of the class, so that it remembers the
    // class they were taken in; several entries and other texts directly, as
    // an older register holds them.
    void enterBefore(const QString& before)
    {
        RollCall roll = RollCall::load(m_db.conn(), day, RollGroup::level(level));
        for (const QString& item : items(before)) {
            const QString name = item.section(' ', 0, 0);
            const QString what = item.section(' ', 1);
            const auto status = statusOfLetter(what);
            if (status) {
                roll.setChoice(roll.rowOfStudent(ids.value(name)), *status);
                continue;
            }
            for (const QString& one : what.split('+')) {
                const auto s = statusOfLetter(one);
                m_db.insert("Student Attendance", {{"Student", ids.value(name)},
                                                   {"Attendance Date", iso(day)},
                                                   {"Status", s ? rollStatusText(*s) : one}});
            }
        }
        roll.save(m_db.conn());
    }

    // The class's entries of the day as stored, in the short form, by first name.
    QString stored() const
    {
        QStringList out;
        for (const char* name : {"Ann", "Ben", "Cal", "Dee", "Eve"}) {
            Statement st(*m_db.conn(), "SELECT \"Status\" FROM \"Student Attendance\" WHERE "
                                       "\"Student\" = ? AND \"Attendance Date\" = ? ORDER BY ID");
            st.bindAll({ids.value(name), iso(day)});
            QStringList statuses;
            while (st.step())
                statuses << letterOf(st.column(0));
            if (!statuses.isEmpty())
                out << QString::fromUtf8(name) + " " + statuses.join('+');
        }
        return out.join(", ");
    }

    // Fay's entries of every day: what a roll call of Grade 3 must leave alone.
    QString others() const
    {
        QStringList out;
        Statement st(*m_db.conn(), "SELECT ID, \"Attendance Date\", \"Status\" FROM \"Student "
                                   "Attendance\" WHERE \"Student\" = ? ORDER BY ID");
        st.bindAll({ids.value("Fay")});
        while (st.step())
            out << st.column(0).toString() + "|" + st.column(1).toString() + "|" +
                       st.column(2).toString();
        return out.join(", ");
    }

    QString firstName(qint64 id) const { return ids.key(id); }

    // The roll as the list shows it: first name, the chosen status (- none,
    // ? not chosen yet), * for a student who has left the class.
    QString shown(const RollCall& roll) const
    {
        QStringList out;
        for (const RollRow& row : roll.rows()) {
            QString s = firstName(row.student) + " ";
            if (!row.choice)
                s += "?";
            else if (*row.choice == RollStatus::None)
                s += "-";
            else
                s += letterOf(rollStatusText(*row.choice));
            if (row.leftGroup)
                s += "*";
            out << s;
        }
        return out.join(", ");
    }

    static QStringList items(const QString& list) { return list.split(", ", Qt::SkipEmptyParts); }

    void moveToGrade4(const QString& name)
    {
        m_db.conn()->exec("UPDATE \"Students\" SET \"Level\" = 'Grade 4', \"Room\" = 'Room 14' "
                          "WHERE ID = ?",
                          {ids.value(name)});
    }

    QDate day{2024, 5, 17};
    QMap<QString, qint64> ids;

private:
    TestDb& m_db;
};

} // namespace corvane::test

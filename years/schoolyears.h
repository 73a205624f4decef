#pragma once

// The school years: each a name and its first and last days, and each
// student's level and room in it. The current year is the one that starts
// last; its levels and rooms are the students' own, as they are now, and a
// past year's are those kept when the school moved on from it.

#include <QDate>
#include <QList>
#include <QString>

namespace corvane {
class Connection;
}

namespace corvane::years {

struct SchoolYear {
    qint64 id = 0;
    QString name;
    QDate starts;
    QDate ends;
};

// September to August: the year that holds `day`, named "2026-2027". The
// summer belongs to the year that ends with it, so a move made in August
// goes to the year that begins in September.
SchoolYear yearHolding(const QDate& day);
// The year after `year`: the same days a year later, named after them.
SchoolYear yearAfter(const SchoolYear& year);

// Every year, the earliest first.
QList<SchoolYear> schoolYears(Connection& conn);
// The current year, made (holding `today`, with every student who has not
// left as they are now) when the register has none yet.
SchoolYear currentYear(Connection& conn, const QDate& today);

// The students who have left by `day`: a subquery of their IDs, for an IN.
QString leftBy(const QDate& day);

// A student's level and room in each year, the earliest first: the past
// years as they were kept, the current one as the student is now. A year
// in which the student was not at the school is left out.
struct YearPlace {
    SchoolYear year;
    QString level;
    QString room;
    bool repeats = false;
};
QList<YearPlace> placesOf(Connection& conn, qint64 student);

// Marks a student to stay at the same level when the school moves on from
// the current year (or clears the mark).
void setRepeats(Connection& conn, qint64 student, bool repeats, const QDate& today);

} // namespace corvane::years

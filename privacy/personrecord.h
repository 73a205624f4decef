#pragma once

// Everything the register holds about one person, for a request to see it:
// a student's own row and photo, the guardians linked, attendance, money and
// the history of changes, the messages sent; or a guardian's, with the
// students linked and the family's accounts. Only that person's rows: a
// sibling's attendance or invoice lines, or another family's, are not theirs.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace corvane {
class Connection;
}

namespace corvane::privacy {

enum class PersonKind { Student, Guardian };

// "student" or "guardian", as the command line names them.
QString kindName(PersonKind kind);
bool kindFromName(const QString& name, PersonKind* kind);

// One table's rows about the person. Values as the register holds them
// (bytes for a picture), amounts as exact decimal text ("70.55").
struct RecordSection {
    QString title;
    QStringList columns;
    QList<QVariantList> rows;
};

struct PersonRecord {
    PersonKind kind = PersonKind::Student;
    qint64 id = 0;
    QString name;     // "Last, First"
    QByteArray photo; // the stored picture's bytes, empty for none
    QList<RecordSection> sections;
};

// Throws AppError ("There is no student with ID 12.") when there is no such
// person, and as reading the register does.
PersonRecord collectPerson(Connection& conn, PersonKind kind, qint64 id);

} // namespace corvane::privacy

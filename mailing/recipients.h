#pragma once
// Whom a letter to families goes to: the guardians of a set of students who
// may be e-mailed, one message per e-mail address, naming the children it is
// about. Two children of one guardian get one message naming both; parents
// who share one address get one message to both; parents with an address
// each get one message each.

#include <QDate>
#include <QList>
#include <QString>

namespace corvane {
class Connection;
}

namespace corvane::mailing {

// The students a letter can be about.
QList<qint64> studentsOfLevel(Connection& conn, const QString& level);
QList<qint64> studentsOfRoom(Connection& conn, const QString& room);
// The students whose family (their payer in the accounts) owes money on
// `today`; none when the accounts have no entries.
QList<qint64> studentsInArrears(Connection& conn, const QDate& today);
// The students marked absent (excused or not) in the roll call on `day`;
// `among` narrows them (empty: every student).
QList<qint64> studentsAbsentOn(Connection& conn, const QDate& day, const QList<qint64>& among = {});

// A student a message names.
struct Child {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString name; // "First Last", or the one name there is
};

// One message's addressee: one e-mail address, and every guardian with it.
struct FamilyRecipient {
    QList<qint64> guardians; // the first is the one the outbox logs it for
    QString name;            // the guardians' names, "Ann Doe and Bob Doe"
    QString address;         // as stored, trimmed
    QList<Child> children;   // the selected students it is about, by name
    qint64 payer = 0;        // the children's account in the accounts, 0 none
};

// A guardian the message does not go to, and why.
struct LeftOut {
    qint64 guardian = 0;
    QString name;
    QString address;
    QList<Child> children;
    QString reason; // "No e-mail address.", "Not a valid e-mail address: …", "May not be e-mailed."
};

struct RecipientList {
    QList<FamilyRecipient> families; // by name, as the office reads a list
    QList<LeftOut> leftOut;
    QList<Child> withoutGuardian; // selected students no guardian is linked to
};

// The families of `students`. Guardians whose "May E-mail" is off are left
// out unless `includeNotAllowed`; guardians without a valid address always.
RecipientList recipientsFor(Connection& conn, const QList<qint64>& students,
                            bool includeNotAllowed = false);

// Whether the text is one e-mail address a server would take ("a@b.c").
bool isValidAddress(const QString& address);

// The guardian's "May E-mail" flag.
bool mayEmail(Connection& conn, qint64 guardian);
void setMayEmail(Connection& conn, qint64 guardian, bool allowed);

} // namespace corvane::mailing

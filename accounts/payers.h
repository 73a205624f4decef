#pragma once

// Who is billed: a family (one or more guardians billed together) or a
// student who pays for itself. Every student has at most one payer;
// students of one family are billed on one invoice.

#include "connection.h"

#include <QString>
#include <QVector>

namespace corvane::accounts {

struct Payer {
    qint64 id = 0;
    QString name;
    qint64 student = 0;        // the student who pays for itself, else 0
    QVector<qint64> guardians; // a family's guardians
};

// A family of these guardians (at least one, each an existing guardian);
// its name is the one given, or made from the first guardian's. Returns its ID.
qint64 createFamily(Connection& conn, const QVector<qint64>& guardians,
                    const QString& name = QString());
// The student as its own payer (named as the student). Returns its ID.
qint64 createSelfPayer(Connection& conn, qint64 student);
// Puts the student on the payer's account (0: no payer). Throws AppError
// for a student or payer that does not exist.
void setPayer(Connection& conn, qint64 student, qint64 payer);
// The student's payer, or 0.
qint64 payerOf(Connection& conn, qint64 student);

// Gives every student without a payer the family of its guardians:
// students who share a guardian share a family, and a family already
// billed for one of those guardians is used again. Students without
// guardians are left as they are. One transaction; returns how many
// students were given a payer.
int proposePayers(Connection& conn);

QVector<Payer> payers(Connection& conn);
// Throws AppError when there is no such payer.
Payer payer(Connection& conn, qint64 id);

} // namespace corvane::accounts

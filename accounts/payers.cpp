/*
 * Keeps who pays for which student: families of guardians, students who pay for themselves, and
 * the link from each student to its one payer. createFamily, createSelfPayer and setPayer each
 * change one thing. proposePayers reads every student lacking a payer with its guardians and
 * groups students who share a guardian through Groups. For each group it reuses an existing family
 * of one of those guardians or creates one through insertFamily, then links every student, all in
 * one transaction. payers and payer read payer rows first and then their guardian rows, in the
 * order those rows were added.
 */
#include "payers.h"

#include "ledgerdb.h"

#include <QHash>
#include <QSet>

namespace corvane::accounts {

namespace {

// Builds the family name as the last name followed by " family", or the bare first name when the
// last name is empty; a guardian with last name L gives "L family".
QString guardianFamilyName(Connection& conn, qint64 guardian)
{
    Statement st(conn, QStringLiteral("SELECT \"Last Name\", \"First Name\" FROM \"Guardians\" "
                                      "WHERE \"ID\" = ?"));
    st.bindAll({guardian});
    if (!st.step())
        throw AppError(QStringLiteral("There is no guardian %1.").arg(guardian));
    const QString last = st.column(0).toString().trimmed();
    const QString first = st.column(1).toString().trimmed();
    return last.isEmpty() ? first : last + QStringLiteral(" family");
}

// Inserts the payer row, then one link row per guardian under the new ID, inside the caller's
// transaction. The list must not be empty, since a blank name falls back to the first guardian's
// family name.
qint64 insertFamily(Connection& conn, const QVector<qint64>& guardians, const QString& name)
{
    const QString shown =
        name.trimmed().isEmpty() ? guardianFamilyName(conn, guardians.first()) : name.trimmed();
    conn.exec(QStringLiteral("INSERT INTO \"Account Payers\" (\"Name\") VALUES (?)"), {shown});
    const qint64 id = conn.lastInsertRowId();
    for (qint64 g : guardians)
        conn.exec(QStringLiteral("INSERT INTO \"Account Payer Guardians\" (\"Payer\", "
                                 "\"Guardian\") VALUES (?, ?)"),
                  {id, g});
    return id;
}

// Sets of students joined by a shared guardian.
struct Groups {
    QHash<qint64, qint64> parent;
    qint64 find(qint64 x) const
    {
        // Follows parent links until an ID with no entry or one that maps to itself; links are
        // never shortened, so each call walks the whole chain.
        for (auto it = parent.constFind(x); it != parent.constEnd() && *it != x;
             it = parent.constFind(x))
            x = *it;
        return x;
    }
    // Points the larger root at the smaller, so each set's root is its smallest ID. For students 5
    // and 7 under guardian 3, join(5, -3) sets parent[5] = -3, then join(7, -3) sets parent[7] =
    // -3, and both find -3.
    void join(qint64 a, qint64 b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
};

} // namespace

qint64 createFamily(Connection& conn, const QVector<qint64>& guardians, const QString& name)
{
    // Checked before the transaction opens, so an empty list writes nothing.
    if (guardians.isEmpty())
        throw AppError(QStringLiteral("A family needs at least one guardian."));
    Writing w(conn);
    const qint64 id = insertFamily(conn, guardians, name);
    w.commit();
    return id;
}

qint64 createSelfPayer(Connection& conn, qint64 student)
{
    Statement st(conn, QStringLiteral("SELECT \"First Name\", \"Last Name\" FROM \"Students\" "
                                      "WHERE \"ID\" = ?"));
    st.bindAll({student});
    if (!st.step())
        throw AppError(QStringLiteral("There is no student %1.").arg(student));
    // Joins first and last name with a space and trims again, so a missing part leaves no stray
    // space.
    const QString name =
        (st.column(0).toString().trimmed() + QLatin1Char(' ') + st.column(1).toString().trimmed())
            .trimmed();
    conn.exec(
        QStringLiteral("INSERT INTO \"Account Payers\" (\"Name\", \"Student\") VALUES (?, ?)"),
        {name, student});
    return conn.lastInsertRowId();
}

void setPayer(Connection& conn, qint64 student, qint64 payerId)
{
    // Both existence checks run before any write, so an unknown student or payer leaves the links
    // as they were.
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM \"Students\" WHERE \"ID\" = ?"), {student})
             .isValid())
        throw AppError(QStringLiteral("There is no student %1.").arg(student));
    if (payerId > 0 &&
        !conn.scalar(QStringLiteral("SELECT 1 FROM \"Account Payers\" WHERE \"ID\" = ?"), {payerId})
             .isValid())
        throw AppError(QStringLiteral("There is no payer %1.").arg(payerId));
    // A payer ID of 0 or below removes the student's link instead of setting one.
    if (payerId <= 0) {
        conn.exec(QStringLiteral("DELETE FROM \"Account Students\" WHERE \"Student\" = ?"),
                  {student});
        return;
    }
    // Updates the student's existing link; when no row changed, the student had none and a link
    // row is inserted.
    if (conn.exec(QStringLiteral("UPDATE \"Account Students\" SET \"Payer\" = ? WHERE "
                                 "\"Student\" = ?"),
                  {payerId, student}) == 0)
        conn.exec(QStringLiteral("INSERT INTO \"Account Students\" (\"Student\", \"Payer\") "
                                 "VALUES (?, ?)"),
                  {student, payerId});
}

qint64 payerOf(Connection& conn, qint64 student)
{
    // With no link row the result reads as 0, the value for no payer.
    return conn
        .scalar(QStringLiteral("SELECT \"Payer\" FROM \"Account Students\" WHERE \"Student\" = ?"),
                {student})
        .toLongLong();
}

int proposePayers(Connection& conn)
{
    // Families created below and the students' links are written in one transaction, committed at
    // the end.
    Writing w(conn);
    // Each student without a payer, with its guardians.
    QHash<qint64, QVector<qint64>> guardiansOf;
    QVector<qint64> order;
    // Inner joins keep only links whose student and guardian both exist, so a student without
    // guardians never enters order. Rows come sorted by student, then guardian, so order lists
    // students by ID.
    Statement st(
        conn,
        QStringLiteral("SELECT l.\"StudentID\", l.\"GuardianID\" FROM \"Students and Guardians\" "
                       "AS l JOIN \"Students\" AS s ON s.\"ID\" = l.\"StudentID\" JOIN "
                       "\"Guardians\" AS g ON g.\"ID\" = l.\"GuardianID\" WHERE NOT EXISTS "
                       "(SELECT 1 FROM \"Account Students\" AS a WHERE a.\"Student\" = "
                       "l.\"StudentID\") ORDER BY l.\"StudentID\", l.\"GuardianID\""));
    while (st.step()) {
        const qint64 s = st.column(0).toLongLong();
        if (!guardiansOf.contains(s))
            order << s;
        guardiansOf[s] << st.column(1).toLongLong();
    }
    // A guardian already billed in a family keeps billing there.
    QHash<qint64, qint64> familyOfGuardian;
    // A guardian who is in several families maps to the lowest payer ID among them.
    Statement known(conn, QStringLiteral("SELECT \"Guardian\", min(\"Payer\") FROM \"Account Payer "
                                         "Guardians\" GROUP BY \"Guardian\""));
    while (known.step())
        familyOfGuardian.insert(known.column(0).toLongLong(), known.column(1).toLongLong());
    // Students sharing a guardian join (guardians keyed apart from students).
    Groups groups;
    // Each guardian enters as -g, so it cannot clash with a student that has the same ID.
    for (qint64 s : order)
        for (qint64 g : guardiansOf[s])
            groups.join(s, -g);
    QHash<qint64, qint64> payerOfGroup;
    QHash<qint64, QVector<qint64>> guardiansOfGroup;
    // Walks students by ID and their guardians by ID, so a group's guardian list keeps that order,
    // and the first guardian met who already has a family decides the group's payer.
    for (qint64 s : order) {
        const qint64 root = groups.find(s);
        for (qint64 g : guardiansOf[s]) {
            if (!guardiansOfGroup[root].contains(g))
                guardiansOfGroup[root] << g;
            if (familyOfGuardian.contains(g) && !payerOfGroup.contains(root))
                payerOfGroup.insert(root, familyOfGuardian.value(g));
        }
    }
    int given = 0;
    // A group with no existing family gets a new one at its first student, named from its first
    // guardian; its later students reuse that family. given counts every student linked here.
    for (qint64 s : order) {
        const qint64 root = groups.find(s);
        if (!payerOfGroup.contains(root))
            payerOfGroup.insert(root, insertFamily(conn, guardiansOfGroup[root], QString()));
        conn.exec(QStringLiteral("INSERT INTO \"Account Students\" (\"Student\", \"Payer\") "
                                 "VALUES (?, ?)"),
                  {s, payerOfGroup.value(root)});
        ++given;
    }
    w.commit();
    return given;
}

QVector<Payer> payers(Connection& conn)
{
    QVector<Payer> list;
    QHash<qint64, int> at;
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Name\", \"Student\" FROM \"Account "
                                      "Payers\" ORDER BY \"ID\""));
    while (st.step()) {
        Payer p;
        p.id = st.column(0).toLongLong();
        p.name = st.column(1).toString();
        p.student = st.column(2).toLongLong();
        at.insert(p.id, int(list.size()));
        list << p;
    }
    Statement g(conn, QStringLiteral("SELECT \"Payer\", \"Guardian\" FROM \"Account Payer "
                                     "Guardians\" ORDER BY \"ID\""));
    while (g.step())
        if (const auto it = at.constFind(g.column(0).toLongLong()); it != at.constEnd())
            list[*it].guardians << g.column(1).toLongLong();
    return list;
}

Payer payer(Connection& conn, qint64 id)
{
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Name\", \"Student\" FROM \"Account "
                                      "Payers\" WHERE \"ID\" = ?"));
    st.bindAll({id});
    if (!st.step())
        throw AppError(QStringLiteral("There is no payer %1.").arg(id));
    Payer p;
    p.id = id;
    p.name = st.column(1).toString();
    p.student = st.column(2).toLongLong();
    Statement g(conn, QStringLiteral("SELECT \"Guardian\" FROM \"Account Payer Guardians\" WHERE "
                                     "\"Payer\" = ? ORDER BY \"ID\""));
    g.bindAll({id});
    while (g.step())
        p.guardians << g.column(0).toLongLong();
    return p;
}

} // namespace corvane::accounts

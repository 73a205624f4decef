/*
 * Finds whom a letter goes to. The student selectors (level, room, arrears, absence) give student
 * IDs. recipientsFor reads those students' linked guardians in slices and sorts out the guardians
 * with no address, an invalid one, or e-mail refused. It merges the rest into one family per
 * address, compared without case, and attaches each family's account payer. Families, left-out
 * guardians and students without a guardian come back sorted by name with a numeric,
 * case-insensitive collation.
 */
#include "recipients.h"

#include "connection.h"
#include "payers.h"
#include "payments.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace corvane::mailing {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("corvane::mailing", text);
}

// Collects the first column of each row as an integer key.
QList<qint64> ids(Connection& conn, const QString& sql, const QVector<QVariant>& params)
{
    QList<qint64> found;
    Statement st(conn, sql);
    st.bindAll(params);
    while (st.step())
        found << st.column(0).toLongLong();
    return found;
}

// "?, ?, ?" for a list of bound keys; lists are read in slices so that no
// statement holds more parameters than an engine takes.
constexpr qsizetype kSlice = 500;
// placeholders(3) gives "?, ?, ?".
QString placeholders(qsizetype n)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), n);
    return marks.join(QStringLiteral(", "));
}

QString childName(const QString& first, const QString& last)
{
    // When either part is blank, the other part is returned alone. Guardian names are built this
    // way too.
    const QString f = first.trimmed();
    const QString l = last.trimmed();
    if (f.isEmpty() || l.isEmpty())
        return f.isEmpty() ? l : f;
    return f + QLatin1Char(' ') + l;
}

void sortChildren(QList<Child>& children, const QCollator& collator)
{
    // The sort is stable, so children with equal names keep their earlier order.
    std::stable_sort(children.begin(), children.end(), [&](const Child& a, const Child& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

QString joinedNames(const QStringList& names)
{
    if (names.size() <= 1)
        return names.value(0);
    return QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) + tr(" and ") +
           names.last();
}

} // namespace

QList<qint64> studentsOfLevel(Connection& conn, const QString& level)
{
    return ids(
        conn, QStringLiteral("SELECT \"ID\" FROM \"Students\" WHERE \"Level\" = ? ORDER BY \"ID\""),
        {level});
}

QList<qint64> studentsOfRoom(Connection& conn, const QString& room)
{
    return ids(conn,
               QStringLiteral("SELECT \"ID\" FROM \"Students\" WHERE \"Room\" = ? ORDER BY \"ID\""),
               {room});
}

QList<qint64> studentsInArrears(Connection& conn, const QDate& today)
{
    // Without the table, no balances are asked for and nobody is in arrears.
    if (!conn.hasTable(QStringLiteral("Account Students")))
        return {};
    QList<qint64> students;
    for (const accounts::FamilyBalance& b : accounts::balances(conn, today)) {
        // Only a positive balance counts as owing. The students are sorted but not deduplicated;
        // recipientsFor removes repeats.
        if (b.balance.cents <= 0)
            continue;
        students << ids(conn,
                        QStringLiteral("SELECT \"Student\" FROM \"Account Students\" WHERE "
                                       "\"Payer\" = ? ORDER BY \"Student\""),
                        {b.payer});
    }
    std::sort(students.begin(), students.end());
    return students;
}

QList<qint64> studentsAbsentOn(Connection& conn, const QDate& day, const QList<qint64>& among)
{
    // The roll call's two texts for an absence.
    QList<qint64> absent =
        ids(conn,
            QStringLiteral("SELECT DISTINCT \"Student\" FROM \"Student Attendance\" WHERE "
                           "\"Attendance Date\" = ? AND \"Status\" IN (?, ?) ORDER BY \"Student\""),
            {day.toString(Qt::ISODate), QStringLiteral("Absent - Excused"),
             QStringLiteral("Absent - Unexcused")});
    // An empty `among` keeps every absent student.
    if (!among.isEmpty()) {
        const QSet<qint64> wanted(among.begin(), among.end());
        absent.removeIf([&](qint64 id) { return !wanted.contains(id); });
    }
    return absent;
}

bool isValidAddress(const QString& address)
{
    // One mailbox, as a server takes it in RCPT TO: no spaces, brackets,
    // quotes or separators that would make it two, a dot in the domain.
    static const QRegularExpression one(QStringLiteral(
        "^[^@\\s<>\"(),;:\\[\\]\\\\]+@[^@\\s<>\"(),;:\\[\\]\\\\.]+(\\.[^@\\s<>\"(),;:"
        "\\[\\]\\\\.]+)+$"));
    const QString a = address.trimmed();
    return a.size() <= 254 && one.match(a).hasMatch();
}

bool mayEmail(Connection& conn, qint64 guardian)
{
    const QVariant v = conn.scalar(
        QStringLiteral("SELECT \"May E-mail\" FROM \"Guardians\" WHERE \"ID\" = ?"), {guardian});
    // A NULL flag counts as allowed, and so does any non-zero value.
    return v.isNull() || v.toLongLong() != 0;
}

void setMayEmail(Connection& conn, qint64 guardian, bool allowed)
{
    // The flag is stored as 1 or 0.
    conn.exec(QStringLiteral("UPDATE \"Guardians\" SET \"May E-mail\" = ? WHERE \"ID\" = ?"),
              {allowed ? 1 : 0, guardian});
}

RecipientList recipientsFor(Connection& conn, const QList<qint64>& students, bool includeNotAllowed)
{
    QList<qint64> wanted = students;
    // Sorting and removing repeats gives each student one lookup and keeps repeats out of the IN
    // lists.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    struct Guardian {
        qint64 id = 0;
        QString name;
        QString address;
        bool allowed = true;
        QList<Child> children;
    };
    QList<Guardian> guardians; // in the order first met
    // Maps a guardian's ID to its index in `guardians`. That keeps the first-met order, by student
    // ID and then guardian ID.
    QHash<qint64, qsizetype> guardianAt;
    QList<Child> orphans;
    // 1200 students give three statements: 500, 500 and 200 keys.
    for (qsizetype from = 0; from < wanted.size(); from += kSlice) {
        const QList<qint64> slice = wanted.mid(from, kSlice);
        QVector<QVariant> params;
        for (const qint64 id : slice)
            params << id;
        Statement st(
            conn,
            QStringLiteral(
                // A link whose guardian was deleted (links stay behind) is
                // no guardian: only links to guardians that exist count.
                "SELECT s.\"ID\", s.\"First Name\", s.\"Last Name\", g.\"ID\", g.\"First "
                "Name\", g.\"Last Name\", g.\"E-mail Address\", g.\"May E-mail\" FROM "
                "\"Students\" s LEFT JOIN (\"Students and Guardians\" l JOIN \"Guardians\" g ON "
                "g.\"ID\" = l.\"GuardianID\") ON l.\"StudentID\" = s.\"ID\" WHERE s.\"ID\" IN (") +
                placeholders(slice.size()) + QStringLiteral(") ORDER BY s.\"ID\", g.\"ID\""));
        st.bindAll(params);
        while (st.step()) {
            Child child;
            child.id = st.column(0).toLongLong();
            child.firstName = st.column(1).toString().trimmed();
            child.lastName = st.column(2).toString().trimmed();
            child.name = childName(child.firstName, child.lastName);
            // No guardian column means the join found no existing guardian. A student with two
            // guardians comes back as two rows and is listed under each.
            if (st.column(3).isNull()) {
                orphans << child;
                continue;
            }
            const qint64 gid = st.column(3).toLongLong();
            auto at = guardianAt.find(gid);
            if (at == guardianAt.end()) {
                Guardian g;
                g.id = gid;
                g.name = childName(st.column(4).toString(), st.column(5).toString());
                g.address = st.column(6).toString().trimmed();
                // NULL counts as allowed, the same as in mayEmail.
                g.allowed = st.column(7).isNull() || st.column(7).toLongLong() != 0;
                at = guardianAt.insert(gid, guardians.size());
                guardians << g;
            }
            guardians[*at].children << child;
        }
    }

    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    RecipientList list;
    list.withoutGuardian = orphans;
    sortChildren(list.withoutGuardian, collator);

    // One message per address: guardians who share one get it together.
    QHash<QString, qsizetype> familyAt;
    QList<QStringList> familyNames;
    for (const Guardian& g : guardians) {
        QString reason;
        // The first reason that applies wins: missing address, then invalid address, then e-mail
        // refused unless includeNotAllowed.
        if (g.address.isEmpty())
            reason = tr("No e-mail address.");
        else if (!isValidAddress(g.address))
            reason = tr("Not a valid e-mail address: %1").arg(g.address);
        else if (!g.allowed && !includeNotAllowed)
            reason = tr("May not be e-mailed.");
        if (!reason.isEmpty()) {
            LeftOut out{g.id, g.name, g.address, g.children, reason};
            sortChildren(out.children, collator);
            list.leftOut << out;
            continue;
        }
        const QString key = g.address.toCaseFolded();
        auto at = familyAt.find(key);
        if (at == familyAt.end()) {
            FamilyRecipient family;
            family.address = g.address;
            at = familyAt.insert(key, list.families.size());
            list.families << family;
            familyNames << QStringList();
        }
        FamilyRecipient& family = list.families[*at];
        family.guardians << g.id;
        // Empty or repeated guardian names are skipped. Children are matched by ID, so a child of
        // both parents on one address is named once.
        if (!g.name.isEmpty() && !familyNames[*at].contains(g.name))
            familyNames[*at] << g.name;
        for (const Child& c : g.children)
            if (std::none_of(family.children.begin(), family.children.end(),
                             [&](const Child& have) { return have.id == c.id; }))
                family.children << c;
    }
    const bool accounts = conn.hasTable(QStringLiteral("Account Students"));
    for (qsizetype i = 0; i < list.families.size(); ++i) {
        FamilyRecipient& family = list.families[i];
        family.name = joinedNames(familyNames[i]);
        sortChildren(family.children, collator);
        // The payer is that of the first child, in name order, whose payerOf is non-zero. It stays
        // 0 when there is none.
        if (accounts)
            for (const Child& c : family.children)
                if ((family.payer = accounts::payerOf(conn, c.id)) != 0)
                    break;
    }
    // With numeric mode, "Room 2" sorts before "Room 10". Stable sorting keeps equal names in
    // first-met order.
    std::stable_sort(list.families.begin(), list.families.end(),
                     [&](const FamilyRecipient& a, const FamilyRecipient& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    std::stable_sort(
        list.leftOut.begin(), list.leftOut.end(),
        [&](const LeftOut& a, const LeftOut& b) { return collator.compare(a.name, b.name) < 0; });
    return list;
}

} // namespace corvane::mailing

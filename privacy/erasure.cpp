/*
 * Plans and carries out the erasure of leavers' personal data. planErasure picks the students
 * whose leaving day is before a given date and who are not yet renamed "Former student <ID>". It
 * then adds the guardians linked only to those students, and counts what would go. erase re-runs
 * the plan and refuses if the people differ, runs the caller's backup, and fixes the keys of
 * messages and payers. It then blanks and deletes everything in one transaction, history last. On
 * a file register it also turns on secure deletion and afterwards rewrites the file.
 */
#include "erasure.h"

#include "apperror.h"
#include "connection.h"

#include <QStringList>

namespace corvane::privacy {

namespace {

// Every personal field; a student keeps its ID, level and room.
const char* const kStudentFields[] = {"First Name",
                                      "Student ID",
                                      "Date of Birth",
                                      "E-mail Address",
                                      "Web Page",
                                      "Home Phone",
                                      "Mobile Phone",
                                      "Address",
                                      "City",
                                      "State/Province",
                                      "ZIP/Postal Code",
                                      "Country/Region",
                                      "Notes",
                                      "Physician Name",
                                      "Physician Phone Number",
                                      "Insurance Carrier",
                                      "Insurance Number",
                                      "Allergies",
                                      "Medications",
                                      "ID Number",
                                      "Special Circumstances",
                                      "Attachments"};
// Guardian counterpart of kStudentFields, turned into NULL assignments by emptied; Last Name is
// absent because the UPDATE replaces it with "Former guardian <ID>".
const char* const kGuardianFields[] = {
    "First Name",     "Company",        "Job Title",       "Business Phone",
    "Home Phone",     "Mobile Phone",   "Fax Number",      "Address",
    "City",           "State/Province", "ZIP/Postal Code", "Country/Region",
    "E-mail Address", "Web Page",       "Notes",           "Attachments"};

// The students the plan erases, as a subquery taking the day as its one
// parameter.
const QString kLeavers = QStringLiteral(
    "(SELECT l.\"Student\" FROM \"Students Left\" l JOIN \"Students\" s ON s.\"ID\" = "
    "l.\"Student\" WHERE l.\"Left On\" < ? AND s.\"Last Name\" IS DISTINCT FROM "
    "'Former student ' || s.\"ID\")");

// Joins the IDs into an IN list, e.g. IDs 4 and 17 give "4,17". An empty list gives NULL, which
// matches no row in an IN test, and a NOT IN (NULL) test is never true either.
QString keys(const QList<ErasurePlan::Person>& people)
{
    QStringList ids;
    for (const ErasurePlan::Person& p : people)
        ids << QString::number(p.id); // numbers read from the register: no text of anyone's
    return ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QLatin1Char(','));
}

// Builds a SET list clearing each named column, e.g. "City" and "Notes" give "City" = NULL,
// "Notes" = NULL, with the names double-quoted.
QString emptied(const char* const* begin, const char* const* end)
{
    QStringList sets;
    for (const char* const* f = begin; f != end; ++f)
        sets << QStringLiteral("\"%1\" = NULL").arg(QString::fromLatin1(*f));
    return sets.join(QStringLiteral(", "));
}

// ISO text sorts in day order, so the string comparison in kLeavers compares days.
QString day(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// The messages about no one but those erased: about erased students alone,
// or about no student and sent to an erased guardian.
QString messagesOf(const QString& students, const QString& guardians)
{
    // A message tied to students 3 and 9 goes only if both are erased. A message tied to no
    // student goes when its Guardian is erased. Callers wrap the subquery as FROM ... x.
    return QStringLiteral(
               "(SELECT m.\"ID\" FROM \"Mail Outbox\" m WHERE (EXISTS (SELECT 1 FROM \"Mail "
               "Outbox Students\" ms WHERE ms.\"Message\" = m.\"ID\") AND NOT EXISTS (SELECT 1 "
               "FROM \"Mail Outbox Students\" ms WHERE ms.\"Message\" = m.\"ID\" AND "
               "ms.\"Student\" NOT IN (%1))) OR (NOT EXISTS (SELECT 1 FROM \"Mail Outbox "
               "Students\" ms WHERE ms.\"Message\" = m.\"ID\") AND m.\"Guardian\" IN (%2)))")
        .arg(students, guardians);
}

// Keys read from the register, for an IN list.
QString keysOf(Connection& conn, const QString& sql)
{
    QStringList ids;
    // Unlike the subquery it replaces, the list is read once here, so later changes cannot alter
    // it; an empty result gives NULL as in keys.
    Statement st(conn, sql);
    while (st.step())
        ids << QString::number(st.column(0).toLongLong());
    return ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QLatin1Char(','));
}

// History rows are matched by their Student tag or by Table and Row. Rows of "Students and
// Guardians" are matched on guardian IDs. payers defaults to NULL, so the dry run counts no payer
// history.
QString historyOf(const QString& students, const QString& guardians, const QString& messages,
                  const QString& payers = QStringLiteral("NULL"))
{
    return QStringLiteral("\"Student\" IN (%1) OR (\"Table\" = 'Students' AND \"Row\" IN (%1)) OR "
                          "(\"Table\" IN ('Guardians', 'Students and Guardians') AND \"Row\" IN "
                          "(%2)) OR (\"Table\" = 'Mail Outbox' AND \"Row\" IN (%3)) OR "
                          "(\"Table\" = 'Account Payers' AND \"Row\" IN (%4))")
        .arg(students, guardians, messages, payers);
}

} // namespace

// Students are ordered by leaving day then ID, and guardians by ID. Two runs over an unchanged
// register therefore give equal keys() text, which erase relies on.
ErasurePlan planErasure(Connection& conn, const QDate& leftBefore)
{
    ErasurePlan plan;
    plan.leftBefore = leftBefore;
    {
        Statement st(conn,
                     QStringLiteral("SELECT s.\"ID\", s.\"Last Name\", s.\"First Name\", "
                                    "l.\"Left On\" FROM \"Students\" s JOIN \"Students "
                                    "Left\" l ON l.\"Student\" = s.\"ID\" WHERE s.\"ID\" IN ") +
                         kLeavers + QStringLiteral(" ORDER BY l.\"Left On\", s.\"ID\""));
        st.bindAll({day(leftBefore)});
        // Names become "Last, First"; only the first ten characters of the leaving day, its date
        // part, are parsed.
        while (st.step())
            plan.students << ErasurePlan::Person{
                st.column(0).toLongLong(),
                QStringLiteral("%1, %2").arg(st.column(1).toString(), st.column(2).toString()),
                QDate::fromString(st.column(3).toString().left(10), Qt::ISODate)};
    }
    const QString students = keys(plan.students);
    {
        // A guardian qualifies when linked to at least one leaver and to no student outside the
        // list.
        Statement st(
            conn, QStringLiteral("SELECT g.\"ID\", g.\"Last Name\", g.\"First Name\" FROM "
                                 "\"Guardians\" g WHERE g.\"ID\" IN (SELECT \"GuardianID\" FROM "
                                 "\"Students and Guardians\" WHERE \"StudentID\" IN (%1)) AND NOT "
                                 "EXISTS (SELECT 1 FROM \"Students and Guardians\" l WHERE "
                                 "l.\"GuardianID\" = g.\"ID\" AND l.\"StudentID\" NOT IN (%1)) "
                                 "ORDER BY g.\"ID\"")
                      .arg(students));
        while (st.step())
            plan.guardians << ErasurePlan::Person{
                st.column(0).toLongLong(),
                QStringLiteral("%1, %2").arg(st.column(1).toString(), st.column(2).toString()),
                QDate()};
    }
    const QString guardians = keys(plan.guardians);
    auto count = [&](const QString& sql) { return conn.scalar(sql).toInt(); };
    plan.photos =
        count(QStringLiteral("SELECT count(*) FROM \"Students\" WHERE \"ID\" IN (%1) AND "
                             "\"Attachments\" IS NOT NULL")
                  .arg(students)) +
        count(QStringLiteral("SELECT count(*) FROM \"Guardians\" WHERE \"ID\" IN (%1) AND "
                             "\"Attachments\" IS NOT NULL")
                  .arg(guardians));
    plan.attendanceNotes = count(
        QStringLiteral("SELECT count(*) FROM \"Student Attendance Notes\" WHERE \"Attendance\" IN "
                       "(SELECT \"ID\" FROM \"Student Attendance\" WHERE \"Student\" IN (%1))")
            .arg(students));
    const QString messages = messagesOf(students, guardians);
    plan.messages =
        count(QStringLiteral("SELECT count(*) FROM ") + messages + QStringLiteral(" x"));
    // Here messages is the live subquery; erase passes a fixed list instead.
    plan.historyRows =
        count(QStringLiteral("SELECT count(*) FROM \"History\" WHERE ") +
              historyOf(students, guardians,
                        QStringLiteral("SELECT \"ID\" FROM ") + messages + QStringLiteral(" x")));
    return plan;
}

ErasureDone erase(Connection& conn, const ErasurePlan& plan, const std::function<QString()>& backUp)
{
    ErasureDone done;
    // An empty plan does nothing, not even the backup, and returns zero counts with no backup
    // path.
    if (plan.students.isEmpty())
        return done;
    // The register must still hold what the office confirmed.
    const ErasurePlan now = planErasure(conn, plan.leftBefore);
    // Only the student and guardian lists are compared; the photo, note, message and history
    // counts are not.
    if (keys(now.students) != keys(plan.students) || keys(now.guardians) != keys(plan.guardians))
        throw AppError(QStringLiteral(
            "The register has changed since the list of what goes was made: nothing was "
            "erased. Look at the list again before erasing."));
    // The backup runs after the check and before any change, so if backUp throws the register is
    // untouched.
    done.backup = backUp();
    const QString students = keys(plan.students);
    const QString guardians = keys(plan.guardians);
    // What goes is fixed before anything changes: the changes below alter
    // what these queries would find.
    const QString messages =
        keysOf(conn, QStringLiteral("SELECT \"ID\" FROM ") + messagesOf(students, guardians) +
                         QStringLiteral(" x"));
    // A payer goes if tied to an erased student, or if all its guardians are erased. For example,
    // a payer with guardians 5 and 8 goes only when both are in the list.
    const QString payers = keysOf(
        conn, QStringLiteral("SELECT \"ID\" FROM \"Account Payers\" WHERE \"Student\" IN (%1) OR "
                             "(\"ID\" IN (SELECT \"Payer\" FROM \"Account Payer Guardians\" WHERE "
                             "\"Guardian\" IN (%2)) AND NOT EXISTS (SELECT 1 FROM \"Account Payer "
                             "Guardians\" pg WHERE pg.\"Payer\" = \"Account Payers\".\"ID\" AND "
                             "pg.\"Guardian\" NOT IN (%2)))")
                  .arg(students, guardians));
    // A file register is SQLite; secure_delete makes it overwrite deleted content from here on.
    const bool file = !conn.isServer();
    if (file)
        conn.scalar(QStringLiteral("PRAGMA secure_delete = ON"));
    // Any failure below rolls everything back and rethrows, so the register is either fully erased
    // or as it was.
    conn.begin();
    try {
        conn.exec(QStringLiteral("DELETE FROM \"Student Attendance Notes\" WHERE \"Attendance\" "
                                 "IN (SELECT \"ID\" FROM \"Student Attendance\" WHERE \"Student\" "
                                 "IN (%1))")
                      .arg(students));
        // Student 42 becomes "Former student 42", the very name kLeavers excludes from later
        // plans.
        conn.exec(
            QStringLiteral("UPDATE \"Students\" SET %1, \"Last Name\" = 'Former student ' "
                           "|| \"ID\" WHERE \"ID\" IN (%2)")
                .arg(emptied(std::begin(kStudentFields), std::end(kStudentFields)), students));
        conn.exec(QStringLiteral("UPDATE \"Students and Guardians\" SET \"Relationship\" = NULL "
                                 "WHERE \"StudentID\" IN (%1)")
                      .arg(students));
        conn.exec(
            QStringLiteral("UPDATE \"Guardians\" SET %1, \"Last Name\" = 'Former guardian ' "
                           "|| \"ID\" WHERE \"ID\" IN (%2)")
                .arg(emptied(std::begin(kGuardianFields), std::end(kGuardianFields)), guardians));
        // A payer for one student takes that student's new name; a family payer, with no Student,
        // becomes "Former family <payer ID>".
        conn.exec(QStringLiteral("UPDATE \"Account Payers\" SET \"Name\" = CASE WHEN \"Student\" "
                                 "IS NULL THEN 'Former family ' || \"ID\" ELSE 'Former student ' "
                                 "|| \"Student\" END, \"Notes\" = NULL WHERE \"ID\" IN (%1)")
                      .arg(payers));
        conn.exec(QStringLiteral("DELETE FROM \"Mail Outbox Students\" WHERE \"Message\" IN (%1)")
                      .arg(messages));
        conn.exec(QStringLiteral("DELETE FROM \"Mail Outbox\" WHERE \"ID\" IN (%1)").arg(messages));
        // The history last: the changes above wrote rows of their own, with
        // the values they replaced, and those go too.
        conn.exec(QStringLiteral("DELETE FROM \"History\" WHERE ") +
                  historyOf(students, guardians, messages, payers));
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
    if (file) {
        // Pages freed before secure deletion was on, and the journal's copies
        // of the old pages, are gone once the file is rewritten.
        conn.exec(QStringLiteral("VACUUM"));
        // The truncating checkpoint moves the write-ahead log into the file and empties it.
        conn.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // The counts come from the plan, which the check found equal to the register.
    done.students = int(plan.students.size());
    done.guardians = int(plan.guardians.size());
    return done;
}

} // namespace corvane::privacy

/*
 * Undoes recorded changes and brings deleted students back, working from the rows of the History
 * table. A deletion is stored as one entry without a field, followed by per-field rows that hold
 * the deleted values. Those rows are found after the entry's ID, with the same table, row, student
 * and time, within 64 IDs. revertState compares an entry with the live row, and revert applies the
 * inverse. deletedStudents and restoreStudent handle a student together with the links, attendance
 * and financial rows deleted within two seconds of it. Every write runs inside inTransaction, so a
 * failure leaves nothing half done.
 */
#include "historyrevert.h"

#include "apperror.h"
#include "connection.h"

#include <functional>

namespace corvane::history {

namespace {

// The condition that finds the changed row in its table: a link has no key
// of its own and is found by its student and guardian.
QString rowCondition(const Entry& e, QVector<QVariant>& params)
{
    // For a link row, e.student is the StudentID and e.row the GuardianID. The parameters are
    // appended in the same order as the placeholders.
    if (e.table == QLatin1String("Students and Guardians")) {
        params << e.student << e.row;
        return QStringLiteral("\"StudentID\" = ? AND \"GuardianID\" = ?");
    }
    params << e.row;
    // The Financial table's key column is the lowercase "id".
    return e.table == QLatin1String("Financial") ? QStringLiteral("\"id\" = ?")
                                                 : QStringLiteral("\"ID\" = ?");
}

bool knownTable(const QString& table)
{
    // Only changes to these tables can be undone. The table name, taken from the history, is also
    // quoted into the SQL text later.
    static const QStringList tables{QStringLiteral("Students"),
                                    QStringLiteral("Guardians"),
                                    QStringLiteral("Students and Guardians"),
                                    QStringLiteral("Student Attendance"),
                                    QStringLiteral("Financial"),
                                    QStringLiteral("Levels")};
    return tables.contains(table);
}

bool rowExists(Connection& conn, const Entry& e)
{
    QVector<QVariant> params;
    const QString where = rowCondition(e, params);
    // SELECT 1 gives an invalid QVariant when no row matches.
    return conn
        .scalar(QStringLiteral("SELECT 1 FROM ") + quoteIdentifier(e.table) +
                    QStringLiteral(" WHERE ") + where,
                params)
        .isValid();
}

// SQLite compares an integer and the same whole real as equal; so does this
// (and a number read from a server's row equals its value recorded as text).
bool sameValue(const QVariant& a, const QVariant& b)
{
    // NULL equals only NULL; a NULL against any value is a difference. Otherwise QVariant's own
    // equality decides.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// The values a deletion kept, field by field.
QVector<QPair<QString, QVariant>> deletedValues(Connection& conn, const Entry& e)
{
    QVector<QPair<QString, QVariant>> values;
    // The field rows of entry 100, for example, are looked for among IDs 101 to 164. Their "When"
    // must equal that of entry 100 itself, and IS lets a NULL Row or Student match NULL.
    Statement st(
        conn, QStringLiteral("SELECT \"Field\", \"Old\" FROM \"History\" WHERE \"ID\" > ? "
                             "AND \"ID\" <= ? + 64 AND \"Action\" = 'delete' AND \"Table\" = ? "
                             "AND \"Row\" IS ? AND \"Student\" IS ? AND \"Field\" IS NOT NULL "
                             "AND \"When\" = (SELECT \"When\" FROM \"History\" WHERE \"ID\" = ?) "
                             "ORDER BY \"ID\""));
    // A student of 0 is bound as NULL, so "Student IS ?" matches an entry recorded without a
    // student.
    st.bindAll({e.id, e.id, e.table, e.row, e.student ? QVariant(e.student) : QVariant(), e.id});
    while (st.step()) {
        const QString field = st.column(0).toString();
        bool seen = false;
        // A field seen a second time begins another deletion of the same row at the same moment.
        // For fields A, B, C, A, only A, B and C are kept.
        for (const auto& v : values)
            seen = seen || v.first == field;
        if (seen)
            break; // the next deletion of the same row
        values << qMakePair(field, st.column(1));
    }
    return values;
}

// Re-inserts the row with the recorded values, its key among them, so it comes back under its own
// key. It throws when no field rows were kept.
void restoreRow(Connection& conn, const Entry& e)
{
    const auto values = deletedValues(conn, e);
    if (values.isEmpty())
        throw AppError(QStringLiteral("The deleted values of this row were not kept."));
    QStringList names, marks;
    QVector<QVariant> params;
    for (const auto& v : values) {
        names << quoteIdentifier(v.first);
        marks << QStringLiteral("?");
        params << v.second;
    }
    conn.exec(QStringLiteral("INSERT INTO ") + quoteIdentifier(e.table) + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
              params);
}

// Only the table, row, student and action are read: enough for rowExists and restoreRow, which
// reads the time again by ID. The field and the values stay empty.
Entry entryById(Connection& conn, qint64 id)
{
    Statement st(conn, QStringLiteral("SELECT \"Table\", \"Row\", \"Student\", \"Action\", "
                                      "\"When\" FROM \"History\" WHERE \"ID\" = ?"));
    st.bindAll({id});
    if (!st.step())
        throw AppError(QStringLiteral("That change is no longer in the history."));
    Entry e;
    e.id = id;
    e.table = st.column(0).toString();
    e.row = st.column(1).toLongLong();
    e.student = st.column(2).toLongLong();
    e.action = st.column(3).toString();
    return e;
}

// Any exception from the work, AppError or not, rolls the transaction back and is rethrown to the
// caller.
void inTransaction(Connection& conn, const std::function<void()>& work)
{
    conn.begin();
    try {
        work();
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
}

} // namespace

// The order of checks matters. A deletion is Ready only while its row is missing. Any other entry
// is Gone once its row is missing, before the picture check, so a missing row never reads as
// NotPossible. An insert is Ready while its row exists. An update is Ready only if the field still
// holds the recorded new value: a value of 7 against a recorded 5 gives ChangedSince.
RevertState revertState(Connection& conn, const Entry& e)
{
    if (!knownTable(e.table))
        return RevertState::NotPossible;
    if (e.action == QLatin1String("delete"))
        return rowExists(conn, e) ? RevertState::Gone : RevertState::Ready;
    if (!rowExists(conn, e))
        return RevertState::Gone;
    if (e.action == QLatin1String("insert"))
        return RevertState::Ready;
    if (e.field == QLatin1String("Attachments"))
        return RevertState::NotPossible;
    QVector<QVariant> params;
    const QString where = rowCondition(e, params);
    // The field name comes from the history and is quoted as an identifier.
    const QVariant now = conn.scalar(QStringLiteral("SELECT ") + quoteIdentifier(e.field) +
                                         QStringLiteral(" FROM ") + quoteIdentifier(e.table) +
                                         QStringLiteral(" WHERE ") + where,
                                     params);
    return sameValue(now, e.newValue) ? RevertState::Ready : RevertState::ChangedSince;
}

// Only the table is checked up front. The remaining cases are found inside the transaction, where
// a throw rolls everything back.
void revert(Connection& conn, const Entry& e)
{
    if (!knownTable(e.table))
        throw AppError(QStringLiteral("This change cannot be undone."));
    inTransaction(conn, [&] {
        if (e.action == QLatin1String("delete")) {
            restoreRow(conn, e);
            return;
        }
        QVector<QVariant> params;
        // Undoing an insert deletes the row. Deleting no row at all raises no error here.
        if (e.action == QLatin1String("insert")) {
            const QString where = rowCondition(e, params);
            conn.exec(QStringLiteral("DELETE FROM ") + quoteIdentifier(e.table) +
                          QStringLiteral(" WHERE ") + where,
                      params);
            return;
        }
        if (e.field == QLatin1String("Attachments"))
            throw AppError(QStringLiteral("A picture is kept in the history by its size only, "
                                          "so its change cannot be undone."));
        // The old value is pushed before rowCondition adds its key parameters, matching the SET
        // placeholder that comes before those of the WHERE.
        params << e.oldValue;
        const QString where = rowCondition(e, params);
        // exec returns the number of changed rows. 0 means the row is gone, and throwing here
        // rolls the transaction back.
        if (conn.exec(QStringLiteral("UPDATE ") + quoteIdentifier(e.table) +
                          QStringLiteral(" SET ") + quoteIdentifier(e.field) +
                          QStringLiteral(" = ? WHERE ") + where,
                      params) == 0)
            throw AppError(QStringLiteral("The row this change was made to is no longer there."));
    });
}

// For each deleted student, only the latest deletion is listed, and only while the student is
// absent. The name joins the Last Name and First Name field rows with ", " in ID order. Each count
// takes the history's deletions of that table for this student that are at most 2 seconds from the
// student's deletion and whose rows are still missing. A difference of 0.00002 days, for example,
// is 1.728 seconds and is counted. Each count also adds the rows still present under that student
// ID.
QVector<DeletedStudent> deletedStudents(Connection& conn)
{
    QVector<DeletedStudent> list;
    // The latest deletion of each student that is not back.
    Statement st(
        conn,
        QStringLiteral(
            "SELECT h.\"ID\", h.\"Row\", h.\"When\", "
            "(SELECT group_concat(\"Old\", ', ') FROM (SELECT \"Old\" FROM \"History\" AS f "
            " WHERE f.\"ID\" > h.\"ID\" AND f.\"ID\" <= h.\"ID\" + 64 AND f.\"Action\" = 'delete' "
            " AND f.\"Table\" = 'Students' AND f.\"Row\" = h.\"Row\" AND f.\"When\" = h.\"When\" "
            " AND f.\"Field\" IN ('Last Name', 'First Name') ORDER BY f.\"ID\") AS n), "
            "(SELECT f.\"Old\" FROM \"History\" AS f WHERE f.\"ID\" > h.\"ID\" "
            " AND f.\"ID\" <= h.\"ID\" + 64 AND f.\"Action\" = 'delete' "
            " AND f.\"Table\" = 'Students' AND f.\"Row\" = h.\"Row\" AND f.\"When\" = h.\"When\" "
            " AND f.\"Field\" = 'Student ID'), "
            "(SELECT count(*) FROM \"History\" AS d WHERE d.\"Student\" = h.\"Row\" "
            " AND d.\"Action\" = 'delete' AND d.\"Field\" IS NULL AND d.\"Table\" = ? "
            " AND abs(julianday(d.\"When\") - julianday(h.\"When\")) * 86400 <= 2 "
            " AND NOT EXISTS (SELECT 1 FROM \"Students and Guardians\" AS l "
            "  WHERE l.\"StudentID\" = d.\"Student\" AND l.\"GuardianID\" = d.\"Row\")), "
            "(SELECT count(*) FROM \"Student Attendance\" WHERE \"Student\" = h.\"Row\") + "
            "(SELECT count(*) FROM \"History\" AS d WHERE d.\"Student\" = h.\"Row\" "
            " AND d.\"Action\" = 'delete' AND d.\"Field\" IS NULL AND d.\"Table\" = ? "
            " AND abs(julianday(d.\"When\") - julianday(h.\"When\")) * 86400 <= 2 "
            " AND NOT EXISTS (SELECT 1 FROM \"Student Attendance\" AS a WHERE a.\"ID\" = "
            "d.\"Row\")), "
            "(SELECT count(*) FROM \"Financial\" WHERE \"StudentID\" = h.\"Row\") + "
            "(SELECT count(*) FROM \"History\" AS d WHERE d.\"Student\" = h.\"Row\" "
            " AND d.\"Action\" = 'delete' AND d.\"Field\" IS NULL AND d.\"Table\" = ? "
            " AND abs(julianday(d.\"When\") - julianday(h.\"When\")) * 86400 <= 2 "
            " AND NOT EXISTS (SELECT 1 FROM \"Financial\" AS m WHERE m.\"id\" = d.\"Row\")), "
            "(SELECT count(*) FROM \"Students and Guardians\" WHERE \"StudentID\" = h.\"Row\") "
            "FROM \"History\" AS h WHERE h.\"Table\" = 'Students' AND h.\"Action\" = 'delete' "
            "AND h.\"Field\" IS NULL "
            "AND h.\"ID\" = (SELECT max(\"ID\") FROM \"History\" WHERE \"Table\" = 'Students' "
            " AND \"Row\" = h.\"Row\" AND \"Action\" = 'delete' AND \"Field\" IS NULL) "
            "AND NOT EXISTS (SELECT 1 FROM \"Students\" WHERE \"ID\" = h.\"Row\") "
            "ORDER BY h.\"ID\" DESC"));
    // Bound in the order of the three placeholders: links, attendance, then financial.
    st.bindAll({QStringLiteral("Students and Guardians"), QStringLiteral("Student Attendance"),
                QStringLiteral("Financial")});
    while (st.step()) {
        DeletedStudent d;
        d.entryId = st.column(0).toLongLong();
        d.studentId = st.column(1).toLongLong();
        QDateTime when = QDateTime::fromString(
            st.column(2).toString().replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
        when.setTimeSpec(Qt::UTC);
        d.when = when.toLocalTime();
        d.name = st.column(3).toString();
        d.studentNo = st.column(4).toString();
        // Column 8 adds the links still present for this student ID to those deleted and still
        // missing.
        d.links = st.column(5).toInt() + st.column(8).toInt();
        d.attendance = st.column(6).toInt();
        d.financial = st.column(7).toInt();
        list << d;
    }
    return list;
}

void restoreStudent(Connection& conn, qint64 deletionEntryId)
{
    const Entry student = entryById(conn, deletionEntryId);
    // Both checks run before the transaction, so a refusal changes nothing.
    if (student.table != QLatin1String("Students") || student.action != QLatin1String("delete"))
        throw AppError(QStringLiteral("That change is not the deletion of a student."));
    if (rowExists(conn, student))
        throw AppError(QStringLiteral("This student is already back in the register."));
    inTransaction(conn, [&] {
        // The student goes back first, so the rows restored next find it present.
        restoreRow(conn, student);
        // What went with it: deleted at the same moment, and still gone.
        Statement st(
            conn,
            QStringLiteral("SELECT d.\"ID\" FROM \"History\" AS d, \"History\" AS h "
                           "WHERE h.\"ID\" = ? AND d.\"Student\" = h.\"Row\" "
                           "AND d.\"Action\" = 'delete' AND d.\"Field\" IS NULL "
                           "AND d.\"Table\" IN ('Students and Guardians', "
                           "'Student Attendance', 'Financial') "
                           "AND abs(julianday(d.\"When\") - julianday(h.\"When\")) * 86400 <= 2 "
                           "ORDER BY d.\"ID\""));
        st.bindAll({deletionEntryId});
        QVector<qint64> ids;
        // All IDs are read before any row is restored, so this statement is finished before the
        // inserts write to the tables and to History.
        while (st.step())
            ids << st.column(0).toLongLong();
        for (qint64 id : ids) {
            const Entry gone = entryById(conn, id);
            // A related row that is back already is skipped. A failure on any row rolls back the
            // student as well.
            if (!rowExists(conn, gone))
                restoreRow(conn, gone);
        }
    });
}

} // namespace corvane::history

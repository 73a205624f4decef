/*
 * Gathers everything the register holds about one student or guardian into a PersonRecord of
 * titled sections. collectPerson needs the wholeRegister right and reads the person's own row. It
 * moves the Attachments field out as the photo, then runs each kStudent or kGuardian query whose
 * table exists, and adds the outbox messages. readSection binds the ID to every placeholder and
 * turns money columns from cents into decimal text. kindName and kindFromName map the two kinds to
 * and from "student" and "guardian".
 */
#include "personrecord.h"

#include "apperror.h"
#include "connection.h"
#include "moneycolumns.h"
#include "outbox.h"

namespace corvane::privacy {

namespace {

// What one section reads: `sql` takes the person's ID as its parameters
// (each ? the same ID); `money` names the output columns that hold amounts.
// A section on a table an older register lacks is left out.
struct Query {
    const char* title;
    const char* table;
    const char* sql;
    // Compared with the column names the query returns, aliases included.
    QStringList money = {};
};

// Sections appear in this order after the person's own row; collectPerson checks only the table
// named second, not the tables a query joins.
const Query kStudent[] = {
    {"Guardians linked", "Students and Guardians",
     R"(SELECT l."GuardianID" AS "Guardian ID", g."Last Name", g."First Name", l."Relationship"
        FROM "Students and Guardians" l LEFT JOIN "Guardians" g ON g."ID" = l."GuardianID"
        WHERE l."StudentID" = ? ORDER BY l."GuardianID")"},
    {"Attendance", "Student Attendance",
     R"(SELECT a."ID", a."Attendance Date", a."Status", c."Level", c."Room", n."Note"
        FROM "Student Attendance" a
        LEFT JOIN "Student Attendance Classes" c ON c."Attendance" = a."ID"
        LEFT JOIN "Student Attendance Notes" n ON n."Attendance" = a."ID"
        WHERE a."Student" = ? ORDER BY a."Attendance Date", a."ID")"},
    {"Financial entries", "Financial",
     R"(SELECT "id" AS "ID", "Description", "Income", "Expenses" FROM "Financial"
        WHERE "StudentID" = ? ORDER BY "id")"},
    {"Paid for by", "Account Students",
     R"(SELECT p."ID" AS "Payer", p."Name" FROM "Account Students" s
        JOIN "Account Payers" p ON p."ID" = s."Payer" WHERE s."Student" = ?)"},
    {"Discounts",
     "Account Discounts",
     R"(SELECT "ID", "Kind", "Percent", "Amount", "Items" FROM "Account Discounts"
        WHERE "Student" = ? ORDER BY "ID")",
     {"Amount"}},
    {"Invoice lines",
     "Account Invoice Lines",
     R"(SELECT i."Number" AS "Invoice", i."Status", i."Issued", l."Kind", l."Description",
               l."Quantity", l."Unit", l."Amount"
        FROM "Account Invoice Lines" l JOIN "Account Invoices" i ON i."ID" = l."Invoice"
        WHERE l."Student" = ? ORDER BY i."ID", l."ID")",
     {"Unit", "Amount"}},
    // Only a student who pays for itself has payments of its own; a family's
    // are its guardians'.
    {"Payments",
     "Account Payments",
     R"(SELECT pm."ID", pm."Paid", pm."Amount", pm."Method", pm."Reference", pm."Reverses"
        FROM "Account Payments" pm JOIN "Account Payers" p ON p."ID" = pm."Payer"
        WHERE p."Student" = ? ORDER BY pm."ID")",
     {"Amount"}},
    {"School years", "Student Years",
     R"(SELECT y."Name" AS "School Year", y."Starts", y."Ends", t."Level", t."Room", t."Repeats"
        FROM "Student Years" t JOIN "School Years" y ON y."ID" = t."Year"
        WHERE t."Student" = ? ORDER BY y."Starts")"},
    {"Left the school", "Students Left",
     R"(SELECT "Left On" FROM "Students Left" WHERE "Student" = ?)"},
    {"History of changes", "History",
     R"(SELECT "When", "Table", "Row", "Action", "Field", "Old", "New", "Origin" FROM "History"
        WHERE "Student" = ? ORDER BY "ID")"},
};

// Account sections reach the guardian through "Account Payer Guardians", so a family's invoices,
// credit notes and payments appear under each of its guardians; invoices with no Number are left
// out.
const Query kGuardian[] = {
    {"Students linked", "Students and Guardians",
     R"(SELECT l."StudentID" AS "Student", s."Last Name", s."First Name", l."Relationship"
        FROM "Students and Guardians" l LEFT JOIN "Students" s ON s."ID" = l."StudentID"
        WHERE l."GuardianID" = ? ORDER BY l."StudentID")"},
    {"Families billed", "Account Payer Guardians",
     R"(SELECT p."ID" AS "Payer", p."Name", p."Notes" FROM "Account Payer Guardians" pg
        JOIN "Account Payers" p ON p."ID" = pg."Payer" WHERE pg."Guardian" = ? ORDER BY p."ID")"},
    {"Invoices",
     "Account Invoices",
     R"(SELECT "Number", "Status", "Payer", "Issued", "Due", "Total" FROM "Account Invoices"
        WHERE "Payer" IN (SELECT "Payer" FROM "Account Payer Guardians" WHERE "Guardian" = ?)
        AND "Number" IS NOT NULL ORDER BY "ID")",
     {"Total"}},
    {"Credit notes",
     "Account Credit Notes",
     R"(SELECT "Number", "Payer", "Issued", "Amount", "Reason" FROM "Account Credit Notes"
        WHERE "Payer" IN (SELECT "Payer" FROM "Account Payer Guardians" WHERE "Guardian" = ?)
        ORDER BY "ID")",
     {"Amount"}},
    {"Payments",
     "Account Payments",
     R"(SELECT "ID", "Payer", "Paid", "Amount", "Method", "Reference", "Reverses"
        FROM "Account Payments"
        WHERE "Payer" IN (SELECT "Payer" FROM "Account Payer Guardians" WHERE "Guardian" = ?)
        ORDER BY "ID")",
     {"Amount"}},
    // A link's history is kept under its guardian.
    {"History of changes", "History",
     R"(SELECT "When", "Table", "Row", "Action", "Field", "Old", "New", "Origin" FROM "History"
        WHERE "Row" = ? AND "Table" IN ('Guardians', 'Students and Guardians') ORDER BY "ID")"},
};

// Cents as exact decimal text: 7055 is "70.55", -5 is "-0.05".
QString decimal(const QVariant& cents)
{
    if (cents.isNull())
        return QString();
    // Working on the absolute value keeps the remainder non-negative. For -5, whole is 5, giving 0
    // and "05", and the sign is added in front; dividing -5 by 100 directly would print 0 and lose
    // the minus.
    const qint64 c = cents.toLongLong();
    const qint64 whole = (c < 0 ? -c : c);
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// The ID is bound once per '?' in sql, e.g. three placeholders bind it three times. Column names
// are read at the first row, where the money columns are found by name. Their cents then go
// through centsOf, told whether the register is a server, and decimal.
RecordSection readSection(Connection& conn, const QString& title, const QString& sql, qint64 id,
                          const QStringList& money = {})
{
    RecordSection section;
    section.title = title;
    Statement st(conn, sql);
    st.bindAll(QVector<QVariant>(sql.count(QLatin1Char('?')), id));
    QList<int> amounts;
    bool first = true;
    while (st.step()) {
        if (first) {
            for (int i = 0; i < st.columnCount(); ++i) {
                section.columns << st.columnName(i);
                if (money.contains(section.columns.last()))
                    amounts << i;
            }
            first = false;
        }
        QVariantList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << (amounts.contains(i) ? QVariant(decimal(centsOf(st.column(i), conn.isServer())))
                                        : st.column(i));
        section.rows << row;
    }
    if (first) // no rows: the columns still say what would be there
        for (int i = 0; i < st.columnCount(); ++i)
            section.columns << st.columnName(i);
    return section;
}

// Null becomes empty text, so a missing first name gives e.g. "Smith, ".
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The columns are fixed, so the section has them even with no entries; attachments are joined one
// per line.
RecordSection messages(const QList<mail::OutboxEntry>& entries)
{
    RecordSection section;
    section.title = QStringLiteral("Messages");
    section.columns = {QStringLiteral("Queued"),     QStringLiteral("Sent"),
                       QStringLiteral("State"),      QStringLiteral("Recipient"),
                       QStringLiteral("Subject"),    QStringLiteral("Text"),
                       QStringLiteral("Attachments")};
    for (const mail::OutboxEntry& e : entries)
        section.rows << QVariantList{e.queued,
                                     e.sent,
                                     e.state,
                                     e.recipient,
                                     e.subject,
                                     e.body,
                                     e.attachments.join(QLatin1Char('\n'))};
    return section;
}

} // namespace

QString kindName(PersonKind kind)
{
    return kind == PersonKind::Student ? QStringLiteral("student") : QStringLiteral("guardian");
}

// Exact, case-sensitive match; any other name returns false and leaves *kind untouched.
bool kindFromName(const QString& name, PersonKind* kind)
{
    if (name == QLatin1String("student"))
        *kind = PersonKind::Student;
    else if (name == QLatin1String("guardian"))
        *kind = PersonKind::Guardian;
    else
        return false;
    return true;
}

PersonRecord collectPerson(Connection& conn, PersonKind kind, qint64 id)
{
    // What a role may not read would be missing from "everything held".
    conn.requireRight(&StaffRights::wholeRegister);
    const bool student = kind == PersonKind::Student;
    const QString table = student ? QStringLiteral("Students") : QStringLiteral("Guardians");
    PersonRecord record;
    record.kind = kind;
    record.id = id;
    RecordSection own =
        readSection(conn, student ? QStringLiteral("Student") : QStringLiteral("Guardian"),
                    QStringLiteral("SELECT * FROM \"%1\" WHERE \"ID\" = ?").arg(table), id);
    // An unknown ID is an error, not an empty record.
    if (own.rows.isEmpty())
        throw AppError(QStringLiteral("There is no %1 with ID %2.").arg(kindName(kind)).arg(id));
    // The picture goes into the record as itself, not as a field's bytes.
    const qsizetype picture = own.columns.indexOf(QStringLiteral("Attachments"));
    // The photo column leaves both columns and the row, so names and values stay aligned.
    if (picture >= 0) {
        record.photo = own.rows.first().at(picture).toByteArray();
        own.columns.removeAt(picture);
        own.rows.first().removeAt(picture);
    }
    const QVariantList& fields = own.rows.first();
    // A missing column gives indexOf -1 and value(-1) an invalid QVariant, so that part of the
    // name is empty.
    record.name = QStringLiteral("%1, %2").arg(
        text(fields.value(own.columns.indexOf(QStringLiteral("Last Name")))),
        text(fields.value(own.columns.indexOf(QStringLiteral("First Name")))));
    record.sections << own;
    const Query* begin = student ? std::begin(kStudent) : std::begin(kGuardian);
    const Query* end = student ? std::end(kStudent) : std::end(kGuardian);
    for (const Query* q = begin; q != end; ++q) {
        if (!conn.hasTable(QString::fromLatin1(q->table)))
            continue;
        record.sections << readSection(conn, QString::fromLatin1(q->title),
                                       QString::fromLatin1(q->sql), id, q->money);
    }
    // Messages come from the outbox functions, and only when the "Mail Outbox" table exists.
    if (conn.hasTable(QStringLiteral("Mail Outbox")))
        record.sections << messages(student ? mail::outboxForStudent(conn, id)
                                            : mail::outboxForGuardian(conn, id));
    return record;
}

} // namespace corvane::privacy

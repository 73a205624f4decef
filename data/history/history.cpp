/*
 * Keeps and reads the change history in the file's "History" table. On a writable local file that
 * has a history, identifyProgram gives the connection two SQL functions and temporary triggers.
 * After each History insert, these stamp the current Origin. For an Attachments update, they put a
 * digest of the old and new picture inside the recorded values: the closing character is cut off
 * and ", " plus the digest plus ")" is put back. The old digest is taken before the update into a
 * temporary table, since the old bytes are gone afterwards. forStudent lists one student's entries
 * and sizeOf estimates what the history takes.
 */
#include "history.h"

#include "connection.h"
#include "fileschema.h"

#include <QCryptographicHash>
#include <QStringList>
#include <sqlite3.h>

namespace corvane::history {

namespace {

// The SQL function corvane_origin, taking no arguments. SQLITE_TRANSIENT makes SQLite copy the
// text, because the QByteArray is destroyed when the function returns.
void originFunction(sqlite3_context* context, int, sqlite3_value**)
{
    const QByteArray text = Origin::current().toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void digestFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // A NULL picture gives a NULL digest, and any concatenation in the trigger that uses it then
    // gives NULL as well.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const int size = sqlite3_value_bytes(argv[0]);
    const auto* data = static_cast<const char*>(sqlite3_value_blob(argv[0]));
    // fromRawData wraps SQLite's buffer without copying it; the buffer stays valid only during
    // this call, which is long enough to hash it.
    const QByteArray text = pictureDigest(QByteArray::fromRawData(data, size)).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// This connection's own triggers, beside the file's: they fill in what only
// this program knows. A picture's digest is taken before the row changes
// (the old bytes are gone after) and added to the size the file's trigger
// wrote.
const char* const programTriggers = R"(
CREATE TEMP TABLE IF NOT EXISTS "Picture Before" (
    "Table" TEXT, "Row" INTEGER, "Digest" TEXT, PRIMARY KEY ("Table", "Row"));
CREATE TEMP TRIGGER IF NOT EXISTS "Students Picture Before"
BEFORE UPDATE OF "Attachments" ON main."Students"
WHEN OLD."Attachments" IS NOT NEW."Attachments"
BEGIN
    INSERT OR REPLACE INTO "Picture Before"
    VALUES ('Students', OLD."ID", corvane_digest(OLD."Attachments"));
END;
CREATE TEMP TRIGGER IF NOT EXISTS "Guardians Picture Before"
BEFORE UPDATE OF "Attachments" ON main."Guardians"
WHEN OLD."Attachments" IS NOT NEW."Attachments"
BEGIN
    INSERT OR REPLACE INTO "Picture Before"
    VALUES ('Guardians', OLD."ID", corvane_digest(OLD."Attachments"));
END;
CREATE TEMP TRIGGER IF NOT EXISTS "History Origin" AFTER INSERT ON main."History"
BEGIN
    UPDATE "History" SET "Origin" = corvane_origin() WHERE "ID" = NEW."ID";
END;
CREATE TEMP TRIGGER IF NOT EXISTS "History Picture Digest" AFTER INSERT ON main."History"
WHEN NEW."Action" = 'update' AND NEW."Field" = 'Attachments'
BEGIN
    UPDATE "History" SET
        "Old" = CASE WHEN "Old" IS NULL THEN NULL ELSE
            substr("Old", 1, length("Old") - 1) || ', ' ||
            (SELECT "Digest" FROM "Picture Before"
             WHERE "Table" = NEW."Table" AND "Row" = NEW."Row") || ')' END,
        "New" = CASE WHEN "New" IS NULL THEN NULL ELSE
            substr("New", 1, length("New") - 1) || ', ' ||
            CASE NEW."Table"
                WHEN 'Students' THEN (SELECT corvane_digest("Attachments") FROM "Students"
                                      WHERE "ID" = NEW."Row")
                ELSE (SELECT corvane_digest("Attachments") FROM "Guardians"
                      WHERE "ID" = NEW."Row") END || ')' END
    WHERE "ID" = NEW."ID";
END;
)";

} // namespace

bool isKept(Connection& conn)
{
    return conn.hasTable(QStringLiteral("History"));
}

void addTo(Connection& conn)
{
    conn.execScript(schemaSection(QStringLiteral("History")));
}

void identifyProgram(Connection& conn)
{
    // A server's triggers take the digest themselves, and its engine names
    // the origin before each write.
    if (conn.isServer() || conn.isReadOnly() || !isKept(conn))
        return;
    // Registered on this connection only: the temporary triggers below call both functions each
    // time they fire.
    sqlite3_create_function(conn.handle(), "corvane_origin", 0, SQLITE_UTF8, nullptr,
                            &originFunction, nullptr, nullptr);
    // Deterministic, since the same bytes always give the same digest; corvane_origin is not
    // marked so, because Origin::current() can change between statements.
    sqlite3_create_function(conn.handle(), "corvane_digest", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                            nullptr, &digestFunction, nullptr, nullptr);
    // The script's IF NOT EXISTS clauses let a second call on the same connection pass without
    // error or duplicate triggers.
    conn.execScript(QString::fromUtf8(programTriggers));
}

QString pictureDigest(const QByteArray& bytes)
{
    // A SHA-256 hash is 64 hex digits, and the first 16 are kept, so the result is "SHA-256 "
    // followed by 16 hex digits, 24 characters in all.
    return QStringLiteral("SHA-256 ") +
           QString::fromLatin1(
               QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

QVector<Entry> forStudent(Connection& conn, qint64 studentId)
{
    // A server and a local file are asked differently whether History has a "User" column. When it
    // has none, NULL is selected in its place, so column 10 always exists and e.user comes out
    // empty.
    QVector<Entry> entries;
    // A deletion's field rows are the deleted values, kept for a restore; the
    // entry itself is the row without a field.
    // The login, where the history has its column (from a server).
    const bool users =
        conn.isServer()
            ? conn.scalar(QStringLiteral("SELECT 1 FROM pg_attribute WHERE attrelid = "
                                         "to_regclass('\"History\"') AND attname = 'User'"))
                  .isValid()
            : conn.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('History') "
                                         "WHERE name = 'User'"))
                      .toInt() > 0;
    // Guardian rows and a deletion's per-field rows are left out; ordering by ID descending puts
    // the newest first.
    Statement st(conn, QStringLiteral(
                           "SELECT \"ID\", \"When\", \"Table\", \"Row\", \"Student\", \"Action\", "
                           "\"Field\", \"Old\", \"New\", \"Origin\", %1 FROM \"History\" "
                           "WHERE \"Student\" = ? AND \"Table\" <> 'Guardians' "
                           "AND NOT (\"Action\" = 'delete' AND \"Field\" IS NOT NULL) "
                           "ORDER BY \"ID\" DESC")
                           .arg(users ? QStringLiteral("\"User\"") : QStringLiteral("NULL")));
    st.bindAll({studentId});
    while (st.step()) {
        Entry e;
        e.id = st.column(0).toLongLong();
        // The stored time has a space between date and time; replacing it with 'T' lets Qt's ISO
        // parser read it. The value is stored as UTC and converted to local time for Entry::when.
        QDateTime when = QDateTime::fromString(
            st.column(1).toString().replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
        when.setTimeSpec(Qt::UTC);
        e.when = when.toLocalTime();
        e.table = st.column(2).toString();
        e.row = st.column(3).toLongLong();
        e.student = st.column(4).toLongLong();
        e.action = st.column(5).toString();
        e.field = st.column(6).toString();
        // The old and new values are kept as QVariants, not text, so revertState can compare them
        // with the field's current value.
        e.oldValue = st.column(7);
        e.newValue = st.column(8);
        e.origin = st.column(9).toString();
        e.user = st.column(10).toString();
        entries << e;
    }
    return entries;
}

Size sizeOf(Connection& conn)
{
    Size size;
    // A file without a history reports zero entries and zero bytes.
    if (!isKept(conn))
        return size;
    // An estimate: the text lengths of each row plus 24 for its fixed-size fields. For example,
    // lengths of 19, 8, 10, 5, 5 and 7 give 19+8+10+5+5+7+24 = 78. The outer coalesce turns the
    // NULL sum of an empty table into 0.
    Statement st(
        conn, QStringLiteral("SELECT count(*), coalesce(sum(length(\"When\") + length(\"Table\") + "
                             "coalesce(length(\"Field\"), 0) + coalesce(length(\"Old\"), 0) + "
                             "coalesce(length(\"New\"), 0) + length(\"Origin\") + 24), 0) "
                             "FROM \"History\""));
    if (st.step()) {
        size.entries = st.column(0).toLongLong();
        size.bytes = st.column(1).toLongLong();
    }
    return size;
}

} // namespace corvane::history

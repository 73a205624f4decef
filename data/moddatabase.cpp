#include "moddatabase.h"

#include "apperror.h"
#include "connection.h"
#include "history.h"
#include "interaction.h"
#include "readingorder.h"
#include "safekeeping.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace corvane {

ConnectionPtr DbConnection;

namespace {

ColumnKind kindOfDeclType(const QString& declType)
{
    const QString t = declType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return ColumnKind::Integer;
    if (t.contains(QLatin1String("DATE")))
        return ColumnKind::Date;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM")))
        return ColumnKind::Real;
    if (t.contains(QLatin1String("BLOB")))
        return ColumnKind::Blob;
    return ColumnKind::Text;
}

// The columns that identify a row of a table or view. A table's declared key
// comes first; the views carry their base table's ID, and the link rows are
// identified by the student and the guardian.
QStringList keyColumnsOf(Connection& conn, const QString& table, const QStringList& columns)
{
    const QStringList keys = conn.primaryKey(table);
    if (!keys.isEmpty())
        return keys;
    auto has = [&](const char* name) {
        return columns.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    if (has("ID"))
        return {QStringLiteral("ID")};
    if (has("StudentID") && has("GuardianID"))
        return {QStringLiteral("StudentID"), QStringLiteral("GuardianID")};
    return {};
}

// The single table or view a simple "SELECT ... FROM x [WHERE|ORDER ...]" reads.
QString simpleSourceTable(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*SELECT\s+.+?\s+FROM\s+(\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z0-9_]*)\s*(?:(?:WHERE|ORDER)\b.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    return unbracket(m.captured(1));
}

// A stored ISO date "yyyy-mm-dd" read straight from its UTF-8 bytes. Only the
// plain form is taken here; anything else (and an impossible day) returns an
// invalid date, and the caller goes the general way through QDate::fromString,
// so the result is the same either way, only without a QString per cell.
QDate plainIsoDate(const char* p, int size)
{
    if (size != 10 || p[4] != '-' || p[7] != '-')
        return QDate();
    int part[3] = {0, 0, 0};
    static constexpr int from[3] = {0, 5, 8};
    static constexpr int length[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < length[k]; ++j) {
            const char c = p[from[k] + j];
            if (c < '0' || c > '9')
                return QDate();
            part[k] = part[k] * 10 + (c - '0');
        }
    }
    if (part[0] == 0)
        return QDate();
    return QDate(part[0], part[1], part[2]);
}

// Short texts a column repeats (level, room, city, country, first names, ...)
// are made into a QString once and shared between the rows: fewer allocations
// while loading and much less memory for a large list. The sharing cannot be
// seen: QString copies on write. A column whose values rarely repeat stops
// using the cache after a trial, so it costs nothing there.
class TextCache {
public:
    // Whether text() would look a text of this size up; a text it would not
    // is better kept in its row's block (see RowTexts).
    bool looksUp(int size) const { return m_enabled && size <= kMaxBytes; }

    QString text(const char* p, int size)
    {
        if (!m_enabled || size > kMaxBytes)
            return QString::fromUtf8(p, size);
        if (!m_slots)
            m_slots.reset(new Slot[kSlots]);
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (int i = 0; i < size; ++i)
            hash = (hash ^ std::uint8_t(p[i])) * 16777619u;
        Slot& slot = m_slots[hash % kSlots];
        ++m_lookups;
        if (slot.size == size && std::memcmp(slot.bytes, p, std::size_t(size)) == 0) {
            ++m_hits;
            return slot.text;
        }
        QString made = QString::fromUtf8(p, size);
        slot.size = size;
        std::memcpy(slot.bytes, p, std::size_t(size));
        slot.text = made;
        if (m_lookups == kTrial && m_hits * 4 < m_lookups) {
            m_enabled = false;
            m_slots.reset();
        }
        return made;
    }

private:
    static constexpr int kMaxBytes = 31;
    static constexpr std::size_t kSlots = 256;
    static constexpr int kTrial = 1024;
    struct Slot {
        int size = -1;
        char bytes[kMaxBytes];
        QString text;
    };
    std::unique_ptr<Slot[]> m_slots; // made on first use
    bool m_enabled = true;
    int m_lookups = 0;
    int m_hits = 0;
};

// The texts of one row that no other row shares (names, addresses, phones,
// notes), converted into one block of UTF-16 with each cell's QString a
// slice of it. One allocation a row instead of one a cell: a large list is
// read in less time and held in less memory. Each slice ends in a '\0' as a
// QString of its own would, so utf16() stays a terminated string; a slice is
// an ordinary QString otherwise (it is copied before it is changed while
// other cells share the block, and keeps the block alive while it lasts).
class RowTexts {
public:
    void add(QVariant* cell, const char* p, int size)
    {
        Pending pending{cell, p, size, {}};
        for (int i = 0; i < size; ++i) {
            if (static_cast<unsigned char>(p[i]) >= 0x80) {
                pending.decoded = QString::fromUtf8(p, size);
                break;
            }
        }
        m_units += qsizetype(pending.decoded.isNull() ? size : pending.decoded.size()) + 1;
        m_pending.push_back(std::move(pending));
    }

    // Puts each text added since the last call into its cell.
    void place()
    {
        if (m_pending.empty())
            return;
        QString block(m_units, Qt::Uninitialized);
        char16_t* at = reinterpret_cast<char16_t*>(block.data());
        for (Pending& pending : m_pending) {
            char16_t* const start = at;
            if (pending.decoded.isNull()) {
                for (int i = 0; i < pending.size; ++i)
                    *at++ = char16_t(static_cast<unsigned char>(pending.bytes[i]));
            } else {
                std::memcpy(at, pending.decoded.constData(),
                            size_t(pending.decoded.size()) * sizeof(char16_t));
                at += pending.decoded.size();
            }
            *at++ = u'\0';
            QString::DataPointer slice = block.data_ptr(); // shares the block
            slice.ptr = start;
            slice.size = qsizetype(at - start) - 1;
            *pending.cell = QVariant(QString(std::move(slice)));
        }
        m_pending.clear();
        m_units = 0;
    }

private:
    struct Pending {
        QVariant* cell;
        const char* bytes;
        int size;
        QString decoded; // null for plain ASCII, copied as it is
    };
    std::vector<Pending> m_pending;
    qsizetype m_units = 0;
};

// A writable selection of at most this many rows holds a stamp (size and
// hash) of each picture it defers, taken as it is read, so that the
// optimistic lock can tell a picture changed since; a record window's own
// row is one. A longer list takes no stamp: a picture is stamped there when
// the list first changes it.
constexpr size_t stampedRowsMaximum = 64;

// An identifier quoted exactly as a statement named it.
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The same selection with the picture columns left out (each becomes NULL in
// its place), so that SQLite never reads a picture's pages. A column that the
// outer statement does not use is left unread even inside a view that sorts.
// Empty when the columns cannot be named unambiguously.
QString selectionWithoutPictures(QString sql, const QStringList& columns,
                                 const std::vector<bool>& deferred)
{
    QStringList list;
    QStringList seen;
    for (int i = 0; i < columns.size(); ++i) {
        if (seen.contains(columns[i], Qt::CaseInsensitive))
            return QString();
        seen << columns[i];
        list << (deferred[size_t(i)] ? QStringLiteral("NULL AS ") + quotedName(columns[i])
                                     : quotedName(columns[i]));
    }
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    // The line break ends a comment the statement may close with.
    return QStringLiteral("SELECT ") + list.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
           sql + QStringLiteral("\n)");
}

// Holds one read snapshot across several statements, unless a transaction is
// already open.
class ReadSnapshot {
public:
    ReadSnapshot(Connection& conn, bool wanted)
        : m_conn(conn), m_own(wanted && !conn.inTransaction())
    {
        if (m_own)
            m_conn.begin();
    }
    ~ReadSnapshot()
    {
        if (m_own)
            m_conn.rollback(); // it only read
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Connection& m_conn;
    bool m_own;
};

// Reads every row of a statement. With `deferTable` (the table or view the
// statement selects from), pictures are left in the database and fetched by
// the row's key when read, as long as that key is among the columns; their
// bytes are never read while the rows are listed. With `stampPictures`, a
// short selection stamps each picture for the optimistic lock.
std::shared_ptr<RecordsetRows> readRows(const ConnectionPtr& conn, const QString& sql,
                                        const QVector<QVariant>& params,
                                        const QString& deferTable = QString(),
                                        bool stampPictures = false)
{
    if (!conn)
        throw AppError(QStringLiteral("The database connection is not open."));
    auto rows = std::make_shared<RecordsetRows>();
    Statement st(*conn, sql);
    st.bindAll(params);
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        rows->columns << st.columnName(i);
        rows->kinds << kindOfDeclType(st.columnDeclType(i));
    }
    const std::vector<ColumnKind> kinds(rows->kinds.begin(), rows->kinds.end());
    bool defer = false;
    // On the server the rows come whole in one answer; pictures are not left behind.
    if (!deferTable.isEmpty() && !conn->isServer() && rows->kinds.contains(ColumnKind::Blob)) {
        const QStringList keys = keyColumnsOf(*conn, deferTable, rows->columns);
        defer = !keys.isEmpty();
        for (const QString& key : keys)
            defer = defer && rows->columnIndex(key) >= 0 &&
                    rows->kinds[rows->columnIndex(key)] != ColumnKind::Blob;
        if (defer) {
            rows->table = deferTable;
            rows->keyColumns = keys;
        }
    }
    std::vector<bool> deferred(size_t(n), false);
    for (int i = 0; i < n; ++i)
        deferred[size_t(i)] = defer && kinds[size_t(i)] == ColumnKind::Blob;
    ReadSnapshot snapshot(*conn, defer && stampPictures);
    std::unique_ptr<Statement> listing;
    if (defer) {
        const QString without = selectionWithoutPictures(sql, rows->columns, deferred);
        try {
            if (!without.isEmpty()) {
                listing = std::make_unique<Statement>(*conn, without);
                listing->bindAll(params);
            }
        } catch (const AppError&) {
            listing.reset(); // read the pictures' sizes the long way instead
        }
    }
    std::vector<TextCache> caches(static_cast<std::size_t>(n));
    RowTexts rowTexts;
    sqlite3_stmt* raw = listing ? listing->raw() : st.raw();
    if (!raw) {
        // A server's rows, read cell by cell.
        while (st.step()) {
            QVector<QVariant> values(n);
            for (int i = 0; i < n; ++i) {
                QVariant v = st.column(i);
                if (kinds[size_t(i)] == ColumnKind::Date && v.typeId() == QMetaType::QString) {
                    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
                    if (d.isValid())
                        v = QVariant(d);
                }
                values[i] = std::move(v);
            }
            rows->rows.push_back(RecordsetRows::Row{std::move(values), false});
        }
        rows->connection = conn;
        return rows;
    }
    // The values are read the way Statement::column reads them, but through one
    // sqlite3_column_value per cell instead of three column calls, each of
    // which takes the connection's lock.
    while (listing ? listing->step() : st.step()) {
        // A short result (one record, a few links) is not worth the caches.
        const bool share = rows->rows.size() >= 64;
        QVector<QVariant> values(n);
        QVariant* out = values.data();
        for (int i = 0; i < n; ++i) {
            if (listing && deferred[size_t(i)]) {
                out[i] = QVariant::fromValue(DeferredBlob{});
                continue;
            }
            sqlite3_value* v = sqlite3_column_value(raw, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                out[i] = QVariant(qint64(sqlite3_value_int64(v)));
                break;
            case SQLITE_FLOAT:
                out[i] = QVariant(sqlite3_value_double(v));
                break;
            case SQLITE_TEXT: {
                const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const int size = sqlite3_value_bytes(v);
                if (kinds[std::size_t(i)] == ColumnKind::Date) {
                    QDate d = plainIsoDate(p, size);
                    if (!d.isValid()) {
                        const QString text = QString::fromUtf8(p, size);
                        d = QDate::fromString(text, Qt::ISODate);
                        if (!d.isValid()) {
                            out[i] = QVariant(text);
                            break;
                        }
                    }
                    out[i] = QVariant(d);
                } else if (share && caches[std::size_t(i)].looksUp(size)) {
                    out[i] = QVariant(caches[std::size_t(i)].text(p, size));
                } else if (size > 0) {
                    rowTexts.add(&out[i], p, size);
                } else {
                    out[i] = QVariant(QString::fromUtf8(p, size));
                }
                break;
            }
            case SQLITE_BLOB: {
                const int size = sqlite3_value_bytes(v);
                if (deferred[size_t(i)] && size > 0) {
                    out[i] = QVariant::fromValue(
                        DeferredBlob{size, qHashBits(sqlite3_value_blob(v), size_t(size))});
                    break;
                }
                const void* data = sqlite3_value_blob(v);
                // A zero-length blob is not NULL: keep it as an empty, non-null array.
                out[i] = QVariant(size > 0 ? QByteArray(static_cast<const char*>(data), size)
                                           : QByteArray("", 0));
                break;
            }
            default:
                break; // NULL stays an invalid QVariant
            }
        }
        rowTexts.place();
        rows->rows.push_back(RecordsetRows::Row{std::move(values), false});
    }
    rows->connection = conn;
    if (listing && stampPictures && rows->rows.size() <= stampedRowsMaximum) {
        for (int r = 0; r < int(rows->rows.size()); ++r)
            for (int i = 0; i < n; ++i)
                if (deferred[size_t(i)])
                    rows->stamp(r, i);
    }
    return rows;
}

// Freshly read rows put into the order a person reading a register expects:
// the statement's own ORDER BY, or its view's, taken again by collation.
void putInReadingOrder(RecordsetRows& rows, Connection& conn, const QString& sql,
                       const QString& sourceTable)
{
    if (rows.rows.size() < 2)
        return;
    const OrderTerms terms = readingOrderTerms(conn, sql, sourceTable);
    if (!terms.isEmpty())
        sortRowsByCollation(rows, terms);
}

// The rows of the last large selection, kept while the database is unchanged.
// The main list reloads all students for every search and after every window
// it opens; on a large register that read costs a second, the filter a few
// milliseconds. Any write through this connection, any commit by another
// connection and any change of the schema makes the next open read afresh.
// The rows are kept in their sorted order, so a search does not sort again;
// the collation's locale is part of the key.
struct RowsCache {
    std::weak_ptr<Connection> conn;
    QString sql;
    QString collation;
    int lockType = 0;
    QVector<qint64> changeStamp;
    std::shared_ptr<RecordsetRows> rows;
};
RowsCache g_rowsCache;
constexpr size_t cachedRowsMinimum = 5000;

std::shared_ptr<RecordsetRows> readRowsReusing(const ConnectionPtr& conn, const QString& sql,
                                               const QString& table, int lockType)
{
    if (!conn)
        throw AppError(QStringLiteral("The database connection is not open."));
    const QVector<qint64> changeStamp = conn->changeStamp();
    const QString collation = collationLocaleName();
    RowsCache& c = g_rowsCache;
    if (c.rows && c.conn.lock() == conn && c.sql == sql && c.collation == collation &&
        c.lockType == lockType && c.changeStamp == changeStamp)
        return c.rows;
    auto rows = readRows(conn, sql, {}, table, lockType != adLockReadOnly);
    putInReadingOrder(*rows, *conn, sql, table);
    if (rows->rows.size() >= cachedRowsMinimum)
        c = RowsCache{conn, sql, collation, lockType, changeStamp, rows};
    else if (c.sql == sql)
        c = RowsCache{};
    return rows;
}

RecordsetPtr makeRecordset(std::shared_ptr<RecordsetRows> rows, const QString& table,
                           int cursorType, int lockType)
{
    rows->table = table;
    rows->readOnly = lockType == adLockReadOnly || table.isEmpty();
    if (!rows->readOnly)
        rows->keyColumns = keyColumnsOf(*rows->connection, table, rows->columns);
    // Open, then hand back a clone on its first row, as the callers expect.
    Recordset opened(rows, CursorType(cursorType), LockType(lockType));
    return RecordsetPtr(opened.clone().release());
}

} // namespace

ConnectionPtr OpenConnection(const QString& dataSource, const QString& password, int providerKind,
                             int cursorLocation)
{
    Q_UNUSED(password); // the SQLite file carries no password
    Q_UNUSED(cursorLocation);
    switch (providerKind) {
    case 0:
    case 1:
    case 6: {
        auto conn = Connection::open(dataSource);
        history::identifyProgram(*conn);
        return conn;
    }
    default:
        showNotice(
            QStringLiteral("Invalid Database or database is not yet supported with the code!"));
        return nullptr;
    }
}

RecordsetPtr OpenRecordset(const QString& source, const QVector<QVariant>& params,
                           const ConnectionPtr& conn, int cursorLocation, int cursorType,
                           int lockType)
{
    Q_UNUSED(cursorLocation);
    const QString table = simpleSourceTable(source);
    auto rows = readRows(conn, source, params);
    putInReadingOrder(*rows, *conn, source, table);
    return makeRecordset(std::move(rows), table, cursorType, lockType);
}

RecordsetPtr OpenRecordset(const QString& source, const ConnectionPtr& conn, int cursorLocation,
                           int cursorType, int lockType)
{
    return OpenRecordset(source, {}, conn, cursorLocation, cursorType, lockType);
}

RecordsetPtr SelectRecords(const QString& table, const ConnectionPtr& conn, const QString& clause,
                           const QString& fields, int cursorLocation, int cursorType, int lockType)
{
    Q_UNUSED(cursorLocation);
    const QString sql = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + table +
                        QLatin1Char(' ') + clause;
    return makeRecordset(readRowsReusing(conn, sql, unbracket(table), lockType), unbracket(table),
                         cursorType, lockType);
}

void releaseCachedRows()
{
    g_rowsCache = RowsCache{};
}

bool IsFieldEmpty(const QString& table, const QString& field, const QString& clause,
                  const ConnectionPtr& conn)
{
    if (!conn)
        throw AppError(QStringLiteral("The database connection is not open."));
    Statement st(*conn, QStringLiteral("SELECT ") + quoteIdentifier(field) +
                            QStringLiteral(" IS NULL FROM ") + table + QLatin1Char(' ') + clause);
    if (!st.step())
        return true;
    return st.column(0).toInt() != 0;
}

int ExecuteSql(const QString& sql, const ConnectionPtr& conn)
{
    if (!conn)
        return 0;
    try {
        conn->begin();
        // SQLite's count of changed rows is that of the last statement that
        // changed any: a statement that changes none (a SELECT, a CREATE) must
        // give 0, not that older count.
        const qint64 before = conn->totalChanges();
        int changed = conn->exec(sql);
        if (conn->totalChanges() == before)
            changed = 0;
        conn->commit();
        return changed;
    } catch (const std::exception& e) {
        conn->rollback();
        // Damage in the register is no failed statement: it goes on to be dealt with.
        if (auto* app = dynamic_cast<const AppError*>(&e);
            app && app->kind() == AppError::Kind::Damaged)
            throw;
        // The caller is told only 0; the reason goes to the log for whoever looks.
        qWarning("ExecuteSql: %s", e.what());
        return 0;
    }
}

void MoveRecordsetToCondition(const QString& condition, Recordset* rs)
{
    ErrorTrap trap(QStringLiteral("ModDatabase"), QStringLiteral("MoveRecordsetToCondition"));
    // A list whose reload failed is closed or missing: each step reports that
    // and goes on, and none touches what is not there.
    auto given = [rs]() -> Recordset& {
        if (!rs || !rs->isOpen())
            throw AppError(QStringLiteral("Operation is not allowed when the object is closed."));
        return *rs;
    };
    std::unique_ptr<Recordset> clone;
    trap.step([&] { clone = given().clone(); });
    trap.step([&] {
        if (clone)
            clone->setFilter(condition);
    });
    trap.step([&] {
        Recordset& shown = given();
        // The row must also be one the record set itself shows; otherwise the first row.
        const int p =
            clone && clone->hasCurrent() ? shown.positionOfBookmark(clone->bookmark()) : -1;
        if (p >= 0)
            shown.moveTo(p);
        else if (shown.recordCount() > 0)
            shown.moveFirst();
    });
    trap.step([&] {
        if (clone)
            clone->close();
    });
}

namespace {

// The saved queries whose stored text lacks the mark of their current
// definition. Throws AppError when [Students Extended] is missing.
QStringList outdatedSavedQueries(Connection& conn, const QString& databasePath)
{
    auto storedView = [&](const QString& name) { return conn.viewDefinition(name); };
    const QVariant students = storedView(QStringLiteral("Students Extended"));
    if (!students.isValid())
        throw AppError(QStringLiteral("The saved query 'Students Extended' was not found in the "
                                      "database '%1'.")
                           .arg(databasePath));
    QStringList outdated;
    if (!students.toString().contains(QLatin1String("DOBStr"), Qt::CaseInsensitive))
        outdated << QStringLiteral("Students Extended");
    const QVariant links = storedView(QStringLiteral("Students and Guardians Extended"));
    if (links.isValid() &&
        !links.toString().contains(QLatin1String("LEFT JOIN \"Guardians\""), Qt::CaseInsensitive))
        outdated << QStringLiteral("Students and Guardians Extended");
    return outdated;
}

} // namespace

void useCurrentSavedQueries(Connection& conn)
{
    for (const QString& view : outdatedSavedQueries(conn, conn.path())) {
        // The view's own statement, the first of its section (its triggers
        // follow), made a temporary one of this connection: SQLite looks in
        // the temporary schema first.
        const QByteArray section = schemaSection(view).toUtf8();
        QByteArray statement;
        for (qsizetype end = section.indexOf(';'); end >= 0; end = section.indexOf(';', end + 1)) {
            statement = section.left(end + 1);
            if (sqlite3_complete(statement.constData()))
                break;
        }
        statement.replace("CREATE VIEW", "CREATE TEMP VIEW");
        conn.exec(QString::fromUtf8(statement));
    }
}

void UpgradeDatabase(const QString& databasePath)
{
    auto conn = Connection::open(databasePath);
    // Each saved query is rewritten (dropping a view drops its triggers; the
    // new definition brings its own) when its stored text lacks the mark of
    // the current definition.
    const QStringList rewrite = outdatedSavedQueries(*conn, databasePath);
    // A file from before the history gets its table and triggers; one that
    // cannot be written changes no record, so needs none.
    const bool addHistory = !history::isKept(*conn) && !conn->isReadOnly();
    // A file from before the roll call gets the table that remembers the
    // class each entry was taken in, and the indexes the day's lookup needs.
    const bool addRollCall =
        !conn->hasTable(QStringLiteral("Student Attendance Classes")) && !conn->isReadOnly();
    // One from before the roll call's notes gets their table.
    const bool addNotes =
        !conn->hasTable(QStringLiteral("Student Attendance Notes")) && !conn->isReadOnly();
    // One from before the accounts gets their tables and their history.
    const bool addAccounts =
        !conn->hasTable(QStringLiteral("Account Numbers")) && !conn->isReadOnly();
    // One from before the mail gets its outbox.
    const bool addMail = !conn->hasTable(QStringLiteral("Mail Outbox")) && !conn->isReadOnly();
    // One from before the mail to families gets the guardians' "May E-mail",
    // the outbox's claims and its students.
    const auto hasColumn = [&](const QString& table, const QString& column) {
        return conn->scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name "
                                           "= ?"),
                            {table, column})
                   .toInt() > 0;
    };
    const bool addMayEmail = !hasColumn(QStringLiteral("Guardians"), QStringLiteral("May E-mail"));
    const bool addClaim = !hasColumn(QStringLiteral("Mail Outbox"), QStringLiteral("Claim"));
    const bool addMailRecipients =
        !conn->isReadOnly() &&
        (addMayEmail || addClaim || !conn->hasTable(QStringLiteral("Mail Outbox Students")));
    // One from before leavers were kept gets their table.
    const bool addLeavers = !conn->hasTable(QStringLiteral("Students Left")) && !conn->isReadOnly();
    // One whose history is older than the servers' logins gets their column.
    const bool addHistoryUser = !addHistory && history::isKept(*conn) && !conn->isReadOnly() &&
                                !hasColumn(QStringLiteral("History"), QStringLiteral("User"));
    // One from before the school years gets them, its students' levels and
    // rooms as this year's.
    const bool addYears = !conn->hasTable(QStringLiteral("School Years")) && !conn->isReadOnly();
    if (rewrite.isEmpty() && !addHistory && !addRollCall && !addNotes && !addAccounts && !addMail &&
        !addMailRecipients && !addLeavers && !addHistoryUser && !addYears)
        return;
    if (!rewrite.isEmpty() && conn->isReadOnly())
        throw AppError(QStringLiteral("The database '%1' is read-only, so its saved queries could "
                                      "not be brought up to date; it can be read as it is.")
                           .arg(databasePath),
                       AppError::Kind::ReadOnly);
    // The structure is changed only with a verified copy of the file as it
    // was; without one the file stays as it is and the next start tries again.
    safekeeping::makeBackup(databasePath, safekeeping::BackupKind::BeforeUpgrade);
    conn->begin();
    try {
        for (const QString& view : rewrite) {
            conn->exec(QStringLiteral("DROP VIEW ") + quoteIdentifier(view));
            conn->execScript(schemaSection(view));
        }
        if (addHistory)
            history::addTo(*conn);
        if (addHistoryUser)
            conn->exec(QStringLiteral("ALTER TABLE \"History\" ADD COLUMN \"User\" TEXT"));
        if (addRollCall)
            conn->execScript(schemaSection(QStringLiteral("Roll call")));
        if (addNotes)
            conn->execScript(schemaSection(QStringLiteral("Attendance notes")));
        if (addAccounts)
            conn->execScript(schemaSection(QStringLiteral("Accounts")));
        if (addMail)
            conn->execScript(schemaSection(QStringLiteral("Mail")));
        if (addMailRecipients) {
            if (addMayEmail)
                conn->exec(QStringLiteral(
                    "ALTER TABLE \"Guardians\" ADD COLUMN \"May E-mail\" INTEGER DEFAULT 1"));
            // Also for an outbox made just above: its section has no claims.
            if (addClaim)
                conn->exec(QStringLiteral("ALTER TABLE \"Mail Outbox\" ADD COLUMN \"Claim\" TEXT"));
            conn->execScript(schemaSection(QStringLiteral("Mail recipients")));
        }
        if (addLeavers)
            conn->execScript(schemaSection(QStringLiteral("Leavers")));
        if (addYears)
            conn->execScript(schemaSection(QStringLiteral("School years")));
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }
}

StaffRights registerRights()
{
    return DbConnection ? DbConnection->rights() : rightsOf(StaffRole::Owner);
}

QString checkedId(const QString& id)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*-?[0-9]{1,18}\\s*$"));
    if (id.trimmed().isEmpty())
        return QStringLiteral("0");
    if (!whole.match(id).hasMatch())
        throw AppError(QStringLiteral("'%1' is not a valid record number.").arg(id));
    return QString::number(id.trimmed().toLongLong());
}

} // namespace corvane

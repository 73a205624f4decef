#include "registertransfer.h"

#include "apperror.h"
#include "moneycolumns.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace corvane {

namespace {

const QString kHistory = QStringLiteral("History");

// The columns a table's rows are put in order by: its key, or for the links
// the pair they join.
QString keyOrder(const QString& table)
{
    if (table == QLatin1String("Students and Guardians"))
        return QStringLiteral("\"StudentID\", \"GuardianID\"");
    if (table == QLatin1String("Financial"))
        return QStringLiteral("\"id\"");
    if (table == QLatin1String("Student Attendance Classes") ||
        table == QLatin1String("Student Attendance Notes"))
        return QStringLiteral("\"Attendance\"");
    return QStringLiteral("\"ID\"");
}

// The key the engine gives a new row of the table, or the empty text.
QString generatedKey(const QString& table)
{
    if (table == QLatin1String("Students and Guardians") ||
        table == QLatin1String("Student Attendance Classes") ||
        table == QLatin1String("Student Attendance Notes"))
        return QString();
    return table == QLatin1String("Financial") ? QStringLiteral("id") : QStringLiteral("ID");
}

bool historyValue(const QString& table, const QString& column)
{
    return table == kHistory && (column == QLatin1String("Old") || column == QLatin1String("New"));
}

// One value in a form both engines give alike: its kind, then its bytes.
void addValue(QCryptographicHash& hash, const QVariant& v)
{
    QByteArray bytes;
    char kind = 'n';
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        kind = 'i';
        bytes = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::Double:
        kind = 'r';
        bytes = QByteArray::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        kind = 'b';
        bytes = v.toByteArray();
        break;
    default:
        kind = 't';
        bytes = v.toString().toUtf8();
        break;
    }
    const qint64 size = bytes.size();
    hash.addData(QByteArrayView(&kind, 1));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    hash.addData(bytes);
}

qint64 rowsIn(Connection& conn, const QString& table)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(table))
        .toLongLong();
}

TableTally tallyTable(Connection& conn, const QString& table)
{
    TableTally t;
    t.table = table;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Statement st(conn, QStringLiteral("SELECT * FROM ") + quoteIdentifier(table) +
                           QStringLiteral(" ORDER BY ") + keyOrder(table));
    const int n = st.columnCount();
    QVector<bool> asText(n), money(n);
    for (int i = 0; i < n; ++i) {
        asText[i] = historyValue(table, st.columnName(i));
        money[i] = isMoneyColumn(table, st.columnName(i));
    }
    // An amount sums as cents, whichever engine holds it.
    while (st.step()) {
        ++t.rows;
        for (int i = 0; i < n; ++i)
            addValue(hash, asText[i]  ? historyText(st.column(i))
                           : money[i] ? centsOf(st.column(i), conn.isServer())
                                      : st.column(i));
    }
    t.checksum = QString::fromLatin1(hash.result().toHex().left(16));
    return t;
}

// How a file's column takes a value (SQLite's type affinity, by its
// declared type).
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity affinityOf(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return Affinity::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

// The affinity of every column of the file's register tables, by table and column.
QHash<QString, Affinity> affinities(Connection& file)
{
    QHash<QString, Affinity> found;
    for (const QString& table : registerTableNames()) {
        Statement st(file, QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) +
                               QLatin1Char(')'));
        while (st.step())
            found.insert(table + QLatin1Char('\n') + st.column(1).toString(),
                         affinityOf(st.column(2).toString()));
    }
    return found;
}

// A value of the server's history as the file's own triggers would have
// kept it: a number in a numeric column as a number, a deleted picture's
// bytes as bytes. What the column would not take as a number stays text.
QVariant fileValue(const QVariant& value, Affinity affinity)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (affinity == Affinity::Blob) {
        static const QRegularExpression hex(QStringLiteral("^\\\\x(?:[0-9a-fA-F]{2})*$"));
        if (hex.match(text).hasMatch())
            return QVariant(text.size() == 2 ? QByteArray("", 0)
                                             : QByteArray::fromHex(text.mid(2).toLatin1()));
        return value;
    }
    if (affinity == Affinity::Text)
        return value;
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return value;
    bool whole = false;
    const qint64 integer = text.trimmed().toLongLong(&whole);
    const double real = text.toDouble();
    if (affinity == Affinity::Real)
        return QVariant(real);
    if (whole)
        return QVariant(integer);
    // SQLite keeps a real that is a whole number as an integer in such a column.
    if (real == std::trunc(real) && std::abs(real) < 9.2e18)
        return QVariant(qint64(real));
    return QVariant(real);
}

// The highest key the register has given in a table: its highest row, or
// higher when later rows were deleted (their history still names them).
qint64 keysGiven(Connection& conn, const QString& table, const QString& key)
{
    qint64 given = conn.scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                   .arg(quoteIdentifier(key), quoteIdentifier(table)))
                       .toLongLong();
    if (conn.isServer())
        given = std::max(given, serverKeyCounter(conn, table, key));
    else if (conn.hasTable(QStringLiteral("sqlite_sequence")))
        given = std::max(
            given,
            conn.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table})
                .toLongLong());
    return given;
}

// Makes the next new row of the table get a key past `given`.
void keepKeysPast(Connection& conn, const QString& table, const QString& key, qint64 given)
{
    if (conn.isServer()) {
        conn.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, ?)"),
                  {quoteIdentifier(table), key, std::max<qint64>(given, 1), given > 0});
        return;
    }
    if (given <= 0)
        return;
    if (conn.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"),
                  {given, table}) == 0)
        conn.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                  {table, given});
}

// The file's triggers stay quiet on this connection while the copy is
// written, as the server's do for a session that says it is copying; both
// are taken back at the end. (This program's own temporary triggers would
// still fire: the copy needs a connection of its own.)
class QuietTriggers {
public:
    explicit QuietTriggers(Connection& conn) : m_conn(conn)
    {
        if (conn.isServer()) {
            conn.exec(QStringLiteral("SELECT set_config('corvane.copying', 'on', false)"));
            return;
        }
        if (conn.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = "
                                       "'trigger'"))
                .toLongLong() > 0)
            throw AppError(QStringLiteral("A register is copied into a file through a "
                                          "connection of its own."));
        sqlite3_db_config(conn.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &m_was);
        sqlite3_db_config(conn.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    }
    ~QuietTriggers()
    {
        if (!m_conn.isServer()) {
            sqlite3_db_config(m_conn.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, m_was, nullptr);
            return;
        }
        // A rollback takes a session's setting back by itself; after a
        // commit it is said again. A link that broke took it along.
        if (!m_conn.inTransaction()) {
            try {
                m_conn.exec(QStringLiteral("SELECT set_config('corvane.copying', '', false)"));
            } catch (const std::exception&) {
            }
        }
    }
    QuietTriggers(const QuietTriggers&) = delete;
    QuietTriggers& operator=(const QuietTriggers&) = delete;

private:
    Connection& m_conn;
    int m_was = 1;
};

void copyTable(Connection& from, Connection& to, const QString& table,
               const QHash<QString, Affinity>& fileAffinities)
{
    Statement rows(from, QStringLiteral("SELECT * FROM ") + quoteIdentifier(table) +
                             QStringLiteral(" ORDER BY ") + keyOrder(table));
    const int n = rows.columnCount();
    QStringList names, marks;
    int tableColumn = -1, fieldColumn = -1;
    QVector<bool> convert(n), money(n);
    for (int i = 0; i < n; ++i) {
        const QString name = rows.columnName(i);
        names << quoteIdentifier(name);
        marks << QStringLiteral("?");
        if (table == kHistory && name == QLatin1String("Table"))
            tableColumn = i;
        if (table == kHistory && name == QLatin1String("Field"))
            fieldColumn = i;
        // A history's values change form only between engines.
        convert[i] = historyValue(table, name) && from.isServer() != to.isServer();
        // So do amounts: cents on the file, the currency's units on a server.
        money[i] = isMoneyColumn(table, name) && from.isServer() != to.isServer();
    }
    // Many rows a statement: one round trip to a server per row would
    // make a large register take many minutes.
    const int perStatement = std::max(1, 20000 / std::max(1, n));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(quoteIdentifier(table), names.join(QLatin1Char(',')));
    const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QVector<QVariant> values;
    int held = 0;
    auto flush = [&] {
        if (held == 0)
            return;
        QStringList groups;
        for (int r = 0; r < held; ++r)
            groups << one;
        to.exec(head + groups.join(QLatin1Char(',')), values);
        values.clear();
        held = 0;
    };
    while (rows.step()) {
        for (int i = 0; i < n; ++i) {
            QVariant v = rows.column(i);
            if (money[i])
                v = storedCents(centsOf(v, from.isServer()), to.isServer());
            if (convert[i]) {
                if (to.isServer()) {
                    v = historyText(v);
                } else if (tableColumn >= 0 && fieldColumn >= 0) {
                    const QString column = rows.column(tableColumn).toString() + QLatin1Char('\n') +
                                           rows.column(fieldColumn).toString();
                    v = fileValue(v, fileAffinities.value(column, Affinity::Text));
                }
            }
            values << v;
        }
        if (++held == perStatement)
            flush();
    }
    flush();
}

} // namespace

const QStringList& registerTableNames()
{
    static const QStringList names = {QStringLiteral("Students"),
                                      QStringLiteral("Guardians"),
                                      QStringLiteral("Students and Guardians"),
                                      QStringLiteral("Student Attendance"),
                                      QStringLiteral("Financial"),
                                      QStringLiteral("Levels")};
    return names;
}

const QStringList& companionTableNames()
{
    static const QStringList names = {QStringLiteral("Student Attendance Classes"),
                                      QStringLiteral("Student Attendance Notes"),
                                      QStringLiteral("Account Payers"),
                                      QStringLiteral("Account Payer Guardians"),
                                      QStringLiteral("Account Students"),
                                      QStringLiteral("Account Fee Items"),
                                      QStringLiteral("Account Terms"),
                                      QStringLiteral("Account Discounts"),
                                      QStringLiteral("Account Invoices"),
                                      QStringLiteral("Account Invoice Lines"),
                                      QStringLiteral("Account Credit Notes"),
                                      QStringLiteral("Account Payments"),
                                      QStringLiteral("Account Allocations"),
                                      QStringLiteral("Account Reminders"),
                                      QStringLiteral("Account Numbers"),
                                      QStringLiteral("Mail Outbox"),
                                      QStringLiteral("Mail Outbox Students"),
                                      QStringLiteral("Students Left"),
                                      QStringLiteral("Level Order"),
                                      QStringLiteral("School Years"),
                                      QStringLiteral("Student Years"),
                                      QStringLiteral("Year Steps"),
                                      QStringLiteral("Year Step Students"),
                                      kHistory};
    return names;
}

QStringList tablesOf(Connection& conn)
{
    QStringList tables = registerTableNames();
    for (const QString& table : companionTableNames())
        if (conn.hasTable(table))
            tables << table;
    return tables;
}

qint64 serverKeyCounter(Connection& conn, const QString& table, const QString& key)
{
    Statement found(conn, QStringLiteral("SELECT n.nspname, s.relname FROM pg_class s JOIN "
                                         "pg_namespace n ON n.oid = s.relnamespace WHERE s.oid = "
                                         "CAST(pg_get_serial_sequence(?, ?) AS regclass)"));
    found.bindAll({quoteIdentifier(table), key});
    if (!found.step())
        return 0;
    // The counter's own row says whether its value was handed out yet.
    Statement counter(conn, QStringLiteral("SELECT last_value, is_called FROM ") +
                                quoteIdentifier(found.column(0).toString()) + QLatin1Char('.') +
                                quoteIdentifier(found.column(1).toString()));
    if (!counter.step())
        return 0;
    const qint64 last = counter.column(0).toLongLong();
    return counter.column(1).toLongLong() != 0 ? last : last - 1;
}

QVariant historyText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QVariant();
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // As the server writes a double precision value as text.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return QString(QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex()));
    default:
        return value.toString();
    }
}

QList<TableTally> tallyRegister(Connection& conn, const QStringList& tables)
{
    QList<TableTally> tallies;
    for (const QString& table : tables.isEmpty() ? tablesOf(conn) : tables)
        tallies << tallyTable(conn, table);
    return tallies;
}

TransferReport copyRegister(Connection& from, Connection& to)
{
    // A role that reads part of the register would copy only that part.
    from.requireRight(&StaffRights::wholeRegister);
    QStringList tables = registerTableNames();
    for (const QString& table : companionTableNames()) {
        if (!from.hasTable(table))
            continue;
        if (!to.hasTable(table))
            throw AppError(QStringLiteral("the target %1 has no table %2 to copy the register's "
                                          "into; nothing was copied")
                               .arg(to.displayName(), table));
        tables << table;
    }
    for (const QString& table : tables)
        if (const qint64 n = rowsIn(to, table); n > 0)
            throw AppError(
                QStringLiteral("the target %1 is not empty (%2 holds %3 rows); a register is "
                               "copied only into an empty one")
                    .arg(to.displayName(), table)
                    .arg(n));
    const QHash<QString, Affinity> fileAffinities =
        to.isServer() ? QHash<QString, Affinity>() : affinities(to);
    TransferReport report;
    // Every table and the tallies are read from one picture of the source,
    // so the copy holds together while other desks go on working there.
    const bool ownRead = !from.inTransaction();
    if (ownRead)
        from.beginSnapshot();
    to.begin();
    try {
        // The history records changes to a register; a register being moved
        // in is none (its own history comes along), and an entry a row would
        // make the copy a few times slower.
        QuietTriggers quiet(to);
        for (const QString& table : tables)
            copyTable(from, to, table, fileAffinities);
        for (const QString& table : tables)
            if (const QString key = generatedKey(table); !key.isEmpty())
                keepKeysPast(to, table, key, keysGiven(from, table, key));
        report.source = tallyRegister(from, tables);
        report.target = tallyRegister(to, tables);
        if (report.source != report.target)
            throw AppError(QStringLiteral("the copy does not match the register it was made "
                                          "from; nothing was kept"));
        to.commit();
    } catch (...) {
        to.rollback();
        if (ownRead)
            from.rollback();
        throw;
    }
    if (ownRead)
        from.rollback(); // it only read
    return report;
}

} // namespace corvane

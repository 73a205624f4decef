#include "moddatabase.h"

#include "apperror.h"
#include "connection.h"
#include "interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

static void initDataResources() {
    Q_INIT_RESOURCE(data);
}

namespace corvane {

ConnectionPtr DbConnection;

namespace {

ColumnKind kindOfDeclType(const QString& declType) {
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
QStringList keyColumnsOf(Connection& conn, const QString& table, const QStringList& columns) {
    QStringList keys;
    Statement st(conn, QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) +
                           QStringLiteral(")"));
    QList<QPair<int, QString>> pk;
    while (st.step()) {
        int order = st.column(5).toInt();
        if (order > 0)
            pk << qMakePair(order, st.column(1).toString());
    }
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk)
        keys << p.second;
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
QString simpleSourceTable(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*SELECT\s+.+?\s+FROM\s+(\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z0-9_]*)\s*(?:(?:WHERE|ORDER)\b.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    return unbracket(m.captured(1));
}

std::shared_ptr<RecordsetRows> readRows(const ConnectionPtr& conn, const QString& sql,
                                        const QVector<QVariant>& params) {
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
    while (st.step()) {
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = st.column(i);
            if (rows->kinds[i] == ColumnKind::Date && v.typeId() == QMetaType::QString) {
                QDate d = QDate::fromString(v.toString(), Qt::ISODate);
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

RecordsetPtr makeRecordset(std::shared_ptr<RecordsetRows> rows, const QString& table,
                           int cursorType, int lockType) {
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
                             int cursorLocation) {
    Q_UNUSED(password); // the SQLite file carries no password
    Q_UNUSED(cursorLocation);
    switch (providerKind) {
    case 0:
    case 1:
    case 6:
        return Connection::open(dataSource);
    default:
        showNotice(
            QStringLiteral("Invalid Database or database is not yet supported with the code!"));
        return nullptr;
    }
}

RecordsetPtr OpenRecordset(const QString& source, const QVector<QVariant>& params,
                           const ConnectionPtr& conn, int cursorLocation, int cursorType,
                           int lockType) {
    Q_UNUSED(cursorLocation);
    return makeRecordset(readRows(conn, source, params), simpleSourceTable(source), cursorType,
                         lockType);
}

RecordsetPtr OpenRecordset(const QString& source, const ConnectionPtr& conn, int cursorLocation,
                           int cursorType, int lockType) {
    return OpenRecordset(source, {}, conn, cursorLocation, cursorType, lockType);
}

RecordsetPtr SelectRecords(const QString& table, const ConnectionPtr& conn, const QString& clause,
                           const QString& fields, int cursorLocation, int cursorType,
                           int lockType) {
    Q_UNUSED(cursorLocation);
    const QString sql = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + table +
                        QLatin1Char(' ') + clause;
    return makeRecordset(readRows(conn, sql, {}), unbracket(table), cursorType, lockType);
}

bool IsFieldEmpty(const QString& table, const QString& field, const QString& clause,
                  const ConnectionPtr& conn) {
    if (!conn)
        throw AppError(QStringLiteral("The database connection is not open."));
    Statement st(*conn, QStringLiteral("SELECT ") + quoteIdentifier(field) +
                            QStringLiteral(" IS NULL FROM ") + table + QLatin1Char(' ') + clause);
    if (!st.step())
        return true;
    return st.column(0).toInt() != 0;
}

int ExecuteSql(const QString& sql, const ConnectionPtr& conn) {
    if (!conn)
        return 0;
    try {
        conn->begin();
        const int changed = conn->exec(sql);
        conn->commit();
        return changed;
    } catch (const std::exception&) {
        conn->rollback();
        return 0;
    }
}

void MoveRecordsetToCondition(const QString& condition, Recordset* rs) {
    ErrorTrap trap(QStringLiteral("ModDatabase"), QStringLiteral("MoveRecordsetToCondition"));
    std::unique_ptr<Recordset> clone;
    trap.step([&] { clone = rs->clone(); });
    trap.step([&] { clone->setFilter(condition); });
    trap.step([&] {
        // The row must also be one the record set itself shows; otherwise the first row.
        const int p = clone->hasCurrent() ? rs->positionOfBookmark(clone->bookmark()) : -1;
        if (p >= 0)
            rs->moveTo(p);
        else if (rs->recordCount() > 0)
            rs->moveFirst();
    });
    trap.step([&] {
        if (clone)
            clone->close();
    });
}

void UpgradeDatabase(const QString& databasePath) {
    auto conn = Connection::open(databasePath);
    QVariant stored = conn->scalar(QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'Students Extended'"));
    if (!stored.isValid())
        throw AppError(QStringLiteral("The saved query 'Students Extended' was not found in the "
                                      "database '%1'.")
                           .arg(databasePath));
    if (stored.toString().contains(QLatin1String("DOBStr"), Qt::CaseInsensitive))
        return;
    conn->begin();
    try {
        // Dropping the view drops its triggers; the new definition brings its own.
        conn->exec(QStringLiteral("DROP VIEW \"Students Extended\""));
        conn->execScript(studentsExtendedSql());
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }
}

QString checkedId(const QString& id) {
    static const QRegularExpression whole(QStringLiteral("^\\s*-?[0-9]{1,18}\\s*$"));
    if (id.trimmed().isEmpty())
        return QStringLiteral("0");
    if (!whole.match(id).hasMatch())
        throw AppError(QStringLiteral("'%1' is not a valid record number.").arg(id));
    return QString::number(id.trimmed().toLongLong());
}

QString schemaSql() {
    initDataResources();
    QFile f(QStringLiteral(":/corvane/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The database schema is missing from the program."));
    return QString::fromUtf8(f.readAll());
}

QString studentsExtendedSql() {
    const QString all = schemaSql();
    const QString begin = QStringLiteral("-- BEGIN Students Extended");
    const QString end = QStringLiteral("-- END Students Extended");
    const qsizetype from = all.indexOf(begin);
    const qsizetype to = all.indexOf(end);
    if (from < 0 || to < from)
        throw AppError(QStringLiteral("The definition of 'Students Extended' is missing."));
    return all.mid(from + begin.size(), to - from - begin.size());
}

void createDatabaseFile(const QString& path) {
    if (QFileInfo::exists(path))
        throw AppError(QStringLiteral("The file '%1' already exists.").arg(path));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw AppError(
            QStringLiteral("The database '%1' cannot be created: %2").arg(path, message));
    }
    char* err = nullptr;
    const QByteArray script = schemaSql().toUtf8();
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &err);
    QString message = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw AppError(QStringLiteral("The database schema could not be written: %1").arg(message));
    }
}

} // namespace corvane

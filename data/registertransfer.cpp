#include "registertransfer.h"

#include "apperror.h"

#include <QCryptographicHash>
#include <algorithm>

namespace corvane {

namespace {

// The columns a table's rows are put in order by: its key, or for the links
// the pair they join.
QString keyOrder(const QString& table)
{
    if (table == QLatin1String("Students and Guardians"))
        return QStringLiteral("\"StudentID\", \"GuardianID\"");
    if (table == QLatin1String("Financial"))
        return QStringLiteral("\"id\"");
    return QStringLiteral("\"ID\"");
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

QList<TableTally> tallyRegister(Connection& conn)
{
    QList<TableTally> tallies;
    for (const QString& table : registerTableNames()) {
        TableTally t;
        t.table = table;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        Statement st(conn, QStringLiteral("SELECT * FROM ") + quoteIdentifier(table) +
                               QStringLiteral(" ORDER BY ") + keyOrder(table));
        const int n = st.columnCount();
        while (st.step()) {
            ++t.rows;
            for (int i = 0; i < n; ++i)
                addValue(hash, st.column(i));
        }
        t.checksum = QString::fromLatin1(hash.result().toHex().left(16));
        tallies << t;
    }
    return tallies;
}

TransferReport copyRegister(Connection& from, Connection& to)
{
    for (const QString& table : registerTableNames())
        if (const qint64 n = rowsIn(to, table); n > 0)
            throw AppError(
                QStringLiteral("the target %1 is not empty (%2 holds %3 rows); a register is "
                               "copied only into an empty one")
                    .arg(to.displayName(), table)
                    .arg(n));
    TransferReport report;
    // Every table and the tallies are read from one picture of the source,
    // so the copy holds together while other desks go on working there.
    const bool ownRead = !from.inTransaction();
    if (ownRead)
        from.beginSnapshot();
    to.begin();
    try {
        // The server's history records changes to a register; a register
        // being moved in is none, and an entry a row would make the copy a
        // few times slower. Said for this session and taken back at the end
        // (a rollback takes it back by itself).
        if (to.isServer())
            to.exec(QStringLiteral("SELECT set_config('corvane.copying', 'on', false)"));
        for (const QString& table : registerTableNames()) {
            Statement rows(from, QStringLiteral("SELECT * FROM ") + quoteIdentifier(table) +
                                     QStringLiteral(" ORDER BY ") + keyOrder(table));
            const int n = rows.columnCount();
            QStringList names, marks;
            for (int i = 0; i < n; ++i) {
                names << quoteIdentifier(rows.columnName(i));
                marks << QStringLiteral("?");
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
                for (int i = 0; i < n; ++i)
                    values << rows.column(i);
                if (++held == perStatement)
                    flush();
            }
            flush();
        }
        to.moveKeysPastHighest();
        report.source = tallyRegister(from);
        report.target = tallyRegister(to);
        if (report.source != report.target)
            throw AppError(QStringLiteral("the copy does not match the register it was made "
                                          "from; nothing was kept"));
        to.commit();
        if (to.isServer())
            to.exec(QStringLiteral("SELECT set_config('corvane.copying', '', false)"));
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

/*
 * Formats backups for display: a time as a short date plus 24-hour HH:mm, a kind as its label, and
 * row counts as phrases with singular or plural nouns.
 */
#include "backuptext.h"

#include "shortdate.h"

namespace corvane {

namespace {
QString counted(qint64 n, const char* one, const char* many)
{
    // The singular is chosen only for exactly 1, so 0 reads as "0 students", 1 as "1 student" and
    // 2 as "2 students".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}
} // namespace

QString describeBackupTime(const QDateTime& made)
{
    return formatShortDate(made.date()) + QLatin1Char(' ') +
           made.time().toString(QStringLiteral("HH:mm"));
}

QString describeBackupKind(safekeeping::BackupKind kind)
{
    switch (kind) {
    case safekeeping::BackupKind::Daily:
        return QStringLiteral("Daily");
    case safekeeping::BackupKind::BeforeUpgrade:
        return QStringLiteral("Before upgrade");
    case safekeeping::BackupKind::Manual:
        return QStringLiteral("Manual");
    case safekeeping::BackupKind::BeforeImport:
        return QStringLiteral("Before import");
    case safekeeping::BackupKind::BeforeRestore:
        return QStringLiteral("Before restore");
    }
    // Reached only for a value outside the listed kinds, which then gets an empty label.
    return QString();
}

qint64 entryCount(const safekeeping::RowCounts& counts)
{
    // Entries add attendance and financial rows; for example, 100 attendance and 40 financial rows
    // make 140 entries.
    return counts.attendance + counts.financial;
}

QString describeCounts(const safekeeping::RowCounts& counts)
{
    return counted(counts.students, "student", "students") + QStringLiteral(", ") +
           counted(counts.guardians, "guardian", "guardians") + QStringLiteral(", ") +
           counted(entryCount(counts), "entry", "entries");
}

} // namespace corvane

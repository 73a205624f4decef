#include "backupnames.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace corvane::safekeeping {

namespace {

const char* const dateFormat = "yyyy-MM-dd_HHmm";

QString suffixOf(const QString& databasePath)
{
    const QString suffix = QFileInfo(databasePath).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

int sequenceOf(const QString& path)
{
    static const QRegularExpression re(QStringLiteral("-(\\d+)\\.[^.]*$|-(\\d+)$"));
    const auto m = re.match(QFileInfo(path).fileName());
    if (!m.hasMatch())
        return 1;
    return (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt();
}

} // namespace

QString kindTag(BackupKind kind)
{
    switch (kind) {
    case BackupKind::Daily:
        return QStringLiteral("daily");
    case BackupKind::BeforeUpgrade:
        return QStringLiteral("upgrade");
    case BackupKind::Manual:
        return QStringLiteral("manual");
    case BackupKind::BeforeImport:
        return QStringLiteral("import");
    case BackupKind::BeforeRestore:
        return QStringLiteral("restore");
    }
    return QStringLiteral("daily");
}

QString backupFileName(const QString& databasePath, const QDateTime& made, BackupKind kind,
                       int sequence)
{
    QString name = QFileInfo(databasePath).completeBaseName() + QLatin1Char('-') +
                   made.toString(QLatin1String(dateFormat)) + QLatin1Char('-') + kindTag(kind);
    if (sequence > 1)
        name += QLatin1Char('-') + QString::number(sequence);
    return name + suffixOf(databasePath);
}

std::optional<BackupInfo> parseBackupFileName(const QString& databasePath, const QString& fileName)
{
    const QRegularExpression re(
        QLatin1Char('^') + QRegularExpression::escape(QFileInfo(databasePath).completeBaseName()) +
        QStringLiteral(
            "-(\\d{4}-\\d{2}-\\d{2}_\\d{4})-(daily|upgrade|manual|import|restore)(?:-(\\d+))?") +
        QRegularExpression::escape(suffixOf(databasePath)) + QLatin1Char('$'));
    const auto m = re.match(QFileInfo(fileName).fileName());
    if (!m.hasMatch())
        return std::nullopt;
    BackupInfo info;
    info.made = QDateTime::fromString(m.captured(1), QLatin1String(dateFormat));
    if (!info.made.isValid())
        return std::nullopt;
    const QString tag = m.captured(2);
    info.kind = tag == QLatin1String("upgrade")   ? BackupKind::BeforeUpgrade
                : tag == QLatin1String("manual")  ? BackupKind::Manual
                : tag == QLatin1String("import")  ? BackupKind::BeforeImport
                : tag == QLatin1String("restore") ? BackupKind::BeforeRestore
                                                  : BackupKind::Daily;
    info.path = fileName;
    return info;
}

bool newerBackup(const BackupInfo& a, const BackupInfo& b)
{
    if (a.made != b.made)
        return a.made > b.made;
    return sequenceOf(a.path) > sequenceOf(b.path);
}

QStringList backupsToPrune(const QList<BackupInfo>& backups, const QDateTime& now)
{
    QList<BackupInfo> newestFirst = backups;
    std::stable_sort(newestFirst.begin(), newestFirst.end(), newerBackup);
    QSet<QString> keep;
    // The newest backup of each of the last `count` periods that have one: a
    // register left unopened over the holidays keeps its last week of
    // backups instead of losing them to the calendar.
    auto keepNewestPer = [&](int count, auto periodOf) {
        bool any = false;
        qint64 last = 0;
        int kept = 0;
        for (const BackupInfo& b : newestFirst) {
            const qint64 period = periodOf(b.made.date());
            if (any && period == last)
                continue;
            any = true;
            last = period;
            keep.insert(b.path);
            if (++kept == count)
                break;
        }
    };
    keepNewestPer(7, [](const QDate& d) { return d.toJulianDay(); });
    keepNewestPer(4, [](const QDate& d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        return qint64(year) * 100 + week;
    });
    keepNewestPer(12, [](const QDate& d) { return qint64(d.year()) * 100 + d.month(); });
    for (const BackupInfo& b : newestFirst) {
        // The state before each change of structure, for a year.
        if (b.kind == BackupKind::BeforeUpgrade && b.made >= now.addYears(-1))
            keep.insert(b.path);
        // A copy the user asked for is not lost to a later copy of the same
        // day for a month. Those made before an import or a restore are not
        // asked for: they rotate as the daily ones do, or a register imported
        // into every day would keep a month of full copies.
        if (b.kind == BackupKind::Manual && b.made >= now.addDays(-30))
            keep.insert(b.path);
    }
    QStringList prune;
    for (const BackupInfo& b : newestFirst)
        if (!keep.contains(b.path))
            prune << b.path;
    return prune;
}

} // namespace corvane::safekeeping

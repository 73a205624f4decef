#pragma once

#include "safekeeping.h"

#include <QString>

namespace corvane {

// How backups are named on screen, the same in every window and message.
QString describeBackupTime(const QDateTime& made);
QString describeBackupKind(safekeeping::BackupKind kind);
// "12 students, 8 guardians, 140 entries": entries are attendance and
// financial entries together.
QString describeCounts(const safekeeping::RowCounts& counts);
qint64 entryCount(const safekeeping::RowCounts& counts);

} // namespace corvane

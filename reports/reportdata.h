#pragma once

#include "bounddata.h"

#include <QString>
#include <memory>

namespace corvane {
class Recordset;
}

namespace corvane::reports {

// The child row set of the students-with-guardians source.
QString guardianRowsName();

// The rows a record set shows, in its order and through its filter, read in
// place. The rows keep the record set alive. A missing or closed record set
// gives no rows.
std::shared_ptr<const ReportRows> recordsetRows(std::shared_ptr<const Recordset> recordset);

// A record set bound as plain rows.
BoundData bindRecordset(std::shared_ptr<const Recordset> recordset);

// Parent rows with, under each, the child rows whose `childKey` equals the
// parent's `parentKey`, as the child row set `childName`. The parents' filter
// decides which parents print; their children follow them.
BoundData bindShaped(std::shared_ptr<const Recordset> parents, const QString& parentKey,
                     std::shared_ptr<const Recordset> children, const QString& childKey,
                     const QString& childName);

// Students (with `ID`) and their guardians (with `StudentID`), for the
// emergency and contact report.
BoundData bindStudentsWithGuardians(std::shared_ptr<const Recordset> students,
                                    std::shared_ptr<const Recordset> guardians);

} // namespace corvane::reports

/*
 * Adapts record sets to the ReportRows interface and binds them into BoundData, either plain or
 * shaped with child rows grouped under parent rows by key columns. A parent set that is null or
 * not open yields empty BoundData; a child set in that state leaves the parents without child
 * rows.
 */
#include "reportdata.h"

#include "recordset.h"

namespace corvane::reports {

namespace {

bool isUsable(const std::shared_ptr<const Recordset>& recordset)
{
    return recordset && recordset->isOpen();
}

// Reads through the shared record set. The counts fall to zero once the set is null or closed, so
// a report that loops by count sees no rows.
class RecordsetReportRows : public ReportRows {
public:
    explicit RecordsetReportRows(std::shared_ptr<const Recordset> recordset)
        : m_recordset(std::move(recordset))
    {
    }

    int rowCount() const override { return usable() ? m_recordset->recordCount() : 0; }
    int fieldCount() const override { return usable() ? m_recordset->fieldCount() : 0; }
    QString fieldName(int field) const override { return m_recordset->fieldName(field); }
    QVariant value(int row, int field) const override { return m_recordset->valueAt(row, field); }

private:
    bool usable() const { return isUsable(m_recordset); }
    std::shared_ptr<const Recordset> m_recordset;
};

} // namespace

QString guardianRowsName()
{
    return QStringLiteral("Students and Guardians Extended");
}

std::shared_ptr<const ReportRows> recordsetRows(std::shared_ptr<const Recordset> recordset)
{
    return std::make_shared<RecordsetReportRows>(std::move(recordset));
}

BoundData bindRecordset(std::shared_ptr<const Recordset> recordset)
{
    // No record set prints the report's headings over no rows.
    if (!isUsable(recordset))
        return BoundData();
    return BoundData::plain(recordsetRows(std::move(recordset)));
}

BoundData bindShaped(std::shared_ptr<const Recordset> parents, const QString& parentKey,
                     std::shared_ptr<const Recordset> children, const QString& childKey,
                     const QString& childName)
{
    if (!isUsable(parents))
        return BoundData();
    auto parentRows = recordsetRows(std::move(parents));
    if (!isUsable(children)) // the parents print without child rows
        return BoundData::shaped(std::move(parentRows), childName, nullptr, {});
    auto childRows = recordsetRows(std::move(children));
    // The grouping is computed once here, from the parents' parentKey values and the children's
    // childKey values, over the wrapped rows rather than the record sets.
    auto childrenOf = groupChildren(*parentRows, parentKey, *childRows, childKey);
    return BoundData::shaped(std::move(parentRows), childName, std::move(childRows),
                             std::move(childrenOf));
}

BoundData bindStudentsWithGuardians(std::shared_ptr<const Recordset> students,
                                    std::shared_ptr<const Recordset> guardians)
{
    // Each student's ID is matched against the guardians' StudentID, and the child set takes the
    // name that guardianRowsName returns.
    return bindShaped(std::move(students), QStringLiteral("ID"), std::move(guardians),
                      QStringLiteral("StudentID"), guardianRowsName());
}

} // namespace corvane::reports

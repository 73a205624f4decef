/*
 * Builds the export sheets of the student and guardian lists. Each function selects every column
 * of a read-only static view, the student list narrowed by a search filter when one is given, and
 * passes exportColumns' names, in import-field order, to sheetFromRecordset.
 */
#include "listsheets.h"

#include "moddatabase.h"
#include "searchfilter.h"

namespace corvane {

QStringList exportColumns(ImportKind kind)
{
    QStringList columns;
    for (const ImportField& field : importFields(kind))
        columns << field.name;
    // Student ID and Relationship describe a guardian's link to a student rather than the
    // guardian, so the guardian list leaves them out.
    if (kind == ImportKind::Guardians) {
        columns.removeAll(QStringLiteral("Student ID"));
        columns.removeAll(QStringLiteral("Relationship"));
    }
    return columns;
}

Sheet studentListSheet(const std::shared_ptr<Connection>& conn, const QString& searchText)
{
    RecordsetPtr rs = SelectRecords(QStringLiteral("[Students Extended]"), conn, QString(),
                                    QStringLiteral("*"), adUseClient, adOpenStatic, adLockReadOnly);
    // A search text of only spaces counts as none and lists every student.
    if (!searchText.trimmed().isEmpty())
        rs->setFilter(composeSearchFilter(searchText));
    return sheetFromRecordset(*rs, exportColumns(ImportKind::Students));
}

Sheet guardianListSheet(const std::shared_ptr<Connection>& conn)
{
    RecordsetPtr rs = SelectRecords(QStringLiteral("[Guardians Extended]"), conn, QString(),
                                    QStringLiteral("*"), adUseClient, adOpenStatic, adLockReadOnly);
    return sheetFromRecordset(*rs, exportColumns(ImportKind::Guardians));
}

} // namespace corvane

/*
 * Turns the rows a record set shows into a Sheet: each column name is resolved to a field index
 * once, the column's kind is taken from the field's type, then every row is read by position
 * through those indexes.
 */
#include "sheet.h"

#include "apperror.h"
#include "recordset.h"

namespace corvane {

Sheet sheetFromRecordset(const Recordset& rs, const QStringList& columns)
{
    Sheet sheet;
    QVector<int> indexes;
    for (const QString& name : columns) {
        const int index = rs.fieldIndex(name);
        // A missing column throws before any row is read, so no partial sheet is returned.
        if (index < 0)
            throw AppError(QStringLiteral("the list has no column %1").arg(name));
        indexes << index;
        SheetColumn column{rs.fieldName(index), SheetColumn::Kind::Text};
        // Integer and real fields become numbers, dates stay dates, all else is text.
        switch (rs.fieldKind(index)) {
        case ColumnKind::Integer:
        case ColumnKind::Real:
            column.kind = SheetColumn::Kind::Number;
            break;
        case ColumnKind::Date:
            column.kind = SheetColumn::Kind::Date;
            break;
        default:
            break;
        }
        sheet.columns << column;
    }
    sheet.rows.reserve(rs.recordCount());
    for (int position = 0; position < rs.recordCount(); ++position) {
        QVector<QVariant> row;
        row.reserve(indexes.size());
        for (int index : indexes)
            row << rs.valueAt(position, index);
        sheet.rows << row;
    }
    return sheet;
}

} // namespace corvane

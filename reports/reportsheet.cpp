/*
 * Turns a prepared report into a Sheet. The first pass walks the layout's field boxes and records,
 * for each distinct field, which row set holds it and at what index, together with a column named
 * by that row set. The second pass walks the parent rows and emits one sheet row for each child of
 * the row, or a single row when it has none. Parent columns are filled from the parent row and
 * child columns from the child row. A report without rows or layout gives an empty sheet.
 */
#include "reportsheet.h"

#include <QDate>
#include <QDateTime>

namespace corvane {

namespace {

using reports::ReportRows;

// What a column holds, from its first value: dates and numbers stay so in a workbook.
SheetColumn::Kind kindOf(const ReportRows& rows, int field)
{
    // The first value that is neither null nor invalid decides the kind; a field with no such
    // value counts as text.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant value = rows.value(r, field);
        if (value.isNull() || !value.isValid())
            continue;
        switch (value.typeId()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return SheetColumn::Kind::Date;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return SheetColumn::Kind::Number;
        default:
            return SheetColumn::Kind::Text;
        }
    }
    return SheetColumn::Kind::Text;
}

// Where one sheet column reads from: the parent or child row set and the field's index in it.
struct Source {
    const ReportRows* rows;
    int field;
};

} // namespace

Sheet reportSheet(const PreparedReport& report)
{
    Sheet sheet;
    const ReportRows* parents = report.data.rows.get();
    const ReportRows* children = report.data.isShaped() ? report.data.childRows.get() : nullptr;
    if (!parents || !report.layout)
        return sheet;
    // The fields the layout prints, each once, in the order of its bands.
    QVector<Source> sources;
    QStringList seen;
    for (const reports::Band& band : report.layout->bands)
        for (const reports::Control& control : band.controls) {
            // Field names are compared without case, so "Name" and "name" in two boxes make one
            // column.
            if (control.kind != reports::ControlKind::FieldBox ||
                seen.contains(control.text, Qt::CaseInsensitive))
                continue;
            const ReportRows* rows = parents;
            int field = parents->fieldIndex(control.text);
            // The child rows win when the control names a child command, or when the parents lack
            // the field. If the child rows lack the field too, the parent's index is kept.
            if (children && (!control.childCommand.isEmpty() || field < 0)) {
                if (const int child = children->fieldIndex(control.text); child >= 0) {
                    rows = children;
                    field = child;
                }
            }
            if (field < 0)
                continue;
            seen << control.text;
            sources << Source{rows, field};
            sheet.columns << SheetColumn{rows->fieldName(field), kindOf(*rows, field)};
        }
    for (int r = 0; r < parents->rowCount(); ++r) {
        // -1 stands for "no child", which still gives the parent row one line, with its child
        // columns empty.
        std::vector<int> lines{-1};
        if (children && size_t(r) < report.data.childrenOf.size() &&
            !report.data.childrenOf[size_t(r)].empty())
            lines = report.data.childrenOf[size_t(r)];
        for (int child : lines) {
            QVector<QVariant> row;
            for (const Source& source : sources)
                row << (source.rows == parents ? parents->value(r, source.field)
                        : child >= 0           ? children->value(child, source.field)
                                               : QVariant());
            sheet.rows << row;
        }
    }
    return sheet;
}

} // namespace corvane

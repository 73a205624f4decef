#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace corvane {

class Recordset;

// A list as it goes into a spreadsheet: titled columns, each holding text,
// numbers or dates, and the rows in the order they are shown.
struct SheetColumn {
    enum class Kind { Text, Number, Date };
    QString title;
    Kind kind = Kind::Text;
};

struct Sheet {
    QVector<SheetColumn> columns;
    QVector<QVector<QVariant>> rows;
};

// The rows a record set shows now (its filter applied, in its order), with
// the named columns; a name the record set lacks throws AppError.
Sheet sheetFromRecordset(const Recordset& rs, const QStringList& columns);

} // namespace corvane

/*
 * Turns a sheet into CSV text. csvCellText renders each value by its column's kind, and
 * csvSafeField guards formula-like text and quotes where needed. csvHeaderLine and csvRowLine then
 * join the cells with commas into CR LF lines.
 */
#include "csvwriter.h"

#include "formulaguard.h"

#include <QDate>

namespace corvane {

QString csvField(const QString& text)
{
    // Semicolons and tabs are quoted as well, even though the writer joins with commas, so a
    // reader that picks either as its delimiter still sees one field. An empty text stays
    // unquoted.
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                        text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\t')) ||
                        (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString csvSafeField(const QString& text)
{
    if (!needsFormulaGuard(text))
        return csvField(text);
    // Always quoted, even without a delimiter: "=1+2" is guarded to '=1+2 and written as "'=1+2".
    QString guarded = guardedCsvText(text);
    guarded.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + guarded + QLatin1Char('"');
}

QString csvCellText(const QVariant& value, SheetColumn::Kind kind)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case SheetColumn::Kind::Date: {
        const QDate day = value.typeId() == QMetaType::QDate
                              ? value.toDate()
                              : QDate::fromString(value.toString(), Qt::ISODate);
        return day.isValid() ? day.toString(Qt::ISODate) : value.toString();
    }
    case SheetColumn::Kind::Number:
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    case SheetColumn::Kind::Text:
        break;
    }
    return value.toString();
}

QString csvHeaderLine(const Sheet& sheet)
{
    QStringList fields;
    for (const SheetColumn& column : sheet.columns)
        fields << csvSafeField(column.title);
    return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString csvRowLine(const QVector<QVariant>& row, const Sheet& sheet)
{
    QStringList fields;
    // Cells past the row's end are written empty, and values past the last column are dropped.
    for (int i = 0; i < sheet.columns.size(); ++i)
        fields << csvSafeField(
            csvCellText(i < row.size() ? row[i] : QVariant(), sheet.columns[i].kind));
    return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QByteArray utf8ByteOrderMark()
{
    return QByteArray("\xEF\xBB\xBF", 3);
}

} // namespace corvane

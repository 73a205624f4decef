/*
 * Lets the user choose a file, writes the sheet into it with a progress dialog, and then reports
 * where it went and how many rows it holds. A name whose ending gives no sheet format gets ".xlsx"
 * appended.
 */
#include "sheetexportprompt.h"

#include "interaction.h"
#include "progressdialog.h"
#include "sheetfile.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

bool exportSheetAs(const Sheet& sheet, const QString& title, const QString& suggestedName,
                   QWidget* owner)
{
    QString file = interaction().saveFileName(
        title, QStringLiteral("Excel workbook|*.xlsx|CSV file (UTF-8)|*.csv"),
        suggestedName + QStringLiteral(".xlsx"));
    if (file.isEmpty())
        return false;
    if (!sheetFormatFor(file))
        file += QStringLiteral(".xlsx");
    {
        // Its dialog is gone before the message comes up.
        ProgressDialog progress(owner);
        if (!writeSheetFile(sheet, file, progress))
            return false; // the user's own choice: nothing written, nothing to tell
    }
    // The row count reported is the size of `sheet.rows`.
    showNotice(exportedText(file, int(sheet.rows.size())));
    return true;
}

QString exportedText(const QString& file, int rows)
{
    // One row reads "1 row"; three read "3 rows".
    return QStringLiteral("The list was written to:\n\n%1\n\nIt holds %2.")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()),
             rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows));
}

} // namespace corvane

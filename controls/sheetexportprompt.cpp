#include "sheetexportprompt.h"

#include "interaction.h"
#include "progressdialog.h"
#include "sheetfile.h"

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
    ProgressDialog progress(owner);
    return writeSheetFile(sheet, file, progress);
}

} // namespace corvane

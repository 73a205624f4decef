#pragma once

#include "sheet.h"

#include <QString>

class QWidget;

namespace corvane {

// Asks where to write a list (an Excel workbook by default, or CSV) and
// writes it there with progress over `owner`; a name without either ending
// gets ".xlsx", and says where it went and how many rows it holds. False
// when the user chose no file or cancelled; throws AppError when the file
// cannot be written (no partial file is left).
bool exportSheetAs(const Sheet& sheet, const QString& title, const QString& suggestedName,
                   QWidget* owner);
// That message.
QString exportedText(const QString& file, int rows);

} // namespace corvane

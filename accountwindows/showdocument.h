#pragma once

#include "accountdocuments.h"
#include "sheet.h"

class QWidget;

namespace corvane::accountwindows {

// Shows an invoice, receipt, statement or letters in the report preview,
// over the window it was asked from, to be printed or saved as a PDF.
// `rows`, when given, are offered by its "Export Rows…".
void showDocument(accountprint::Document document, QWidget* owner, const Sheet* rows = nullptr);

} // namespace corvane::accountwindows

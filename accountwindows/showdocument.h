#pragma once

#include "accountdocuments.h"

class QWidget;

namespace corvane::accountwindows {

// Shows an invoice, receipt, statement or letters in the report preview,
// over the window it was asked from, to be printed or saved as a PDF.
void showDocument(accountprint::Document document, QWidget* owner);

} // namespace corvane::accountwindows

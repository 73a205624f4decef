/*
 * Builds a report preview for the document's title and pages over the owner window, hands it the
 * export rows when given, and shows it modally.
 */
#include "showdocument.h"

#include "interaction.h"
#include "reportpreview.h"

namespace corvane::accountwindows {

void showDocument(accountprint::Document document, QWidget* owner, const Sheet* rows)
{
    auto* preview = new reports::ReportPreview(document.title, std::move(document.pages), owner);
    if (rows)
        preview->setRows(*rows);
    interaction().showModal(preview, owner);
}

} // namespace corvane::accountwindows

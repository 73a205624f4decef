#pragma once

#include "pagemodel.h"
#include "progress.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace corvane::reports {

// Writes the pages to a PDF file at `path`. They are drawn into
// "<path>.<process id>.part", checked (written through to the disk, closed cleanly, ending
// with the PDF's end marker) and then put in place in one step, so an earlier
// file of that name stays as it was until the new one is complete. The pages
// drawn are told to `progress`; a cancel there removes the part and gives
// false. Throws AppError ("<path> cannot be written: <why>") when the file
// cannot be written, and then leaves no part behind.
bool exportPdf(const std::vector<Page>& pages, Orientation orientation, const QString& path,
               const QString& title = QString(), Progress& progress = noProgress());

// The same PDF in memory, for a file that goes elsewhere (a mail's attachment).
QByteArray pdfBytes(const std::vector<Page>& pages, Orientation orientation,
                    const QString& title = QString());

} // namespace corvane::reports

/*
 * Gathers everything held about one person, asks the user where to save it under a name built from
 * theirs, writes the archive there and says where it went. Cancelling the save dialog ends the
 * request with nothing written.
 */
#include "personrequest.h"

#include "commandoutput.h"
#include "interaction.h"
#include "personarchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace corvane::privacy {

void saveDataOfPerson(Connection& conn, PersonKind kind, qint64 id)
{
    const PersonRecord record = collectPerson(conn, kind, id);
    QString suggested = QCoreApplication::translate("PersonRequest", "Data held about %1")
                            .arg(record.name.trimmed());
    // A name the file system takes: no folder separators or controls in it.
    suggested.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")),
                      QStringLiteral(" "));
    // simplified() collapses the runs of spaces the replacement leaves, so "A/B: C" is offered as
    // "Data held about A B C.zip".
    const QString path = interaction().saveFileName(
        QCoreApplication::translate("PersonRequest", "Save the Data Held about %1")
            .arg(record.name),
        QCoreApplication::translate("PersonRequest", "ZIP archive|*.zip"),
        QDir::home().filePath(suggested.simplified() + QStringLiteral(".zip")));
    // An empty path means the user cancelled, so nothing is written and no notice is shown.
    if (path.isEmpty())
        return;
    // The extension is compared without case: "Data.ZIP" is kept as chosen, while "Data" becomes
    // "Data.zip".
    const QString file = path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
                             ? path
                             : path + QStringLiteral(".zip");
    writePersonArchive(record, file);
    showNotice(QCoreApplication::translate(
                   "PersonRequest",
                   "Everything held about %1 is in %2: a PDF to read, the same as JSON and CSV "
                   "files, and the photo. Only you can open the file; give it to the person in a "
                   "safe way.")
                   .arg(record.name, shownPath(file)));
}

} // namespace corvane::privacy

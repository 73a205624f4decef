#include "corvaneicon.h"

#include <QDir>
#include <algorithm>

namespace corvane {

QIcon corvaneIcon()
{
    // One rendering for each size the icon theme gets, so no size is scaled;
    // smallest first, as a window manager reads them and may stop at its limit.
    const QDir folder(QStringLiteral(":/corvane/icon"));
    QList<int> sides;
    for (const QString& side : folder.entryList(QDir::Dirs))
        sides.append(side.toInt());
    std::sort(sides.begin(), sides.end());
    QIcon icon;
    for (int side : sides)
        icon.addFile(
            folder.filePath(QString::number(side) + QStringLiteral("/org.brevant.Corvane.png")),
            QSize(side, side));
    return icon;
}

} // namespace corvane

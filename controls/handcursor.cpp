#include "handcursor.h"

#include "environment.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace corvane {

std::optional<QCursor> handCursor()
{
    const QString path = env::programFile(QStringLiteral("HAND-M.CUR"));
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QImage image = QImage::fromData(bytes, "CUR");
    if (image.isNull())
        image = QImage::fromData(bytes, "ICO");
    if (image.isNull())
        image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    // A cursor file keeps its hot spot in the first directory entry.
    int hotX = -1, hotY = -1;
    if (bytes.size() >= 14 && bytes[2] == 2) {
        hotX = uchar(bytes[10]) | (uchar(bytes[11]) << 8);
        hotY = uchar(bytes[12]) | (uchar(bytes[13]) << 8);
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

void applyHandCursor(QWidget* window)
{
    const std::optional<QCursor> hand = handCursor();
    if (!hand)
        return;
    // Push buttons only: option buttons, tick boxes and the arrows of a
    // calendar keep the standard pointer.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->setCursor(*hand);
}

} // namespace corvane

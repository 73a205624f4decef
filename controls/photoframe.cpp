/*
 * Shows an image stretched to the frame's inner area, without keeping its aspect ratio. The
 * unscaled image stays in m_image and is scaled again on every resize, so shrinking and growing
 * the frame loses no detail.
 */
#include "photoframe.h"

#include "photo.h"

#include <QPixmap>

namespace corvane {

PhotoFrame::PhotoFrame(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
}

void PhotoFrame::setPicture(const QImage& image)
{
    m_image = image;
    refresh();
}

void PhotoFrame::browse(QString& pendingPath)
{
    QString path = pendingPath;
    const QImage picture = BrowseForImage(path, fitSize());
    setPicture(picture);
    // Reached only when BrowseForImage returns, so a throw leaves the pending path untouched.
    pendingPath = path;
}

QSize PhotoFrame::fitSize() const
{
    // At least 1 by 1, even for a frame with no inner area.
    return (QSizeF(contentsRect().size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

void PhotoFrame::clearPicture()
{
    m_image = QImage();
    refresh();
}

void PhotoFrame::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void PhotoFrame::refresh()
{
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    setPixmap(QPixmap::fromImage(
        m_image.scaled(contentsRect().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

} // namespace corvane

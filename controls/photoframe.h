#pragma once

#include <QImage>
#include <QLabel>

namespace corvane {

// A picture box with a single border that stretches its picture to its size.
class PhotoFrame : public QLabel {
    Q_OBJECT
public:
    explicit PhotoFrame(QWidget* parent = nullptr);
    void setPicture(const QImage& image);
    void clearPicture();
    const QImage& picture() const { return m_image; }
    bool hasPicture() const { return !m_image.isNull(); }
    // The size, in device pixels, a picture needs to fill the frame: larger
    // pictures are decoded no larger than this.
    QSize fitSize() const;
    // "Add Photo": asks for a picture file, shows it and makes it the pending
    // photo; a cancelled dialog clears both. A file that is no picture throws
    // and leaves the frame and the pending photo as they were.
    void browse(QString& pendingPath);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    QImage m_image;
};

} // namespace corvane

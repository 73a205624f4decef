#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace corvane {

// The largest picture file "Add Photo" takes. A school photo is a few hundred
// kilobytes; a file many times larger only makes the register slow to copy
// and back up.
constexpr qint64 maxPhotoFileBytes = 20 * 1024 * 1024;
// The most pixels a picture may have (10,000 x 10,000). Larger ones are
// refused before any decoding, so that a picture whose header claims a huge
// size can never take the program's memory or time.
constexpr qint64 maxPhotoPixels = 100'000'000;

// What is wrong with the bytes of a picture, if anything.
enum class PictureFault {
    None,
    Empty,         // no bytes at all
    NotAPicture,   // no picture format recognises them
    NoSize,        // a format does, but the picture's size cannot be read
    TooManyPixels, // more than maxPhotoPixels
    Incomplete,    // the data ends before the picture does
    Undecodable,   // the decoder refused it
};

struct PictureCheck {
    PictureFault fault = PictureFault::None;
    QSize size;     // as the picture's header gives it
    QString detail; // the decoder's own words, for Undecodable
};

// Looks at a picture's format, size and structure without decoding it, so
// that a huge or damaged picture costs nothing.
PictureCheck inspectPicture(const QByteArray& bytes);

// Decodes bytes that inspectPicture found sound; a picture larger than `fit`
// in either direction is decoded no larger than `fit` in that direction.
// Sets check.fault to Undecodable (and returns a null image) when it fails.
QImage decodePicture(const QByteArray& bytes, QSize fit, PictureCheck& check);

} // namespace corvane

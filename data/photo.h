#pragma once

#include "moddatabase.h"
#include "photocheck.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace corvane {

// Asks for a picture file. Returns the picture and sets `path` to the file;
// on cancel returns a null image and empties `path`. Throws AppError (leaving
// `path` untouched) when the chosen file cannot be read, is empty, is larger
// than maxPhotoFileBytes, is not a picture, has more than maxPhotoPixels, or
// is damaged or incomplete; the message names the file and the reason. A
// picture larger than `fit` (when given) is decoded scaled down to it.
QImage BrowseForImage(QString& path, QSize fit = QSize());

// Stores the bytes of the file at `path` into `field` of the first row that
// "SELECT * FROM <table> <clause>" selects. Throws AppError when the file
// cannot be read or is not a picture that BrowseForImage would take (it may
// have changed since it was chosen), or when no row is selected.
bool StoreFileInField(const QString& table, const QString& clause, const QString& field,
                      const QString& path, const ConnectionPtr& conn);

// Reads the photo back from exactly the stored bytes; a null image when there
// is no row or the column holds no bytes. Throws AppError when the bytes are
// not a picture, are damaged, or claim more than maxPhotoPixels; nothing is
// decoded then. A picture larger than `fit` (when given) is decoded scaled
// down to it.
QImage LoadPictureFromField(const QString& table, const QString& clause, const QString& field,
                            const ConnectionPtr& conn, QSize fit = QSize());

} // namespace corvane

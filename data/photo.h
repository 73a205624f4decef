#pragma once

#include "moddatabase.h"

#include <QImage>
#include <QString>

namespace corvane {

// Asks for a picture file. Returns the picture and sets `path` to the file;
// on cancel returns a null image and empties `path`. Throws AppError (leaving
// `path` untouched) when the chosen file is not a picture.
QImage BrowseForImage(QString& path);

// Stores the bytes of the file at `path` into `field` of the first row that
// "SELECT * FROM <table> <clause>" selects. Throws AppError when no row is
// selected or the file cannot be read.
bool StoreFileInField(const QString& table, const QString& clause, const QString& field,
                      const QString& path, const ConnectionPtr& conn);

// Reads the photo back from exactly the stored bytes; a null image when there
// is no row or the column holds no bytes. Throws AppError when the bytes are
// not a picture.
QImage LoadPictureFromField(const QString& table, const QString& clause, const QString& field,
                            const ConnectionPtr& conn);

} // namespace corvane

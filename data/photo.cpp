/*
 * Reads picture files the user picks and photos stored in a table column, and turns each into a
 * picture or an AppError with a plain reason. A file is read whole only when it is within
 * maxPhotoFileBytes, then inspectPicture checks the bytes, and decodePicture runs only when that
 * check found no fault. The fault is tested again after decoding, so a fault that decoding records
 * in the same check is reported too. fileFault words a fault for a chosen file; storedFault words
 * it for a stored photo.
 */
#include "photo.h"

#include "apperror.h"
#include "interaction.h"
#include "photocheck.h"

#include <QFile>

namespace corvane {

namespace {

QString megabytes(qint64 bytes)
{
    // Megabytes with one decimal, for the size message: 5,242,880 bytes gives "5.0".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Why a chosen picture file is refused, in words that name the file.
QString fileFault(const PictureCheck& check, const QString& path)
{
    // Callers use this only after a fault was found; PictureFault::None falls through to the empty
    // text.
    switch (check.fault) {
    case PictureFault::None:
        break;
    case PictureFault::Empty:
        return QStringLiteral("The file '%1' is empty (0 bytes): it holds no picture.").arg(path);
    case PictureFault::NotAPicture:
        return QStringLiteral("The file '%1' is not a picture that can be shown: its contents are "
                              "in no picture format the program reads.")
            .arg(path);
    case PictureFault::NoSize:
        return QStringLiteral("The file '%1' is damaged: the size of its picture cannot be read.")
            .arg(path);
    case PictureFault::TooManyPixels:
        return QStringLiteral("The picture '%1' is %2 × %3 pixels, too large to be shown: a photo "
                              "may have at most 100 million pixels (for example 10,000 × "
                              "10,000). Please choose a smaller picture.")
            .arg(path)
            .arg(check.size.width())
            .arg(check.size.height());
    case PictureFault::Incomplete:
        return QStringLiteral("The file '%1' is damaged or incomplete: its picture data ends too "
                              "soon.")
            .arg(path);
    case PictureFault::Undecodable:
        return QStringLiteral("The file '%1' is damaged: its picture cannot be decoded (%2).")
            .arg(path, check.detail);
    }
    return QString();
}

// Why a stored photo is not shown.
QString storedFault(const PictureCheck& check)
{
    const QString lead = QStringLiteral("The stored photo cannot be shown: ");
    switch (check.fault) {
    case PictureFault::None:
    // Empty gets no wording here, since LoadPictureFromField returns a null image for empty bytes
    // before any check.
    case PictureFault::Empty:
        break;
    case PictureFault::NotAPicture:
        return lead + QStringLiteral("its data is not a picture.");
    case PictureFault::NoSize:
        return lead + QStringLiteral("its data is damaged (the size of the picture cannot be "
                                     "read).");
    case PictureFault::TooManyPixels:
        return lead + QStringLiteral("it is %1 × %2 pixels, more than the 100 million a photo may "
                                     "have.")
                          .arg(check.size.width())
                          .arg(check.size.height());
    case PictureFault::Incomplete:
        return lead + QStringLiteral("its data is damaged or incomplete.");
    case PictureFault::Undecodable:
        return lead + QStringLiteral("its data is damaged (%1).").arg(check.detail);
    }
    return QString();
}

// The whole file, refused before it is read when it is over the limit.
QByteArray readPictureFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The picture file '%1' cannot be read: %2")
                           .arg(path, file.errorString()));
    // The size is checked before readAll, so an oversized file is refused without being loaded
    // into memory.
    const qint64 size = file.size();
    if (size > maxPhotoFileBytes)
        throw AppError(QStringLiteral("The file '%1' is %2 MB, too large for a photo: a photo may "
                                      "be at most %3 MB. Please choose a smaller picture file.")
                           .arg(path, megabytes(size), megabytes(maxPhotoFileBytes)));
    QByteArray bytes = file.readAll();
    // A read that yields fewer bytes than the file's size is refused rather than passed on as a
    // cut-off picture.
    if (bytes.size() != size)
        throw AppError(QStringLiteral("The picture file '%1' cannot be read: %2")
                           .arg(path, file.errorString()));
    return bytes;
}

} // namespace

QImage BrowseForImage(QString& path, QSize fit)
{
    const QString chosen =
        interaction().openFileName(QStringLiteral("Browse for Image.."),
                                   QStringLiteral("Supported Images (*.jpg, *.bmp, *.gif)|"
                                                  "*.jpg;*.bmp;*.gif;"));
    // On cancel the caller's path is emptied, and the null image tells it nothing was chosen.
    if (chosen.isEmpty()) {
        path.clear();
        return QImage();
    }
    const QByteArray bytes = readPictureFile(chosen);
    PictureCheck check = inspectPicture(bytes);
    QImage picture;
    if (check.fault == PictureFault::None)
        picture = decodePicture(bytes, fit, check);
    if (check.fault != PictureFault::None)
        throw AppError(fileFault(check, chosen));
    // Path is set only after every check has passed, so a thrown error leaves the caller's path as
    // it was.
    path = chosen;
    return picture;
}

bool StoreFileInField(const QString& table, const QString& clause, const QString& field,
                      const QString& path, const ConnectionPtr& conn)
{
    // The file may have changed since it was chosen: what is stored must still
    // be a picture that would be taken now. Decoding is left to the showing.
    const QByteArray bytes = readPictureFile(path);
    const PictureCheck check = inspectPicture(bytes);
    if (check.fault != PictureFault::None)
        throw AppError(fileFault(check, path));
    // A static client-side cursor with optimistic locking, so that the selected row can be written
    // back through update().
    auto rs = SelectRecords(table, conn, clause, QStringLiteral("*"), adUseClient, adOpenStatic,
                            adLockOptimistic);
    // Only the first selected row is written; a clause that selects several rows still changes
    // just that one.
    if (!rs->hasCurrent())
        throw AppError(QStringLiteral("The photo cannot be stored: the record was not found."));
    rs->setValue(field, QVariant(bytes));
    rs->update();
    rs->close();
    // The only way out besides an AppError, so the result is true whenever the call returns.
    return true;
}

QImage LoadPictureFromField(const QString& table, const QString& clause, const QString& field,
                            const ConnectionPtr& conn, QSize fit)
{
    // The picture is decoded from the stored bytes in memory, so no temporary
    // file is ever left behind; the format is recognised from the bytes.
    auto rs = SelectRecords(table, conn, clause, QStringLiteral("*"), adUseClient,
                            adOpenForwardOnly, adLockReadOnly);
    // No matching row is not an error here: it gives the same null image as an empty column.
    if (!rs->hasCurrent())
        return QImage();
    const QVariant value = rs->value(field);
    // The value is taken before closing, so the record set is closed before any checking or
    // decoding starts.
    rs->close();
    const QByteArray bytes = value.toByteArray();
    // A null or empty column means no photo, and it returns a null image without reaching
    // inspectPicture.
    if (bytes.isEmpty())
        return QImage();
    PictureCheck check = inspectPicture(bytes);
    QImage picture;
    if (check.fault == PictureFault::None)
        picture = decodePicture(bytes, fit, check);
    if (check.fault != PictureFault::None)
        throw AppError(storedFault(check));
    return picture;
}

} // namespace corvane

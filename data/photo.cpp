#include "photo.h"

#include "apperror.h"
#include "interaction.h"

#include <QFile>

namespace corvane {

QImage BrowseForImage(QString& path)
{
    const QString chosen =
        interaction().openFileName(QStringLiteral("Browse for Image.."),
                                   QStringLiteral("Supported Images (*.jpg, *.bmp, *.gif)|"
                                                  "*.jpg;*.bmp;*.gif;"));
    if (chosen.isEmpty()) {
        path.clear();
        return QImage();
    }
    QImage picture(chosen);
    if (picture.isNull())
        throw AppError(
            QStringLiteral("The file '%1' is not a picture that can be shown.").arg(chosen));
    path = chosen;
    return picture;
}

bool StoreFileInField(const QString& table, const QString& clause, const QString& field,
                      const QString& path, const ConnectionPtr& conn)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The picture file '%1' cannot be read: %2")
                           .arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.isNull())
        bytes = QByteArray("", 0);
    auto rs = SelectRecords(table, conn, clause, QStringLiteral("*"), adUseClient, adOpenStatic,
                            adLockOptimistic);
    if (!rs->hasCurrent())
        throw AppError(QStringLiteral("The photo cannot be stored: the record was not found."));
    rs->setValue(field, QVariant(bytes));
    rs->update();
    rs->close();
    return true;
}

QImage LoadPictureFromField(const QString& table, const QString& clause, const QString& field,
                            const ConnectionPtr& conn)
{
    // The picture is decoded from the stored bytes in memory, so no temporary
    // file is ever left behind; the format is recognised from the bytes.
    auto rs = SelectRecords(table, conn, clause, QStringLiteral("*"), adUseClient,
                            adOpenForwardOnly, adLockReadOnly);
    if (!rs->hasCurrent())
        return QImage();
    const QVariant value = rs->value(field);
    rs->close();
    const QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty())
        return QImage();
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        throw AppError(QStringLiteral("The stored photo cannot be shown: its data is not a "
                                      "picture."));
    return picture;
}

} // namespace corvane

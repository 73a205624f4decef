#include "photocheck.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

namespace corvane {

namespace {

// Memory a full-size decode may take: every allowed picture at 4 bytes a
// pixel, with room to spare. Formats that cannot decode scaled (PNG, BMP,
// GIF) decode at full size first.
constexpr int decodeLimitMb = int(maxPhotoPixels * 4 / (1024 * 1024)) + 64;

struct Bytes {
    const uchar* p;
    qsizetype n;
    unsigned le16(qsizetype at) const { return at + 2 <= n ? p[at] | (p[at + 1] << 8) : 0; }
    quint32 le32(qsizetype at) const
    {
        return at + 4 <= n ? quint32(le16(at)) | (quint32(le16(at + 2)) << 16) : 0;
    }
};

bool isRestartOrFill(uchar m)
{
    return m == 0x00 || (m >= 0xD0 && m <= 0xD7);
}

// A JPEG is whole when its markers run from the start to the end-of-image
// marker. The JPEG decoder itself makes up what a cut-off file lacks (grey
// rows), so this is the only way to see that it was cut off.
bool jpegComplete(const Bytes& b)
{
    if (b.n < 4 || b.p[0] != 0xFF || b.p[1] != 0xD8)
        return false;
    qsizetype i = 2;
    while (i + 1 < b.n) {
        if (b.p[i] != 0xFF)
            return false;
        const uchar marker = b.p[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (i + 3 >= b.n)
            return false;
        const qsizetype length = (b.p[i + 2] << 8) | b.p[i + 3];
        if (length < 2)
            return false;
        i += 2 + length;
        if (marker == 0xDA) { // the scan's coded data runs to the next marker
            while (i + 1 < b.n && !(b.p[i] == 0xFF && !isRestartOrFill(b.p[i + 1])))
                ++i;
        }
    }
    return false;
}

// An uncompressed BMP is whole when it holds every row its header promises;
// the BMP decoder reads past a short file without a word.
bool bmpComplete(const Bytes& b)
{
    const quint32 offset = b.le32(10);
    const quint32 header = b.le32(14);
    qint64 width = 0, height = 0;
    unsigned bits = 0;
    quint32 compression = 0;
    if (header == 12) { // the old OS/2 header
        width = b.le16(18);
        height = b.le16(20);
        bits = b.le16(24);
    } else {
        width = qint32(b.le32(18));
        height = qint32(b.le32(22));
        bits = b.le16(28);
        compression = b.le32(30);
    }
    // Run-length coded rows have no size known in advance; the decoder decides.
    const bool plain = compression == 0 || compression == 3 || compression == 6;
    if (!plain)
        return true;
    const qint64 rowBytes = (qint64(bits) * std::abs(width) + 31) / 32 * 4;
    return b.n >= qint64(offset) + rowBytes * std::abs(height);
}

// Skips a run of GIF sub-blocks; false when the data ends first.
bool skipSubBlocks(const Bytes& b, qsizetype& i)
{
    while (i < b.n) {
        const uchar length = b.p[i++];
        if (length == 0)
            return true;
        i += length;
    }
    return false;
}

// A GIF is whole, for showing, when its first image's data is complete; the
// GIF decoder shows a cut-off image with the rest left blank.
bool gifComplete(const Bytes& b)
{
    if (b.n < 13)
        return false;
    qsizetype i = 13;
    const uchar flags = b.p[10];
    if (flags & 0x80)
        i += 3 * (qsizetype(1) << ((flags & 7) + 1));
    while (i < b.n) {
        const uchar block = b.p[i];
        if (block == 0x21) { // extension
            i += 2;
            if (!skipSubBlocks(b, i))
                return false;
        } else if (block == 0x2C) { // image
            if (i + 10 > b.n)
                return false;
            const uchar local = b.p[i + 9];
            i += 10;
            if (local & 0x80)
                i += 3 * (qsizetype(1) << ((local & 7) + 1));
            i += 1; // the code size
            return skipSubBlocks(b, i);
        } else {
            return block == 0x3B; // the end, without an image: the decoder decides
        }
    }
    return false;
}

} // namespace

PictureCheck inspectPicture(const QByteArray& bytes)
{
    PictureCheck check;
    if (bytes.isEmpty()) {
        check.fault = PictureFault::Empty;
        return check;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) {
        check.fault = PictureFault::NotAPicture;
        return check;
    }
    const QByteArray format = reader.format();
    check.size = reader.size();
    if (!check.size.isValid() || check.size.isEmpty()) {
        check.fault = PictureFault::NoSize;
        return check;
    }
    if (qint64(check.size.width()) * check.size.height() > maxPhotoPixels) {
        check.fault = PictureFault::TooManyPixels;
        return check;
    }
    const Bytes b{reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()};
    const bool whole = format == "jpeg"  ? jpegComplete(b)
                       : format == "bmp" ? bmpComplete(b)
                       : format == "gif" ? gifComplete(b)
                                         : true;
    if (!whole)
        check.fault = PictureFault::Incomplete;
    return check;
}

QImage decodePicture(const QByteArray& bytes, QSize fit, PictureCheck& check)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(decodeLimitMb);
    const QSize size = check.size;
    if (fit.isValid() && !fit.isEmpty() &&
        (size.width() > fit.width() || size.height() > fit.height()))
        reader.setScaledSize(
            QSize(std::min(size.width(), fit.width()), std::min(size.height(), fit.height())));
    QImage picture = reader.read();
    if (picture.isNull()) {
        check.fault = PictureFault::Undecodable;
        check.detail = reader.errorString();
    }
    return picture;
}

} // namespace corvane

#pragma once

// Picture files for the photo tests, made byte by byte so that large and
// broken ones cost little to make: a large PNG is mostly one compressed run
// of zeros, a large BMP is a header and zero rows.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <zlib.h>

namespace corvane::test {

inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
        crc.data());
    return chunk + crc;
}

inline QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bits per sample
    ihdr[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// A valid black RGB PNG of the given size.
inline QByteArray blackPng(quint32 width, quint32 height)
{
    const QByteArray row(int(1 + 3 * width), '\0'); // filter byte, then the pixels
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    QByteArray packed;
    char out[65536];
    for (quint32 y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            packed.append(out, int(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return pngHeader(width, height) + pngChunk("IDAT", packed) + pngChunk("IEND", QByteArray());
}

// A PNG whose header claims the given size, followed by a little garbage.
inline QByteArray pngClaiming(quint32 width, quint32 height)
{
    return pngHeader(width, height) + pngChunk("IDAT", QByteArray(64, '\x5a'));
}

// A valid 24-bit BMP of at least `bytes` bytes, black.
inline QByteArray blackBmpOfAtLeast(qint64 bytes)
{
    const qint32 width = 4096;
    const qint32 rowBytes = width * 3;
    const qint32 height = qint32((bytes - 54) / rowBytes + 1);
    QByteArray bmp(54, '\0');
    uchar* h = reinterpret_cast<uchar*>(bmp.data());
    h[0] = 'B';
    h[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + qint64(rowBytes) * height), h + 2);
    qToLittleEndian<quint32>(54, h + 10);
    qToLittleEndian<quint32>(40, h + 14);
    qToLittleEndian<qint32>(width, h + 18);
    qToLittleEndian<qint32>(height, h + 22);
    qToLittleEndian<quint16>(1, h + 26);
    qToLittleEndian<quint16>(24, h + 28);
    bmp.append(QByteArray(qsizetype(rowBytes) * height, '\0'));
    return bmp;
}

// A small picture in the given format, every pixel of one colour.
inline QByteArray encodedPicture(const char* format, const QColor& colour, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The smallest GIF: one transparent pixel.
inline QByteArray tinyGif()
{
    return QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c0000000001"
                               "0001000002024401003b");
}

inline QString writeTestFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace corvane::test

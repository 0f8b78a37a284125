/*
 * Encodes a QImage as an uncompressed 24-bit Windows bitmap in memory and writes that encoding to
 * a file in one piece. The image is converted to blue-green-red byte order. Both headers are
 * written field by field through a cursor that putLittleEndian advances. The rows are then copied
 * bottom row first into a zero-filled buffer, so the row padding never has to be written
 * separately.
 */
#include "bmpimage.h"

#include "base/atomicfile.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace velmora {

namespace {

constexpr qint64 fileHeaderSize = 14;
constexpr qint64 infoHeaderSize = 40;
constexpr qint64 pixelOffset = fileHeaderSize + infoHeaderSize;

// Writes value in little-endian order at the cursor and moves the cursor past it, so consecutive
// calls lay the header fields out in call order with no gaps.
template <typename T> void putLittleEndian(char*& at, T value)
{
    qToLittleEndian(value, at);
    at += sizeof(T);
}

} // namespace

QByteArray encodeBmp24(const QImage& image)
{
    if (image.isNull())
        return {};

    const QImage pixels = image.convertToFormat(QImage::Format_BGR888);
    const qint64 width = pixels.width();
    const qint64 height = pixels.height();
    const qint64 rowBytes = width * 3;
    // Rounds each row up to a multiple of 4 bytes: a width of 5 gives 15 pixel bytes and 16 padded
    // bytes, so a 5 by 2 image makes a file of 54 + 32 = 86 bytes.
    const qint64 paddedRowBytes = (rowBytes + 3) / 4 * 4;
    const qint64 imageSize = paddedRowBytes * height;
    const qint64 fileSize = pixelOffset + imageSize;
    // Sizes are 32-bit fields in the headers.
    if (fileSize > std::numeric_limits<qint32>::max())
        return {};

    QByteArray bytes(fileSize, '\0');
    char* at = bytes.data();

    *at++ = 'B';
    *at++ = 'M';
    putLittleEndian<quint32>(at, quint32(fileSize));
    putLittleEndian<quint16>(at, 0);
    putLittleEndian<quint16>(at, 0);
    putLittleEndian<quint32>(at, quint32(pixelOffset));

    putLittleEndian<quint32>(at, quint32(infoHeaderSize));
    putLittleEndian<qint32>(at, qint32(width));
    putLittleEndian<qint32>(at, qint32(height)); // positive: bottom row first
    putLittleEndian<quint16>(at, 1);             // planes
    putLittleEndian<quint16>(at, 24);            // bits per pixel
    putLittleEndian<quint32>(at, 0);             // no compression
    putLittleEndian<quint32>(at, quint32(imageSize));
    putLittleEndian<qint32>(at, 0);  // horizontal resolution
    putLittleEndian<qint32>(at, 0);  // vertical resolution
    putLittleEndian<quint32>(at, 0); // colours used
    putLittleEndian<quint32>(at, 0); // important colours

    // Format_BGR888 already holds blue, green, red per pixel; the fill bytes stay 0.
    for (qint64 y = height - 1; y >= 0; --y) {
        std::memcpy(at, pixels.constScanLine(int(y)), size_t(rowBytes));
        at += paddedRowBytes;
    }
    return bytes;
}

bool writeBmp24(const QImage& image, const QString& path)
{
    const QByteArray bytes = encodeBmp24(image);
    if (bytes.isEmpty())
        return false;
    return writeFileWhole(path, bytes);
}

} // namespace velmora

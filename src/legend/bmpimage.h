#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace velmora {

// The status images and the report screenshot are Windows bitmaps in one fixed form:
// 24 bits per pixel, uncompressed, bottom row first, each row padded to 4 bytes,
// with a 14-byte file header and a 40-byte information header. Any alpha is dropped.
// A null image, or one too large for the format, gives an empty array.
QByteArray encodeBmp24(const QImage& image);

// Writes encodeBmp24(image) as the whole file, replacing an existing one only once
// every byte is written. Returns whether the file was written.
bool writeBmp24(const QImage& image, const QString& path);

} // namespace velmora

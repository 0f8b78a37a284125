/*
 * Fits text to the workbook's cell limit, measures the column width a text needs, and packs a
 * QColor into the library's 0xRRGGBB form. Each step works from either a QString or raw UTF-8.
 */
#include "formats/workbook.h"

#include <algorithm>

namespace velmora {

QByteArray workbookCellText(const QString& text)
{
    // The cut is made in UTF-16 units before encoding, so the limit counts QChars.
    return (text.size() > kMaxCellChars ? text.left(kMaxCellChars) : text).toUtf8();
}

QByteArray workbookCellUtf8(QByteArrayView utf8)
{
    // Fewer bytes than the limit are fewer characters too: only a long text is decoded.
    if (utf8.size() <= kMaxCellChars)
        return utf8.toByteArray();
    return QString::fromUtf8(utf8).left(kMaxCellChars).toUtf8();
}

std::uint32_t workbookColour(const QColor& colour)
{
    // Alpha is dropped: red 0xD0, green 0x30 and blue 0xA0 give 0xD030A0.
    return std::uint32_t((colour.red() << 16) | (colour.green() << 8) | colour.blue());
}

int workbookTextWidth(const QString& text)
{
    int widest = 0;
    int width = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            widest = std::max(widest, width);
            width = 0;
        } else {
            // Each code unit at or above 0x2E80 counts two. For example, "ab\n国庆" has lines of
            // widths 2 and 4, so the result is 4.
            width += c.unicode() >= 0x2E80 ? 2 : 1;
        }
    }
    return std::max(widest, width);
}

int workbookUtf8Width(QByteArrayView utf8)
{
    int widest = 0;
    int width = 0;
    // Continuation bytes (0x80 to 0xBF) add nothing, so each character counts once, by its lead
    // byte; a two-byte character counts one.
    for (const char byte : utf8) {
        const auto c = uchar(byte);
        if (c == '\n') {
            widest = std::max(widest, width);
            width = 0;
        } else if (c < 0x80) {
            ++width;
        } else if (c >= 0xE0) {
            width += 2; // the lead byte of a three- or four-byte character
        } else if (c >= 0xC0) {
            ++width;
        }
    }
    return std::max(widest, width);
}

} // namespace velmora

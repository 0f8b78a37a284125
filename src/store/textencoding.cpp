/*
 * Converts text to and from the Chinese GBK and GB18030 byte encodings through iconv. Encoding
 * turns the QString into UCS-4LE bytes first. Decoding turns GB18030 into UTF-8 and builds the
 * QString from that. Any character the conversion rejects becomes '?' and is stepped over.
 */
#include "textencoding.h"

#include <QList>

#include <cerrno>
#include <iconv.h>

namespace velmora {
namespace {

QByteArray convert(const QByteArray& input, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    // Leaves four output bytes per input byte plus 16. For example, "ab" is 8 UCS-4LE bytes, so
    // the buffer has 48 bytes.
    out.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            continue;
        if (errno == EILSEQ || errno == EINVAL) {
            // A character the target cannot hold: write '?' and step over it.
            const int skip = (from[0] == 'U') ? 4 : 1;
            in += skip;
            inLeft = inLeft > size_t(skip) ? inLeft - skip : 0;
            if (outLeft > 0) {
                *outPtr++ = '?';
                --outLeft;
            }
        } else {
            break; // E2BIG cannot happen with the buffer size chosen above
        }
    }
    iconv_close(cd);
    // Cuts the buffer down to the bytes that were actually written.
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

QByteArray toUcs4(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return QByteArray(reinterpret_cast<const char*>(ucs4.constData()), ucs4.size() * qsizetype(sizeof(uint)));
}

} // namespace

QByteArray encodeGbk(const QString& text)
{
    return convert(toUcs4(text), "GBK", "UCS-4LE");
}

QByteArray encodeGb18030(const QString& text)
{
    return convert(toUcs4(text), "GB18030", "UCS-4LE");
}

QString decodeGb18030(const QByteArray& bytes)
{
    return QString::fromUtf8(convert(bytes, "UTF-8", "GB18030"));
}

int gbkByteLength(QStringView text)
{
    int length = 0;
    for (const uint codePoint : text.toUcs4())
        length += codePoint < 0x80 ? 1 : 2;
    return length;
}

} // namespace velmora

// CSV files as spreadsheets save them: RFC 4180 fields separated by commas,
// lines ended by CR LF or LF, in UTF-8 (with or without a byte order mark) or,
// as Chinese Windows saves them, in GB18030. The encoding is decided by reading
// the whole file once before any row is handed out, never guessed from a part.

#include "import/sheetreader.h"
#include "sheetsources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <iconv.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

constexpr qint64 kChunk = 1 << 20;

// Where UTF-8 fails in a stream read in pieces: the bytes of a character cut by
// the end of one piece are carried to the next.
class Utf8Check {
public:
    // False when the bytes are not UTF-8; *badOffset is then the offset of the
    // first bad byte in the stream.
    bool feed(const char* data, qint64 size, qint64* badOffset)
    {
        for (qint64 i = 0; i < size; ++i) {
            const auto c = uchar(data[i]);
            if (m_pending > 0) {
                if ((c & 0xC0) != 0x80 || !continues(c)) {
                    *badOffset = m_offset + i;
                    return false;
                }
                --m_pending;
                m_first = false;
                continue;
            }
            if (c < 0x80)
                continue;
            m_lead = c;
            m_first = true;
            if (c >= 0xC2 && c <= 0xDF)
                m_pending = 1;
            else if (c >= 0xE0 && c <= 0xEF)
                m_pending = 2;
            else if (c >= 0xF0 && c <= 0xF4)
                m_pending = 3;
            else {
                *badOffset = m_offset + i;
                return false;
            }
            m_leadOffset = m_offset + i;
        }
        m_offset += size;
        return true;
    }
    bool finish(qint64* badOffset)
    {
        if (m_pending == 0)
            return true;
        *badOffset = m_leadOffset;
        return false;
    }

private:
    // The second byte's range after the lead bytes that limit it (no overlong
    // forms, no surrogates, nothing above U+10FFFF).
    bool continues(uchar c) const
    {
        if (!m_first)
            return true;
        switch (m_lead) {
        case 0xE0:
            return c >= 0xA0;
        case 0xED:
            return c <= 0x9F;
        case 0xF0:
            return c >= 0x90;
        case 0xF4:
            return c <= 0x8F;
        default:
            return true;
        }
    }

    int m_pending = 0;
    uchar m_lead = 0;
    bool m_first = false;
    qint64 m_offset = 0;
    qint64 m_leadOffset = 0;
};

// The line (from 1) of a byte offset of the file.
qint64 lineOfOffset(QFile& file, qint64 offset)
{
    file.seek(0);
    qint64 line = 1;
    qint64 read = 0;
    QByteArray chunk;
    while (read < offset) {
        chunk = file.read(std::min(kChunk, offset - read));
        if (chunk.isEmpty())
            break;
        line += chunk.count('\n');
        read += chunk.size();
    }
    return line;
}

enum class Encoding { Utf8, Gb18030 };

// Decides the encoding of the whole file: UTF-8 when every byte is UTF-8,
// else GB18030 when every byte is that; else nothing and *error names the
// line where GB18030 fails. *bomSize is the size of a UTF-8 byte order mark.
std::optional<Encoding> detectEncoding(QFile& file, const QString& path, int* bomSize, QString* error)
{
    *bomSize = 0;
    const QByteArray head = file.peek(3);
    if (head == "\xEF\xBB\xBF")
        *bomSize = 3;
    Utf8Check utf8;
    qint64 bad = -1;
    bool isUtf8 = true;
    file.seek(*bomSize);
    while (isUtf8) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty())
            break;
        isUtf8 = utf8.feed(chunk.constData(), chunk.size(), &bad);
    }
    if (isUtf8)
        isUtf8 = utf8.finish(&bad);
    if (isUtf8)
        return Encoding::Utf8;
    if (*bomSize > 0) {
        *error = QCoreApplication::translate("SheetReader", "文件 %1 第 %2 行不是 UTF-8 编码,而文件开头标明是 UTF-8")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(lineOfOffset(file, bad + *bomSize));
        return std::nullopt;
    }

    // Every byte must convert as GB18030; the converter stops at the first that does not.
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *error = QCoreApplication::translate("SheetReader", "无法读取 GB18030 编码的文件 %1")
                     .arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    file.seek(0);
    QByteArray carried;
    QByteArray out(kChunk * 4 + 16, Qt::Uninitialized);
    qint64 consumed = 0; // bytes of the file converted so far
    qint64 failedAt = -1;
    bool atEnd = false;
    while (failedAt < 0 && !atEnd) {
        QByteArray chunk = carried + file.read(kChunk);
        atEnd = file.atEnd();
        char* in = chunk.data();
        size_t inLeft = size_t(chunk.size());
        while (inLeft > 0) {
            char* outPtr = out.data();
            size_t outLeft = size_t(out.size());
            if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
                continue;
            if (errno == E2BIG)
                continue;
            if (errno == EINVAL && !atEnd)
                break; // a character cut by the end of the piece
            failedAt = consumed + (in - chunk.data());
            break;
        }
        if (failedAt >= 0)
            break;
        consumed += in - chunk.data();
        carried = QByteArray(in, qsizetype(inLeft));
    }
    iconv_close(cd);
    if (failedAt < 0)
        return Encoding::Gb18030;
    // The line that fails is where the encoding that read further stops: in a
    // UTF-8 file with one stray byte, that byte's line.
    *error =
        QCoreApplication::translate(
            "SheetReader", "文件 %1 第 %2 行既不是 UTF-8 也不是 GB18030 编码,请另存为 UTF-8 或 GB18030 的 CSV 文件")
            .arg(QDir::toNativeSeparators(path))
            .arg(lineOfOffset(file, std::max(failedAt, bad)));
    return std::nullopt;
}

class CsvSource : public SheetSource {
public:
    CsvSource(const QString& path, Encoding encoding, int bomSize) : m_file(path), m_encoding(encoding)
    {
        m_file.open(QIODevice::ReadOnly);
        m_file.seek(bomSize);
        if (encoding == Encoding::Gb18030)
            m_iconv = iconv_open("UTF-8", "GB18030");
    }
    ~CsvSource() override
    {
        if (m_iconv != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_iconv);
    }

    bool next(SheetRow& row) override
    {
        while (readRecord(row)) {
            for (const SheetCell& cell : std::as_const(row.cells)) {
                if (!cell.isEmpty())
                    return true;
            }
            if (!row.problem.isEmpty())
                return true;
        }
        return false;
    }

    QString placeOf(qint64 line, qsizetype column) const override
    {
        Q_UNUSED(column);
        return QCoreApplication::translate("SheetReader", "第 %1 行").arg(line);
    }

private:
    bool fill()
    {
        if (m_at < m_buffer.size())
            return true;
        m_buffer = m_file.read(kChunk);
        m_at = 0;
        if (m_buffer.isEmpty() && m_file.error() != QFileDevice::NoError)
            m_failure = QCoreApplication::translate("SheetReader", "读取文件 %1 失败:%2")
                            .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
        return !m_buffer.isEmpty();
    }

    QString decode(const QByteArray& bytes)
    {
        if (m_encoding == Encoding::Utf8)
            return QString::fromUtf8(bytes);
        QByteArray out(bytes.size() * 2 + 8, Qt::Uninitialized);
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        char* outPtr = out.data();
        size_t outLeft = size_t(out.size());
        iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
        iconv(m_iconv, &in, &inLeft, &outPtr, &outLeft);
        out.resize(out.size() - qsizetype(outLeft));
        return QString::fromUtf8(out);
    }

    void endField(SheetRow& row, bool tooLong)
    {
        SheetCell cell;
        if (!m_field.isEmpty() && isWanted(row.cells.size())) {
            cell.kind = SheetCell::Text;
            cell.text = decode(m_field);
        }
        if (tooLong && row.problem.isEmpty())
            row.problem =
                QCoreApplication::translate("SheetReader", "第 %1 列的内容超过 1 MB").arg(row.cells.size() + 1);
        row.cells.append(std::move(cell));
        m_field.clear();
    }

    // One record: the fields up to a line end outside quotes.
    bool readRecord(SheetRow& row)
    {
        // The row's list keeps its room from one record to the next.
        row.cells.clear();
        row.problem.clear();
        if (!fill())
            return false;
        row.line = m_line;
        bool quoted = false;
        bool afterQuote = false; // the closing quote of a quoted field was read
        bool tooLong = false;
        for (;;) {
            if (!fill()) {
                if (quoted && row.problem.isEmpty())
                    row.problem = QCoreApplication::translate("SheetReader", "引号没有闭合");
                endField(row, tooLong);
                return m_failure.isEmpty();
            }
            const char c = m_buffer.at(m_at++);
            if (quoted) {
                if (c == '"') {
                    quoted = false;
                    afterQuote = true;
                    continue;
                }
                if (c == '\n')
                    ++m_line;
            } else if (c == '"') {
                if (afterQuote || m_field.isEmpty()) {
                    // An opening quote, or a doubled quote inside a quoted field.
                    if (afterQuote)
                        m_field.append('"');
                    quoted = true;
                    afterQuote = false;
                    continue;
                }
            } else if (c == ',') {
                endField(row, tooLong);
                tooLong = false;
                afterQuote = false;
                continue;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && fill() && m_buffer.at(m_at) == '\n')
                    ++m_at;
                ++m_line;
                endField(row, tooLong);
                return true;
            }
            afterQuote = false;
            if (m_field.size() < kMaxFieldBytes)
                m_field.append(c);
            else
                tooLong = true;
        }
    }

    QFile m_file;
    Encoding m_encoding;
    iconv_t m_iconv = reinterpret_cast<iconv_t>(-1);
    QByteArray m_buffer;
    qsizetype m_at = 0;
    qint64 m_line = 1;
    QByteArray m_field;
};

} // namespace

std::unique_ptr<SheetSource> openCsvSheet(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("SheetReader", "无法打开文件 %1:%2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return nullptr;
    }
    int bomSize = 0;
    const std::optional<Encoding> encoding = detectEncoding(file, path, &bomSize, error);
    if (!encoding)
        return nullptr;
    return std::make_unique<CsvSource>(path, *encoding, bomSize);
}

} // namespace velmora

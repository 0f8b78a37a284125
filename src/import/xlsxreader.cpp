// Excel workbooks (.xlsx) read as the Office Open XML parts they are: the zip
// archive through libzip, each part with Qt's XML stream reader. The first
// sheet of the workbook is read; its shared strings give the texts, its styles
// tell which numbers are dates.

#include "sheetsources.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// A part larger than this is refused: a workbook of the program's size stays far below.
constexpr zip_uint64_t kMaxPartBytes = zip_uint64_t(512) << 20;

// Owns a read-only zip handle for the reader's lifetime; zip_discard closes it without writing
// anything back. The open error code is ignored, and callers check isOpen().
class Archive {
public:
    explicit Archive(const QString& path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    }
    ~Archive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    bool isOpen() const { return m_zip != nullptr; }
    bool has(const QString& name) const { return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    // The part's bytes; nothing when it is missing, too large or damaged.
    std::optional<QByteArray> read(const QString& name) const
    {
        const QByteArray utf8 = name.toUtf8();
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size must be known and within kMaxPartBytes before a buffer of that size is
        // allocated; a part missing from the archive also gives nothing.
        if (zip_stat(m_zip, utf8.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > kMaxPartBytes)
            return std::nullopt;
        zip_file_t* file = zip_fopen(m_zip, utf8.constData(), 0);
        if (!file)
            return std::nullopt;
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // A short read is treated like a damaged part.
        if (got < 0 || zip_uint64_t(got) != stat.size)
            return std::nullopt;
        return bytes;
    }

private:
    zip_t* m_zip = nullptr;
};

// The path of the workbook's first sheet, as the workbook and its relations name it.
QString firstSheetPart(const Archive& archive)
{
    // Takes the id attribute of the first sheet element; attribute names compare without their
    // namespace prefix, so a prefixed id still matches.
    QString relationId;
    if (const std::optional<QByteArray> workbook = archive.read(u"xl/workbook.xml"_s)) {
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd() && relationId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                    if (attribute.name() == u"id")
                        relationId = attribute.value().toString();
                }
            }
        }
    }
    // Finds the Relationship with that Id. A Target starting with '/' is relative to the package
    // root; any other is relative to xl/, so "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml".
    if (!relationId.isEmpty()) {
        if (const std::optional<QByteArray> rels = archive.read(u"xl/_rels/workbook.xml.rels"_s)) {
            QXmlStreamReader xml(*rels);
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"Relationship" &&
                    xml.attributes().value(u"Id"_s) == relationId) {
                    QString target = xml.attributes().value(u"Target"_s).toString();
                    if (target.startsWith(u'/'))
                        return target.mid(1);
                    return u"xl/"_s + target;
                }
            }
        }
    }
    // Used when the workbook or its relations part is missing or names no matching sheet.
    return u"xl/worksheets/sheet1.xml"_s;
}

// The texts of <t> in the element now open, without phonetic runs (<rPh>).
QString runText(QXmlStreamReader& xml)
{
    // Reads on until the end tag of the element that was open on entry; readElementText consumes
    // each t element through its end tag.
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // rPh may nest, so a depth count keeps every t inside a phonetic run out of the text.
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// A string's position in the list is the index that cells of type "s" give; without the part the
// list is empty and every such cell reads as empty text.
QStringList sharedStrings(const Archive& archive)
{
    QStringList strings;
    const std::optional<QByteArray> part = archive.read(u"xl/sharedStrings.xml"_s);
    if (!part)
        return strings;
    QXmlStreamReader xml(*part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(runText(xml));
    }
    return strings;
}

// Whether a number format shows a date: a built-in date format, or a format
// code with a year or day outside quoted text, brackets and escapes.
bool isDateFormatCode(const QString& code)
{
    // Backslash skips the next character; text in quotes and in brackets is passed over.
    // "yyyy-mm-dd" is a date at its first 'y', while "[Red]0.00" is not, because the 'd' sits
    // inside brackets.
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (bracket) {
            bracket = c != u']';
            continue;
        }
        if (c == u'"')
            quoted = true;
        else if (c == u'[')
            bracket = true;
        else if (c == u'y' || c == u'Y' || c == u'd' || c == u'D' || c == u'e' || c == u'E')
            return true;
    }
    return false;
}

bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// For each cell style (the "s" of a cell), whether it shows a date.
QList<bool> dateStyles(const Archive& archive)
{
    // Each xf inside cellXfs is appended in order, so a cell's s value indexes this list directly.
    // A custom numFmt read earlier overrides the built-in meaning of its id, and xf elements
    // outside cellXfs are ignored.
    QList<bool> styles;
    const std::optional<QByteArray> part = archive.read(u"xl/styles.xml"_s);
    if (!part)
        return styles;
    QHash<int, bool> customIsDate;
    QXmlStreamReader xml(*part);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                customIsDate.insert(xml.attributes().value(u"numFmtId"_s).toInt(),
                                    isDateFormatCode(xml.attributes().value(u"formatCode"_s).toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(u"numFmtId"_s).toInt();
                styles.append(customIsDate.contains(id) ? customIsDate.value(id) : isBuiltinDateFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return styles;
}

// "C7" → column 2 (from 0) and row 7; -1 for a reference that is none.
qsizetype columnOfReference(QStringView reference, qint64* row)
{
    // Letters fold in base 26: "C7" gives 3 and returns column 2 with row 7, and "AB12" gives 28
    // and returns 27. With no leading letters, a value above 16384 or no parsable row, the result
    // is -1.
    qsizetype column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - u'A' + 1);
    if (i == 0 || column > 16384)
        return -1;
    bool ok = false;
    *row = reference.mid(i).toLongLong(&ok);
    return ok ? column - 1 : -1;
}

} // namespace

// Opens the archive and requires its content-types part, locates and reads the first sheet, loads
// shared strings and date styles, then streams the sheet XML into rows for a RowListSource.
std::unique_ptr<SheetSource> openXlsxSheet(const QString& path, QString* error)
{
    const Archive archive(path);
    if (!archive.isOpen() || !archive.has(u"[Content_Types].xml"_s)) {
        *error = QCoreApplication::translate("SheetReader", "文件 %1 不是 Excel 工作簿(xlsx)")
                     .arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    const QString sheetPart = firstSheetPart(archive);
    const std::optional<QByteArray> sheet = archive.read(sheetPart);
    if (!sheet) {
        *error = QCoreApplication::translate("SheetReader", "无法读取工作簿 %1 的第一张工作表")
                     .arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    const QStringList strings = sharedStrings(archive);
    const QList<bool> styles = dateStyles(archive);

    QList<SheetRow> rows;
    QXmlStreamReader xml(*sheet);
    qint64 rowNumber = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const qint64 stated = xml.attributes().value(u"r"_s).toLongLong();
            rowNumber = stated > 0 ? stated : rowNumber + 1;
            SheetRow row;
            row.line = rowNumber;
            rows.append(row);
            continue;
        }
        // Cells before any row element have no row to join and are skipped.
        if (xml.name() != u"c" || rows.isEmpty())
            continue;
        SheetRow& row = rows.last();
        qint64 referencedRow = 0;
        qsizetype column = columnOfReference(xml.attributes().value(u"r"_s), &referencedRow);
        // A missing or unreadable reference places the cell right after the last cell the row
        // holds.
        if (column < 0)
            column = row.cells.size();
        const QString type = xml.attributes().value(u"t"_s).toString();
        const int style = xml.attributes().value(u"s"_s).toInt();
        QString value;
        QString formula;
        bool hasFormula = false;
        QString inlineText;
        // Reads the cell's children up to its end tag: v holds the value, f the formula, and is an
        // inline string.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"v") {
                    value = xml.readElementText();
                } else if (xml.name() == u"f") {
                    hasFormula = true;
                    formula = xml.readElementText();
                } else if (xml.name() == u"is") {
                    inlineText = runText(xml);
                }
            } else if (xml.isEndElement() && xml.name() == u"c") {
                break;
            }
        }
        // The cell is already consumed, so dropping it here keeps the reader in step; columns from
        // 16384 on are never stored.
        if (column >= 16384)
            continue;
        SheetCell cell;
        // A formula cell keeps its formula with "=" in front, and any cached value is ignored.
        if (hasFormula) {
            cell.kind = SheetCell::Formula;
            cell.text = u"="_s + formula;
        } else if (type == u"s") {
            bool ok = false;
            const qsizetype index = value.toLongLong(&ok);
            cell.kind = SheetCell::Text;
            // A shared string index that does not parse or is out of range gives empty text, which
            // counts as an empty cell.
            cell.text = ok && index >= 0 && index < strings.size() ? strings.at(index) : QString();
        } else if (type == u"inlineStr") {
            cell.kind = SheetCell::Text;
            cell.text = inlineText;
        } else if (type == u"str" || type == u"e") {
            cell.kind = SheetCell::Text;
            cell.text = value;
        } else if (type == u"d") {
            cell.kind = SheetCell::Date;
            cell.text = value;
            cell.date = QDate::fromString(value.left(10), u"yyyy-MM-dd"_s);
        } else if (!value.isEmpty()) {
            bool ok = false;
            cell.number = value.toDouble(&ok);
            cell.text = value;
            cell.kind = ok ? SheetCell::Number : SheetCell::Text;
            if (ok && type != u"b" && style >= 0 && style < styles.size() && styles.at(style)) {
                cell.kind = SheetCell::Date;
                cell.date = dateOfSerial(cell.number);
            }
        }
        // A cell with no value stores nothing, so gaps stay Empty.
        if (cell.kind == SheetCell::Empty)
            continue;
        // The row is padded with empty cells up to the column, then the cell is set or appended.
        // For example, a row of 1 cell and column 3 grows to 3 cells, and the cell becomes index
        // 3; a repeated reference overwrites the earlier cell.
        while (row.cells.size() < column)
            row.cells.append(SheetCell());
        if (column < row.cells.size())
            row.cells[column] = cell;
        else
            row.cells.append(cell);
    }
    // Any XML error rejects the whole workbook, even when rows were already read.
    if (xml.hasError()) {
        *error = QCoreApplication::translate("SheetReader", "工作簿 %1 已损坏:%2")
                     .arg(QDir::toNativeSeparators(path), xml.errorString());
        return nullptr;
    }
    return std::make_unique<RowListSource>(std::move(rows));
}

} // namespace velmora

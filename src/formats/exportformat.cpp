/*
 * Maps format names to the three ExportFormat values and back to their extensions, makes text
 * usable in a file name, and builds the one-line Chinese error that an export returns when its
 * output path is refused.
 */
#include "formats/exportformat.h"

#include "base/outputguard.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace velmora {

std::optional<ExportFormat> exportFormatOf(QStringView name)
{
    // Letter case is ignored but nothing is trimmed: "PDF" gives Pdf, while " pdf" gives nothing.
    if (name.compare(u"csv"_s, Qt::CaseInsensitive) == 0)
        return ExportFormat::Csv;
    if (name.compare(u"xlsx"_s, Qt::CaseInsensitive) == 0)
        return ExportFormat::Xlsx;
    if (name.compare(u"pdf"_s, Qt::CaseInsensitive) == 0)
        return ExportFormat::Pdf;
    return std::nullopt;
}

QString extensionOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Csv:
        return u"csv"_s;
    case ExportFormat::Xlsx:
        return u"xlsx"_s;
    case ExportFormat::Pdf:
        return u"pdf"_s;
    }
    // Reached only by a value outside the three enumerators, which yields an empty extension.
    return {};
}

QString fileNamePart(const QString& text)
{
    QString part = text;
    // Each character is replaced in place, so the length never changes: A/B\C becomes A_B_C.
    for (QChar& c : part) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return part;
}

QString cannotWriteMessage(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("AttendanceExport", "无法写入文件 %1:%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

std::optional<ExportOutcome> refusedOutput(const QString& path)
{
    QString reason;
    if (outputPathAllowed(path, &reason))
        return std::nullopt;
    // The outcome keeps its default status, Failed, with zero rows.
    ExportOutcome refused;
    refused.error = cannotWriteMessage(path, reason);
    return refused;
}

} // namespace velmora

#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// What every export of the program shares, whatever it writes: the three file
// formats, the outcome with its Chinese error line, and the progress callback.

namespace velmora {

enum class ExportFormat { Csv, Xlsx, Pdf };

// "csv", "xlsx" or "pdf" (letter case ignored); nothing for anything else.
std::optional<ExportFormat> exportFormatOf(QStringView name);
// The file name extension of a format, without the dot.
QString extensionOf(ExportFormat format);

// Called now and then with the number of rows written so far; returns false to
// cancel the export.
using ExportProgress = std::function<bool(qint64 rowsWritten)>;

struct ExportOutcome {
    enum Status { Written, Cancelled, Failed };
    Status status = Failed;
    QString error; // a Chinese line saying what failed
    qint64 rows = 0;

    bool written() const { return status == Written; }
};

// A roster name (or other text) made fit to stand in a file name: a name is no
// path, so slashes, backslashes and control characters each become "_".
QString fileNamePart(const QString& text);

// The message of a file that could not be written.
QString cannotWriteMessage(const QString& path, const QString& reason);

// Nothing when an output may be written at `path` (see outputPathAllowed); else
// the failed outcome to return, saying why in one line.
std::optional<ExportOutcome> refusedOutput(const QString& path);

} // namespace velmora

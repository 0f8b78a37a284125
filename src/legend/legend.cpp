/*
 * Holds the eight status captions and colours, and ties them to the stored colorset table and to
 * the status bitmaps in the data folder. A Legend starts from the built-in rows. applyLegendRows
 * overlays the stored rows whose captions pass the length test, and setEntries then emits changed
 * once. writeStatusImages renders images 0 to 8 from the result. saveLegend writes the table
 * inside a transaction and only then reloads and redraws, so the legend and the images are
 * refreshed only from committed rows.
 */
#include "legend.h"

#include "base/atomicfile.h"
#include "legend/bmpimage.h"
#include "legend/legendpainter.h"
#include "legend/wincolour.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/textencoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmora {

Legend::Legend(QObject* parent) : QObject(parent), m_entries(initialEntries()) {}

std::array<Legend::Entry, Legend::kStatusCount> Legend::initialEntries()
{
    // The file's own built-in rows, status for status: a row whose caption fails
    // the length test is never applied, and the status must then keep a look of
    // its own (the form's first captions put 正常上班 in red on status 2, which
    // made it status 1's twin in the bar and in 2.bmp).
    std::array<Entry, kStatusCount> entries;
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = {schema::builtinLegendRows[i].caption.toString(),
                      colourFromWinValue(schema::builtinLegendRows[i].colour)};
    return entries;
}

Legend::Entry Legend::entry(int status) const
{
    // An out-of-range status, including 0, yields an empty caption and the no-status white without
    // indexing the array.
    if (status < 1 || status > kStatusCount)
        return {QString(), noStatusColour()};
    return m_entries[size_t(status - 1)];
}

void Legend::setEntry(int status, const Entry& entry)
{
    if (status < 1 || status > kStatusCount)
        return;
    m_entries[size_t(status - 1)] = entry;
    emit changed();
}

void Legend::setEntries(const std::array<Entry, kStatusCount>& entries)
{
    m_entries = entries;
    emit changed();
}

QColor Legend::colourOfStatus(QStringView statusText) const
{
    const int status = statusNumberOf(statusText);
    if (status < 1 || status > kStatusCount)
        return noStatusColour();
    return m_entries[size_t(status - 1)].colour;
}

int Legend::statusOfColour(const QColor& colour) const
{
    // Compares by Windows value rather than by QColor equality; because the scan runs from status
    // 1 upward, the lowest matching status wins.
    const qint32 wanted = winValueOfColour(colour);
    for (int n = 1; n <= kStatusCount; ++n) {
        if (winValueOfColour(m_entries[size_t(n - 1)].colour) == wanted)
            return n;
    }
    return 0;
}

QString Legend::captionOfStatus(int status) const
{
    return entry(status).caption;
}

int statusNumberOf(QStringView statusText)
{
    // Leading blanks and a sign may start a number; digits follow; anything
    // after them (".7", letters) ends the reading.
    qsizetype i = 0;
    // Only ASCII spaces are skipped, so a leading tab ends the reading with the value 0.
    while (i < statusText.size() && statusText.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < statusText.size() && (statusText.at(i) == u'-' || statusText.at(i) == u'+'))
        negative = statusText.at(i++) == u'-';
    qint64 value = 0;
    // Only ASCII digits count, so other Unicode digits stop the reading; " -3.7" skips one space,
    // sets negative, reads 3, stops at '.', and returns -3.
    for (; i < statusText.size() && statusText.at(i).isDigit() && statusText.at(i).unicode() < 128; ++i) {
        value = value * 10 + (statusText.at(i).unicode() - u'0');
        // Stopping once the value passes a million keeps it well inside int, and any such result
        // still falls outside 1..8.
        if (value > 1000000)
            break; // far outside any status; no need to read on
    }
    return int(negative ? -value : value);
}

bool captionPassesLengthTest(const QString& caption)
{
    return gbkByteLength(caption) > 1;
}

void applyLegendRows(Database& database, Legend& legend)
{
    Recordset rows(database);
    rows.openTable(schema::colorset);
    // Starts from what the legend shows now, so a missing row or a rejected caption leaves that
    // status as it was, and the legend emits changed once for all eight.
    std::array<Legend::Entry, Legend::kStatusCount> entries;
    for (int n = 1; n <= Legend::kStatusCount; ++n)
        entries[size_t(n - 1)] = legend.entry(n);
    for (int n = 1; n <= Legend::kStatusCount; ++n) {
        // Record position n-1 is read as status n.
        if (!rows.moveTo(n - 1))
            continue; // fewer than eight rows: the label keeps what it showed
        const QString caption = rows.readText(u"biaoti"_s);
        if (captionPassesLengthTest(caption))
            entries[size_t(n - 1)] = {caption, colourFromWinValue(rows.readNumber(u"colors"_s))};
    }
    rows.close();
    legend.setEntries(entries);
}

bool refreshLegend(Database& database, Legend& legend, const QString& dataFolder, QString* imageProblem)
{
    applyLegendRows(database, legend);
    return writeStatusImages(legend, dataFolder, imageProblem);
}

QImage statusImage(const Legend& legend, int status)
{
    if (status == 0)
        return builtinStatusImage(0);
    const Legend::Entry entry = legend.entry(status);
    return drawLegendLabel(entry.caption, entry.colour);
}

bool writeStatusImages(const Legend& legend, const QString& dataFolder, QString* problem)
{
    bool allWritten = true;
    // Covers nine files, 0.bmp to 8.bmp; a failure does not stop the loop, so the remaining files
    // are still written.
    for (int n = 0; n <= Legend::kStatusCount; ++n) {
        const QString path = legendImageFile(dataFolder, n);
        const QByteArray bytes = encodeBmp24(statusImage(legend, n));
        // Comparing the whole encoded bytes leaves unchanged files untouched on every refresh.
        if (fileHolds(path, bytes))
            continue;
        QString why;
        if (!writeFileWhole(path, bytes, &why)) {
            // Only the first failure is reported, because allWritten turns false right after it.
            if (allWritten && problem)
                *problem = QCoreApplication::translate("Legend", "图例图片无法写入文件:\n") +
                           QDir::toNativeSeparators(path) + u'(' + why + u')';
            allWritten = false;
        }
    }
    return allWritten;
}

bool saveLegend(Database& database, const std::array<Legend::Entry, Legend::kStatusCount>& entries, Legend& legend,
                const QString& dataFolder, QString* imageProblem)
{
    const bool committed = database.writeTransaction([&] {
        Recordset rows(database);
        if (!rows.openTable(schema::colorset))
            return false;
        for (int n = 1; n <= Legend::kStatusCount; ++n) {
            if (!rows.moveTo(n - 1))
                continue; // no such row: nothing to rewrite
            rows.writeNumber(u"colors"_s, winValueOfColour(entries[size_t(n - 1)].colour));
            rows.writeText(u"biaoti"_s, entries[size_t(n - 1)].caption);
            if (!rows.update())
                return false;
        }
        return true;
    });
    if (!committed)
        return false;
    // The image result is not part of this function's answer: once the rows are committed it
    // returns true, and an image failure reaches the caller only through imageProblem.
    refreshLegend(database, legend, dataFolder, imageProblem);
    return true;
}

QString legendImageFile(const QString& dataFolder, int status)
{
    // Plain concatenation, so dataFolder must already end with a separator: "D:/data/" and 3 give
    // "D:/data/3.bmp".
    return dataFolder + QString::number(status) + u".bmp"_s;
}

QColor noStatusColour()
{
    return QColor(255, 255, 255);
}

} // namespace velmora

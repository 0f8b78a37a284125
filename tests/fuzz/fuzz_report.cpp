// The report builder fed arbitrary records: whatever the names, keys, statuses
// and notes hold, the page keeps its own structure (no text can add or close a
// row or a table) and every tally stays within the number of records.
#include "legend/legend.h"
#include "report/reportbuilder.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace velmora;

namespace {

QString takeText(const uint8_t*& data, size_t& size)
{
    if (size == 0)
        return {};
    const size_t length = std::min<size_t>(data[0] % 48, size - 1);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(length));
    data += length + 1;
    size -= length + 1;
    return text;
}

int tagCount(const QString& page, const char* tag)
{
    return int(page.count(QString::fromLatin1(tag), Qt::CaseInsensitive));
}

// Rows of a page with n data rows: three heading rows, then the data rows,
// lengthened by filler rows so that at least eight follow the first.
int expectedRows(int n)
{
    return 3 + 1 + std::max(n - 1, 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Legend legend; // the built-in captions and colours
    const QString name = takeText(data, size);
    QList<ReportRecord> records;
    QStringList dayKeys;
    while (size > 0 && records.size() < 40) {
        ReportRecord record{takeText(data, size), takeText(data, size), takeText(data, size)};
        dayKeys << record.dayKey;
        records << record;
    }
    const QString recordPage = buildRecordListPage(name, records, legend);
    const QString dayPage = buildDayListPage(name, dayKeys, records, legend);
    const QString emptyPage = buildRecordListPage(QString(), {}, legend);
    const std::pair<const QString*, int> pages[] = {{&recordPage, int(records.size())},
                                                    {&dayPage, int(dayKeys.size())}};
    for (const auto& [page, n] : pages) {
        if (tagCount(*page, "<table") != tagCount(emptyPage, "<table") ||
            tagCount(*page, "</table") != tagCount(emptyPage, "</table") || tagCount(*page, "<script") != 0)
            std::abort();
        // One row per record or day, with filler rows up to eight.
        if (n > 0 && tagCount(*page, "<tr") != expectedRows(n))
            std::abort();
    }
    return 0;
}

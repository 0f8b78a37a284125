#include "monthoverview.h"

#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/dayrecordstream.h"
#include "store/restdaystore.h"

#include <QHash>

#include <algorithm>

#include <cstring>


using namespace Qt::StringLiterals;

namespace velmora {
namespace {

bool sameBytes(QByteArrayView stored, const QByteArray& bytes)
{
    return bytes.size() == stored.size() &&
           (stored.isEmpty() || std::memcmp(bytes.constData(), stored.data(), size_t(stored.size())) == 0);
}

int shownStatus(QByteArrayView statusText)
{
    // The program writes a single digit; anything else is read as the legend reads it.
    int status = 0;
    if (statusText.size() == 1 && statusText[0] >= '0' && statusText[0] <= '9')
        status = statusText[0] - '0';
    else
        status = statusNumberOf(QString::fromUtf8(statusText));
    return status >= 1 && status <= kOverviewStatusCount ? status : 0;
}

// The day of the month a stored day key names, when it is exactly one of the
// month's keys ("2012/05/07" → 7); 0 otherwise.
int dayOfStoredKey(QByteArrayView stored, const QByteArray& monthPrefix, const QList<QByteArray>& keys)
{
    const qsizetype prefix = monthPrefix.size();
    if (stored.size() != prefix + 2 || std::memcmp(stored.data(), monthPrefix.constData(), size_t(prefix)) != 0)
        return 0;
    const char tens = stored[prefix];
    const char ones = stored[prefix + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return 0;
    const int day = (tens - '0') * 10 + (ones - '0');
    return day >= 1 && day <= keys.size() && sameBytes(stored, keys.at(day - 1)) ? day : 0;
}

// A name as the file stores it, and the roster rows it belongs to (none when it
// is no roster name).
struct StoredName {
    QByteArray bytes;
    const std::vector<int>* rows = nullptr;
};

} // namespace

QString monthOverviewSql(int dayCount)
{
    return recordsOfDaysSql(dayCount);
}

MonthOverview monthOverview(Database& database, const QStringList& names, int year, int month)
{
    MonthOverview overview;
    overview.year = year;
    overview.month = month;
    overview.dayCount = daysInMonth(year, month);
    overview.rows.resize(size_t(names.size()));
    QHash<QString, std::vector<int>> rowsOfKey;
    rowsOfKey.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        OverviewRow& row = overview.rows[size_t(i)];
        row.name = names.at(i);
        row.days.resize(size_t(overview.dayCount));
        rowsOfKey[nameFoldKey(row.name)].push_back(int(i));
    }
    if (overview.dayCount == 0 || names.isEmpty())
        return overview;

    QList<QByteArray> keys;
    for (int day = 1; day <= overview.dayCount; ++day)
        keys << dayKeyOf(QDate(year, month, day)).toUtf8();
    const QByteArray monthPrefix = keys.first().chopped(2); // "2012/05/"

    // The id of the record each cell shows, so that the later record wins
    // whatever order the rows come in.
    std::vector<qint64> shownId(overview.rows.size() * size_t(overview.dayCount), 0);
    // Each distinct stored name is folded and hashed once. The day index hands out
    // a day's records in the order they were written, which is mostly the same
    // order of names every day, so the name after the last one found is tried
    // first: one comparison of bytes instead of a hash per record.
    std::vector<StoredName> storedNames;
    storedNames.reserve(size_t(names.size()));
    QHash<QByteArray, size_t> storedNameIndex;
    storedNameIndex.reserve(names.size());
    size_t predicted = 0;

    readRecordsOfDays(database, keys, [&](const RecordBytes& record) {
        const int day = dayOfStoredKey(record.dayKey, monthPrefix, keys);
        if (day == 0)
            return;
        size_t nameIndex = predicted;
        if (nameIndex >= storedNames.size() || !sameBytes(record.name, storedNames[nameIndex].bytes)) {
            QByteArray bytes = record.name.toByteArray();
            const auto found = storedNameIndex.constFind(bytes);
            if (found != storedNameIndex.cend()) {
                nameIndex = found.value();
            } else {
                const auto rows = rowsOfKey.constFind(nameFoldKey(QString::fromUtf8(record.name)));
                nameIndex = storedNames.size();
                storedNameIndex.insert(bytes, nameIndex);
                storedNames.push_back({std::move(bytes), rows == rowsOfKey.cend() ? nullptr : &rows.value()});
            }
        }
        predicted = nameIndex + 1;
        const std::vector<int>* rows = storedNames[nameIndex].rows;
        if (!rows)
            return;
        bool textsRead = false;
        int status = 0;
        QByteArray note;
        for (const int rowIndex : *rows) {
            qint64& shown = shownId[size_t(rowIndex) * size_t(overview.dayCount) + size_t(day - 1)];
            if (shown > record.id)
                continue;
            shown = record.id;
            if (!textsRead) {
                status = shownStatus(record.status);
                if (!record.note.isEmpty())
                    note = record.note.toByteArray();
                textsRead = true;
            }
            OverviewDay& cell = overview.rows[size_t(rowIndex)].days[size_t(day - 1)];
            cell.recorded = true;
            cell.status = status;
            // Most days have no note: an empty cell needs no assignment.
            if (!note.isEmpty() || !cell.noteUtf8.isEmpty())
                cell.noteUtf8 = note;
        }
    });

    for (OverviewRow& row : overview.rows) {
        for (const OverviewDay& cell : row.days) {
            if (cell.status > 0)
                ++row.tallies[size_t(cell.status - 1)];
        }
    }
    return overview;
}

MonthOverview rosterMonthOverview(Database& database, int year, int month)
{
    return monthOverview(database, namesOf(readNameList(database)), year, month);
}

std::array<int, kOverviewStatusCount> dayTotals(const MonthOverview& overview, const std::vector<int>& rowIndexes,
                                                int day)
{
    std::array<int, kOverviewStatusCount> totals{};
    if (day < 1 || day > overview.dayCount)
        return totals;
    for (const int i : rowIndexes) {
        if (i < 0 || size_t(i) >= overview.rows.size())
            continue;
        const int status = overview.rows[size_t(i)].days[size_t(day - 1)].status;
        if (status > 0)
            ++totals[size_t(status - 1)];
    }
    return totals;
}

void addRestDaysLeft(Database& database, MonthOverview& overview)
{
    const QDate month(overview.year, overview.month, 1);
    for (OverviewRow& row : overview.rows) {
        row.restDaysLeft.reset();
        const std::optional<RestDayRule> rule = restDayRuleInForce(readRestDayRules(database, row.name), month);
        if (!rule)
            continue;
        const int taken = row.tallies[size_t(rule->restStatus - 1)];
        row.restDaysLeft = std::max(0, rule->allowedDays - taken);
    }
}

bool hasRestDays(const MonthOverview& overview)
{
    return std::any_of(overview.rows.cbegin(), overview.rows.cend(),
                       [](const OverviewRow& row) { return row.restDaysLeft.has_value(); });
}

} // namespace velmora

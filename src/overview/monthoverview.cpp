#include "monthoverview.h"

#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "store/database.h"

#include <QHash>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

QByteArray columnBytes(sqlite3_stmt* statement, int column)
{
    // No copy: the bytes are only looked up while the row is current.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                   sqlite3_column_bytes(statement, column));
}

QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

int shownStatus(const QByteArray& statusText)
{
    // The program writes a single digit; anything else is read as the legend reads it.
    int status = 0;
    if (statusText.size() == 1 && statusText.at(0) >= '0' && statusText.at(0) <= '9')
        status = statusText.at(0) - '0';
    else
        status = statusNumberOf(QString::fromUtf8(statusText));
    return status >= 1 && status <= kOverviewStatusCount ? status : 0;
}

// The day of the month a stored day key names, when it is exactly one of the
// month's keys ("2012/05/07" → 7); 0 otherwise.
int dayOfStoredKey(const QByteArray& stored, const QByteArray& monthPrefix, const QList<QByteArray>& keys)
{
    if (stored.size() != monthPrefix.size() + 2 || !stored.startsWith(monthPrefix))
        return 0;
    const char tens = stored.at(monthPrefix.size());
    const char ones = stored.at(monthPrefix.size() + 1);
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return 0;
    const int day = (tens - '0') * 10 + (ones - '0');
    return day >= 1 && day <= keys.size() && keys.at(day - 1) == stored ? day : 0;
}

} // namespace

QString nameFoldKey(const QString& name)
{
    QString key = name;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

QString monthOverviewSql(int dayCount)
{
    // Served by the index on the day key: the month's rows are read in place,
    // never the whole table.
    return u"SELECT id, myname, mydate, myinfo, beizhu FROM who WHERE mydate IN (%1)"_s.arg(
        dayCount > 0 ? QStringList(dayCount, u"?"_s).join(u',') : u"NULL"_s);
}

MonthOverview monthOverview(Database& database, const QStringList& names, int year, int month)
{
    MonthOverview overview;
    overview.year = year;
    overview.month = month;
    overview.dayCount = daysInMonth(year, month);
    overview.rows.resize(size_t(names.size()));
    QHash<QString, std::vector<int>> rowsOfKey;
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
    std::vector<sqlite3_int64> shownId(overview.rows.size() * size_t(overview.dayCount), 0);
    // Each distinct stored name is folded once.
    QHash<QByteArray, const std::vector<int>*> rowsOfStoredName;

    sqlite3_stmt* statement = database.statement(monthOverviewSql(overview.dayCount));
    if (!statement) {
        database.reportError(engineErrorText(database.handle()));
        return overview;
    }
    for (int i = 0; i < keys.size(); ++i)
        sqlite3_bind_text(statement, i + 1, keys.at(i).constData(), int(keys.at(i).size()), SQLITE_STATIC);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const int day = dayOfStoredKey(columnBytes(statement, 2), monthPrefix, keys);
        if (day == 0)
            continue;
        const QByteArray storedName = columnBytes(statement, 1);
        auto found = rowsOfStoredName.constFind(storedName);
        if (found == rowsOfStoredName.cend()) {
            const auto rows = rowsOfKey.constFind(nameFoldKey(columnText(statement, 1)));
            found = rowsOfStoredName.insert(QByteArray(storedName.constData(), storedName.size()),
                                            rows == rowsOfKey.cend() ? nullptr : &rows.value());
        }
        if (!found.value())
            continue;
        const sqlite3_int64 id = sqlite3_column_int64(statement, 0);
        bool textsRead = false;
        int status = 0;
        QByteArray note;
        for (const int rowIndex : *found.value()) {
            sqlite3_int64& shown = shownId[size_t(rowIndex) * size_t(overview.dayCount) + size_t(day - 1)];
            if (shown > id)
                continue;
            shown = id;
            if (!textsRead) {
                status = shownStatus(columnBytes(statement, 3));
                const QByteArray stored = columnBytes(statement, 4);
                if (!stored.isEmpty())
                    note = QByteArray(stored.constData(), stored.size());
                textsRead = true;
            }
            OverviewDay& cell = overview.rows[size_t(rowIndex)].days[size_t(day - 1)];
            cell.recorded = true;
            cell.status = status;
            cell.noteUtf8 = note;
        }
    }
    if (result != SQLITE_DONE)
        database.reportError(engineErrorText(database.handle()));
    database.releaseStatement(statement);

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

} // namespace velmora

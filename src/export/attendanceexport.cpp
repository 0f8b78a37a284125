#include "export/attendanceexport.h"

#include "holidays/holidaycalendar.h"

#include "calendar/daykeys.h"
#include "export/reportpdf.h"
#include "formats/csvfields.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <compare>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Rows between two progress calls.
constexpr qint64 kProgressStep = 4096;
// Bytes gathered before they go to the file.
constexpr qsizetype kWriteChunk = 256 * 1024;
const QList<qsizetype> kNobody;

// A person's records of the period in ascending date order.
Statement periodQuery(const Database& database, const QString& name, const ExportPeriod& period)
{
    if (period.coversAll())
        return personRecordsInDayOrder(database, name);
    return personRecordsInDayOrder(database, name, dayKeyOf(period.from), dayKeyOf(period.to));
}

int statusOfBytes(QByteArrayView text)
{
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        return text[0] - '0';
    return statusNumberOf(QString::fromUtf8(text));
}

void appendNumber(std::string& line, int value, int width)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 12);
    for (int i = n; i < width; ++i)
        line.push_back('0');
    while (n > 0)
        line.push_back(digits[--n]);
}

// "2012-05-07"; the stored key for a key that is no date.
void appendIsoDate(std::string& line, const ExportRecord& record)
{
    // A key as the program writes it, "2012/05/07", is the date with its slashes.
    const QByteArrayView key = record.dayKey;
    if (record.date.isValid() && key.size() == 10 && key[4] == '/' && key[7] == '/') {
        const size_t at = line.size();
        line.append(key.data(), 10);
        line[at + 4] = '-';
        line[at + 7] = '-';
        return;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    record.date.getDate(&year, &month, &day);
    if (!record.date.isValid() || year < 1) {
        appendCsvField(line, record.dayKey);
        return;
    }
    appendNumber(line, year, 4);
    line.push_back('-');
    appendNumber(line, month, 2);
    line.push_back('-');
    appendNumber(line, day, 2);
}

void append(std::string& to, QByteArrayView bytes)
{
    to.append(bytes.data(), size_t(bytes.size()));
}

} // namespace

ExportPeriod ExportPeriod::month(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1), true};
}

QString exportPeriodText(const ExportPeriod& period)
{
    if (period.coversAll())
        return QCoreApplication::translate("AttendanceExport", "所有记录");
    return QCoreApplication::translate("AttendanceExport", "%1 至 %2")
        .arg(period.from.toString(u"yyyy-MM-dd"_s), period.to.toString(u"yyyy-MM-dd"_s));
}

QStringList exportColumnTitles()
{
    return {QCoreApplication::translate("AttendanceExport", "姓名"),
            QCoreApplication::translate("AttendanceExport", "日期"),
            QCoreApplication::translate("AttendanceExport", "星期"),
            QCoreApplication::translate("AttendanceExport", "状态"),
            QCoreApplication::translate("AttendanceExport", "状态名称"),
            QCoreApplication::translate("AttendanceExport", "备注"),
            QCoreApplication::translate("AttendanceExport", "节假日")};
}

namespace {

// Reading person after person follows the index on (myname, mydate): each row is
// one look-up in the table, several times the cost of reading the table in its
// own order. When most of the roster and a long period are asked for, one pass
// over the table is cheaper: its rows are put aside per person in a scratch file,
// then each person's rows are read back, put in date order and handed out.
bool worthOneScan(Database& database, const QStringList& names, const ExportPeriod& period)
{
    if (names.size() < 2)
        return false;
    if (!period.coversAll() && period.from.daysTo(period.to) < 366)
        return false;
    const qsizetype rosterSize = namesOf(readNameList(database)).size();
    return names.size() * 4 >= rosterSize;
}

// Names compare as the column compares them: ASCII letters without regard to case.
QByteArray nameKey(QByteArrayView name)
{
    QByteArray key = name.toByteArray();
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

// The first 16 bytes of a day key, letter case folded, as two numbers (the first
// eight bytes, then the next eight) whose order is the keys' text order; equal
// keys fall back to comparing the texts.
struct OrderKey {
    quint64 first = 0;
    quint64 second = 0;

    friend auto operator<=>(const OrderKey&, const OrderKey&) = default;
};

OrderKey orderKeyOf(QByteArrayView key)
{
    OrderKey order;
    for (qsizetype i = 0; i < 16; ++i) {
        auto c = i < key.size() ? uchar(key[i]) : uchar(0);
        if (c >= 'A' && c <= 'Z')
            c = uchar(c - 'A' + 'a');
        quint64& half = i < 8 ? order.first : order.second;
        half = (half << 8) | c;
    }
    return order;
}

void appendSpilled(std::string& to, QByteArrayView field)
{
    const auto size = quint32(field.size());
    to.append(reinterpret_cast<const char*>(&size), sizeof size);
    to.append(field.data(), size_t(field.size()));
}

QByteArrayView takeSpilled(const QByteArray& from, qsizetype& at)
{
    quint32 size = 0;
    memcpy(&size, from.constData() + at, sizeof size);
    at += qsizetype(sizeof size);
    const QByteArrayView field(from.constData() + at, qsizetype(size));
    at += qsizetype(size);
    return field;
}

bool streamByScan(Database& database, const QStringList& names, const ExportPeriod& period,
                  const std::function<bool(const ExportRecord& record)>& eachRecord)
{
    QTemporaryFile scratch;
    if (!scratch.open())
        return false;
    QHash<QByteArray, QList<qsizetype>> peopleOfName;
    for (qsizetype person = 0; person < names.size(); ++person)
        peopleOfName[nameKey(names.at(person).toUtf8())].append(person);
    struct Pile {
        std::string pending;                    // rows not yet in the scratch file
        QList<std::pair<qint64, qint64>> parts; // offset and size of each part in it
    };
    std::vector<Pile> piles(size_t(names.size()));
    // About 16 MB of rows wait in memory at most.
    const qsizetype pendingLimit = std::max<qsizetype>(4096, (qsizetype(16) << 20) / names.size());

    // The whole file is read in the table's own order, the order records were
    // written, which keeps a person's records of one day in that order; an index
    // that holds these columns would hand them out sorted by their texts.
    const Statement query = period.coversAll() ? everyonesRecords(database)
                                               : everyonesRecords(database, dayKeyOf(period.from), dayKeyOf(period.to));
    // The rows of one name come one after the other only by chance: the people of
    // each name are found by its exact bytes, without building a text per row.
    // Each name seen, with the name that followed it last time: rows written day
    // by day for the whole roster come in the same order of names over and over.
    struct SeenName {
        std::string bytes;
        const QList<qsizetype>* people = nullptr;
        SeenName* next = nullptr;
    };
    std::unordered_map<std::string_view, SeenName*> seenByBytes;
    std::deque<SeenName> seenNames; // the entries of seenByBytes
    SeenName* previous = nullptr;
    bool scratchFailed = false;
    const bool read =
        readRowBytes(database, query, {u"myname"_s, u"mydate"_s, u"myinfo"_s, u"beizhu"_s}, [&](const RowBytes& row) {
            const std::string_view name(row[0].data(), size_t(row[0].size()));
            SeenName* seen = previous ? previous->next : nullptr;
            if (!seen || seen->bytes != name) {
                const auto known = seenByBytes.find(name);
                if (known != seenByBytes.end()) {
                    seen = known->second;
                } else {
                    const auto found = peopleOfName.constFind(nameKey(row[0]));
                    seen = &seenNames.emplace_back(
                        SeenName{std::string(name), found == peopleOfName.cend() ? &kNobody : &found.value(), nullptr});
                    seenByBytes.emplace(std::string_view(seen->bytes), seen);
                }
                if (previous)
                    previous->next = seen;
            }
            previous = seen;
            for (const qsizetype person : *seen->people) {
                Pile& pile = piles[size_t(person)];
                appendSpilled(pile.pending, row[1]);
                appendSpilled(pile.pending, row[2]);
                appendSpilled(pile.pending, row[3]);
                if (qsizetype(pile.pending.size()) >= pendingLimit) {
                    const auto size = qint64(pile.pending.size());
                    pile.parts.append({scratch.pos(), size});
                    if (scratch.write(pile.pending.data(), size) != size) {
                        scratchFailed = true;
                        return false;
                    }
                    pile.pending.clear();
                }
            }
            return true;
        });
    if (!read || scratchFailed)
        return false;

    struct Row {
        OrderKey order;
        QByteArrayView dayKey;
        QByteArrayView status;
        QByteArrayView note;
    };
    QByteArray rows;
    std::vector<Row> list;
    for (qsizetype person = 0; person < names.size(); ++person) {
        Pile& pile = piles[size_t(person)];
        qsizetype total = qsizetype(pile.pending.size());
        for (const auto& part : pile.parts)
            total += qsizetype(part.second);
        rows.resize(total);
        qsizetype filled = 0;
        for (const auto& [offset, size] : pile.parts) {
            if (!scratch.seek(offset) || scratch.read(rows.data() + filled, size) != size)
                return false;
            filled += qsizetype(size);
        }
        memcpy(rows.data() + filled, pile.pending.data(), pile.pending.size());
        pile = Pile();
        list.clear();
        for (qsizetype at = 0; at < rows.size();) {
            Row row;
            row.dayKey = takeSpilled(rows, at);
            row.status = takeSpilled(rows, at);
            row.note = takeSpilled(rows, at);
            row.order = orderKeyOf(row.dayKey);
            list.push_back(row);
        }
        // In the column's order (text, letter case aside); stable, so that rows of
        // one day stay in the order they were stored.
        std::stable_sort(list.begin(), list.end(), [](const Row& a, const Row& b) {
            if (a.order != b.order)
                return a.order < b.order;
            return a.dayKey.compare(b.dayKey, Qt::CaseInsensitive) < 0;
        });
        const QByteArray nameUtf8 = names.at(person).toUtf8();
        ExportRecord record;
        record.person = person;
        record.name = nameUtf8;
        for (const Row& row : list) {
            record.dayKey = row.dayKey;
            record.date = dayOfKeyBytes(row.dayKey);
            record.status = statusOfBytes(row.status);
            record.note = row.note;
            if (!eachRecord(record))
                return true;
        }
    }
    return true;
}

bool streamByPerson(Database& database, const QStringList& names, const ExportPeriod& period,
                    const std::function<bool(const ExportRecord& record)>& eachRecord)
{
    static const QStringList columns = {u"mydate"_s, u"myinfo"_s, u"beizhu"_s};
    bool going = true;
    for (qsizetype person = 0; person < names.size(); ++person) {
        const QString& name = names.at(person);
        const QByteArray nameUtf8 = name.toUtf8();
        ExportRecord record;
        record.person = person;
        record.name = nameUtf8;
        const Statement query = periodQuery(database, name, period);
        const bool read = readRowBytes(database, query, columns, [&](const RowBytes& row) {
            record.dayKey = row[0];
            record.date = dayOfKeyBytes(row[0]);
            record.status = statusOfBytes(row[1]);
            record.note = row[2];
            going = eachRecord(record);
            return going;
        });
        if (!read)
            return false;
        if (!going)
            return true;
    }
    return true;
}

} // namespace

bool streamRecords(Database& database, const QStringList& names, const ExportPeriod& period,
                   const std::function<bool(const ExportRecord& record)>& eachRecord)
{
    if (worthOneScan(database, names, period))
        return streamByScan(database, names, period, eachRecord);
    return streamByPerson(database, names, period, eachRecord);
}

qint64 countRecords(Database& database, const QStringList& names, const ExportPeriod& period)
{
    qint64 count = 0;
    for (const QString& name : names) {
        const Statement query = period.coversAll()
                                    ? personRecordCount(database, name)
                                    : personRecordCount(database, name, dayKeyOf(period.from), dayKeyOf(period.to));
        readRowBytes(database, query, {u"n"_s}, [&count](const RowBytes& row) {
            count += row[0].toByteArray().toLongLong();
            return true;
        });
    }
    return count;
}

ExportOutcome writeCsvExport(Database& database, const Legend& legend, const QStringList& names,
                             const ExportPeriod& period, const QString& path, const ExportProgress& progress)
{
    ExportOutcome outcome;
    // Written beside the target and renamed over it when whole: a failed or
    // cancelled export leaves nothing, and an older file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        return outcome;
    }
    std::array<std::string, 10> statusFields; // the status number and its caption, ready to write
    for (int status = 0; status <= 9; ++status) {
        std::string& field = statusFields[size_t(status)];
        field = std::to_string(status) + ',';
        if (status >= 1 && status <= Legend::kStatusCount)
            appendCsvField(field, legend.captionOfStatus(status).toUtf8());
    }
    std::array<QByteArray, 8> weekdays;
    for (int day = 1; day <= 7; ++day)
        weekdays[size_t(day)] = weekdayName(day).toUtf8();
    // The official schedule with the user's own days over it.
    const HolidayCalendar holidays(database);
    std::unordered_map<qint64, std::string> holidayFields; // by Julian day

    // The byte order mark lets spreadsheets read the file as UTF-8.
    std::string chunk("\xEF\xBB\xBF");
    chunk.reserve(size_t(kWriteChunk) + 64 * 1024);
    const QStringList titles = exportColumnTitles();
    append(chunk, titles.join(u',').toUtf8());
    chunk.append("\r\n");

    bool writeFailed = false;
    bool cancelled = false;
    qsizetype lastPerson = -1;
    std::string nameField;
    const bool read = streamRecords(database, names, period, [&](const ExportRecord& record) {
        if (record.person != lastPerson) {
            lastPerson = record.person;
            nameField.clear();
            appendCsvField(nameField, record.name);
        }
        chunk.append(nameField);
        chunk.push_back(',');
        appendIsoDate(chunk, record);
        chunk.push_back(',');
        if (record.date.isValid())
            append(chunk, weekdays[size_t(record.date.dayOfWeek())]);
        chunk.push_back(',');
        if (record.status >= 0 && record.status <= 9) {
            chunk.append(statusFields[size_t(record.status)]);
        } else {
            chunk.append(std::to_string(record.status));
            chunk.push_back(',');
        }
        chunk.push_back(',');
        appendCsvField(chunk, record.note);
        chunk.push_back(',');
        if (record.date.isValid()) {
            // Everyone's rows name the same few thousand days: each day's field is made once.
            auto field = holidayFields.find(record.date.toJulianDay());
            if (field == holidayFields.end()) {
                std::string text;
                appendCsvField(text, holidays.columnText(record.date).toUtf8());
                field = holidayFields.emplace(record.date.toJulianDay(), std::move(text)).first;
            }
            chunk.append(field->second);
        }
        chunk.append("\r\n");
        ++outcome.rows;
        if (qsizetype(chunk.size()) >= kWriteChunk) {
            if (file.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size())) {
                writeFailed = true;
                return false;
            }
            chunk.clear();
        }
        if (progress && outcome.rows % kProgressStep == 0 && !progress(outcome.rows)) {
            cancelled = true;
            return false;
        }
        return true;
    });
    if (cancelled) {
        file.cancelWriting();
        outcome.status = ExportOutcome::Cancelled;
        return outcome;
    }
    if (!read) {
        file.cancelWriting();
        outcome.error = QCoreApplication::translate("AttendanceExport", "无法读取考勤记录:%1")
                            .arg(database.lastErrorText());
        return outcome;
    }
    if (writeFailed || file.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size()) || !file.commit()) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        file.cancelWriting();
        return outcome;
    }
    if (progress)
        progress(outcome.rows);
    outcome.status = ExportOutcome::Written;
    return outcome;
}

ExportOutcome exportAttendance(Database& database, const Legend& legend, const QStringList& names,
                               const ExportPeriod& period, ExportFormat format, const QString& path,
                               const ExportProgress& progress)
{
    if (std::optional<ExportOutcome> refused = refusedOutput(path))
        return *refused;
    switch (format) {
    case ExportFormat::Csv:
        return writeCsvExport(database, legend, names, period, path, progress);
    case ExportFormat::Xlsx:
        return writeXlsxExport(database, legend, names, period, path, progress);
    case ExportFormat::Pdf:
        return writeReportPdf(database, legend, names, period, path, progress);
    }
    return {};
}

} // namespace velmora

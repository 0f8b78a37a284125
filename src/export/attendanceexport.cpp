#include "export/attendanceexport.h"

#include "calendar/daykeys.h"
#include "export/csvfields.h"
#include "export/reportpdf.h"
#include "legend/legend.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Rows between two progress calls.
constexpr qint64 kProgressStep = 4096;
// Bytes gathered before they go to the file.
constexpr qsizetype kWriteChunk = 256 * 1024;

// A person's records of the period in ascending date order. The index on
// (myname, mydate) yields them in this order without sorting.
Statement periodQuery(const QString& name, const ExportPeriod& period)
{
    if (period.coversAll()) {
        return {schema::who, u"SELECT mydate, myinfo, beizhu FROM who WHERE myname = ? ORDER BY mydate, id"_s, {name}};
    }
    return {schema::who,
            u"SELECT mydate, myinfo, beizhu FROM who WHERE myname = ? AND mydate BETWEEN ? AND ? "
            u"ORDER BY mydate, id"_s,
            {name, dayKeyOf(period.from), dayKeyOf(period.to)}};
}

// A day key "YYYY/MM/DD" read without building any text.
QDate dateOfKey(QByteArrayView key)
{
    int parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (const char c : key) {
        if (c >= '0' && c <= '9') {
            if (++digits > 4)
                return {};
            parts[part] = parts[part] * 10 + (c - '0');
        } else if (c == '/' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else {
            return {};
        }
    }
    if (part != 2 || digits == 0)
        return {};
    return QDate(parts[0], parts[1], parts[2]);
}

int statusOfBytes(QByteArrayView text)
{
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        return text[0] - '0';
    return statusNumberOf(QString::fromUtf8(text));
}

void appendNumber(QByteArray& line, int value, int width)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 12);
    for (int i = n; i < width; ++i)
        line.append('0');
    while (n > 0)
        line.append(digits[--n]);
}

// "2012-05-07"; the stored key for a key that is no date.
void appendIsoDate(QByteArray& line, const ExportRecord& record)
{
    if (!record.date.isValid() || record.date.year() < 1) {
        appendCsvField(line, record.dayKey);
        return;
    }
    appendNumber(line, record.date.year(), 4);
    line.append('-');
    appendNumber(line, record.date.month(), 2);
    line.append('-');
    appendNumber(line, record.date.day(), 2);
}

} // namespace

std::optional<ExportFormat> exportFormatOf(QStringView name)
{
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
    return {};
}

ExportPeriod ExportPeriod::month(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1), true};
}

QStringList exportColumnTitles()
{
    return {u"姓名"_s, u"日期"_s, u"星期"_s, u"状态"_s, u"状态名称"_s, u"备注"_s};
}

QString weekdayName(int isoWeekday)
{
    static const QStringList names = {u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                                      u"星期五"_s, u"星期六"_s, u"星期日"_s};
    return isoWeekday >= 1 && isoWeekday <= 7 ? names.at(isoWeekday - 1) : QString();
}

QString cannotWriteMessage(const QString& path, const QString& reason)
{
    return u"无法写入文件 %1:%2"_s.arg(QDir::toNativeSeparators(path), reason);
}

bool streamRecords(Database& database, const QStringList& names, const ExportPeriod& period,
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
        const bool read = readRowBytes(database, periodQuery(name, period), columns, [&](const RowBytes& row) {
            record.dayKey = row[0];
            record.date = dateOfKey(row[0]);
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

qint64 countRecords(Database& database, const QStringList& names, const ExportPeriod& period)
{
    qint64 count = 0;
    for (const QString& name : names) {
        Statement query = periodQuery(name, period);
        query.sql.replace(u"SELECT mydate, myinfo, beizhu"_s, u"SELECT count(*) AS n"_s);
        query.sql.remove(u" ORDER BY mydate, id"_s);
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
    std::array<QByteArray, 10> statusFields; // the status number and its caption, ready to write
    for (int status = 0; status <= 9; ++status) {
        QByteArray& field = statusFields[size_t(status)];
        field = QByteArray::number(status) + ',';
        if (status >= 1 && status <= Legend::kStatusCount)
            appendCsvField(field, legend.captionOfStatus(status).toUtf8());
    }
    std::array<QByteArray, 8> weekdays;
    for (int day = 1; day <= 7; ++day)
        weekdays[size_t(day)] = weekdayName(day).toUtf8();

    // The byte order mark lets spreadsheets read the file as UTF-8.
    QByteArray chunk("\xEF\xBB\xBF");
    chunk.reserve(kWriteChunk + 64 * 1024);
    const QStringList titles = exportColumnTitles();
    chunk.append(titles.join(u',').toUtf8());
    chunk.append("\r\n");

    bool writeFailed = false;
    bool cancelled = false;
    qsizetype lastPerson = -1;
    QByteArray nameField;
    const bool read = streamRecords(database, names, period, [&](const ExportRecord& record) {
        if (record.person != lastPerson) {
            lastPerson = record.person;
            nameField.clear();
            appendCsvField(nameField, record.name);
        }
        chunk.append(nameField);
        chunk.append(',');
        appendIsoDate(chunk, record);
        chunk.append(',');
        if (record.date.isValid())
            chunk.append(weekdays[size_t(record.date.dayOfWeek())]);
        chunk.append(',');
        if (record.status >= 0 && record.status <= 9) {
            chunk.append(statusFields[size_t(record.status)]);
        } else {
            chunk.append(QByteArray::number(record.status));
            chunk.append(',');
        }
        chunk.append(',');
        appendCsvField(chunk, record.note);
        chunk.append("\r\n");
        ++outcome.rows;
        if (chunk.size() >= kWriteChunk) {
            if (file.write(chunk) != chunk.size()) {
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
        outcome.error = u"无法读取考勤记录:%1"_s.arg(engineErrorText(database.handle()));
        return outcome;
    }
    if (writeFailed || file.write(chunk) != chunk.size() || !file.commit()) {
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

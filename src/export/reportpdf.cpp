#include "export/reportpdf.h"

#include "calendar/daykeys.h"
#include "holidays/holidaycalendar.h"
#include "legend/legend.h"
#include "report/reportbuilder.h"
#include "report/reportprint.h"
#include "store/statements.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The report of one person, as the statistics window builds it for the period,
// with the holiday calendar's days named; `recordCount` gets the number of records
// it shows, as the other formats count them (a month lists its empty days too).
ReportContent reportOf(Database& database, const Legend& legend, const HolidayCalendar& holidays, const QString& name,
                       const ExportPeriod& period, qsizetype* recordCount)
{
    ReportContent content;
    if (period.coversAll()) {
        content = readRecordListContent(database, name, allRecordsQuery(database, name), legend);
        *recordCount = content.rows.size();
    } else if (period.everyDay) {
        QStringList keys;
        for (QDate day = period.to; day >= period.from; day = day.addDays(-1))
            keys << dayKeyOf(day);
        const QList<ReportRecord> records = fetchRecords(database, dayListQuery(database, name, keys));
        *recordCount = records.size();
        content = dayListContent(name, keys, records, legend);
    } else {
        content = readRecordListContent(database, name, dateRangeQuery(database, name, period.from, period.to), legend);
        *recordCount = content.rows.size();
    }
    markHolidays(content, holidays);
    return content;
}

// The status pictures of the page as cells filled with the status colour: drawn
// by the PDF itself, sharp at any size, and with no picture file to find.
QString withColourCells(QString page, const Legend& legend)
{
    static const QRegularExpression picture(uR"(<td><img border="0" src="(\d)\.bmp" height="16" width="52"></td>)"_s);
    QString filled;
    filled.reserve(page.size());
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = picture.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        filled += QStringView(page).sliced(at, match.capturedStart() - at);
        const int status = match.capturedView(1).toInt();
        if (status >= 1 && status <= Legend::kStatusCount)
            filled += u"<td bgcolor=\"%1\" width=\"52\">&nbsp;</td>"_s.arg(legend.entry(status).colour.name());
        else
            filled += u"<td width=\"52\">&nbsp;</td>"_s;
        at = match.capturedEnd();
    }
    filled += QStringView(page).sliced(at);
    return filled;
}

// The page with its title in the table's empty first row: the person and the
// period, which the page otherwise shows only through its dates.
QString withTitle(QString page, const QString& title)
{
    static const QString emptyFirstRow = u"<td width=\"879\" colspan=\"8\"></td>"_s;
    const qsizetype at = page.indexOf(emptyFirstRow);
    if (at < 0)
        return page;
    const QString titled = u"<td width=\"879\" colspan=\"8\" style=\"font-size: 12pt\"><b>"_s + title.toHtmlEscaped() +
                           u"</b><br>&nbsp;</td>"_s;
    return page.replace(at, emptyFirstRow.size(), titled);
}

// The pages of several reports as one page text, each report from a new sheet.
QString joinedPages(const QStringList& pages)
{
    QString joined;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const QString& page = pages.at(index);
        const qsizetype bodyStart = page.indexOf(u'>', page.indexOf(u"<body"_s)) + 1;
        const qsizetype bodyEnd = page.lastIndexOf(u"</body>"_s);
        if (index == 0)
            joined = page.left(bodyEnd);
        else
            joined +=
                QString(page.mid(bodyStart, bodyEnd - bodyStart))
                    .replace(u"style=\"font-size: 10pt\""_s, u"style=\"page-break-before: always; font-size: 10pt\""_s);
    }
    if (!pages.isEmpty())
        joined += pages.constLast().mid(pages.constLast().lastIndexOf(u"</body>"_s));
    return joined;
}

} // namespace

ExportOutcome writeReportPdf(Database& database, const Legend& legend, const QStringList& names,
                             const ExportPeriod& period, const QString& path, const ExportProgress& progress)
{
    ExportOutcome outcome;
    QStringList pages;
    const HolidayCalendar holidays(database);
    for (const QString& name : names) {
        qsizetype records = 0;
        const ReportContent content = reportOf(database, legend, holidays, name, period, &records);
        const QString title = QCoreApplication::translate("AttendanceExport", "%1 统计信息 %2")
                                  .arg(name, exportPeriodText(period));
        pages << withTitle(withColourCells(reportPage(content), legend), title);
        outcome.rows += records;
        if (progress && !progress(outcome.rows)) {
            outcome.status = ExportOutcome::Cancelled;
            return outcome;
        }
    }
    // The page names its pictures by bare file name: the program's own copies are
    // put beside it for the printing.
    QTemporaryDir pictures;
    if (!pictures.isValid() || !writeReportImages(pictures.path() + u'/')) {
        outcome.error =
            cannotWriteMessage(path, QCoreApplication::translate("AttendanceExport", "无法准备统计表的图片"));
        return outcome;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        return outcome;
    }
    QString error;
    bool printed = false;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(names.size() == 1
                            ? names.first() + QCoreApplication::translate("AttendanceExport", " - 统计信息")
                            : QCoreApplication::translate("AttendanceExport", "统计信息"));
        writer.setCreator(u"Velmora"_s);
        printed = printReportPage(joinedPages(pages), pictures.path(), writer, &error);
    }
    if (!printed) {
        file.cancelWriting();
        outcome.error = cannotWriteMessage(path, error);
        return outcome;
    }
    if (!file.commit()) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        return outcome;
    }
    outcome.status = ExportOutcome::Written;
    return outcome;
}

} // namespace velmora

#include "export/reportpdf.h"

#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "report/reportbuilder.h"
#include "report/reportprint.h"
#include "store/statements.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The report of one person, as the statistics window builds it for the period.
ReportContent reportOf(Database& database, const Legend& legend, const QString& name, const ExportPeriod& period)
{
    if (period.coversAll())
        return recordListContent(name, fetchRecords(database, allRecordsQuery(name)), legend);
    if (period.everyDay) {
        QStringList keys;
        for (QDate day = period.to; day >= period.from; day = day.addDays(-1))
            keys << dayKeyOf(day);
        return dayListContent(name, keys, fetchRecords(database, dayListQuery(name, keys)), legend);
    }
    return recordListContent(name, fetchRecords(database, dateRangeQuery(name, period.from, period.to)), legend);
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
    for (const QString& name : names) {
        const ReportContent content = reportOf(database, legend, name, period);
        pages << reportPage(content);
        outcome.rows += content.rows.size();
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

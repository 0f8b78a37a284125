// The report's files: the page and its pictures written into the data folder,
// and the builder that makes, writes and shows a report.
#include "report/reportbuilder.h"

#include "base/appcontext.h"
#include "base/atomicfile.h"
#include "base/dialogs.h"
#include "holidays/holidaycalendar.h"
#include "legend/legend.h"
#include "store/statements.h"
#include "store/textencoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmora {

QString reportFilePath(const QString& dataFolder)
{
    // Plain concatenation: dataFolder must already end with a separator, as in "C:/data/" →
    // "C:/data/temp.htm".
    return dataFolder + u"temp.htm"_s;
}

QString writeFailedMessage(const QString& path)
{
    return QCoreApplication::translate("ReportPage", "统计表无法写入文件:\n") + QDir::toNativeSeparators(path);
}

bool writeReportPage(const QString& path, const QString& page)
{
    const QByteArray bytes = declaresUtf8(page) ? page.toUtf8() : encodeGb18030(page);
    // Empty bytes from a non-empty page mean the encoding failed, and nothing is written; an empty
    // page is written as an empty file.
    if (bytes.isEmpty() && !page.isEmpty())
        return false;
    return writeFileWhole(path, bytes);
}

QStringList reportImageNames()
{
    return {u"pic1.gif"_s, u"pic2.gif"_s, u"pic3.gif"_s, u"pic4.gif"_s, u"pic5.gif"_s,      u"pic6.gif"_s,
            u"pic7.gif"_s, u"pic8.gif"_s, u"pic9.gif"_s, u"20.gif"_s,   u"blue32_066.gif"_s};
}

bool writeReportImages(const QString& dataFolder)
{
    bool allWritten = true;
    for (const QString& name : reportImageNames()) {
        QFile picture(u":/images/"_s + name);
        // A picture missing from the resources makes the result false, but the loop goes on with
        // the rest.
        if (!picture.open(QIODevice::ReadOnly)) {
            allWritten = false;
            continue;
        }
        const QByteArray bytes = picture.readAll();
        // A picture that already holds these bytes is left alone.
        const QString path = dataFolder + name;
        // The file is written only when it does not already hold these exact bytes.
        const bool written = fileHolds(path, bytes) || writeFileWhole(path, bytes);
        // One failure makes the result false without stopping the remaining pictures.
        allWritten = allWritten && written;
    }
    return allWritten;
}

ReportBuilder::ReportBuilder(AppContext& context, const Legend& legend, ShowPage showPage)
    : ReportBuilder(context, legend,
                    ShowReport([showPage = std::move(showPage)](const QString& path, const ReportContent&) {
                        // An empty ShowPage still lets the page be written; only the showing is
                        // skipped.
                        if (showPage)
                            showPage(path);
                    }))
{
}

ReportBuilder::ReportBuilder(AppContext& context, const Legend& legend, ShowReport showReport)
    : m_context(context), m_legend(legend), m_showReport(std::move(showReport))
{
}

QString ReportBuilder::reportFilePath() const
{
    return velmora::reportFilePath(m_context.dataFolder);
}

bool ReportBuilder::buildDayListReport(const QString& name, const QStringList& dayKeys)
{
    const QList<ReportRecord> records =
        fetchRecords(m_context.database, dayListQuery(m_context.database, name, dayKeys));
    return publish(dayListContent(name, dayKeys, records, m_legend));
}

bool ReportBuilder::buildRecordListReport(const QString& name, const Statement& query, bool tellWhenEmpty)
{
    ReportContent content = readRecordListContent(m_context.database, name, query, m_legend);
    if (content.rows.isEmpty()) {
        if (tellWhenEmpty)
            m_context.dialogs.inform(QCoreApplication::translate("ReportPage", "对不起,查询到 0 个记录"),
                                     QCoreApplication::translate("ReportPage", "提示"));
        // With no rows, no page is written and the previous report file stays as it is; the result
        // is false whether or not the user was told.
        return false;
    }
    return publish(std::move(content));
}

bool ReportBuilder::publish(ReportContent content)
{
    // Holidays are marked before writing, so both the page and m_showReport receive them.
    markHolidays(content, HolidayCalendar(m_context.database));
    const QString path = reportFilePath();
    if (!writeReportPage(path, reportPage(content))) {
        m_context.dialogs.inform(writeFailedMessage(path), QCoreApplication::translate("ReportPage", "提示"));
        // The view is not called on failure, so it never shows an older file under the new
        // request.
        return false;
    }
    if (m_showReport)
        m_showReport(path, content);
    // Returns true once the page is written, even when no ShowReport was given.
    return true;
}

} // namespace velmora

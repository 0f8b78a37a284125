// velmora-peakrss FILE: opens the main window on the database FILE, then the
// statistics window with the "所有记录" report of a person in the middle of the
// roster, and prints the process's peak resident memory after each step:
//   MainWindowVmHWM: <n> kB
//   ReportVmHWM: <n> kB
// With "overview" after FILE it opens "全员月表" on the last full month instead of
// the statistics window and prints
//   OverviewVmHWM: <n> kB
// The benchmarks PeakMemory and PeakMemoryOverview run it; the memory of one
// process is its own alone.

#include "benchsession.h"

#include "app/mainwindow.h"
#include "legend/legendpainter.h"
#include "overview/overviewmodel.h"
#include "overview/overviewwindow.h"
#include "statistics/picturebutton.h"
#include "statistics/reportview.h"
#include "statistics/statisticswindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

qint64 peakKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    return velmora::bench::procStatusKb(QString::fromUtf8(status.readAll()), u"VmHWM"_s);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setFont(velmora::legendFont());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    const bool overviewOnly = arguments.size() == 3 && arguments.at(2) == u"overview"_s;
    if ((arguments.size() != 2 && !overviewOnly) || !QFileInfo::exists(arguments.at(1))) {
        err << "usage: velmora-peakrss FILE [overview]\n";
        return 2;
    }
    const QFileInfo file(arguments.at(1));
    qputenv("VELMORA_BENCH_DATA", QFile::encodeName(file.absolutePath()));
    velmora::bench::ProgramSession program({file.baseName(), file.absoluteFilePath()},
                                           velmora::bench::ProgramSession::FileUse::Shared, true);
    if (!program.ok()) {
        err << program.error() << '\n';
        return 1;
    }
    QApplication::processEvents();
    out << "MainWindowVmHWM: " << peakKb() << " kB\n";

    velmora::MainWindow* window = program.window();
    if (overviewOnly) {
        window->openOverview();
        velmora::OverviewWindow* overview = window->overviewWindow();
        if (!overview) {
            err << "the overview did not open\n";
            return 1;
        }
        const QDate last = program.lastRecordedDay();
        const QDate month = QDate(last.year(), last.month(), 1).addMonths(-1);
        overview->showMonth(month.year(), month.month());
        overview->repaint();
        QApplication::processEvents();
        if (overview->model()->personRowCount() != program.names().size()) {
            err << "the overview does not show the whole roster\n";
            return 1;
        }
        out << "OverviewVmHWM: " << peakKb() << " kB\n";
        return 0;
    }
    window->setSelectedName(program.names().at(program.names().size() / 2));
    window->findChild<QAbstractButton*>(u"按钮2"_s)->click();
    auto* statistics = window->findChild<velmora::StatisticsWindow*>(u"StatisticsWindow"_s);
    if (!statistics) {
        err << "the statistics window did not open\n";
        return 1;
    }
    QApplication::processEvents();
    statistics->findChild<velmora::PictureButton*>(u"超级按钮7"_s)->click();
    const QSizeF size = statistics->reportView()->document()->size();
    QApplication::processEvents();
    if (size.height() < 10000) {
        err << "the report is not the ten-year page\n";
        return 1;
    }
    out << "ReportVmHWM: " << peakKb() << " kB\n";
    return 0;
}

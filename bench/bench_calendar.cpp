// The month grid of one person: the query of the month's records and the update
// of all 42 day cells, through the CalendarView of a real main window.

#include "benchsession.h"
#include "benchsuites.h"

#include "app/mainwindow.h"
#include "calendar/calendarview.h"
#include "calendar/daycell.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace velmora::bench {
namespace {

// The selector's items run from January 2009; the generated records cover ten
// years, so the 119 months before the month of the last record are all full.
constexpr int kMonthsWithRecords = 119;

int selectorIndexOf(QDate month)
{
    return (month.year() - 2009) * 12 + month.month() - 1;
}

enum class Pattern {
    OnePerson,    // the person in the middle of the roster, month after month, as the spinner steps
    AcrossRoster, // another person and another month each time: rows the engine has not read lately
};

void monthGridFill(benchmark::State& state, const DataSet& data, Pattern pattern, bool paint,
                   ProgramSession::FileUse use = ProgramSession::FileUse::Shared)
{
    ProgramSession& program = session(data, use, true);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return;
    }
    MainWindow* window = program.window();
    auto* selector = window->findChild<QComboBox*>(u"组合框1"_s);
    const QStringList& names = program.names();
    const QDate lastMonth = program.lastRecordedDay().addDays(1 - program.lastRecordedDay().day());
    const int lastFullMonth = selectorIndexOf(lastMonth.addMonths(-1));

    qint64 k = 0;
    for (auto _ : state) {
        selector->setCurrentIndex(lastFullMonth - int(k % kMonthsWithRecords));
        const qsizetype person = pattern == Pattern::OnePerson ? names.size() / 2 : (k * 37) % names.size();
        window->setSelectedName(names.at(person));
        if (paint)
            QCoreApplication::processEvents();
        ++k;
    }

    // Each day of a full month has a record, eight in nine with a coloured status.
    int coloured = 0;
    for (int cell = 1; cell <= kDayCellCount; ++cell) {
        const DayCell* dayCell = window->calendar()->cell(cell);
        if (dayCell->day() > 0 && dayCell->background() != QColor(Qt::white))
            ++coloured;
    }
    if (coloured < 10)
        state.SkipWithError("the grid shows no records");
    state.SetLabel(QString::number(names.size()).toStdString() + " people");
}

} // namespace

void registerCalendarBenchmarks(const QList<DataSet>& sets)
{
    for (const DataSet& data : sets) {
        const struct {
            const char* name;
            Pattern pattern;
            bool paint;
        } variants[] = {
            {"MonthGridFill", Pattern::OnePerson, false},
            {"MonthGridFillPainted", Pattern::OnePerson, true},
            {"MonthGridFillAcrossRoster", Pattern::AcrossRoster, false},
        };
        for (const auto& variant : variants) {
            benchmark::RegisterBenchmark(benchmarkName(variant.name, data).c_str(),
                                         [data, variant](benchmark::State& state) {
                                             monthGridFill(state, data, variant.pattern, variant.paint);
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
        // The same on the server the file was migrated into: the month's query
        // makes a round trip through the socket.
        if (!benchServer().isEmpty()) {
            benchmark::RegisterBenchmark(benchmarkName("MonthGridFillServer", data).c_str(),
                                         [data](benchmark::State& state) {
                                             monthGridFill(state, data, Pattern::OnePerson, false,
                                                           ProgramSession::FileUse::Server);
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }
}

} // namespace velmora::bench

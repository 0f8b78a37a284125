#pragma once

#include "formats/exportformat.h"

#include <QDate>
#include <QStringList>

// The roster's month table ("全员月表") as its window shows it, written to a
// file: a title row naming the month, the names shown and the day of the
// export, the heading row, then one row per shown name, one column per day with the day's status caption,
// one column per status with the person's count, then a total row per status
// counting the people of each day. The file appears whole under its name or not
// at all.

namespace velmora {

class Legend;
class OverviewModel;

// What a title heads: a print ("打印于" its date) or a file ("导出于").
enum class OverviewOutput { Printed, Exported };

// The line that heads the table's pages and files: "全员月表 2026年10月", the
// name filter when there is one (or the people asked for by name), and the day
// it was printed or exported.
QString overviewTitle(const OverviewModel& model, QDate madeOn, OverviewOutput output,
                      const QStringList& people = {});

// The texts of the table as the exports write them.
// A column's heading: the day with its holiday mark and weekday on one line
// ("1休 六"), the status caption of a count column, "姓名" for the names.
QString overviewHeading(const OverviewModel& model, int column);
// A cell: the caption of the day's status in the live legend (empty for a day
// without one of the eight), the name, a count, or nothing for a zero day total.
QString overviewCellText(const OverviewModel& model, const Legend& legend, int row, int column);

// Writes the table the model shows (its month, filter and holidays) to `path`,
// under `title` (see overviewTitle). `progress` is called with the number of
// rows written and may cancel.
ExportOutcome exportOverview(const OverviewModel& model, const Legend& legend, ExportFormat format, const QString& path,
                             const QString& title, const ExportProgress& progress = {});

} // namespace velmora

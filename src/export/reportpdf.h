#pragma once

#include "export/attendanceexport.h"

namespace velmora {

// The report of each person over the period, as the statistics window prints it,
// written as PDF (A4) to `path`, one person after the other, each from a new page.
// The file appears whole or not at all.
ExportOutcome writeReportPdf(Database& database, const Legend& legend, const QStringList& names,
                             const ExportPeriod& period, const QString& path, const ExportProgress& progress);

} // namespace velmora

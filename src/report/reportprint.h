#pragma once

#include <QPageLayout>
#include <QString>

#include <array>

class QPagedPaintDevice;
class QTextDocument;

// Printing the report page: the same page the report view shows, laid out at the
// width its table was made for, scaled onto the paper and drawn in a scalable
// CJK font, page by page, without cutting a line in two. It draws on any paged
// device, the print dialog's printer and its preview as well as a PDF writer.

namespace velmora {

// The widths the report's table and its eight columns are laid out with, in the
// page's pixels. The date column is wider than the 180 its heading asks for, so
// that a date, its weekday and a holiday label ("调休上班", "法定节假日") stay on
// one line in every font; the notes' column gives up the difference.
inline constexpr qreal kReportTableWidth = 879;
inline constexpr std::array<qreal, 8> kReportColumnWidths = {70, 8, 240, 100, 100, 211, 38, 102};

// Gives the report's tables (one per person when several reports are printed
// together) the widths their cells ask for. Qt takes column widths
// from the first row only, which spans all eight columns, and would make them
// equal: dates would wrap and notes be squeezed.
void fitReportTable(QTextDocument& page);

// The paper the report is printed on: A4 portrait with 15 mm margins.
QPageLayout reportPageLayout();

// Prints the page text as the report builder writes it; `pageFolder` is the
// folder of the page, where its pictures lie. The device is given the report's
// paper. Returns whether every page was drawn; otherwise, when `error` is given,
// says why in a sentence for the user.
bool printReportPage(const QString& pageHtml, const QString& pageFolder, QPagedPaintDevice& device, QString* error);

} // namespace velmora

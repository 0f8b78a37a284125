#pragma once

#include <QString>

class QPagedPaintDevice;

namespace velmora {

class OverviewModel;

// Paints the table of the model on landscape pages: as many day columns as fit
// beside the name column, the rest on further pages that start with the name
// column again, and the header row at the top of every page. The font is a
// scalable one (WenQuanYi Zen Hei) at a size that suits the page. Returns the
// number of pages painted.
// A day cell prints its status mark beside its colour. `title` (the month, the
// filter, the print date), when given, heads every page.
int printOverview(QPagedPaintDevice& device, const OverviewModel& model, const QString& title = {});

} // namespace velmora

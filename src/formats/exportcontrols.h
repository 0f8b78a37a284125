#pragma once

// The pieces every window's "导出" shares: the menu of the three formats, the
// save dialog that starts on the Desktop, and the cancellable progress dialog.

#include "formats/exportformat.h"

#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace velmora {

class Dialogs;

// A menu of CSV, xlsx and PDF; each action is named `actionPrefix` followed by
// its format's extension and calls `chosen` with that format.
QMenu* exportFormatMenu(QWidget* parent, const QString& menuName, const QString& actionPrefix,
                        const std::function<void(ExportFormat)>& chosen);

// Asks where to write `baseName` (without extension) in `format`, suggesting the
// Desktop. No value when the user cancels.
std::optional<QString> askExportPath(Dialogs& dialogs, const QString& title, const QString& baseName,
                                     ExportFormat format);

// Runs `work` behind a progress dialog named `dialogName` that shows after a
// moment and can cancel it; `total` is what its progress counts up to.
ExportOutcome exportWithProgress(QWidget* parent, const QString& dialogName, qint64 total,
                                 const std::function<ExportOutcome(const ExportProgress&)>& work);

} // namespace velmora

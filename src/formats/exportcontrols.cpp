/*
 * Builds the controls the export windows share. One is a menu of CSV, Excel and PDF that passes
 * the chosen format to a callback. Another is a save dialog that proposes a desktop path with the
 * format's extension. The last runs an export job with a progress callback tied to a window-modal
 * dialog; that callback updates the bar, lets events run and returns false once the user cancels.
 */
#include "formats/exportcontrols.h"

#include "base/dialogs.h"
#include "store/folders.h"

#include <QCoreApplication>
#include <QMenu>
#include <QProgressDialog>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// A short moment before the dialog shows: most exports are over by then.
constexpr int kProgressDialogDelayMs = 400;

} // namespace

QMenu* exportFormatMenu(QWidget* parent, const QString& menuName, const QString& actionPrefix,
                        const std::function<void(ExportFormat)>& chosen)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(menuName);
    // The captions are only marked for translation here and are translated per action below, in
    // the same context.
    const std::pair<ExportFormat, const char*> choices[] = {
        {ExportFormat::Csv, QT_TRANSLATE_NOOP("velmora::ExportControls", "CSV 文件(.csv)")},
        {ExportFormat::Xlsx, QT_TRANSLATE_NOOP("velmora::ExportControls", "Excel 工作簿(.xlsx)")},
        {ExportFormat::Pdf, QT_TRANSLATE_NOOP("velmora::ExportControls", "PDF 文件(.pdf)")},
    };
    for (const auto& [format, caption] : choices) {
        QAction* action = menu->addAction(QCoreApplication::translate("velmora::ExportControls", caption));
        action->setObjectName(actionPrefix + extensionOf(format));
        // The init-capture copies the format into the lambda. Using the menu as context ends the
        // connection when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [chosen, format = format] { chosen(format); });
    }
    return menu;
}

std::optional<QString> askExportPath(Dialogs& dialogs, const QString& title, const QString& baseName,
                                     ExportFormat format)
{
    QString filter;
    switch (format) {
    case ExportFormat::Csv:
        filter = QCoreApplication::translate("velmora::ExportControls", "CSV 文件(*.csv)");
        break;
    case ExportFormat::Xlsx:
        filter = QCoreApplication::translate("velmora::ExportControls", "Excel 工作簿(*.xlsx)");
        break;
    case ExportFormat::Pdf:
        filter = QCoreApplication::translate("velmora::ExportControls", "PDF 文件(*.pdf)");
        break;
    }
    const QString extension = extensionOf(format);
    return dialogs.saveFileName(title, specialFolderPath(SpecialFolder::Desktop) + baseName + u'.' + extension, filter,
                                extension);
}

ExportOutcome exportWithProgress(QWidget* parent, const QString& dialogName, qint64 total,
                                 const std::function<ExportOutcome(const ExportProgress&)>& work)
{
    QProgressDialog progress(QCoreApplication::translate("velmora::ExportControls", "正在导出…"),
                             QCoreApplication::translate("velmora::ExportControls", "取消"), 0, 0, parent);
    progress.setObjectName(dialogName);
    progress.setWindowTitle(QCoreApplication::translate("velmora::ExportControls", "导出"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDialogDelayMs);
    // With auto reset and auto close off, reaching the maximum does not reset or hide the dialog
    // in the middle of an export.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Totals over a billion are counted in thousands so the maximum fits an int: 3,000,000,000
    // rows give a maximum of 3,000,000.
    const int scale = total > 1'000'000'000 ? 1000 : 1; // the dialog counts in int
    // A total of zero still gives a maximum of 1, so the bar never has the empty 0 to 0 range that
    // shows a busy indicator.
    progress.setMaximum(int(std::max<qint64>(total, 1) / scale));
    const ExportOutcome outcome = work([&](qint64 rows) {
        // Rows beyond the expected total are clamped, so the value never passes the maximum.
        progress.setValue(int(std::min<qint64>(rows, total) / scale));
        // The dialog processes events itself only once shown; until then the
        // window is still painted, but takes no clicks.
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled();
    });
    progress.close();
    return outcome;
}

} // namespace velmora

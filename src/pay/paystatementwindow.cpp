/*
 * Shows one person's pay statement for a month in a window of its own, read anew from the database
 * each time a month is shown. showMonth is the one path that reads: it gathers the legend's
 * captions, builds the statement with payStatementFor, and puts the month title and the HTML page
 * into the view. The month buttons and legend edits all go back through showMonth with the month
 * kept in m_statement. Printing and export then work only from what is already shown, the view's
 * document and m_statement, so they rely on the constructor's final showMonth call.
 */
#include "pay/paystatementwindow.h"

#include "base/appcontext.h"
#include "base/dialogs.h"
#include "formats/exportcontrols.h"
#include "legend/legend.h"
#include "pay/payexport.h"
#include "pay/paystore.h"
#include "widgets/formcontrols.h"
#include "widgets/linklabel.h"

#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {

PayStatementWindow::PayStatementWindow(AppContext& context, const Legend& legend, const QString& name, QDate month,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context), m_legend(legend), m_name(name)
{
    setObjectName(u"PayStatementWindow"_s);
    // The window is destroyed when closed, so a caller that keeps a pointer to it must not use
    // that pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(name + tr(" - 工资单"));
    resize(560, 532);

    QPushButton* previous = formButton(this, u"上个月"_s, tr("上个月"), QRect(16, 12, 80, 27));
    m_title = formLabel(this, u"工资单标题"_s, QString(), QRect(108, 12, 240, 27));
    m_title->setAlignment(Qt::AlignCenter);
    QPushButton* next = formButton(this, u"下个月"_s, tr("下个月"), QRect(360, 12, 80, 27));
    QPushButton* print = formButton(this, u"打印工资单"_s, tr("打印"), QRect(456, 12, 88, 27));
    m_view = placeOnForm(new QTextBrowser(this), u"工资单内容"_s, QRect(16, 50, 528, 454));
    // In the free strip below the statement, so that nothing of the form moves.
    auto* exportLink = new LinkLabel(tr("导出"), this);
    exportLink->setObjectName(u"工资单导出"_s);
    QFont linkFont = exportLink->font();
    linkFont.setPixelSize(12);
    exportLink->setFont(linkFont);
    // Off the window's lower edge by as much as the view is off its side.
    exportLink->setGeometry(16, 508, std::max(32, exportLink->fontMetrics().horizontalAdvance(tr("导出")) + 2), 14);
    m_exportMenu = exportFormatMenu(this, u"工资单导出菜单"_s, u"导出"_s,
                                    [this](ExportFormat format) { exportStatement(format); });
    connect(exportLink, &LinkLabel::activated, this,
            [this, exportLink] { m_exportMenu->popup(exportLink->mapToGlobal(QPoint(0, exportLink->height()))); });

    // Steps from the month held in m_statement, so the buttons always move relative to the month
    // on screen; for example 2026-01-01 goes back to 2025-12-01.
    connect(previous, &QPushButton::clicked, this, [this] { showMonth(m_statement.month.addMonths(-1)); });
    connect(next, &QPushButton::clicked, this, [this] { showMonth(m_statement.month.addMonths(1)); });
    connect(print, &QPushButton::clicked, this, &PayStatementWindow::openPrintPreview);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this), &QShortcut::activated, this,
            &PayStatementWindow::openPrintPreview);
    // Captions follow the legend as it is edited.
    connect(&m_legend, &Legend::changed, this, [this] { showMonth(m_statement.month); });
    // Runs last, so m_statement and the view are filled before any button, shortcut or export can
    // use them.
    showMonth(month);
}

void PayStatementWindow::showMonth(QDate month)
{
    pay::Captions captions;
    for (int status = 1; status <= pay::kStatusCount; ++status)
        captions[size_t(status - 1)] = m_legend.captionOfStatus(status);
    // The title and the page are both taken from the returned statement, so they describe the same
    // month.
    m_statement = pay::payStatementFor(m_context.database, m_name, month, captions);
    m_title->setText(pay::statementMonthText(m_statement.month));
    m_view->setHtml(pay::statementHtml(m_statement));
}

void PayStatementWindow::openPrintPreview()
{
    if (m_printPreview) {
        // With a hook set, the hook receives the view's document and no dialog is opened.
        m_printPreview(*m_view->document());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    QTextDocument* page = m_view->document();
    // Prints the view's own document, so the printed page matches the one shown; the captured
    // pointer stays valid while the modal dialog runs.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [page](QPrinter* target) { page->print(target); });
    preview.exec();
}

bool PayStatementWindow::exportStatement(ExportFormat format)
{
    QString fileName = fileNamePart(m_statement.name);
    // The suggested name is fileNamePart of the name, then "_", the month as "YYYY-MM" and "_工资单",
    // for example …_2026-05_工资单.
    fileName += u'_' + pay::monthText(m_statement.month) + tr("_工资单");
    const std::optional<QString> path = askExportPath(m_context.dialogs, tr("导出工资单"), fileName, format);
    if (!path)
        return false;
    const ExportOutcome outcome = writePayStatement(m_statement, format, *path);
    if (!outcome.written()) {
        m_context.dialogs.inform(outcome.error, tr("提示"));
        return false;
    }
    return true;
}

} // namespace velmora

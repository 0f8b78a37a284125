#pragma once

#include "formats/exportformat.h"
#include "pay/paystatement.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QTextBrowser;
class QTextDocument;

namespace velmora {

struct AppContext;
class Legend;

// "工资单": the pay statement of one person for one month, with the months
// before and after one click away, printing, and "导出" to CSV, Excel or PDF. Non-modal; closing it destroys it.
class PayStatementWindow : public QWidget {
    Q_OBJECT
public:
    using PrintPreview = std::function<void(QTextDocument& page)>;

    PayStatementWindow(AppContext& context, const Legend& legend, const QString& name, QDate month,
                       QWidget* parent = nullptr);

    // Shows the statement of another month (or the same one, read anew).
    void showMonth(QDate month);
    const pay::PayStatement& statement() const { return m_statement; }
    QTextBrowser* view() const { return m_view; }

    // Replaces the print preview dialog (tests look at the page instead).
    void setPrintPreview(PrintPreview preview) { m_printPreview = std::move(preview); }
    void openPrintPreview();
    // Asks for a file name and writes the statement shown in `format`; tells the
    // user when the file could not be written. Returns whether a file was written.
    bool exportStatement(ExportFormat format);
    QMenu* exportMenu() const { return m_exportMenu; }

private:
    AppContext& m_context;
    const Legend& m_legend;
    QString m_name;
    pay::PayStatement m_statement;
    PrintPreview m_printPreview;

    QLabel* m_title = nullptr;      // 工资单标题
    QTextBrowser* m_view = nullptr; // 工资单内容
    QMenu* m_exportMenu = nullptr;  // 工资单导出菜单
};

} // namespace velmora

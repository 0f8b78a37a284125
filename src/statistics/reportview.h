#pragma once

#include <QTextBrowser>

namespace velmora {

struct ReportContent;

// The report view: shows a report page by its path. The page declares "gb2312" but
// is GB18030, as browsers read that label; Qt would decode the label strictly and
// garble names written with characters outside GB2312 (镕, 喆, 堃, 昇).
class ReportView : public QTextBrowser {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    // Loads the page anew, also when it is the file shown before.
    void showPage(const QString& path);
    // Shows a report the builder has written to `path`, laid out from its content.
    // A long report keeps the page's table for the rows beside the tally cell and
    // shows the further rows as lines at the same places, with the same content.
    void showReport(const QString& path, const ReportContent& content);

    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace velmora

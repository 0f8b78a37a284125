#pragma once

#include <QImage>
#include <QTextBrowser>

#include <array>

namespace velmora {

struct ReportContent;

// A status picture of the page (52 x 16, as its BMP file holds it) drawn anew
// for a screen of `ratio` device pixels per pixel: the file's colour, a frame of
// one logical pixel and the caption in a scalable font. The file itself at
// ratio 1, or when there is no caption to draw.
QImage sharpStatusPicture(const QImage& file, const QString& caption, qreal ratio);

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

    // The page, decoded as browsers decode it, and the status pictures ("1.bmp" …
    // "8.bmp") sharp at the view's device pixel ratio.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::array<QString, 8> m_captions; // of the report shown, for its pictures
};

} // namespace velmora

#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace velmora {

// One status of the legend as a coloured label: a 1-pixel black frame, the
// background colour and the caption in black, centred. The main window's legend
// row, the legend editor's previews and the day popup all use it, so the three
// look alike and a status image can be taken from any of them.
class LegendLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor colour READ colour WRITE setColour)
public:
    explicit LegendLabel(QWidget* parent = nullptr);
    LegendLabel(const QString& caption, const QColor& colour, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

    // The label as it draws itself, one image pixel per widget pixel.
    QImage picture();

    QSize sizeHint() const override;

signals:
    // A left or a right mouse button went down on the label.
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    QColor m_colour;
};

} // namespace velmora

#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace velmora {

// A button drawn as a picture with its caption over it: one picture normally and
// one while the mouse is over it.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(const QString& caption, QWidget* parent = nullptr);

    // Pictures by resource path (":/images/period-current.gif").
    void setPictures(const QString& normal, const QString& hot);
    QString normalPicture() const { return m_normalPath; }
    QString hotPicture() const { return m_hotPath; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_normalPath;
    QString m_hotPath;
    QPixmap m_normal;
    QPixmap m_hot;
    bool m_hovered = false;
};

} // namespace velmora

#pragma once

#include <QLabel>

namespace velmora {

// A hyperlink box: underlined text that acts on a click with the hand pointer.
// While disabled it shows grey and ignores clicks.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);

signals:
    void activated();

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateLook();
    QString m_text;
};

} // namespace velmora

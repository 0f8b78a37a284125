#pragma once

#include <QWidget>

class QToolButton;

namespace velmora {

// A bare up/down arrow pair beside a month list. The up arrow steps +1, the down
// arrow -1; what a step means is up to the owner.
class SpinnerButtons : public QWidget {
    Q_OBJECT
public:
    explicit SpinnerButtons(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void stepped(int step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace velmora

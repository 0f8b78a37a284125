#include "widgets/heldkeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace velmora {
namespace {

bool isDialogKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Watches every key of the program while the dialog lives: the releases of
// those keys anywhere, and the presses that reach the dialog. A key held down
// repeats as a release and a press of the same moment; on a busy machine the
// toolkit may see the two apart and take the press for a new one, so the
// moment is compared here as well.
class HeldKeyFilter final : public QObject {
public:
    explicit HeldKeyFilter(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isDialogKey(key->key()))
            return false;
        if (event->type() == QEvent::KeyRelease) {
            m_lastRelease = {key->key(), key->timestamp()};
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (widget != m_dialog && !m_dialog->isAncestorOf(widget)))
            return false;
        const bool repeated = isHeldDialogKey(*key) ||
                              (key->key() == m_lastRelease.first && key->timestamp() == m_lastRelease.second &&
                               key->timestamp() != 0);
        if (!repeated)
            return false;
        event->accept();
        return true;
    }

private:
    QDialog* m_dialog;
    std::pair<int, quint64> m_lastRelease{0, 0};
};

} // namespace

bool isHeldDialogKey(const QKeyEvent& event)
{
    return event.isAutoRepeat() && isDialogKey(event.key());
}

void ignoreHeldDialogKeys(QDialog* dialog)
{
    // On the application, not the dialog: the releases go to whichever window
    // had the keyboard, often the one before this dialog.
    qApp->installEventFilter(new HeldKeyFilter(dialog));
}

} // namespace velmora

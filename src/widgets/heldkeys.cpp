#include "widgets/heldkeys.h"

#include <QDialog>
#include <QKeyEvent>

namespace velmora {
namespace {

// Sees the keys the dialog's controls pass on to it, before the dialog acts
// on them.
class HeldKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && isHeldDialogKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool isHeldDialogKey(const QKeyEvent& event)
{
    if (!event.isAutoRepeat())
        return false;
    const int key = event.key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void ignoreHeldDialogKeys(QDialog* dialog)
{
    dialog->installEventFilter(new HeldKeyFilter(dialog));
}

} // namespace velmora

#include "app/screenfont.h"

#include "legend/legendpainter.h"

#include <QApplication>
#include <QScreen>

namespace velmora {
namespace {

void applyScreenFont()
{
    // The highest ratio of all screens: a window may be moved onto any of them.
    const QFont font = screenFont(qApp->devicePixelRatio());
    if (QApplication::font() != font)
        QApplication::setFont(font);
}

} // namespace

void useScreenFont()
{
    applyScreenFont();
    static bool following = false;
    if (following)
        return;
    following = true;
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [] { applyScreenFont(); });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, qApp, [] { applyScreenFont(); });
}

} // namespace velmora

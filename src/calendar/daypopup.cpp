/*
 * Builds the frameless popup that opens beside a pressed day cell and turns presses and keys on
 * its parts into signals for the owner. Each popUp() reloads the stored legend into the popup's
 * own Legend, copies its captions and colours onto the status labels, and places the window inside
 * the available area of the screen under the pointer. A status label, the clear pair, the note
 * pair or a matching key closes the popup and then emits colourChosen or noteRequested. A press
 * outside closes it and passes the press on through pressedOutside, while a left-button move is
 * reported through dragged.
 */
#include "calendar/daypopup.h"

#include "legend/legend.h"
#include "legend/legendlabel.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Added to the pointer, this puts the popup 30 pixels to the right and 70 up, beside and above the
// pressed cell.
constexpr QPoint kOffsetFromPointer(30, -70);

// The status rows: the first label is one pixel wider than the others.
QRect statusLabelGeometry(int status)
{
    // Rows are 23 pixels apart, starting at y 2: status 1 is at y 2 and status 3 at y 48. The
    // rules the constructor draws at 23, 46, … fall in the gaps between them.
    return QRect(3, 2 + 23 * (status - 1), status == 1 ? 92 : 91, 20);
}

// The labels made here are the clear and note actions. Their presses reach the popup through its
// event filter, not through signals.
QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

QPoint dayPopupPosition(const QPoint& pointer, const QSize& popupSize, const QRect& available)
{
    const QPoint wanted = pointer + kOffsetFromPointer;
    // With no screen found, the area is invalid and the wanted position is used unclamped.
    if (!available.isValid())
        return wanted;
    // qMax last: on a screen smaller than the popup its top-left corner stays visible.
    const int x = qMax(available.left(), qMin(wanted.x(), available.right() + 1 - popupSize.width()));
    // right() + 1 and bottom() + 1 lie one past the last pixel, so the popup may end flush with
    // the edge. Example: an area 0..1919 wide, width 98 and pointer x 1900 give a wanted x of
    // 1930, clamped to 1920 − 98 = 1822.
    const int y = qMax(available.top(), qMin(wanted.y(), available.bottom() + 1 - popupSize.height()));
    return {x, y};
}

// showLegend() at the end fills the labels from the legend as constructed, so they have content
// before the first popUp() loads the stored rows.
DayPopup::DayPopup(Database& database, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_database(database), m_legend(new Legend(this))
{
    setObjectName(u"dayPopup"_s);
    setFixedSize(kSize);
    // A press elsewhere is passed on by pressedOutside(), never replayed as well.
    setAttribute(Qt::WA_NoMouseReplay);

    auto* frame = new QFrame(this);
    frame->setObjectName(u"外形框1"_s);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(0, 0, kSize.width(), kSize.height());

    // Only left presses choose a status. The colour is read from the label at press time, so it
    // follows the legend last shown.
    for (int status = 1; status <= Legend::kStatusCount; ++status) {
        auto* label = new LegendLabel(this);
        label->setObjectName(u"标签Q"_s + QString::number(status));
        label->setGeometry(statusLabelGeometry(status));
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &LegendLabel::pressed, this, [this, label](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                chooseColour(label->colour());
        });
        m_statusLabels[size_t(status - 1)] = label;
    }
    // One sunken rule is drawn under each status row, at y 23 + 23·row, in the gap between two
    // labels.
    for (int row = 0; row < Legend::kStatusCount; ++row) {
        auto* rule = new QFrame(this);
        rule->setObjectName(u"rule"_s + QString::number(row + 1));
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        rule->setGeometry(1, 23 + 23 * row, 95, 2);
    }

    m_clearIcon = makeLabel(this, u"图片框2"_s, QRect(13, 195, 13, 12));
    m_clearIcon->setPixmap(QPixmap(u":/images/popup-clear.png"_s));
    m_clearLabel = makeLabel(this, u"清空颜色"_s, QRect(32, 194, 52, 16));
    m_clearLabel->setText(tr("清空颜色"));
    m_noteIcon = makeLabel(this, u"图片框1"_s, QRect(16, 216, 11, 12));
    m_noteIcon->setPixmap(QPixmap(u":/images/popup-note.png"_s));
    m_noteLabel = makeLabel(this, u"填写备注"_s, QRect(32, 215, 52, 16));
    m_noteLabel->setText(tr("填写备注"));
    // The popup filters the four action labels itself, so a left press on an icon acts exactly
    // like one on its text.
    for (QLabel* action : {m_clearIcon, m_clearLabel, m_noteIcon, m_noteLabel})
        action->installEventFilter(this);

    showLegend();
}

DayPopup::~DayPopup() = default;

void DayPopup::popUp(const QPoint& pointer)
{
    // The table is read at every opening, so a legend changed elsewhere shows up the next time
    // without any signal.
    applyLegendRows(m_database, *m_legend);
    showLegend();
    // screenAt() gives no screen for a point outside every screen. The parent's screen, then the
    // primary one, is used instead.
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    move(dayPopupPosition(pointer, size(), screen ? screen->availableGeometry() : QRect()));
    show();
}

LegendLabel* DayPopup::statusLabel(int status) const
{
    if (status < 1 || status > Legend::kStatusCount)
        return nullptr;
    return m_statusLabels[size_t(status - 1)];
}

void DayPopup::showLegend()
{
    for (int status = 1; status <= Legend::kStatusCount; ++status) {
        const Legend::Entry entry = m_legend->entry(status);
        m_statusLabels[size_t(status - 1)]->setCaption(entry.caption);
        m_statusLabels[size_t(status - 1)]->setColour(entry.colour);
    }
}

// Only left presses on the four action labels are consumed. Every other event goes on to QWidget,
// so the labels otherwise behave normally.
bool DayPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_clearIcon || watched == m_clearLabel) {
            chooseColour(noStatusColour());
            return true;
        }
        if (watched == m_noteIcon || watched == m_noteLabel) {
            requestNote();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DayPopup::mousePressEvent(QMouseEvent* event)
{
    // A Qt::Popup window receives presses made anywhere while it is open; only those inside its
    // own rect are handled as its own.
    if (rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The popup is closed before the signal, so the owner handles the press (on another day cell,
    // say) with the popup already gone.
    close();
    emit pressedOutside(event->globalPosition().toPoint(), event->button(), event->modifiers());
}

void DayPopup::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() gives the buttons held during the move, so a drag begun with the left button is
    // reported in global coordinates for the owner to map onto cells.
    if (event->buttons() & Qt::LeftButton)
        emit dragged(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void DayPopup::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Keys 1 … kStatusCount pick that status: Key_3 gives index 2, the label of status 3.
    if (key >= Qt::Key_1 && key < Qt::Key_1 + Legend::kStatusCount)
        chooseColour(m_statusLabels[size_t(key - Qt::Key_1)]->colour());
    else if (key == Qt::Key_0 || key == Qt::Key_Delete)
        chooseColour(noStatusColour());
    else if (key == Qt::Key_N)
        requestNote();
    else if (key == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

// The popup closes before the owner acts, so that a message box the action may
// show never competes with the popup for the input.
void DayPopup::chooseColour(const QColor& colour)
{
    close();
    emit colourChosen(colour);
}

void DayPopup::requestNote()
{
    close();
    emit noteRequested();
}

} // namespace velmora

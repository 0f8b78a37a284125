/*
 * Builders for the fixed-place controls of the forms. Each makes its control on the parent, passes
 * it to placeOnForm for its objectName and geometry, then sets the one or two properties its kind
 * needs.
 */
#include "widgets/formcontrols.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace velmora {

QLabel* formLabel(QWidget* parent, const QString& objectName, const QString& text, const QRect& geometry)
{
    auto* label = placeOnForm(new QLabel(text, parent), objectName, geometry);
    // Plain text, so text holding markup is shown as typed rather than formatted.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* formPicture(QWidget* parent, const QString& objectName, const QString& resource, const QRect& geometry)
{
    auto* picture = placeOnForm(new QLabel(parent), objectName, geometry);
    picture->setPixmap(QPixmap(resource));
    picture->setScaledContents(true);
    // Clicks pass through the picture to whatever lies beneath it on the form.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

QPushButton* formButton(QWidget* parent, const QString& objectName, const QString& text, const QRect& geometry)
{
    auto* button = placeOnForm(new QPushButton(text, parent), objectName, geometry);
    // Enter does not press whichever button last had the focus.
    button->setAutoDefault(false);
    return button;
}

QFrame* formLine(QWidget* parent, const QString& objectName, const QRect& geometry, QFrame::Shape shape)
{
    auto* line = placeOnForm(new QFrame(parent), objectName, geometry);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace velmora

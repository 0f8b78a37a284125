#pragma once

#include <QFrame>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace velmora {

// Windows are forms of named controls at fixed places. These make a control,
// give it its form name as objectName and put it at its place on the parent.

template <typename Control> Control* placeOnForm(Control* control, const QString& objectName, const QRect& geometry)
{
    control->setObjectName(objectName);
    control->setGeometry(geometry);
    return control;
}

// A label showing its text as plain text.
QLabel* formLabel(QWidget* parent, const QString& objectName, const QString& text, const QRect& geometry);
// A picture from the resources, scaled to its place, that takes no input.
QLabel* formPicture(QWidget* parent, const QString& objectName, const QString& resource, const QRect& geometry);
QPushButton* formButton(QWidget* parent, const QString& objectName, const QString& text, const QRect& geometry);
// A sunken separator line.
QFrame* formLine(QWidget* parent, const QString& objectName, const QRect& geometry, QFrame::Shape shape);

} // namespace velmora

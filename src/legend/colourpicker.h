#pragma once

#include <QColor>
#include <QPushButton>

namespace velmora {

class Dialogs;

// A small button that shows a colour swatch; a click asks for another colour
// through the program's colour dialog.
class ColourPicker : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged)
public:
    explicit ColourPicker(Dialogs& dialogs, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour); // emits colourChanged when it differs

    // Asks for a colour, starting from the current one; a cancel changes nothing.
    void chooseColour();

signals:
    void colourChanged(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Dialogs& m_dialogs;
    QColor m_colour = Qt::white;
};

} // namespace velmora

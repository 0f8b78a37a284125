#pragma once

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

namespace velmora {

struct AppContext;
class ColourPicker;
class Legend;
class LegendLabel;

// "编辑考勤图例颜色": one line per status with a preview label (标签Qn), a colour
// picker (颜色选择器Qn) and a caption box (编辑框Qn). The previews are the
// editor's whole state; nothing is written before the save, which stores the
// rows, reloads the legend and writes the status images from it.
class LegendEditor : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by `owner`; it deletes itself when closed.
    LegendEditor(AppContext& context, Legend& legend, QWidget* owner);

    // Copies what the live legend shows, with no length test.
    void fillLegendEditor();
    // Stores the previews as the legend; closes only once they are committed.
    void saveLegend();
    // Asks first; closes without writing unless the answer is No.
    void cancel();

    LegendLabel* preview(int status) const; // status 1..8
    ColourPicker* picker(int status) const;
    QLineEdit* captionBox(int status) const;

private:
    static constexpr int kLines = 8;

    AppContext& m_context;
    Legend& m_legend;
    std::array<LegendLabel*, kLines> m_previews{};
    std::array<ColourPicker*, kLines> m_pickers{};
    std::array<QLineEdit*, kLines> m_captionBoxes{};
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace velmora

/*
 * Builds the legend editor window: one line per status with a preview label, a colour picker and a
 * caption box at fixed places, plus save and cancel buttons. Each picker and caption box feeds its
 * preview through signals, so the previews hold the edited state and are all that saveLegend
 * reads. fillLegendEditor loads the live legend into the previews first and then into the pickers
 * and boxes. Saving goes through velmora::saveLegend, and the window deletes itself once closed.
 */
#include "legend/legendeditor.h"

#include "base/appcontext.h"
#include "base/dialogs.h"
#include "legend/colourpicker.h"
#include "legend/legend.h"
#include "legend/legendlabel.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Holds every control of the form.
constexpr QSize kClientSize(481, 311);

// Tops of the controls of each line, status 1 first; the form's own irregular
// places are kept.
struct LineTops {
    int preview;
    int colourText;
    int picker;
    int captionText;
    int captionBox;
};
// Each row lists the tops of the preview, colour text, picker, caption text and caption box, in
// LineTops field order; index i belongs to status i+1.
constexpr std::array<LineTops, 8> kLineTops{{
    {20, 20, 17, 18, 18},
    {48, 47, 46, 46, 46},
    {76, 75, 74, 74, 74},
    {104, 104, 101, 102, 102},
    {132, 131, 130, 131, 133},
    {160, 159, 158, 159, 161},
    {188, 188, 186, 187, 189},
    {220, 219, 218, 215, 217},
}};

// The caption column holds 50 characters.
constexpr int kCaptionMaxLength = 50;

// Makes a 64 by 16 text label owned by parent, so callers may drop the returned pointer.
QLabel* makeText(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, 64, 16);
    return label;
}

} // namespace

LegendEditor::LegendEditor(AppContext& context, Legend& legend, QWidget* owner)
    : QWidget(owner, Qt::Window), m_context(context), m_legend(legend)
{
    setObjectName(u"LegendEditor"_s);
    setWindowTitle(tr("编辑考勤图例颜色"));
    // Deleting on close means a later open builds a fresh editor from the live legend instead of
    // reusing stale edits.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kClientSize);

    for (int i = 0; i < kLines; ++i) {
        const QString number = QString::number(i + 1);
        const LineTops& tops = kLineTops[size_t(i)];

        auto* preview = new LegendLabel(this);
        preview->setObjectName(u"标签Q"_s + number);
        preview->setGeometry(32, tops.preview, 52, 16);

        makeText(this, tr("编辑颜色："), 112, tops.colourText);

        auto* picker = new ColourPicker(context.dialogs, this);
        picker->setObjectName(u"颜色选择器Q"_s + number);
        picker->setGeometry(176, tops.picker, 104, 20);

        makeText(this, tr("编辑文本："), 307, tops.captionText);

        auto* captionBox = new QLineEdit(this);
        captionBox->setObjectName(u"编辑框Q"_s + number);
        captionBox->setGeometry(371, tops.captionBox, 80, 18);
        // A stored caption longer than this is cut when fillLegendEditor sets it, and the
        // shortened text reaches the preview through textChanged.
        captionBox->setMaxLength(kCaptionMaxLength);

        connect(picker, &ColourPicker::colourChanged, preview, &LegendLabel::setColour);
        connect(captionBox, &QLineEdit::textChanged, preview, &LegendLabel::setCaption);

        m_previews[size_t(i)] = preview;
        m_pickers[size_t(i)] = picker;
        m_captionBoxes[size_t(i)] = captionBox;
    }

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(0, 256, kClientSize.width(), 2);

    m_saveButton = new QPushButton(tr("保存设置(&S)"), this);
    m_saveButton->setGeometry(256, 271, 88, 25);
    m_cancelButton = new QPushButton(tr("取消(&E)"), this);
    m_cancelButton->setGeometry(362, 271, 88, 25);
    connect(m_saveButton, &QPushButton::clicked, this, &LegendEditor::saveLegend);
    connect(m_cancelButton, &QPushButton::clicked, this, &LegendEditor::cancel);

    fillLegendEditor();
}

void LegendEditor::fillLegendEditor()
{
    // The previews are filled straight from the legend first, so that the picker and box values
    // can then be taken from them.
    for (int n = 1; n <= kLines; ++n)
        m_previews[size_t(n - 1)]->setColour(m_legend.entry(n).colour);
    for (int n = 1; n <= kLines; ++n)
        m_previews[size_t(n - 1)]->setCaption(m_legend.entry(n).caption);
    // The change signals these raise only copy the same values back.
    for (int n = 1; n <= kLines; ++n)
        m_pickers[size_t(n - 1)]->setColour(m_previews[size_t(n - 1)]->colour());
    for (int n = 1; n <= kLines; ++n)
        m_captionBoxes[size_t(n - 1)]->setText(m_previews[size_t(n - 1)]->caption());
}

void LegendEditor::saveLegend()
{
    std::array<Legend::Entry, Legend::kStatusCount> entries;
    // Reads the previews, which the picker and caption box signals keep current, in status order
    // from 1.
    for (int n = 1; n <= kLines; ++n)
        entries[size_t(n - 1)] = {m_previews[size_t(n - 1)]->caption(), m_previews[size_t(n - 1)]->colour()};
    QString imageProblem;
    // A failed save has been reported; the editor stays open with the edits.
    if (!velmora::saveLegend(m_context.database, entries, m_legend, m_context.dataFolder, &imageProblem))
        return;
    // The rows are committed by this point, so an image that could not be written is only shown as
    // a notice and the editor still closes.
    if (!imageProblem.isEmpty())
        m_context.dialogs.inform(imageProblem, tr("提示"));
    close();
}

void LegendEditor::cancel()
{
    // Closing must be confirmed first; answering no keeps the window open with its edits.
    if (m_context.dialogs.ask(tr("是否确认退出设置?"), tr("询问")))
        close();
}

LegendLabel* LegendEditor::preview(int status) const
{
    // Outside 1..kLines each accessor returns nullptr instead of indexing its array.
    return status >= 1 && status <= kLines ? m_previews[size_t(status - 1)] : nullptr;
}

ColourPicker* LegendEditor::picker(int status) const
{
    return status >= 1 && status <= kLines ? m_pickers[size_t(status - 1)] : nullptr;
}

QLineEdit* LegendEditor::captionBox(int status) const
{
    return status >= 1 && status <= kLines ? m_captionBoxes[size_t(status - 1)] : nullptr;
}

} // namespace velmora

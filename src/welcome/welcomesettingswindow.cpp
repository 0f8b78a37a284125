#include "welcome/welcomesettingswindow.h"

#include "widgets/formcontrols.h"
#include "widgets/heldkeys.h"

#include "base/appcontext.h"
#include "base/dialogs.h"
#include "store/settings.h"
#include "welcome/welcomepanel.h"
#include "welcome/welcomesettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The form's 520 × 372 outer size, as a client area that holds every control.
constexpr QSize kClientSize(514, 338);

} // namespace

WelcomeSettingsWindow::WelcomeSettingsWindow(AppContext& context, WelcomePanel* panel, QWidget* parent)
    : QDialog(parent), m_context(context), m_panel(panel)
{
    setObjectName(u"WelcomeSettingsWindow"_s);
    setWindowTitle(tr("欢迎界面设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    ignoreHeldDialogKeys(this);
    setFixedSize(kClientSize);

    formPicture(this, u"图片框1"_s, u":/images/settings-text.png"_s, QRect(19, 16, 29, 18));
    formLabel(this, u"透明标签1"_s, tr("欢迎界面联系方式"), QRect(54, 17, 136, 16));
    formLabel(this, u"透明标签3"_s, tr("(通过自定义设置,让软件打开后显示您公司的信息)"), QRect(178, 17, 316, 16));

    auto* frame = new QFrame(this);
    frame->setObjectName(u"外形框1"_s);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(18, 47, 472, 160);
    m_textEdit = new QPlainTextEdit(frame);
    m_textEdit->setObjectName(u"编辑框1"_s);
    m_textEdit->setGeometry(8, 12, 454, 138);
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    formPicture(this, u"图片框2"_s, u":/images/settings-links.png"_s, QRect(18, 225, 29, 18));
    formLabel(this, u"透明标签2"_s, tr("欢迎界面其他信息"), QRect(53, 227, 136, 16));
    // Wider than the form's boxes, whose captions would be cut off in this font.
    // 112 wide rather than the form's 88: at 88 the last character of each caption is cut off.
    m_helpBox = placeOnForm(new QCheckBox(tr("软件使用帮助"), this), u"选择框1"_s, QRect(19, 253, 112, 19));
    m_homeBox = placeOnForm(new QCheckBox(tr("访问软件主页"), this), u"选择框2"_s, QRect(136, 254, 112, 19));
    m_moreBox = placeOnForm(new QCheckBox(tr("查看更多软件"), this), u"选择框3"_s, QRect(256, 256, 112, 16));

    auto* line = new QFrame(this);
    line->setObjectName(u"进度条1"_s);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(1, 285, 520, 2);

    // The interface language, in the free space left of the buttons. The
    // languages are named in their own words, as a reader of either finds them.
    formLabel(this, u"languageLabel"_s, tr("界面语言"), QRect(19, 303, 64, 18));
    m_languageBox = placeOnForm(new QComboBox(this), u"languageBox"_s, QRect(86, 301, 124, 22));
    m_languageBox->addItem(tr("跟随系统"), u"system"_s);
    m_languageBox->addItem(u"中文"_s, u"zh"_s);
    m_languageBox->addItem(u"English"_s, u"en"_s);
    m_languageBox->setToolTip(tr("下次启动程序时生效"));

    QPushButton* saveButton = formButton(this, u"按钮1"_s, tr("保存(&S)"), QRect(287, 300, 96, 24));
    QPushButton* cancelButton = formButton(this, u"按钮2"_s, tr("取消(&E)"), QRect(394, 300, 96, 24));
    connect(saveButton, &QPushButton::clicked, this, &WelcomeSettingsWindow::save);
    connect(cancelButton, &QPushButton::clicked, this, &WelcomeSettingsWindow::cancel);

    const WelcomeSettings stored = readWelcomeSettings(m_context.database);
    m_textEdit->setPlainText(stored.text);
    m_helpBox->setChecked(stored.showHelp);
    m_homeBox->setChecked(stored.showHome);
    m_moreBox->setChecked(stored.showMore);
    m_languageBox->setCurrentIndex(m_languageBox->findData(storedLanguage()));
}

// The stored choice as one of the box's items: anything else follows the system.
QString WelcomeSettingsWindow::storedLanguage() const
{
    const QString stored = m_context.settings.interfaceLanguage().trimmed().toLower();
    return stored == u"zh"_s || stored == u"en"_s ? stored : u"system"_s;
}

void WelcomeSettingsWindow::save()
{
    WelcomeSettings settings;
    settings.text = m_textEdit->toPlainText();
    settings.showHelp = m_helpBox->isChecked();
    settings.showHome = m_homeBox->isChecked();
    settings.showMore = m_moreBox->isChecked();
    // A failed save has been reported; the window stays open with the typed text
    // and the panel keeps showing what is stored.
    if (!writeWelcomeSettings(m_context.database, settings))
        return;
    if (m_panel)
        m_panel->applySettings(settings);
    const QString language = m_languageBox->currentData().toString();
    if (language != storedLanguage()) {
        if (!m_context.settings.setInterfaceLanguage(language)) {
            m_context.dialogs.inform(tr("界面语言没有保存:设置文件 Velmora.ini 不能写入。"), tr("欢迎界面设置"));
            return;
        }
        m_context.dialogs.inform(tr("界面语言将在下次启动程序时改变。"), tr("欢迎界面设置"));
    }
    accept();
}

void WelcomeSettingsWindow::cancel()
{
    if (m_context.dialogs.ask(tr("是否确认退出设置?"), tr("询问")))
        reject();
}

} // namespace velmora

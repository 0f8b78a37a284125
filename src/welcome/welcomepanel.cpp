#include "welcome/welcomepanel.h"

#include "widgets/formcontrols.h"

#include "base/appcontext.h"
#include "holidays/holidaysettingswindow.h"
#include "store/settings.h"
#include "welcome/welcomesettingswindow.h"
#include "widgets/linklabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QRegion>
#include <QResizeEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The main window's legend row and the line under it take the panel's top 40
// pixels; the panel neither draws there nor takes clicks there.
constexpr int kContentTop = 40;

} // namespace

WelcomePanel::WelcomePanel(AppContext& context, QWidget* parent)
    : QFrame(parent), m_context(context), m_openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setObjectName(u"外形框1"_s);
    // Opaque, so that the calendar behind it does not show through while no one is chosen.
    setAutoFillBackground(true);

    m_settingsButton = new QToolButton(this);
    m_settingsButton->setObjectName(u"图形按钮1"_s);
    m_settingsButton->setIcon(QIcon(u":/images/welcome-settings.png"_s));
    m_settingsButton->setIconSize(QSize(48, 48));
    m_settingsButton->setAutoRaise(true);
    m_settingsButton->setToolTip(tr("欢迎界面设置"));
    m_settingsButton->setGeometry(35, 48, 48, 48);

    // The program's bitmap font has no large sizes: the heading asks for an outline font.
    QFont headingFont = font();
    headingFont.setStyleStrategy(QFont::ForceOutline);
    headingFont.setPixelSize(24);
    headingFont.setBold(true);
    QLabel* product = formLabel(this, u"透明标签8"_s, u"Velmora"_s, QRect(92, 56, 153, 32));
    product->setFont(headingFont);
    headingFont.setPixelSize(16);
    headingFont.setBold(false);
    QLabel* edition = formLabel(this, u"透明标签11"_s, tr("单机版"), QRect(259, 59, 80, 32));
    edition->setFont(headingFont);
    // Right after the product name, whatever width the font gives it.
    product->resize(qMin(product->sizeHint().width(), 153), product->height());
    edition->move(product->geometry().right() + 10, edition->y());

    formPicture(this, u"图形按钮2"_s, u":/images/welcome-decoration.png"_s, QRect(372, 42, 90, 72));

    m_welcomeLabel = formLabel(this, u"透明标签10"_s, QString(), QRect(37, 116, 422, 84));
    m_welcomeLabel->setWordWrap(true);
    m_welcomeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    formPicture(this, u"图片框4"_s, u":/images/icon-names.png"_s, QRect(38, 208, 16, 15));
    m_namesLink = placeOnForm(new LinkLabel(tr("编辑保姆姓名"), this), u"超级链接框4"_s, QRect(56, 204, 80, 24));
    formPicture(this, u"图片框6"_s, u":/images/icon-password.png"_s, QRect(153, 208, 16, 16));
    LinkLabel* passwordLink =
        placeOnForm(new LinkLabel(tr("设置登陆密码"), this), u"超级链接框6"_s, QRect(171, 204, 80, 24));

    // The holiday settings, in the free space at the end of the links' row.
    m_holidayLink =
        placeOnForm(new LinkLabel(tr("节假日设置"), this), holidaySettingsLinkName(), QRect(345, 204, 80, 24));

    // Backups and restore, in the free space at the end of the switched links' row.
    m_backupLink = placeOnForm(new LinkLabel(tr("备份与恢复"), this), backupLinkName(), QRect(395, 234, 70, 24));

    // The form's hidden address link; addresses open through the URL opener.
    placeOnForm(new LinkLabel(QString(), this), u"超级链接框Q1"_s, QRect(276, 204, 48, 24))->hide();

    // The switched links sit in their own row inside the panel, where they are seen.
    m_helpIcon = formPicture(this, u"图片框1"_s, u":/images/icon-help.png"_s, QRect(38, 238, 16, 16));
    m_helpLink = placeOnForm(new LinkLabel(tr("软件使用帮助"), this), u"超级链接框1"_s, QRect(56, 234, 82, 24));
    m_homeIcon = formPicture(this, u"图片框2"_s, u":/images/icon-home.png"_s, QRect(153, 239, 12, 13));
    m_homeLink = placeOnForm(new LinkLabel(tr("访问软件主页"), this), u"超级链接框2"_s, QRect(167, 234, 82, 24));
    m_moreIcon = formPicture(this, u"图片框3"_s, u":/images/icon-more.png"_s, QRect(264, 240, 41, 11));
    m_moreLink = placeOnForm(new LinkLabel(tr("查看更多软件"), this), u"超级链接框3"_s, QRect(307, 234, 80, 24));

    connect(m_settingsButton, &QToolButton::clicked, this, &WelcomePanel::openSettingsWindow);
    connect(m_namesLink, &LinkLabel::activated, this, &WelcomePanel::editNamesRequested);
    connect(passwordLink, &LinkLabel::activated, this, &WelcomePanel::loginRequested);
    connect(m_holidayLink, &LinkLabel::activated, this, &WelcomePanel::openHolidaySettings);
    connect(m_backupLink, &LinkLabel::activated, this, &WelcomePanel::backupRequested);
    connect(m_helpLink, &LinkLabel::activated, this, [this] { openAddress(m_context.settings.helpPageUrl()); });
    connect(m_homeLink, &LinkLabel::activated, this, [this] { openAddress(m_context.settings.homePageUrl()); });
    connect(m_moreLink, &LinkLabel::activated, this, [this] { openAddress(m_context.settings.moreSoftwareUrl()); });
}

void WelcomePanel::resizeEvent(QResizeEvent* event)
{
    setMask(QRegion(0, kContentTop, event->size().width(), qMax(0, event->size().height() - kContentTop)));
    QFrame::resizeEvent(event);
}

void WelcomePanel::applyWelcomeSettings()
{
    applySettings(readWelcomeSettings(m_context.database));
}

void WelcomePanel::applySettings(const WelcomeSettings& settings)
{
    m_helpIcon->setVisible(settings.showHelp);
    m_homeIcon->setVisible(settings.showHome);
    m_moreIcon->setVisible(settings.showMore);
    m_helpLink->setVisible(settings.showHelp);
    m_homeLink->setVisible(settings.showHome);
    m_moreLink->setVisible(settings.showMore);
    m_welcomeLabel->setText(settings.text);
}

void WelcomePanel::openSettingsWindow()
{
    // Owned by the main window, like every other window of the program.
    auto* settingsWindow = new WelcomeSettingsWindow(m_context, this, window());
    settingsWindow->show();
}

void WelcomePanel::setAdministratorLinksEnabled(bool enabled)
{
    for (LinkLabel* link : {m_namesLink, m_holidayLink, m_backupLink})
        link->setEnabled(enabled);
}

QString WelcomePanel::holidaySettingsLinkName()
{
    return u"节假日设置链接"_s;
}

QString WelcomePanel::backupLinkName()
{
    return u"备份与恢复链接"_s;
}

void WelcomePanel::openHolidaySettings()
{
    // Owned by the main window, like every other window of the program.
    (new HolidaySettingsWindow(m_context, window()))->show();
}

void WelcomePanel::openAddress(const QString& address)
{
    const QUrl url = welcomePageUrl(address, m_context.dataFolder);
    if (!url.isValid() || url.isEmpty())
        return;
    m_openUrl(url);
}

} // namespace velmora

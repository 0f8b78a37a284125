#pragma once

#include "welcome/welcomesettings.h"

#include <QFrame>
#include <functional>

class QLabel;
class QToolButton;

namespace velmora {

struct AppContext;
class LinkLabel;

// The main window's welcome panel "外形框1", shown while no person is chosen: the
// product name, the welcome text, the links to the name editor and the login
// window, and three further links (help, home page, more software) that the
// welcome settings switch on and off.
//
// Its content sits below the main window's legend row, which stays in front.
class WelcomePanel : public QFrame {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit WelcomePanel(AppContext& context, QWidget* parent = nullptr);

    // Reads the welcome settings from the database and shows them.
    void applyWelcomeSettings();
    // Shows the given settings at once (the settings window's save).
    void applySettings(const WelcomeSettings& settings);

    // How an address is opened; QDesktopServices::openUrl unless replaced (tests).
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // Opens the welcome settings window, modal over the main window.
    void openSettingsWindow();
    // Opens the holiday settings window "节假日设置", modal over the main window.
    void openHolidaySettings();
    // The links that change the data (names, holidays, backups): locked until the
    // administrator has logged in.
    void setAdministratorLinksEnabled(bool enabled);
    // The object name of the link that opens it; locked like the name editor's link.
    static QString holidaySettingsLinkName();
    static QString backupLinkName();

signals:
    void editNamesRequested(); // "编辑保姆姓名"
    void loginRequested();     // "设置登陆密码"
    void backupRequested();    // "备份与恢复"

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void openAddress(const QString& address);

    AppContext& m_context;
    UrlOpener m_openUrl;

    QToolButton* m_settingsButton = nullptr; // 图形按钮1
    QLabel* m_welcomeLabel = nullptr;        // 透明标签10
    QLabel* m_helpIcon = nullptr;            // 图片框1
    LinkLabel* m_helpLink = nullptr;         // 超级链接框1
    QLabel* m_homeIcon = nullptr;            // 图片框2
    LinkLabel* m_homeLink = nullptr;         // 超级链接框2
    QLabel* m_moreIcon = nullptr;            // 图片框3
    LinkLabel* m_moreLink = nullptr;         // 超级链接框3
    LinkLabel* m_namesLink = nullptr;        // 超级链接框4
    LinkLabel* m_holidayLink = nullptr;
    LinkLabel* m_backupLink = nullptr;
};

} // namespace velmora

#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace velmora {

struct AppContext;
class WelcomePanel;

// "欢迎界面设置": edits the welcome text and the switches of the panel's three
// further links. Modal over the main window; it destroys itself when closed.
// "保存(&S)" shows the settings on the panel at once and stores them;
// "取消(&E)" asks first; the close box leaves without storing or asking.
// The interface language is stored in Velmora.ini with the rest and takes
// effect at the next start (the windows already open keep their texts).
class WelcomeSettingsWindow : public QDialog {
    Q_OBJECT
public:
    WelcomeSettingsWindow(AppContext& context, WelcomePanel* panel, QWidget* parent = nullptr);

    QComboBox* languageBox() const { return m_languageBox; }

private:
    void save();
    void cancel();
    QString storedLanguage() const;

    AppContext& m_context;
    QPointer<WelcomePanel> m_panel;
    QPlainTextEdit* m_textEdit = nullptr; // 编辑框1
    QCheckBox* m_helpBox = nullptr;       // 选择框1
    QCheckBox* m_homeBox = nullptr;       // 选择框2
    QCheckBox* m_moreBox = nullptr;       // 选择框3
    QComboBox* m_languageBox = nullptr;   // "system", "zh" or "en" as item data
};

} // namespace velmora

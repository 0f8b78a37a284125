#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

namespace velmora {

struct AppContext;

// "管理员登陆": logs the administrator in and changes the password.
//
// The window reads the stored password (a hash, or plain text in a file from an
// older version) once, when it opens, and checks "登陆" and the old password
// against that copy; a change made here is stored at once but does not refresh
// the copy. Modal over the main window; it destroys itself when closed.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    // `unlock` runs after a correct password, before the window closes.
    LoginWindow(AppContext& context, std::function<void()> unlock, QWidget* parent = nullptr);

private:
    void logIn();
    void changePassword();

    AppContext& m_context;
    std::function<void()> m_unlock;
    QString m_storedCopy;
    QLineEdit* m_passwordEdit = nullptr; // 编辑框2
};

} // namespace velmora

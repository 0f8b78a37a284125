/*
 * Builds the fixed-size login form, reads the stored password once into m_storedCopy, and checks
 * typed passwords against that copy. Pressing 登陆, or Enter, calls logIn, which runs the unlock
 * callback and then accepts. A wrong password shows a message and clears the box. 修改密码 hands the
 * copy to AdminPasswordChange, and a change stored that way leaves the copy as it was.
 */
#include "access/loginwindow.h"

#include "widgets/formcontrols.h"
#include "widgets/heldkeys.h"

#include "access/adminpassword.h"
#include "access/passwordchange.h"
#include "access/passwordhash.h"
#include "base/appcontext.h"
#include "base/dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The form's 346 × 235 outer size, as a client area that holds every control.
constexpr QSize kClientSize(340, 201);

} // namespace

LoginWindow::LoginWindow(AppContext& context, std::function<void()> unlock, QWidget* parent)
    : QDialog(parent), m_context(context), m_unlock(std::move(unlock))
{
    setObjectName(u"LoginWindow"_s);
    setWindowTitle(tr("管理员登陆"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    ignoreHeldDialogKeys(this);
    setFixedSize(kClientSize);

    auto* picture = new QLabel(this);
    picture->setObjectName(u"图形按钮1"_s);
    picture->setPixmap(QPixmap(u":/images/login.png"_s));
    picture->setGeometry(-6, 20, 86, 96);

    formLabel(this, u"透明标签1"_s, tr("帐号"), QRect(88, 30, 39, 24));
    formLabel(this, u"透明标签3"_s, u"Admin"_s, QRect(136, 29, 48, 24));
    formLabel(this, u"透明标签4"_s, tr("(初始密码为864250)"), QRect(190, 30, 128, 24));
    QLabel* passwordLabel = formLabel(this, u"透明标签2"_s, tr("密码"), QRect(88, 67, 39, 24));
    // A translated caption longer than the form's 39 pixels ("Password") takes
    // the free gap before the edit box and then a little to the left, never over
    // the picture; the Chinese caption keeps the form's place.
    if (const int needed = passwordLabel->sizeHint().width(); needed > passwordLabel->width()) {
        // For example, a caption that needs 60 pixels gets right = 134 and left = max(82, 75) =
        // 82. It then runs from 82 to 134 and stays clear of the picture's right edge at 80.
        constexpr int kEditLeft = 136;
        constexpr int kPictureRight = 80;
        const int right = kEditLeft - 2;
        const int left = std::max(kPictureRight + 2, right - needed + 1);
        passwordLabel->setGeometry(QRect(QPoint(left, 67), QPoint(right, 67 + 24 - 1)));
    }

    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(u"编辑框2"_s);
    m_passwordEdit->setGeometry(136, 68, 178, 23);
    m_passwordEdit->setEchoMode(QLineEdit::Password);

    formLabel(this, u"透明标签5"_s, tr("提示:如果密码设置为864250,则软件打开时不需要登陆"), QRect(28, 108, 304, 16));

    auto* line = new QFrame(this);
    line->setObjectName(u"进度条1"_s);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(1, 131, 500, 2);

    QPushButton* changeButton = formButton(this, u"按钮3"_s, tr("修改密码"), QRect(42, 151, 86, 28));
    QPushButton* loginButton = formButton(this, u"按钮2"_s, tr("登陆"), QRect(136, 151, 86, 28));
    QPushButton* exitButton = formButton(this, u"按钮1"_s, tr("退出"), QRect(229, 151, 86, 28));
    // Enter in the password box logs in.
    loginButton->setDefault(true);

    connect(changeButton, &QPushButton::clicked, this, &LoginWindow::changePassword);
    connect(loginButton, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    // When the stored password still matches the initial one, the box is filled in, so logging in
    // needs only a press of 登陆.
    m_storedCopy = readAdminPassword(m_context.database);
    if (!m_storedCopy.isEmpty() && passwordMatches(m_storedCopy, initialAdminPassword()))
        m_passwordEdit->setText(initialAdminPassword());
}

void LoginWindow::logIn()
{
    const QString typed = m_passwordEdit->text();
    // An empty box does nothing and shows no message.
    if (typed.isEmpty())
        return;
    // The check uses the copy read at opening, not the row, so a change made in this window only
    // counts in a later window.
    if (!passwordMatches(m_storedCopy, typed)) {
        m_context.dialogs.inform(tr("对不起,登陆密码错误"), tr("提示"));
        m_passwordEdit->clear();
        return;
    }
    // The unlock callback runs before accept(), which closes the window and, through
    // WA_DeleteOnClose, deletes it.
    if (m_unlock)
        m_unlock();
    accept();
}

void LoginWindow::changePassword()
{
    // Only a stored change clears the box; any other result leaves the typed text.
    if (AdminPasswordChange(m_context.database, m_context.dialogs).run(m_storedCopy) ==
        AdminPasswordChange::Result::Changed)
        m_passwordEdit->clear();
}

} // namespace velmora

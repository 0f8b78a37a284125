#include "access/passwordchange.h"

#include "access/adminpassword.h"
#include "access/passwordhash.h"
#include "base/dialogs.h"

#include <QCoreApplication>

namespace velmora {

// The flow speaks in the login window's words, translated as they are there.

AdminPasswordChange::Result AdminPasswordChange::run(const QString& storedCopy)
{
    const QString notice = QCoreApplication::translate("velmora::LoginWindow", "提示");
    if (!storedCopy.isEmpty()) {
        const std::optional<QString> old =
            m_dialogs.secretInput(QCoreApplication::translate("velmora::LoginWindow", "请输入旧密码"));
        if (!old || old->isEmpty())
            return Result::Cancelled;
        if (!passwordMatches(storedCopy, *old)) {
            m_dialogs.inform(QCoreApplication::translate("velmora::LoginWindow", "旧密码输入错误,请重新输入"), notice);
            return Result::WrongOldPassword;
        }
    }
    const QString newPassword =
        m_dialogs.secretInput(QCoreApplication::translate("velmora::LoginWindow", "请输入新密码")).value_or(QString());
    if (newPassword.isEmpty()) {
        m_dialogs.inform(QCoreApplication::translate("velmora::LoginWindow", "新密码不能为空"), notice);
        return Result::EmptyNewPassword;
    }
    // Letters A to Z count the same in either case, as they do when logging in.
    const QString repeated =
        m_dialogs.secretInput(QCoreApplication::translate("velmora::LoginWindow", "请再次输入新密码"))
            .value_or(QString());
    if (foldPasswordCase(repeated) != foldPasswordCase(newPassword)) {
        m_dialogs.inform(QCoreApplication::translate("velmora::LoginWindow", "两次输入的新密码不一致,密码没有修改"),
                         notice);
        return Result::Mismatch;
    }
    // Only a hash is kept; it folds A to Z to lower case, as the stored password always was.
    const QString hash = hashPassword(newPassword);
    if (hash.isEmpty() || !writeAdminPassword(m_database, hash)) {
        m_dialogs.inform(QCoreApplication::translate("velmora::LoginWindow", "新密码设置失败,密码没有修改"), notice);
        return Result::NotStored;
    }
    m_dialogs.inform(QCoreApplication::translate("velmora::LoginWindow", "新密码设置成功,请牢记"), notice);
    return Result::Changed;
}

} // namespace velmora

#pragma once

#include <QString>

namespace velmora {

class Database;
class Dialogs;

// "修改密码" of the login window: the old password when one is stored, the new
// one twice (the boxes are masked, so a typo would go unseen), then only its hash
// stored. Each refusal is told in a message; nothing is stored unless all is right.
class AdminPasswordChange {
public:
    enum class Result { Cancelled, WrongOldPassword, EmptyNewPassword, Mismatch, NotStored, Changed };

    AdminPasswordChange(Database& database, Dialogs& dialogs) : m_database(database), m_dialogs(dialogs) {}

    // `storedCopy` is what the password row held when the window opened: the old
    // password is checked against it (a hash, or plain text of an older file;
    // empty when no password is stored).
    Result run(const QString& storedCopy);

private:
    Database& m_database;
    Dialogs& m_dialogs;
};

} // namespace velmora

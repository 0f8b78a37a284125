/*
 * Runs AdminPasswordChange on its own against a test database and scripted dialogs. Each row
 * writes a stored password, queues the prompt answers and calls run() once with that same stored
 * value. It then checks the Result, how many secret prompts appeared, how many messages followed
 * and what the database holds afterwards. A second test makes the table refuse updates through a
 * trigger to reach the NotStored result.
 */
#include "access/adminpassword.h"
#include "access/passwordchange.h"
#include "access/passwordhash.h"
#include "scripteddialogs.h"
#include "testdatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

// Registers the Result enum as a metatype so it can serve as a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(velmora::AdminPasswordChange::Result)

namespace {
const QString kCancel = u"<cancel>"_s;
} // namespace

// The change flow on its own, without the login window: what it asks, what it
// says, what it stores.
class TestPasswordChange : public QObject {
    Q_OBJECT
private slots:
    void storesOnlyWhenAllIsRight_data()
    {
        using Result = AdminPasswordChange::Result;
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<Result>("result");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("newPassword"); // empty: nothing stored

        const QString secret = hashPassword(u"secret"_s);
        // Both Cancel and an empty old password give Cancelled, the only result that shows no
        // message.
        QTest::newRow("old cancelled") << secret << QStringList{kCancel} << Result::Cancelled << 1 << QString();
        QTest::newRow("old empty") << secret << QStringList{u""_s} << Result::Cancelled << 1 << QString();
        QTest::newRow("old wrong") << secret << QStringList{u"nope"_s} << Result::WrongOldPassword << 1 << QString();
        QTest::newRow("new empty") << secret << QStringList{u"secret"_s, u""_s} << Result::EmptyNewPassword << 2
                                   << QString();
        QTest::newRow("repeat differs") << secret << QStringList{u"secret"_s, u"a1"_s, u"a2"_s} << Result::Mismatch
                                        << 3 << QString();
        // A cancelled repetition still ends as Mismatch, after all three prompts.
        QTest::newRow("repeat cancelled") << secret << QStringList{u"secret"_s, u"a1"_s, kCancel}
                                          << Result::Mismatch << 3 << QString();
        QTest::newRow("changed") << secret << QStringList{u"SECRET"_s, u"Guard9"_s, u"guard9"_s} << Result::Changed
                                 << 3 << u"guard9"_s;
        QTest::newRow("older plain-text row") << u"secret"_s << QStringList{u"secret"_s, u"新密码"_s, u"新密码"_s}
                                              << Result::Changed << 3 << u"新密码"_s;
        // With nothing stored the old password is not asked: two prompts, and abc becomes the
        // password.
        QTest::newRow("none stored") << QString() << QStringList{u"abc"_s, u"abc"_s} << Result::Changed << 2
                                     << u"abc"_s;
    }
    void storesOnlyWhenAllIsRight()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, inputs);
        QFETCH(AdminPasswordChange::Result, result);
        QFETCH(int, asked);
        QFETCH(QString, newPassword);
        TestDatabase t;
        QVERIFY(writeAdminPassword(t.db, stored));
        ScriptedDialogs dialogs;
        for (const QString& input : inputs)
            dialogs.queueInput(input == kCancel ? std::nullopt : std::optional<QString>(input));

        // run() checks the old password against the value passed here and writes through the
        // database given to the constructor.
        QCOMPARE(AdminPasswordChange(t.db, dialogs).run(stored), result);

        int secretInputs = 0;
        for (const auto& shown : dialogs.shown())
            secretInputs += shown.kind == u"secret"_s ? 1 : 0;
        QCOMPARE(secretInputs, asked);
        // Exactly one message for every result except Cancelled, which shows none.
        QCOMPARE(dialogs.messages().size(), result == AdminPasswordChange::Result::Cancelled ? 0 : 1);
        const QString after = readAdminPassword(t.db);
        if (newPassword.isEmpty()) {
            QCOMPARE(after, stored);
        } else {
            QVERIFY(isPasswordHash(after));
            QVERIFY(passwordMatches(after, newPassword));
            // After a change the old password no longer matches.
            QVERIFY(!passwordMatches(after, u"secret"_s));
        }
    }

    // A file that refuses the write keeps its password, and the user is told.
    void refusedWriteIsTold()
    {
        TestDatabase t;
        const QString stored = hashPassword(u"secret"_s);
        QVERIFY(writeAdminPassword(t.db, stored));
        // The row already exists, so the change is an update, and this trigger aborts every update
        // of passset while reads still work.
        QVERIFY(t.exec("CREATE TRIGGER keep BEFORE UPDATE ON passset BEGIN SELECT RAISE(ABORT, 'read-only'); END"));
        ScriptedDialogs dialogs;
        for (const QString& input : {u"secret"_s, u"new1"_s, u"new1"_s})
            dialogs.queueInput(input);

        QCOMPARE(AdminPasswordChange(t.db, dialogs).run(stored), AdminPasswordChange::Result::NotStored);
        QCOMPARE(dialogs.messages(), QStringList{u"新密码设置失败,密码没有修改"_s});
        QCOMPARE(readAdminPassword(t.db), stored);
    }
};

QTEST_GUILESS_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"

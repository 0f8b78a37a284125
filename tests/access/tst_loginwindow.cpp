/*
 * Drives the administrator login window through the app fixture. Each test starts the main window
 * with a chosen stored password, finds the visible login window among its children, types into the
 * masked box and clicks its buttons. It then checks the main window's lock signs and what the
 * scripted dialogs showed. The helpers share two markers: kBuiltIn leaves the database's own
 * password in place, and kCancel in an input script stands for a Cancel answer. Password changes
 * are scripted by queueing every answer before the change button is clicked, and the dialogs use
 * the answers in order.
 */
#include "access/adminpassword.h"
#include "access/loginwindow.h"
#include "access/passwordhash.h"
#include "apptestfixture.h"
#include "base/version.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// The title an unlocked main window carries: the program title with a hint appended. A locked
// window carries programTitle() alone, and showsLockState checks for exactly one of the two.
const QString kUnlockedTitle = programTitle() + u" - 提示:点击姓名查看统计表"_s;
const QString kCancel = u"<cancel>"_s;    // an input box left with Cancel
const QString kBuiltIn = u"<built-in>"_s; // the password the built-in database holds

// Starts the fixture and, during setup, stores `stored` as the administrator password unless it is
// kBuiltIn. A failed write ends the whole run with qFatal, so no test goes on against a password
// it did not set.
void start(AppTestFixture& app, const QString& stored)
{
    app.start([&](Database& db) {
        if (stored != kBuiltIn && !writeAdminPassword(db, stored))
            qFatal("cannot store the administrator password");
    });
}

// Searches all descendants of owner and returns the first visible LoginWindow, or null. A login
// window that is hidden but not yet deleted does not count.
LoginWindow* shownLoginWindow(QWidget* owner)
{
    const auto windows = owner->findChildren<LoginWindow*>();
    for (LoginWindow* window : windows) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

// The window the gate opened, or the one that "设置登陆密码" opens.
LoginWindow* openLoginWindow(AppTestFixture& app)
{
    // A login window the start left open is reused. The link is clicked only when none is visible.
    if (LoginWindow* open = shownLoginWindow(app.window.get()))
        return open;
    QTest::mouseClick(app.find(u"超级链接框6"_s), Qt::LeftButton);
    return shownLoginWindow(app.window.get());
}

QLineEdit* passwordBox(QWidget* login)
{
    return login->findChild<QLineEdit*>(u"编辑框2"_s);
}

void click(QWidget* window, const QString& button)
{
    QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
}

// Queues answers for the scripted input boxes in order. kCancel becomes an empty optional, the
// Cancel answer. Any other string, the empty one included, is an answer typed and accepted.
void queueInputs(ScriptedDialogs& dialogs, const QStringList& inputs)
{
    for (const QString& input : inputs)
        dialogs.queueInput(input == kCancel ? std::nullopt : std::optional<QString>(input));
}

// Collects, in the order shown, the texts of every dialog of one kind. For example, "secret" gives
// the sequence of password prompts, which a test can compare exactly.
QStringList shownOfKind(const ScriptedDialogs& dialogs, const QString& kind)
{
    QStringList texts;
    for (const auto& shown : dialogs.shown()) {
        if (shown.kind == kind)
            texts << shown.text;
    }
    return texts;
}

// Whether every sign of the lock state agrees with `unlocked`; the first that
// does not is named in a warning.
bool showsLockState(MainWindow& window, bool unlocked)
{
    // Five separate signs of the lock state, each paired with a name for the warning. Locked
    // means: isUnlocked false, roster disabled, 按钮4 visible, 超级链接框4 disabled and the bare program
    // title. Unlocked reverses each one.
    const std::pair<const char*, bool> checks[] = {
        {"isUnlocked", window.isUnlocked() == unlocked},
        {"roster enabled", window.findChild<QListWidget*>(u"超级列表框1"_s)->isEnabled() == unlocked},
        {"login button hidden", window.findChild<QWidget*>(u"按钮4"_s)->isVisible() != unlocked},
        {"link 4 enabled", window.findChild<QWidget*>(u"超级链接框4"_s)->isEnabled() == unlocked},
        {"title", window.windowTitle() == (unlocked ? kUnlockedTitle : programTitle())},
    };
    // Only the first disagreeing sign is reported, and every warning includes the current title.
    for (const auto& [what, agrees] : checks) {
        if (!agrees) {
            qWarning("%s does not show the window %s (title \"%s\")", what, unlocked ? "unlocked" : "locked",
                     qPrintable(window.windowTitle()));
            return false;
        }
    }
    return true;
}

bool showsUnlocked(MainWindow& window)
{
    return showsLockState(window, true);
}

bool showsLocked(MainWindow& window)
{
    return showsLockState(window, false);
}

} // namespace

class TestLoginWindow : public QObject {
    Q_OBJECT
private slots:
    // A non-initial stored password leaves a login window open at start. The test checks its
    // title, application modality, parent and masked echo. Each named control must exist, lie
    // wholly inside the window and, if it is a label or button, carry its exact text.
    void formShowsEveryControlMasked()
    {
        AppTestFixture app;
        start(app, hashPassword(u"secret"_s));
        LoginWindow* login = shownLoginWindow(app.window.get());
        QVERIFY(login);
        QCOMPARE(login->windowTitle(), u"管理员登陆"_s);
        QCOMPARE(login->windowModality(), Qt::ApplicationModal);
        QCOMPARE(login->parent(), app.window.get());
        QCOMPARE(passwordBox(login)->echoMode(), QLineEdit::Password);
        const QList<std::pair<QString, QString>> controls = {
            {u"透明标签1"_s, u"帐号"_s},
            {u"透明标签3"_s, u"Admin"_s},
            {u"透明标签4"_s, u"(初始密码为864250)"_s},
            {u"透明标签2"_s, u"密码"_s},
            {u"编辑框2"_s, QString()},
            {u"透明标签5"_s, u"提示:如果密码设置为864250,则软件打开时不需要登陆"_s},
            {u"按钮3"_s, u"修改密码"_s},
            {u"按钮2"_s, u"登陆"_s},
            {u"按钮1"_s, u"退出"_s},
        };
        // 编辑框2 is neither a QLabel nor a QPushButton, so its empty text column is never compared;
        // only its presence and fit are checked.
        for (const auto& [name, text] : controls) {
            QWidget* control = login->findChild<QWidget*>(name);
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(login->rect().contains(control->geometry()), qPrintable(name + u" is cut off"_s));
            if (auto* label = qobject_cast<QLabel*>(control))
                QCOMPARE(label->text(), text);
            if (auto* button = qobject_cast<QPushButton*>(control))
                QCOMPARE(button->text(), text);
        }
    }

    // The box holds the initial password only when that is what is stored; then
    // "登陆" lets the user in at once.
    void initialPasswordIsFilledIn_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("prefilled");
        QTest::newRow("built-in hash") << kBuiltIn << u"864250"_s;
        QTest::newRow("plain initial from an older file") << u"864250"_s << u"864250"_s;
        // A trailing blank makes the stored text differ from the initial password, so nothing is
        // prefilled: the comparison is exact, not trimmed.
        QTest::newRow("plain initial with a blank") << u"864250 "_s << QString();
        QTest::newRow("hash of another password") << hashPassword(u"secret"_s) << QString();
        QTest::newRow("plain other password") << u"secret"_s << QString();
        // An empty stored password prefills nothing either.
        QTest::newRow("empty") << u""_s << QString();
    }
    void initialPasswordIsFilledIn()
    {
        QFETCH(QString, stored);
        QFETCH(QString, prefilled);
        AppTestFixture app;
        start(app, stored);
        // A QPointer becomes null once the window object is deleted, and QTRY_VERIFY(!login) waits
        // for exactly that after a successful login.
        QPointer<LoginWindow> login = openLoginWindow(app);
        QVERIFY(login);
        QCOMPARE(passwordBox(login)->text(), prefilled);
        // Rows with an empty box end here. The rest check that the prefilled text alone logs in,
        // with no message shown.
        if (prefilled.isEmpty())
            return;
        click(login, u"按钮2"_s);
        QVERIFY(app.dialogs.shown().isEmpty());
        QTRY_VERIFY(!login);
        QVERIFY(showsUnlocked(*app.window));
    }

    // Clicking 按钮2 with an empty box shows no message, keeps the login window open and leaves the
    // main window locked.
    void emptyBoxDoesNothing()
    {
        AppTestFixture app;
        start(app, hashPassword(u"secret"_s));
        LoginWindow* login = openLoginWindow(app);
        QVERIFY(passwordBox(login)->text().isEmpty());
        click(login, u"按钮2"_s);
        QVERIFY(app.dialogs.shown().isEmpty());
        QVERIFY(login->isVisible());
        QVERIFY(showsLocked(*app.window));
    }

    void wrongPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("other password") << hashPassword(u"secret"_s) << u"wrong"_s;
        QTest::newRow("trailing blank") << hashPassword(u"secret"_s) << u"secret "_s;
        // Only A to Z fold case when matching, so Ä typed as ä is still refused.
        QTest::newRow("letters beyond A-Z keep their case") << hashPassword(u"Äbc"_s) << u"äbc"_s;
        // A stored value that is not a hash is still checked against what is typed, and a longer
        // text does not match.
        QTest::newRow("plain password from an older file") << u"secret"_s << u"secret1"_s;
    }
    void wrongPasswordIsRefused()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        AppTestFixture app;
        start(app, stored);
        LoginWindow* login = openLoginWindow(app);
        passwordBox(login)->setText(typed);
        click(login, u"按钮2"_s);
        // A refusal shows exactly one message, titled 提示, and empties the box so the next attempt
        // starts blank.
        QCOMPARE(app.dialogs.shown().size(), 1);
        QCOMPARE(app.dialogs.shown().first().text, u"对不起,登陆密码错误"_s);
        QCOMPARE(app.dialogs.shown().first().title, u"提示"_s);
        QVERIFY(passwordBox(login)->text().isEmpty());
        QVERIFY(login->isVisible());
        QVERIFY(showsLocked(*app.window));
    }

    void rightPasswordUnlocks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("same letters") << hashPassword(u"abc123"_s) << u"abc123"_s;
        // Matching ignores A to Z letter case in either direction.
        QTest::newRow("upper case against lower case") << hashPassword(u"abc123"_s) << u"ABC123"_s;
        QTest::newRow("set in upper case, typed in mixed case") << hashPassword(u"GUARD9"_s) << u"gUaRd9"_s;
        // The Chinese characters must be the same, while the Latin letters fold.
        QTest::newRow("Chinese and letters") << hashPassword(u"管理abc"_s) << u"管理ABC"_s;
        QTest::newRow("plain password from an older file") << u"secret"_s << u"secret"_s;
        // Case folding also applies to an unhashed stored value.
        QTest::newRow("plain password, typed in upper case") << u"secret"_s << u"SECRET"_s;
    }
    void rightPasswordUnlocks()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        AppTestFixture app;
        start(app, stored);
        QVERIFY(showsLocked(*app.window));
        QPointer<LoginWindow> login = openLoginWindow(app);
        passwordBox(login)->setText(typed);
        click(login, u"按钮2"_s);
        QVERIFY(app.dialogs.shown().isEmpty());
        QTRY_VERIFY(!login);
        QVERIFY(showsUnlocked(*app.window));
    }

    // 按钮1 destroys the login window without unlocking. The main window's 按钮4 then opens a new
    // login window that accepts the stored password.
    void exitKeepsTheWindowLockedAndLoginCanBeOpenedAgain()
    {
        AppTestFixture app;
        start(app, hashPassword(u"secret"_s));
        QPointer<LoginWindow> login = openLoginWindow(app);
        click(login, u"按钮1"_s);
        QTRY_VERIFY(!login);
        QVERIFY(showsLocked(*app.window));
        QTest::mouseClick(app.find<QPushButton>(u"按钮4"_s), Qt::LeftButton);
        LoginWindow* again = shownLoginWindow(app.window.get());
        QVERIFY(again);
        passwordBox(again)->setText(u"secret"_s);
        click(again, u"按钮2"_s);
        // The unlock is checked at once, without waiting; only the window's deletion needs QTRY
        // elsewhere.
        QVERIFY(showsUnlocked(*app.window));
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("newPassword"); // empty: nothing stored

        const QString secret = hashPassword(u"secret"_s);
        const QString askOld = u"请输入旧密码"_s;
        const QString askNew = u"请输入新密码"_s;
        const QString askAgain = u"请再次输入新密码"_s;
        const QString changed = u"新密码设置成功,请牢记"_s;
        const QString differ = u"两次输入的新密码不一致,密码没有修改"_s;
        const QString empty = u"新密码不能为空"_s;

        // Columns: the prompts of kind "secret" in order, the inform messages in order, and the
        // new password or empty if nothing may be stored.
        QTest::newRow("wrong old password") << secret << QStringList{u"nope"_s} << QStringList{askOld}
                                            << QStringList{u"旧密码输入错误,请重新输入"_s} << QString();
        // Cancelling, or leaving the old password empty, ends the flow with no further prompt and
        // no message.
        QTest::newRow("old password cancelled")
            << secret << QStringList{kCancel} << QStringList{askOld} << QStringList{} << QString();
        QTest::newRow("old password empty")
            << secret << QStringList{u""_s} << QStringList{askOld} << QStringList{} << QString();
        // On the new-password prompt, Cancel and an empty answer both get the same empty-password
        // message.
        QTest::newRow("new password cancelled") << secret << QStringList{u"secret"_s, kCancel}
                                                << QStringList{askOld, askNew} << QStringList{empty} << QString();
        QTest::newRow("new password empty") << secret << QStringList{u"secret"_s, u""_s} << QStringList{askOld, askNew}
                                            << QStringList{empty} << QString();
        QTest::newRow("repetition differs")
            << secret << QStringList{u"secret"_s, u"guard9"_s, u"guard8"_s} << QStringList{askOld, askNew, askAgain}
            << QStringList{differ} << QString();
        // A cancelled repetition counts as a mismatch, not as a silent cancel.
        QTest::newRow("repetition cancelled")
            << secret << QStringList{u"secret"_s, u"guard9"_s, kCancel} << QStringList{askOld, askNew, askAgain}
            << QStringList{differ} << QString();
        // The old password is matched regardless of case. Guard9 is stored so that lower-case
        // guard9 matches it.
        QTest::newRow("success") << secret << QStringList{u"SECRET"_s, u"Guard9"_s, u"Guard9"_s}
                                 << QStringList{askOld, askNew, askAgain} << QStringList{changed} << u"guard9"_s;
        // Repetitions that differ only in letter case still count as equal.
        QTest::newRow("repetition differs only in letter case")
            << secret << QStringList{u"secret"_s, u"Guard9"_s, u"GUARD9"_s} << QStringList{askOld, askNew, askAgain}
            << QStringList{changed} << u"guard9"_s;
        QTest::newRow("old password from an older file")
            << u"secret"_s << QStringList{u"Secret"_s, u"新密码7"_s, u"新密码7"_s}
            << QStringList{askOld, askNew, askAgain} << QStringList{changed} << u"新密码7"_s;
        // With an empty stored password the old-password prompt is skipped, so the first queued
        // answer goes to the new-password prompt.
        QTest::newRow("no stored password asks only for the new one")
            << u""_s << QStringList{u"abc"_s, u"abc"_s} << QStringList{askNew, askAgain} << QStringList{changed}
            << u"abc"_s;
    }
    void changePassword()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, messages);
        QFETCH(QString, newPassword);
        AppTestFixture app;
        start(app, stored);
        LoginWindow* login = openLoginWindow(app);
        // Text typed beforehand must survive a failed change and be cleared after a successful
        // one, as the checks below show.
        passwordBox(login)->setText(u"typed"_s);
        // Answers are queued before the click because every prompt is answered while the click is
        // being handled.
        queueInputs(app.dialogs, inputs);

        click(login, u"按钮3"_s);

        QCOMPARE(shownOfKind(app.dialogs, u"secret"_s), asked);
        QCOMPARE(app.dialogs.messages(), messages);
        // Every inform message, success or failure, is titled 提示.
        for (const auto& shown : app.dialogs.shown()) {
            if (shown.kind == u"inform"_s)
                QCOMPARE(shown.title, u"提示"_s);
        }
        QVERIFY(login->isVisible());
        const QString after = readAdminPassword(app.database());
        // Without a new password, the stored value must be exactly what was written at start.
        if (newPassword.isEmpty()) {
            QCOMPARE(after, stored);
            QCOMPARE(passwordBox(login)->text(), u"typed"_s);
            return;
        }
        // A successful change stores a hash whatever form the old value had. The new text must not
        // appear inside it in any letter case.
        QVERIFY(isPasswordHash(after));
        QVERIFY(passwordMatches(after, newPassword));
        QVERIFY(passwordMatches(after, newPassword.toUpper()));
        QVERIFY(!after.contains(newPassword, Qt::CaseInsensitive));
        QVERIFY(passwordBox(login)->text().isEmpty());
    }

    // The window checks against the copy it read when it opened.
    void changeDoesNotRefreshTheOpenWindow()
    {
        AppTestFixture app;
        start(app, hashPassword(u"secret"_s));
        LoginWindow* login = openLoginWindow(app);
        queueInputs(app.dialogs, {u"secret"_s, u"guard9"_s, u"guard9"_s});
        click(login, u"按钮3"_s);
        QVERIFY(passwordMatches(readAdminPassword(app.database()), u"guard9"_s));
        // Clearing the record leaves only the login attempt's messages to compare.
        app.dialogs.clear();

        // So guard9, though now stored, is refused here, and secret, no longer stored, still
        // unlocks.
        passwordBox(login)->setText(u"guard9"_s);
        click(login, u"按钮2"_s);
        QCOMPARE(app.dialogs.messages(), QStringList{u"对不起,登陆密码错误"_s});
        passwordBox(login)->setText(u"secret"_s);
        click(login, u"按钮2"_s);
        QVERIFY(showsUnlocked(*app.window));
    }

    // The database's own password opens the window unlocked. After a change and an exit, a fresh
    // MainWindow on the same context must stop at the login gate with an empty box. The new
    // password, typed in upper case, then unlocks it.
    void changedPasswordLocksTheNextStart()
    {
        AppTestFixture app;
        start(app, kBuiltIn);
        QVERIFY(showsUnlocked(*app.window));
        QPointer<LoginWindow> login = openLoginWindow(app);
        queueInputs(app.dialogs, {u"864250"_s, u"Guard9"_s, u"Guard9"_s});
        click(login, u"按钮3"_s);
        click(login, u"按钮1"_s);
        QTRY_VERIFY(!login);

        const QString stored = readAdminPassword(app.database());
        // The stored hash alone must already require a login at start.
        QVERIFY(loginNeededAtStart(stored));

        MainWindow next(app.context());
        next.show();
        next.initialize();
        QVERIFY(showsLocked(next));
        LoginWindow* gate = shownLoginWindow(&next);
        QVERIFY(gate);
        QVERIFY(passwordBox(gate)->text().isEmpty());
        passwordBox(gate)->setText(u"GUARD9"_s);
        click(gate, u"按钮2"_s);
        QVERIFY(showsUnlocked(next));
    }
};

QTEST_MAIN(TestLoginWindow)
#include "tst_loginwindow.moc"

/*
 * Tests for the welcome panel and its settings window, driven through a fresh AppTestFixture in
 * each test. One group checks the stored settings in the otherss row: the round trip, how switches
 * read and how a missing row is written. Another checks how velmora: addresses resolve to local
 * guide pages in the interface language. The rest click through the panel and settings window,
 * then check layout, link targets, the language choice, saving with a restart, and leaving without
 * saving. File-scope helpers find controls by object name and read the raw row, so assertions can
 * compare on-screen and on-disk forms separately.
 */
#include "access/loginwindow.h"
#include "apptestfixture.h"
#include "base/version.h"
#include "store/folders.h"
#include "store/interfacelanguage.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/settings.h"
#include "welcome/welcomepanel.h"
#include "welcome/welcomesettings.h"
#include "welcome/welcomesettingswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

// Registers InterfaceLanguage with the meta-type system so it can be a QTest data column and be
// read back with QFETCH in languageChoiceIsStoredForTheNextStart.
Q_DECLARE_METATYPE(velmora::InterfaceLanguage)

namespace {

// Three icon/link pairs in help, home, more order: entry 2*pair is the icon and 2*pair+1 its link,
// so pair 1 uses entries 2 and 3, which follow the set2 switch.
const QStringList kSwitchedControls = {u"图片框1"_s,     u"超级链接框1"_s, u"图片框2"_s,
                                       u"超级链接框2"_s, u"图片框3"_s,     u"超级链接框3"_s};

// The label shows line breaks as LF while the row stores CR LF, so panel comparisons use this
// converted form and row comparisons use builtinWelcomeText() as it is.
QString shownBuiltinText()
{
    return schema::builtinWelcomeText().replace(u"\r\n"_s, u"\n"_s);
}

// The stored row as it is in the file.
struct StoredRow {
    // The text exactly as stored, line endings included.
    QString text;
    // The raw switch numbers, kept as int so a test can tell a stored 1 from any other non-zero
    // value.
    int set1, set2, set3;
};
// Reads the current row of otherss straight through a Recordset rather than readWelcomeSettings,
// so tests see what the file holds before any conversion.
StoredRow storedRow(Database& db)
{
    Recordset rs(db);
    rs.openTable(schema::otherss);
    // The four values are read from the same row the Recordset opened on.
    return {rs.readText(u"jieshao"_s), rs.readNumber(u"set1"_s), rs.readNumber(u"set2"_s), rs.readNumber(u"set3"_s)};
}

// Clears every row of otherss with raw SQL on the engine handle and reports success only when
// sqlite3_exec returns SQLITE_OK.
bool deleteSettingsRow(Database& db)
{
    return sqlite3_exec(db.handle(), "DELETE FROM otherss", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Looks the panel up by object name anywhere under the window; it returns null when there is none,
// and the helpers below call through the result directly.
WelcomePanel* panelOf(QWidget* window)
{
    return window->findChild<WelcomePanel*>(u"外形框1"_s);
}

QString welcomeText(QWidget* window)
{
    // The welcome text lives in one label inside the panel, looked up by its object name.
    return panelOf(window)->findChild<QLabel*>(u"透明标签10"_s)->text();
}

// Which of the help, home-page and more-software pairs show.
QList<bool> switchedPairsShown(QWidget* window)
{
    // Builds one bool per pair, in help, home, more order.
    QList<bool> shown;
    for (int pair = 0; pair < 3; ++pair) {
        // isVisibleTo(window) judges visibility relative to the given window, so a pair hidden by
        // the settings counts as hidden even if the window itself is not shown.
        const bool icon = panelOf(window)->findChild<QWidget*>(kSwitchedControls.at(2 * pair))->isVisibleTo(window);
        const bool link = panelOf(window)->findChild<QWidget*>(kSwitchedControls.at(2 * pair + 1))->isVisibleTo(window);
        // An empty list can never equal a three-element expectation, so a split pair makes the
        // caller's QCOMPARE fail.
        if (icon != link)
            return {}; // an icon without its link, or the other way round
        // Example: help and more on, home off gives {true, false, true}.
        shown << link;
    }
    return shown;
}

// Opens the settings window the way a user does, with a click on the panel's tool button.
WelcomeSettingsWindow* openSettingsWindow(QWidget* window)
{
    QTest::mouseClick(panelOf(window)->findChild<QToolButton*>(u"图形按钮1"_s), Qt::LeftButton);
    // Searches every settings window parented to the main window and takes the first visible one,
    // so an earlier hidden or closed one is skipped.
    const auto windows = window->findChildren<WelcomeSettingsWindow*>();
    for (WelcomeSettingsWindow* settings : windows) {
        if (settings->isVisible())
            return settings;
    }
    // Null means the click opened nothing visible; callers check this with QVERIFY before using
    // the window.
    return nullptr;
}

// Typed lookup by object name; the result is null when no child has that name or none has that
// type.
template <typename T> T* control(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

} // namespace

// Each test builds its own AppTestFixture, so every data row starts from a new database, settings
// file and main window.
class TestWelcome : public QObject {
    Q_OBJECT
private slots:
    // --- The settings as stored -------------------------------------------------

    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("more");
        // Rows cover a one-line text, text with an empty line, and a null text, each with its own
        // switch pattern.
        QTest::newRow("one line, all on") << u"某某家政服务公司"_s << true << true << true;
        QTest::newRow("several lines, mixed") << u"第一行\n第二行\n\n第四行"_s << false << true << false;
        QTest::newRow("empty text, all off") << QString() << false << false << false;
    }
    void settingsRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(bool, help);
        QFETCH(bool, home);
        QFETCH(bool, more);
        // start() with no callback leaves the newly created database as it is.
        AppTestFixture app;
        app.start();
        const WelcomeSettings settings{text, help, home, more};
        // writeWelcomeSettings reports success as a bool; the read that follows must give back an
        // equal WelcomeSettings.
        QVERIFY(writeWelcomeSettings(app.database(), settings));
        QCOMPARE(readWelcomeSettings(app.database()), settings);

        // The raw row is checked too, because a read that undid a wrong stored form would still
        // pass the round trip.
        const StoredRow row = storedRow(app.database());
        QCOMPARE(row.text, QString(text).replace(u"\n"_s, u"\r\n"_s)); // Memo lines end in CR LF
        // The bools become 0 and 1 in the int list, so each switch must be stored as exactly 1 or
        // 0; the second row expects {0, 1, 0}.
        QCOMPARE(QList<int>({row.set1, row.set2, row.set3}), QList<int>({help, home, more}));
    }

    void anyNonZeroSwitchReadsAsOn_data()
    {
        // Raw values written into set2, and whether the home switch should read as on.
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("-1") << -1 << true;
    }
    void anyNonZeroSwitchReadsAsOn()
    {
        QFETCH(int, value);
        QFETCH(bool, on);
        AppTestFixture app;
        app.start([&](Database& db) {
            Recordset rs(db);
            rs.openTable(schema::otherss);
            // Only set2 is written on the existing row, and update() stores it, so help and more
            // keep their fresh-database values.
            rs.writeNumber(u"set2"_s, value);
            rs.update();
        });
        // Any non-zero number reads as on: -1 and 2 give true just as 1 does, and only 0 gives
        // false.
        QCOMPARE(readWelcomeSettings(app.database()).showHome, on);
        // Pair 1 follows set2 while the other two stay shown as in a fresh database.
        QCOMPARE(switchedPairsShown(app.window.get()), QList<bool>({true, on, true}));
    }

    void settingsRowIsWrittenAgainWhenMissing()
    {
        AppTestFixture app;
        app.start();
        // With the row gone, the write that follows must create a row rather than only update one.
        QVERIFY(deleteSettingsRow(app.database()));
        const WelcomeSettings settings{u"新的"_s, true, false, true};
        QVERIFY(writeWelcomeSettings(app.database(), settings));
        QCOMPARE(readWelcomeSettings(app.database()), settings);
    }

    // --- Addresses of the switched links ------------------------------------------

    void shippedPagesOpenAsLocalFiles_data()
    {
        // A velmora: address, the file it should open under guide/, and the fragment it should
        // keep.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("guide") << u"velmora:guide.html"_s << u"guide.html"_s << QString();
        QTest::newRow("what is new") << u"velmora:guide.html#whatsnew"_s << u"guide.html"_s << u"whatsnew"_s;
        QTest::newRow("about") << u"velmora:about.html"_s << u"about.html"_s << QString();
    }
    void shippedPagesOpenAsLocalFiles()
    {
        QFETCH(QString, address);
        QFETCH(QString, page);
        QFETCH(QString, fragment);
        AppTestFixture app;
        app.start();
        // welcomePageUrl turns the address into a file URL inside the data folder.
        const QUrl url = welcomePageUrl(address, app.context().dataFolder);
        QVERIFY(url.isLocalFile());
        // The expected path joins dataFolder and guide/ with no separator, so dataFolder is
        // expected to end in a slash.
        QCOMPARE(url.toLocalFile(), app.context().dataFolder + u"guide/"_s + page);
        QCOMPARE(url.fragment(), fragment);

        // The page must exist on disk in the data folder and match its compiled-in resource byte
        // for byte.
        QFile local(url.toLocalFile());
        QVERIFY(local.open(QIODevice::ReadOnly));
        QFile shipped(u":/guide/"_s + page);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray content = local.readAll();
        QCOMPARE(content, shipped.readAll());
        // Each page declares UTF-8, which its Chinese text needs to display.
        QVERIFY(content.contains("charset=\"utf-8\""));
        // A kept fragment must point at an element that carries that id in the page.
        if (!fragment.isEmpty())
            QVERIFY(content.contains(QByteArray("id=\"" + fragment.toUtf8() + "\"")));
    }

    // The guide opens in the interface's language; a page without a translation
    // opens as it is.
    void guideFollowsLanguage_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("lang");
        // English rows expect the _en page and lang="en"; Chinese rows expect the plain page and
        // lang="zh-CN".
        QTest::newRow("English guide") << true << u"velmora:guide.html"_s << u"guide_en.html"_s << QString() << u"en"_s;
        QTest::newRow("English what is new")
            << true << u"velmora:guide.html#whatsnew"_s << u"guide_en.html"_s << u"whatsnew"_s << u"en"_s;
        QTest::newRow("English about") << true << u"velmora:about.html"_s << u"about_en.html"_s << QString() << u"en"_s;
        QTest::newRow("Chinese about") << false << u"velmora:about.html"_s << u"about.html"_s << QString()
                                       << u"zh-CN"_s;
        QTest::newRow("Chinese guide") << false << u"velmora:guide.html"_s << u"guide.html"_s << QString()
                                       << u"zh-CN"_s;
    }
    void guideFollowsLanguage()
    {
        QFETCH(bool, english);
        QFETCH(QString, address);
        QFETCH(QString, page);
        QFETCH(QString, fragment);
        QFETCH(QString, lang);
        AppTestFixture app;
        app.start();
        // The language is read when the URL is built, so it is set just before the call.
        setCurrentLanguage(english ? InterfaceLanguage::English : InterfaceLanguage::Chinese);
        const QUrl url = welcomePageUrl(address, app.context().dataFolder);
        // Chinese is set back before any QCOMPARE, because a failing comparison returns early and
        // would leave English in place for later tests.
        setCurrentLanguage(InterfaceLanguage::Chinese);
        QCOMPARE(url.toLocalFile(), app.context().dataFolder + u"guide/"_s + page);
        QCOMPARE(url.fragment(), fragment);
        QFile local(url.toLocalFile());
        QVERIFY(local.open(QIODevice::ReadOnly));
        const QByteArray content = local.readAll();
        // Every row gives a lang, so each opened page must carry the matching html lang attribute.
        if (!lang.isEmpty())
            QVERIFY(content.contains(QByteArray("<html lang=\"" + lang.toUtf8() + "\">")));
        if (!fragment.isEmpty())
            QVERIFY(content.contains(QByteArray("id=\"" + fragment.toUtf8() + "\"")));
    }

    void guidePagesSayWhatTheyShould()
    {
        QFile guide(u":/guide/guide.html"_s);
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(guide.readAll());
        // Each listed string must appear in the Chinese guide; the failure message names the one
        // that is absent.
        for (const QString& topic : {u"编辑保姆姓名"_s, u"清空颜色"_s, u"填写备注"_s, u"图例"_s, u"统计表"_s, u"打印"_s,
                                     u"图片"_s, u"864250"_s, u"id=\"whatsnew\""_s, u"2009"_s, u"42"_s})
            QVERIFY2(text.contains(topic), qPrintable(topic));
        QFile about(u":/guide/about.html"_s);
        QVERIFY(about.open(QIODevice::ReadOnly));
        const QString aboutText = QString::fromUtf8(about.readAll());
        QVERIFY(aboutText.contains(u"Velmora"_s));
        // The page states the version the program was built as.
        QVERIFY2(aboutText.contains(u"版本 "_s + productVersion() + u"(单机版)"_s), qPrintable(aboutText));
        // Neither page may contain an '@' character.
        QVERIFY(!aboutText.contains(u'@'));
        QFile englishAbout(u":/guide/about_en.html"_s);
        QVERIFY(englishAbout.open(QIODevice::ReadOnly));
        const QString englishText = QString::fromUtf8(englishAbout.readAll());
        QVERIFY2(englishText.contains(u"Version "_s + productVersion() + u" "_s), qPrintable(englishText));
        QVERIFY(!englishText.contains(u'@'));
        // Its links lead to the English guide.
        QVERIFY(englishText.contains(u"href=\"guide_en.html\""_s));
        // The pattern has no closing quote, so it also catches links to guide.html with a
        // fragment.
        QVERIFY(!englishText.contains(u"href=\"guide.html"_s));
    }

    void addressesThatOpenNothing_data()
    {
        QTest::addColumn<QString>("address");
        // Rows: a page that is not shipped, a step out of the guide folder, a path into a
        // subfolder, and an address with no page.
        QTest::newRow("page that is not shipped") << u"velmora:missing.html"_s;
        QTest::newRow("path out of the guide folder") << u"velmora:../Velmora.ini"_s;
        QTest::newRow("nested path") << u"velmora:guide/guide.html"_s;
        QTest::newRow("no page") << u"velmora:"_s;
    }
    void addressesThatOpenNothing()
    {
        QFETCH(QString, address);
        AppTestFixture app;
        app.start();
        // An invalid QUrl means the address opens nothing; no file URL is built for any of these.
        QVERIFY(!welcomePageUrl(address, app.context().dataFolder).isValid());
    }

    void switchedLinkOpensItsAddress_data()
    {
        // Object name of the link that is clicked.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("configured"); // empty: the default address
        QTest::addColumn<QString>("expectedPage");
        QTest::addColumn<QString>("expectedUrl");
        QTest::newRow("help, default") << u"超级链接框1"_s << QString() << u"guide.html"_s << QString();
        QTest::newRow("home page, default") << u"超级链接框2"_s << QString() << u"about.html"_s << QString();
        QTest::newRow("more software, default") << u"超级链接框3"_s << QString() << u"guide.html"_s << u"#whatsnew"_s;
        QTest::newRow("help, web address") << u"超级链接框1"_s << u"https://example.org/velmora/help"_s << QString()
                                           << u"https://example.org/velmora/help"_s;
        QTest::newRow("home page, web address")
            << u"超级链接框2"_s << u"https://example.org/"_s << QString() << u"https://example.org/"_s;
        QTest::newRow("more software, web address")
            << u"超级链接框3"_s << u"https://example.org/more"_s << QString() << u"https://example.org/more"_s;
    }
    void switchedLinkOpensItsAddress()
    {
        QFETCH(QString, link);
        QFETCH(QString, configured);
        QFETCH(QString, expectedPage);
        QFETCH(QString, expectedUrl);
        AppTestFixture app;
        app.start();
        Settings& settings = app.context().settings;
        // Without a configured address the default built-in page is used.
        if (!configured.isEmpty()) {
            // The link's last digit picks the setting: ending in 1 sets the help address, in 2 the
            // home page, anything else the more-software address, so the third link sets the last.
            if (link.endsWith(u'1'))
                settings.setHelpPageUrl(configured);
            else if (link.endsWith(u'2'))
                settings.setHomePageUrl(configured);
            else
                settings.setMoreSoftwareUrl(configured);
        }
        QList<QUrl> opened;
        // The panel's opener is replaced by one that only records, so a click launches nothing and
        // the test sees exactly the URL it would open.
        panelOf(app.window.get())->setUrlOpener([&](const QUrl& url) { opened << url; });

        QTest::mouseClick(app.find(link), Qt::LeftButton);

        // Exactly one URL per click.
        QCOMPARE(opened.size(), 1);
        // Rows with a configured web address have no expected page and expect that address back
        // unchanged.
        if (expectedPage.isEmpty()) {
            QCOMPARE(opened.first(), QUrl(expectedUrl));
            return;
        }
        QVERIFY(opened.first().isLocalFile());
        QCOMPARE(opened.first().toLocalFile(), app.context().dataFolder + u"guide/"_s + expectedPage);
        QVERIFY(QFile::exists(opened.first().toLocalFile()));
        // For default rows expectedUrl holds the expected fragment; putting '#' on both sides lets
        // an empty fragment compare as "#" against "#", while more software compares "#whatsnew"
        // with "#whatsnew".
        QCOMPARE(u'#' + opened.first().fragment(), expectedUrl.isEmpty() ? u"#"_s : expectedUrl);
    }

    // --- The panel ------------------------------------------------------------------

    void freshDatabaseShowsTextAndLinks()
    {
        AppTestFixture app;
        app.start();
        // A fresh database shows the built-in text and all three switched pairs.
        QCOMPARE(welcomeText(app.window.get()), shownBuiltinText());
        QCOMPARE(switchedPairsShown(app.window.get()), QList<bool>({true, true, true}));
        const QList<std::pair<QString, QString>> links = {{u"超级链接框1"_s, u"软件使用帮助"_s},
                                                          {u"超级链接框2"_s, u"访问软件主页"_s},
                                                          {u"超级链接框3"_s, u"查看更多软件"_s},
                                                          {u"超级链接框4"_s, u"编辑保姆姓名"_s},
                                                          {u"超级链接框6"_s, u"设置登陆密码"_s}};
        // Each link must be visible and its text must contain the given words.
        for (const auto& [name, text] : links) {
            auto* link = app.find<QLabel>(name);
            // The null check comes first in the condition, so a missing link fails here before
            // text() is called on it.
            QVERIFY2(link && link->isVisibleTo(app.window.get()), qPrintable(name));
            QVERIFY2(link->text().contains(text), qPrintable(name));
        }
        // 超级链接框Q1 exists in the window but stays hidden.
        QVERIFY(!app.find(u"超级链接框Q1"_s)->isVisibleTo(app.window.get()));
        QVERIFY(app.find<QToolButton>(u"图形按钮1"_s)->isEnabled());
        // The panel's place and size in main-window coordinates are fixed.
        QCOMPARE(app.find(u"外形框1"_s)->geometry(), QRect(156, 16, 473, 264));
    }

    // The legend row stays in front and reachable; every control is inside the
    // panel, none covers another.
    void panelLeavesTheLegendRowFreeAndNothingOverlaps()
    {
        AppTestFixture app;
        app.start();
        QWidget* panel = panelOf(app.window.get());
        QList<QWidget*> shown;
        // Only direct children are checked, since grandchildren are placed relative to their own
        // parent.
        const auto children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            if (!child->isVisibleTo(panel))
                continue;
            // The allowed area starts 40 pixels below the panel's top, so no visible child may
            // reach into that band.
            QVERIFY2(QRect(0, 40, panel->width(), panel->height() - 40).contains(child->geometry()),
                     qPrintable(child->objectName()));
            // Each child is checked against those already accepted, so every pair is tested once
            // and the message names both.
            for (QWidget* other : std::as_const(shown))
                QVERIFY2(!other->geometry().intersects(child->geometry()),
                         qPrintable(other->objectName() + u" / "_s + child->objectName()));
            shown << child;
        }
        QCOMPARE(shown.size(), 17); // the form's 15, the holiday settings and the backup links
        // Samples y = 29 from x = 163 to 583 in steps of 20; with the panel's top at y = 16 this
        // lies 13 pixels into its free band, and what is under each point must be neither the
        // panel nor anything inside it.
        for (int x = 163; x < 600; x += 20) {
            QWidget* under = app.window->childAt(QPoint(x, 29));
            QVERIFY2(under != panel && !panel->isAncestorOf(under), qPrintable(QString::number(x)));
        }
    }

    void passwordAndNameLinksReachTheMainWindow()
    {
        AppTestFixture app;
        app.start();
        // The names link only emits a signal for the main window to handle, so a spy counts one
        // emission.
        QSignalSpy names(panelOf(app.window.get()), &WelcomePanel::editNamesRequested);
        QTest::mouseClick(app.find(u"超级链接框4"_s), Qt::LeftButton);
        QCOMPARE(names.size(), 1);

        // The password link must open the login window as a modal child of the main window.
        QTest::mouseClick(app.find(u"超级链接框6"_s), Qt::LeftButton);
        LoginWindow* login = app.window->findChild<LoginWindow*>();
        QVERIFY(login && login->isVisible());
        QVERIFY(login->isModal());
    }

    // --- The settings window --------------------------------------------------------------

    void settingsWindowShowsTheStoredSettings()
    {
        AppTestFixture app;
        // The settings are stored before the window starts, so the settings window must show what
        // the file holds.
        app.start([](Database& db) { writeWelcomeSettings(db, {u"甲\n乙"_s, true, false, true}); });
        WelcomeSettingsWindow* window = openSettingsWindow(app.window.get());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), u"欢迎界面设置"_s);
        // ApplicationModal blocks the rest of the program while the window is open.
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(control<QPlainTextEdit>(window, u"编辑框1"_s)->toPlainText(), u"甲\n乙"_s);
        QCOMPARE(control<QPlainTextEdit>(window, u"编辑框1"_s)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(control<QCheckBox>(window, u"选择框1"_s)->isChecked());
        QVERIFY(!control<QCheckBox>(window, u"选择框2"_s)->isChecked());
        QVERIFY(control<QCheckBox>(window, u"选择框3"_s)->isChecked());
        QCOMPARE(control<QPushButton>(window, u"按钮1"_s)->text(), u"保存(&S)"_s);
        QCOMPARE(control<QPushButton>(window, u"按钮2"_s)->text(), u"取消(&E)"_s);
        // Every direct child must fit inside the window except 进度条1, whose expected rectangle runs
        // to x = 1 + 520 = 521, past the window's width of 514.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->objectName() != u"进度条1"_s)
                QVERIFY2(window->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
    }

    // The language choice sits in free space: every control of the form keeps
    // its place and size, and the new ones overlap none of them.
    void languageChoiceLeavesTheFormInPlace_data()
    {
        QTest::addColumn<QString>("name");
        // Each row names one control of the form and the rectangle it must keep.
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("text picture") << u"图片框1"_s << QRect(19, 16, 29, 18);
        QTest::newRow("text heading") << u"透明标签1"_s << QRect(54, 17, 136, 16);
        QTest::newRow("text note") << u"透明标签3"_s << QRect(178, 17, 316, 16);
        QTest::newRow("text frame") << u"外形框1"_s << QRect(18, 47, 472, 160);
        QTest::newRow("links picture") << u"图片框2"_s << QRect(18, 225, 29, 18);
        QTest::newRow("links heading") << u"透明标签2"_s << QRect(53, 227, 136, 16);
        QTest::newRow("help box") << u"选择框1"_s << QRect(19, 253, 112, 19);
        QTest::newRow("home box") << u"选择框2"_s << QRect(136, 254, 112, 19);
        QTest::newRow("more box") << u"选择框3"_s << QRect(256, 256, 112, 16);
        QTest::newRow("rule") << u"进度条1"_s << QRect(1, 285, 520, 2);
        QTest::newRow("save") << u"按钮1"_s << QRect(287, 300, 96, 24);
        QTest::newRow("cancel") << u"按钮2"_s << QRect(394, 300, 96, 24);
    }
    void languageChoiceLeavesTheFormInPlace()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        AppTestFixture app;
        app.start();
        WelcomeSettingsWindow* window = openSettingsWindow(app.window.get());
        QVERIFY(window);
        // The window size stays fixed even though the language controls were added.
        QCOMPARE(window->size(), QSize(514, 338));
        QWidget* existing = control<QWidget>(window, name);
        QVERIFY(existing);
        QCOMPARE(existing->geometry(), geometry);
        // Over all rows, both language controls must be visible, inside the window, and clear of
        // every listed control.
        for (const QString& added : {u"languageLabel"_s, u"languageBox"_s}) {
            QWidget* control = window->findChild<QWidget*>(added);
            QVERIFY2(control && control->isVisible(), qPrintable(added));
            QVERIFY(window->rect().contains(control->geometry()));
            QVERIFY2(!control->geometry().intersects(geometry), qPrintable(added + u" over "_s + name));
        }
    }

    // The choice goes to Velmora.ini, which the next start reads; the window
    // says when it takes effect, and says nothing when nothing changed.
    void languageChoiceIsStoredForTheNextStart_data()
    {
        // stored is written to Velmora.ini before the window opens, shown is the data of the entry
        // the box starts on, chosen is selected, written is what the file must then hold, told is
        // whether a message appears, and nextStart is the language a later start picks.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("told");
        QTest::addColumn<InterfaceLanguage>("nextStart"); // on a system with LANG=C.UTF-8
        const auto en = InterfaceLanguage::English;
        const auto zh = InterfaceLanguage::Chinese;
        QTest::newRow("system to English") << QString() << u"system"_s << u"en"_s << u"en"_s << true << en;
        QTest::newRow("English to Chinese") << u"en"_s << u"en"_s << u"zh"_s << u"zh"_s << true << zh;
        QTest::newRow("Chinese to system") << u"zh"_s << u"zh"_s << u"system"_s << u"system"_s << true << zh;
        // A stored "EN " shows as en, and saving that same choice leaves the raw value and shows
        // no message.
        QTest::newRow("English kept") << u"EN "_s << u"en"_s << u"en"_s << u"EN "_s << false << en;
        // An unknown stored value shows as system, and keeping system writes nothing over "fr".
        QTest::newRow("unknown shows system") << u"fr"_s << u"system"_s << u"system"_s << u"fr"_s << false << zh;
    }
    void languageChoiceIsStoredForTheNextStart()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(bool, told);
        QFETCH(InterfaceLanguage, nextStart);
        AppTestFixture app;
        app.start();
        const QString iniPath = settingsFilePath(app.folders.folders());
        // With no stored value the file stays as the fixture left it.
        if (!stored.isEmpty())
            QVERIFY(app.context().settings.setInterfaceLanguage(stored));
        // QPointer turns null once the window is deleted, which QTRY_VERIFY waits for after Save.
        QPointer<WelcomeSettingsWindow> window = openSettingsWindow(app.window.get());
        QVERIFY(window);
        QComboBox* box = window->languageBox();
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentData().toString(), shown);
        // findData gives the index of the entry whose data equals chosen.
        box->setCurrentIndex(box->findData(chosen));
        QTest::mouseClick(control<QPushButton>(window, u"按钮1"_s), Qt::LeftButton);
        QTRY_VERIFY(!window);

        QCOMPARE(app.dialogs.messages(), told ? QStringList{u"界面语言将在下次启动程序时改变。"_s} : QStringList{});
        // A new Settings object reads the file itself, so the check proves the choice reached
        // disk.
        const Settings reread(iniPath);
        QCOMPARE(reread.interfaceLanguage(), written.isEmpty() ? u"system"_s : written);
        // A fake environment lookup where only LANG is set, to C.UTF-8; there "system" and the
        // unknown "fr" both lead chooseLanguage to Chinese in these rows.
        const auto chineseSystem = [](const char* name) {
            return qstrcmp(name, "LANG") == 0 ? u"C.UTF-8"_s : QString();
        };
        QCOMPARE(chooseLanguage(reread.interfaceLanguage(), chineseSystem), nextStart);
    }

    void savedSettingsShowAtOnceAndAfterRestart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<bool>>("switches");
        // Rows cover several lines, markup-like text and a null text, each with a different switch
        // pattern.
        QTest::newRow("new text, every link off")
            << u"某某家政服务公司\n电话:010-12345678\n地址:北京"_s << QList<bool>({false, false, false});
        QTest::newRow("one link off") << u"<b>not markup</b>"_s << QList<bool>({true, false, true});
        QTest::newRow("empty text") << QString() << QList<bool>({false, true, false});
    }
    void savedSettingsShowAtOnceAndAfterRestart()
    {
        QFETCH(QString, text);
        QFETCH(QList<bool>, switches);
        AppTestFixture app;
        app.start();
        QPointer<WelcomeSettingsWindow> window = openSettingsWindow(app.window.get());
        QVERIFY(window);
        control<QPlainTextEdit>(window, u"编辑框1"_s)->setPlainText(text);
        // The boxes are named 选择框1 to 选择框3 and follow the switches in order.
        for (int n = 0; n < 3; ++n)
            control<QCheckBox>(window, u"选择框%1"_s.arg(n + 1))->setChecked(switches.at(n));

        QTest::mouseClick(control<QPushButton>(window, u"按钮1"_s), Qt::LeftButton);

        // A save shows no dialog at all, unlike the language change above.
        QVERIFY(app.dialogs.shown().isEmpty());
        QTRY_VERIFY(!window);
        QCOMPARE(welcomeText(app.window.get()), text);
        // Plain text format makes "<b>not markup</b>" show as typed rather than bold.
        QCOMPARE(panelOf(app.window.get())->findChild<QLabel*>(u"透明标签10"_s)->textFormat(), Qt::PlainText);
        QCOMPARE(switchedPairsShown(app.window.get()), switches);

        // A second main window on the same context reads everything again from the database,
        // standing in for the next start.
        MainWindow restarted(app.context());
        restarted.show();
        // initialize() runs after show(), the same order the restart check depends on for the
        // panel to load.
        restarted.initialize();
        QCOMPARE(welcomeText(&restarted), text);
        QCOMPARE(switchedPairsShown(&restarted), switches);
        WelcomeSettingsWindow* again = openSettingsWindow(&restarted);
        QCOMPARE(control<QPlainTextEdit>(again, u"编辑框1"_s)->toPlainText(), text);
    }

    void leavingWithoutSaving_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("stays");
        QTest::newRow("cancel, answered No") << u"no"_s << true << true;
        QTest::newRow("cancel, answered Yes") << u"yes"_s << true << false;
        QTest::newRow("close box") << u"close"_s << false << false;
    }
    void leavingWithoutSaving()
    {
        QFETCH(QString, how);
        QFETCH(bool, asked);
        QFETCH(bool, stays);
        AppTestFixture app;
        app.start();
        QPointer<WelcomeSettingsWindow> window = openSettingsWindow(app.window.get());
        // Both edits make the form differ from what is stored.
        control<QPlainTextEdit>(window, u"编辑框1"_s)->setPlainText(u"未保存的文字"_s);
        control<QCheckBox>(window, u"选择框1"_s)->setChecked(false);

        // Closing with the window's close box asks nothing and discards the edits.
        if (how == u"close"_s) {
            window->close();
        } else {
            // The queued answer is used by the question shown after Cancel; Yes lets the window
            // close and No keeps it open.
            app.dialogs.queueAnswer(how == u"yes"_s);
            QTest::mouseClick(control<QPushButton>(window, u"按钮2"_s), Qt::LeftButton);
        }

        if (asked) {
            QCOMPARE(app.dialogs.shown().size(), 1);
            QCOMPARE(app.dialogs.shown().first().kind, u"ask"_s);
            QCOMPARE(app.dialogs.shown().first().text, u"是否确认退出设置?"_s);
            QCOMPARE(app.dialogs.shown().first().title, u"询问"_s);
        } else {
            QVERIFY(app.dialogs.shown().isEmpty());
        }
        if (stays) {
            QVERIFY(window && window->isVisible());
            QCOMPARE(control<QPlainTextEdit>(window, u"编辑框1"_s)->toPlainText(), u"未保存的文字"_s);
            QVERIFY(!control<QCheckBox>(window, u"选择框1"_s)->isChecked());
        } else {
            QTRY_VERIFY(!window);
        }
        // Whatever way the window was left, nothing was saved: the panel, the stored text with CR
        // LF, and set1 still as in a fresh database.
        QCOMPARE(welcomeText(app.window.get()), shownBuiltinText());
        QCOMPARE(switchedPairsShown(app.window.get()), QList<bool>({true, true, true}));
        QCOMPARE(storedRow(app.database()).text, schema::builtinWelcomeText());
        QCOMPARE(storedRow(app.database()).set1, 1);
    }
};

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because TestWelcome is a Q_OBJECT declared in this .cpp file.
QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"

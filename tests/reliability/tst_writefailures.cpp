// What the program shows and writes when its files fail it: a write-protected
// database beside the program, a legend saved by another running copy, a full or
// hostile data folder.
#include "apptestfixture.h"
#include "calendar/calendarview.h"
#include "calendar/daycell.h"
#include "calendar/daypopup.h"
#include "hostilefiles.h"
#include "legend/legendlabel.h"
#include "legend/wincolour.h"
#include "report/reportbuilder.h"
#include "roster/namelist.h"
#include "roster/namelisteditor.h"
#include "store/options.h"
#include "store/recordset.h"
#include "store/statements.h"
#include "testdatabase.h"
#include "welcome/welcomepanel.h"
#include "welcome/welcomesettingswindow.h"
#include "widgets/qtdialogs.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <sqlcipher/sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Returns the whole file, or the marker "<missing>" when it cannot be opened, so a before/after
// comparison also fails if the file vanished or became unreadable rather than merely empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Collects the myinfo column of every record allRecordsQuery finds for the name, in the query's
// order; the tests use it to see which status a click actually stored.
QStringList statusesOf(Database& db, const QString& name)
{
    QStringList statuses;
    readTexts(db, allRecordsQuery(db, name), {u"myinfo"_s}, [&](const QStringList& t) { statuses << t.first(); });
    return statuses;
}

// Cell 8 shows 7 May 2012 (the month starts on a Tuesday).
DayPopup* pressCell(AppTestFixture& app, int k)
{
    // Presses inside cell k at (5, 5) and returns whatever popup the calendar then holds, which
    // may be null, so callers verify it before use.
    QTest::mousePress(app.window->calendar()->cell(k), Qt::LeftButton, {}, QPoint(5, 5));
    return app.window->calendar()->popup();
}

} // namespace

// Each slot builds its own folders, database and fixture, so the tests share no state and may run
// in any order.
class TestWriteFailures : public QObject {
    Q_OBJECT
private slots:
    void writeProtectedDatabaseBesideTheProgramIsOnlyShown()
    {
        AppTestFixture app;
        const QString path = app.folders.databasePath();
        QString error;
        QVERIFY(Database::createIfMissing(path, optionItem(10), builtinAdminPasswordHash(), &error));
        const QByteArray before = fileBytes(path);
        // Makes the database's folder immutable; when the file system refuses the flag the test is
        // skipped, since the checks below rely on writes really failing.
        Immutable folder(QFileInfo(path).absolutePath());
        if (!folder.isSet())
            QSKIP("chattr +i does not work on this file system");
        app.start();
        // The file beside the program is used, never a new one elsewhere.
        QCOMPARE(app.database().filePath(), path);
        // The file beside the program opens read-only instead of being replaced by a fresh file in
        // the user's folder, which the next check confirms is absent.
        QVERIFY(app.database().isReadOnly());
        QVERIFY(!QFile::exists(app.folders.folders().userDataFolder + u"/Velmora/Velmora.dat"_s));
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().contains(u"只读"_s), qPrintable(app.dialogs.messages().first()));

        app.window->setSelectedName(u"小张"_s);
        DayPopup* popup = pressCell(app, 8);
        QVERIFY(popup);
        QTest::mousePress(popup->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5));
        // Clicking status 3 on 7 May must leave the cell white, because the mark was not saved,
        // and add exactly one second message written for the user, not the database's own
        // "readonly" text.
        QCOMPARE(app.window->calendar()->cell(8)->background(), QColor(Qt::white));
        QCOMPARE(app.dialogs.messages().size(), 2);
        QVERIFY2(app.dialogs.messages().last().contains(u"没有保存"_s), qPrintable(app.dialogs.messages().last()));
        QVERIFY(!app.dialogs.messages().last().contains(u"readonly"_s));

        // The note entry says so once and asks nothing.
        QTest::mousePress(pressCell(app, 9)->noteLabel(), Qt::LeftButton, {}, QPoint(5, 5));
        // Pressing the note label of cell 9 and entering a note must add just one message, and no
        // dialog of kind "input" may appear, so the user is never asked for text that cannot be
        // stored.
        app.window->calendar()->enterNote();
        QCOMPARE(app.dialogs.messages().size(), 3);
        for (const auto& shown : app.dialogs.shown())
            QVERIFY(shown.kind != u"input"_s);

        // The window and the database are closed before the flag is lifted, so anything done at
        // shutdown still meets the immutable folder; the final byte comparison then shows the file
        // never changed.
        app.window.reset();
        app.shell.database().close();
        folder.release();
        QCOMPARE(fileBytes(path), before);
    }

    void aKeyTheSettingsFileCannotHoldOpensNothing()
    {
        AppTestFixture app;
        const QString path = app.folders.databasePath();
        QString error;
        QVERIFY(Database::createIfMissing(path, optionItem(10), builtinAdminPasswordHash(), &error));
        const QByteArray before = fileBytes(path);
        const QString ini = settingsFilePath(app.folders.folders());
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes a settings file whose key line the program must refuse; starting then leaves the
        // database unconnected with one message, and neither the settings file nor the database
        // changes by a byte.
        file.write("[database]\npassword=ab,cd\n");
        file.close();
        const QByteArray iniBefore = fileBytes(ini);

        app.start();
        QVERIFY(!app.database().isConnected());
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().contains(u"原样保存"_s), qPrintable(app.dialogs.messages().first()));
        // Neither the key line nor the database was touched.
        QCOMPARE(fileBytes(ini), iniBefore);
        QCOMPARE(fileBytes(path), before);
    }

    void aMarkStoresTheStatusThePopupShowed()
    {
        AppTestFixture app;
        app.start();
        app.window->setSelectedName(u"小张"_s);
        // Another running copy saves a new colour for status 3; this window's
        // legend still shows the old one.
        const QColor newColour(12, 34, 56);
        // Stores a new colour for status 3 straight into the database, as another running copy
        // would, after this window has already loaded its legend.
        QVERIFY(storeLegendRow(app.database(), 3, winValueOfColour(newColour), u"病假"_s));
        DayPopup* popup = pressCell(app, 8);
        QVERIFY(popup);
        // The popup shows the stored colour rather than the window's older legend, and the click
        // then stores status "3" and paints cell 8 in that colour.
        QCOMPARE(popup->statusLabel(3)->colour(), newColour);
        QTest::mousePress(popup->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(statusesOf(app.database(), u"小张"_s), QStringList({u"3"_s}));
        QCOMPARE(app.window->calendar()->cell(8)->background(), newColour);
    }

    void aFullDataFolderNeverCutsTheReportPage()
    {
        // A 64-unit file system that is filled below; without permission to mount one the test is
        // skipped.
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("cannot mount a small file system here (needs root)");
        const QString page = reportFilePath(disk.path());
        QVERIFY(writeReportPage(page, u"<html>旧的统计表</html>"_s));
        const QByteArray before = fileBytes(page);
        disk.fill();
        // After the disk is full, writing a 20000-character page must fail and the old page must
        // keep its exact bytes, so a failed write never leaves a cut page behind.
        QVERIFY(!writeReportPage(page, u"<html>%1</html>"_s.arg(QString(20000, u'表'))));
        QCOMPARE(fileBytes(page), before);
        // Each picture is whole or missing, and the result says which.
        const bool allWritten = writeReportImages(disk.path());
        bool allThere = true;
        for (const QString& name : reportImageNames()) {
            const QString path = disk.path() + name;
            if (!QFile::exists(path)) {
                allThere = false;
                continue;
            }
            QCOMPARE(fileBytes(path), fileBytes(u":/images/"_s + name));
        }
        QCOMPARE(allWritten, allThere);
    }

    void noWorkingFileIsWrittenThroughALink()
    {
        TestFolders test;
        SystemFolders folders = test.folders();
        // A plain file stands where the user data folder should be, so prepareDataFolder has to
        // use its fallback folder.
        folders.userDataFolder = test.root() + u"not-a-folder"_s;
        QFile blocker(folders.userDataFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Another user's trap: the report page is a link to the victim's file.
        const QString victim = test.root() + u"victim.txt"_s;
        QFile victimFile(victim);
        QVERIFY(victimFile.open(QIODevice::WriteOnly));
        victimFile.write("precious");
        victimFile.close();
        const QString dataFolder = prepareDataFolder(folders);
        QVERIFY(!dataFolder.isEmpty());
        // Puts a link to the victim's file at the report page path; writing the page must then
        // fail, leave the victim's bytes as they were, and leave the link itself in place.
        QVERIFY(QFile::link(victim, reportFilePath(dataFolder)));

        QVERIFY(!writeReportPage(reportFilePath(dataFolder), u"<html>x</html>"_s));
        QCOMPARE(fileBytes(victim), QByteArray("precious"));
        QVERIFY(QFileInfo(reportFilePath(dataFolder)).isSymLink());
    }

    void theFallbackFolderIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("trap"); // what waits in the temporary folder
        QTest::addColumn<bool>("refused");
        // An empty trap leaves nothing in the way; "mode777" is the user's own folder opened to
        // everyone, "foreign" the same folder given to user 65534, and "link" a link to another
        // folder. Only the last two must be refused.
        QTest::newRow("nothing") << u""_s << false;
        QTest::newRow("open to all, own") << u"mode777"_s << false;
        QTest::newRow("another user's") << u"foreign"_s << true;
        QTest::newRow("a link") << u"link"_s << true;
    }
    void theFallbackFolderIsTheUsersOwn()
    {
        QFETCH(QString, trap);
        QFETCH(bool, refused);
        TestFolders test;
        SystemFolders folders = test.folders();
        folders.userDataFolder = test.root() + u"not-a-folder"_s;
        QFile blocker(folders.userDataFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString base = fallbackBaseFolder(folders);
        // cleanPath drops any trailing separator, so the link is made at, and lstat looks at, the
        // folder entry itself rather than whatever a trailing slash would resolve through.
        const QByteArray native = QFile::encodeName(QDir::cleanPath(base));
        if (trap == u"mode777"_s || trap == u"foreign"_s) {
            QVERIFY(QDir().mkpath(base));
            QCOMPARE(::chmod(native.constData(), 0777), 0);
        }
        // Giving the folder to another user needs root; elsewhere the row is skipped.
        if (trap == u"foreign"_s && ::chown(native.constData(), 65534, 65534) != 0)
            QSKIP("cannot give a folder to another user here (needs root)");
        if (trap == u"link"_s) {
            QVERIFY(QDir().mkpath(test.root() + u"elsewhere"_s));
            QVERIFY(QFile::link(test.root() + u"elsewhere"_s, QDir::cleanPath(base)));
        }

        QString problem;
        const QString dataFolder = prepareDataFolder(folders, &problem);
        QCOMPARE(dataFolder.isEmpty(), refused);
        QCOMPARE(problem.isEmpty(), !refused);
        if (refused) {
            // A refused link must not have let anything be created in the folder it points to.
            QVERIFY(!QFile::exists(test.root() + u"elsewhere/Velmora"_s));
            return;
        }
        struct stat info {};
        // lstat does not follow links, so the check sees the entry itself: an accepted folder must
        // end with mode 0700 and belong to the effective user, even where it was first opened to
        // everyone.
        QCOMPARE(::lstat(native.constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0700);
        QCOMPARE(info.st_uid, ::geteuid());
    }

    void aFailedWelcomeSaveKeepsTheWindowAndText()
    {
        AppTestFixture app;
        app.start();
        auto* panel = app.window->findChild<WelcomePanel*>();
        QVERIFY(panel);
        const QString shownBefore = panel->findChild<QLabel*>(u"透明标签10"_s)->text();
        QTest::mouseClick(panel->findChild<QToolButton*>(u"图形按钮1"_s), Qt::LeftButton);
        // A QPointer turns null if the click deletes the settings window, so the later checks
        // catch a window that closed itself.
        QPointer<WelcomeSettingsWindow> window;
        for (WelcomeSettingsWindow* open : app.window->findChildren<WelcomeSettingsWindow*>())
            if (open->isVisible())
                window = open;
        QVERIFY(window);
        window->findChild<QPlainTextEdit*>(u"编辑框1"_s)->setPlainText(u"新的欢迎词"_s);
        // query_only makes every change on this connection fail, so the save below fails; the
        // dialogs are cleared so only the save's own message is counted.
        QCOMPARE(sqlite3_exec(app.database().handle(), "PRAGMA query_only = ON", nullptr, nullptr, nullptr), SQLITE_OK);
        app.dialogs.clear();

        QTest::mouseClick(window->findChild<QPushButton*>(u"按钮1"_s), Qt::LeftButton);
        // After the failed save the window stays open with the typed text, one message is shown,
        // and the panel's label keeps its old text.
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->findChild<QPlainTextEdit*>(u"编辑框1"_s)->toPlainText(), u"新的欢迎词"_s);
        QCOMPARE(app.dialogs.messages().size(), 1);
        QCOMPARE(panel->findChild<QLabel*>(u"透明标签10"_s)->text(), shownBefore);
        QCOMPARE(sqlite3_exec(app.database().handle(), "PRAGMA query_only = OFF", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        window->reject();
    }

    void nameListEditorKeepsNamesAnotherCopyAdded()
    {
        TestDatabase a;
        writeNameList(a.db, nameListText({u"小张"_s, u"老李"_s}));
        ScriptedDialogs dialogs;
        // The editor works on connection a while a second connection b writes the same list, as
        // another running copy would.
        NameListEditor editor(a.db, dialogs, nullptr, nullptr);
        editor.show();
        auto* list = editor.findChild<QListWidget*>(u"超级列表框1"_s);
        QCOMPARE(list->count(), 2);

        // Copy B adds a name while the editor is open.
        Database b;
        QString error;
        QVERIFY(b.connect(a.folders.databasePath(), optionItem(10), &error));
        QVERIFY(writeNameList(b, withNameAdded(readNameList(b), u"阿梅"_s)));

        dialogs.queueInput(u"小王"_s);
        editor.findChild<QPushButton*>(u"按钮5"_s)->click();
        // The added name follows 阿梅, which b wrote after the editor opened, so the editor's write
        // kept the newer list instead of its own stale copy.
        QCOMPARE(namesOf(readNameList(a.db)), QStringList({u"小张"_s, u"老李"_s, u"阿梅"_s, u"小王"_s}));
        QCOMPARE(list->count(), 4);

        // B adds another; A deletes 老李 and moves 小张 down.
        QVERIFY(writeNameList(b, withNameAdded(readNameList(b), u"大刘"_s)));
        // Selects row 1 (老李) by clicking the centre of its rectangle; 按钮3 then deletes it, and 大刘,
        // added meanwhile by b, survives.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        editor.findChild<QPushButton*>(u"按钮3"_s)->click();
        QCOMPARE(namesOf(readNameList(a.db)), QStringList({u"小张"_s, u"阿梅"_s, u"小王"_s, u"大刘"_s}));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // With 小张 selected, 按钮2 swaps it with the next name, 阿梅; the list shown must then match
        // the stored list row for row.
        editor.findChild<QPushButton*>(u"按钮2"_s)->click();
        QCOMPARE(namesOf(readNameList(a.db)), QStringList({u"阿梅"_s, u"小张"_s, u"小王"_s, u"大刘"_s}));
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row)->text();
        QCOMPARE(shown, namesOf(readNameList(a.db)));
        QVERIFY(a.errors.isEmpty());
    }

    void messageBoxesShowUserTextAsTyped()
    {
        const QString name = u"<b>小张</b><img src=x>"_s;
        const auto box = QtDialogs::messageBox(nullptr, QMessageBox::Information, u"询问"_s, u"是否删除 "_s + name,
                                               QMessageBox::Yes | QMessageBox::No);
        // Plain text format makes the tags in the name appear as typed instead of being rendered.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), u"是否删除 "_s + name);
    }

    void confirmingAnInputBoxNeverCutsItsText_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("expected"); // "<none>" for nothing
        const int max = QLineEdit().maxLength();
        // longText is two characters longer than a line edit holds, so the box can only show its
        // first max characters.
        const QString longText = QString(max, u'备') + u"尾巴"_s;
        QTest::newRow("long, unchanged") << longText << longText.left(max) << true << longText;
        QTest::newRow("long, edited") << longText << u"短"_s << true << u"短"_s;
        QTest::newRow("long, cancelled") << longText << longText.left(max) << false << u"<none>"_s;
        QTest::newRow("short") << u"备注"_s << u"备注二"_s << true << u"备注二"_s;
    }
    void confirmingAnInputBoxNeverCutsItsText()
    {
        QFETCH(QString, initial);
        QFETCH(QString, boxText);
        QFETCH(bool, accepted);
        QFETCH(QString, expected);
        const std::optional<QString> result =
            QtDialogs::confirmedText(initial, boxText, accepted, QLineEdit().maxLength());
        QCOMPARE(result.value_or(u"<none>"_s), expected);
    }
};

// QTEST_MAIN here, not the GUI-less form, because these tests create widgets.
QTEST_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"

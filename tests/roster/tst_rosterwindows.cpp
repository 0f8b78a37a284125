/*
 * Drives the running program through AppTestFixture, with real mouse and key events, to check the
 * main window's roster list and the name list editor. Each test starts the program on a chosen
 * stored roster with startWithRoster and finds controls by object name. It compares what the lists
 * show with storedText, which reads the namess table through Recordset. Dialogs are answered from
 * the fixture's queue and logged in shown(), so a test queues its answer before the click that
 * opens the dialog. Editor holds the editor's controls, gathered by openEditor after it clicks the
 * main window's button and waits for the window.
 */
#include "calendar/daycell.h"
#include "apptestfixture.h"
#include "base/version.h"
#include "roster/namelist.h"
#include "roster/namelisteditor.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"
#include "testdatabase.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

const QString kTwoNames = u"小张\r\n小李\r\n"_s;
const QString kThreeNames = u"小张\r\n小李\r\n小王\r\n"_s;

// Starts the program with this roster; whether its window came up.
bool startWithRoster(AppTestFixture& app, const QString& stored)
{
    // The roster is written through the database that start passes to the callback.
    app.start([&](Database& db) { writeNameList(db, stored); });
    return QTest::qWaitForWindowExposed(app.window.get());
}

QStringList rowTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// The stored text as the access layer reads it (NULL reads as "").
QString storedText(Database& db)
{
    Recordset names(db);
    names.openTable(schema::namess);
    return names.readText(u"namelists"_s);
}

// A real click on the list's viewport: on a row, or (row -1) below the last one.
// False, without a click, when that place lies outside the visible list.
bool clickList(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton)
{
    // Default point, used for row -1 on an empty list: near the viewport's top-left corner.
    QPoint at(10, 5);
    // Rows past the end are refused without a click.
    if (row >= list->count())
        return false;
    if (row >= 0)
        at = list->visualItemRect(list->item(row)).center();
    else if (list->count() > 0)
        at = QPoint(10, list->visualItemRect(list->item(list->count() - 1)).bottom() + 12);
    // If the list is full and this point falls below the viewport, no click is made. The caller's
    // QVERIFY then fails instead of clicking the wrong place.
    if (at.y() >= list->viewport()->height())
        return false;
    QTest::mouseClick(list->viewport(), button, {}, at);
    return true;
}

int recordCountOf(Database& db, const QString& name)
{
    Recordset rs(db);
    rs.open(allRecordsQuery(db, name));
    // Counts the records filed under name, to check that a rename leaves them where they were.
    return rs.recordCount();
}

// The editor window and its controls, opened through the main window's button.
struct Editor {
    NameListEditor* window = nullptr;
    QListWidget* list = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* change = nullptr;
    QPushButton* up = nullptr;
    QPushButton* down = nullptr;
    QPushButton* close = nullptr;

    // Looks the button up by object name among the editor's children only. It gives a null pointer
    // if there is none.
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(QString::fromUtf8(name)); }
    // 删除, 修改, 上移, 下移
    QList<bool> moveButtonStates() const
    {
        return {remove->isEnabled(), change->isEnabled(), up->isEnabled(), down->isEnabled()};
    }
};

Editor openEditor(AppTestFixture& app)
{
    Editor e;
    // The editor is opened through the main window's button, the way a user opens it.
    QTest::mouseClick(app.find<QPushButton>(u"按钮3"_s), Qt::LeftButton);
    const auto editors = app.window->findChildren<NameListEditor*>();
    // Zero editors, or more than one, leave the Editor empty, so the callers' QVERIFY(e.window)
    // fails.
    if (editors.size() != 1)
        return e;
    e.window = editors.first();
    // Gives an empty Editor rather than a half-filled one when the window never shows.
    if (!QTest::qWaitForWindowExposed(e.window))
        return {};
    e.list = e.window->findChild<QListWidget*>(u"超级列表框1"_s);
    e.add = e.button("按钮5");
    e.remove = e.button("按钮3");
    e.change = e.button("按钮4");
    e.up = e.button("按钮1");
    e.down = e.button("按钮2");
    e.close = e.button("按钮6");
    return e;
}

} // namespace

class TestRosterWindows : public QObject {
    Q_OBJECT
private slots:
    // --- roster view on the main window ---

    void rosterShowsStoredNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("built-in, no CR LF") << u"小张"_s << QStringList{u"小张"_s};
        QTest::newRow("empty pieces") << u"\r\n小张\r\n\r\n小李\r\n"_s << QStringList{u"小张"_s, u"小李"_s};
        QTest::newRow("equal names") << u"小张\r\n小张\r\n"_s << QStringList{u"小张"_s, u"小张"_s};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void rosterShowsStoredNames()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, rows);
        AppTestFixture app;
        QVERIFY(startWithRoster(app, stored));
        // The main window shows the same names namesOf gives: empty pieces dropped, and equal
        // names kept twice.
        QCOMPARE(rowTexts(app.find<QListWidget>(u"超级列表框1"_s)), rows);
    }

    void rowsCarryThePersonIcon()
    {
        // Checked first, so a missing resource gives a clear message instead of a null pixmap.
        QVERIFY2(QFile::exists(u":/images/person.png"_s), "the person icon is missing from the resources");
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kTwoNames));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        QCOMPARE(roster->count(), 2);
        for (int row = 0; row < roster->count(); ++row)
            QVERIFY(!roster->item(row)->icon().pixmap(24, 24).isNull());
    }

    void clickOnRowChoosesThePerson_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::newRow("second of two") << kTwoNames << 1 << u"小李"_s;
        QTest::newRow("first of two") << kTwoNames << 0 << u"小张"_s;
        QTest::newRow("second of two equal names") << u"小张\r\n小张\r\n"_s << 1 << u"小张"_s;
        QTest::newRow("name with apostrophe") << u"O'Brien\r\n"_s << 0 << u"O'Brien"_s;
    }
    void clickOnRowChoosesThePerson()
    {
        QFETCH(QString, stored);
        QFETCH(int, row);
        QFETCH(QString, name);
        AppTestFixture app;
        QVERIFY(startWithRoster(app, stored));
        // The spy is created after start, so only the emission from this click is counted.
        QSignalSpy chosen(app.window.get(), &MainWindow::selectedNameChanged);
        QVERIFY(clickList(app.find<QListWidget>(u"超级列表框1"_s), row));

        // The title is the program title, a dash, then the chosen name.
        QCOMPARE(app.window->windowTitle(), programTitle() + u" - "_s + name);
        QCOMPARE(app.window->selectedName(), name);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), name);
        // The welcome panel hides and the per-person controls show, while 按钮4 stays hidden.
        QVERIFY(!app.find(u"外形框1"_s)->isVisible());
        for (const QString& control : {u"组合框1"_s, u"按钮2"_s, u"调节器1"_s})
            QVERIFY2(app.find(control)->isVisible(), qPrintable(control));
        QVERIFY(!app.find(u"按钮4"_s)->isVisible());
    }

    void clickBelowLastRowBringsBackTheWelcomePanel()
    {
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kTwoNames));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        QVERIFY(clickList(roster, 1));
        QCOMPARE(app.window->selectedName(), u"小李"_s);

        QSignalSpy chosen(app.window.get(), &MainWindow::selectedNameChanged);
        // Row -1 clicks the empty space below the rows, which clears the selection.
        QVERIFY(clickList(roster, -1));
        QVERIFY(roster->selectedItems().isEmpty());
        QCOMPARE(app.window->windowTitle(), programTitle() + u" - 提示:点击姓名查看统计表"_s);
        QCOMPARE(app.window->selectedName(), QString());
        // The change to nobody is signalled once, with an empty name.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QString());
        QVERIFY(app.find(u"外形框1"_s)->isVisible());
        for (const QString& control : {u"组合框1"_s, u"按钮2"_s, u"调节器1"_s})
            QVERIFY2(!app.find(control)->isVisible(), qPrintable(control));

        // and a name can be chosen again afterwards
        QVERIFY(clickList(roster, 0));
        QCOMPARE(app.window->windowTitle(), programTitle() + u" - 小张"_s);
    }

    void leftClickAndKeyboardChoose()
    {
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kThreeNames));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        const QString title = app.window->windowTitle();
        QSignalSpy chosen(app.window.get(), &MainWindow::selectedNameChanged);

        // A right press chooses nobody.
        QVERIFY(clickList(roster, 2, Qt::RightButton));
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(app.window->windowTitle(), title);
        QVERIFY(app.find(u"外形框1"_s)->isVisible());

        // Moving through the list with the keyboard shows each person's month.
        QVERIFY(clickList(roster, 0));
        QCOMPARE(chosen.size(), 1);
        // Key events only move the selection if the list has focus.
        roster->setFocus();
        QTest::keyClick(roster, Qt::Key_Down);
        QCOMPARE(roster->selectedItems().first()->text(), u"小李"_s);
        QCOMPARE(app.window->selectedName(), u"小李"_s);
        QCOMPARE(app.window->windowTitle(), programTitle() + u" - 小李"_s);
        QCOMPARE(chosen.size(), 2);
        QVERIFY(!app.find(u"外形框1"_s)->isVisible());
        QVERIFY(app.find(u"组合框1"_s)->isVisible());
        QTest::keyClick(roster, Qt::Key_End);
        // End selects the last row, which becomes the chosen person.
        QCOMPARE(app.window->selectedName(), roster->item(roster->count() - 1)->text());
        QCOMPARE(chosen.size(), 3);
        // A key that does not move the selection chooses nobody again.
        QTest::keyClick(roster, Qt::Key_End);
        QCOMPARE(chosen.size(), 3);
    }

    // With nobody chosen, the first Down or Up chooses the first name, not the
    // one after the list's current row.
    void firstArrowChoosesTheFirstName_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("up") << int(Qt::Key_Up);
    }
    void firstArrowChoosesTheFirstName()
    {
        QFETCH(int, key);
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kThreeNames));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        QVERIFY(roster->selectedItems().isEmpty());
        roster->setFocus();
        QTest::keyClick(roster, Qt::Key(key));
        // Either arrow gives row 0, and the next Down gives row 1, so the selection carries on
        // from there.
        QCOMPARE(app.window->selectedName(), roster->item(0)->text());
        QTest::keyClick(roster, Qt::Key_Down);
        QCOMPARE(app.window->selectedName(), roster->item(1)->text());
    }

    // Tab from the roster goes straight to the day grid, at its focused day.
    void tabFromTheRosterReachesTheDayGrid()
    {
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kThreeNames));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        // The window must be shown and active for Tab to move keyboard focus.
        app.window->show();
        QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
        QVERIFY(clickList(roster, 0));
        roster->setFocus();
        // Focus may change only once events are processed, hence the retrying check.
        QTRY_VERIFY(roster->hasFocus());
        QTest::keyClick(roster, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // On failure, the class name of whatever took focus is printed.
        QVERIFY2(qobject_cast<DayCell*>(focused), focused ? focused->metaObject()->className() : "nothing");
    }

    // --- the name list editor ---

    void editorFormAndPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // Exact pixel geometries of the editor's controls. Before any row is clicked, only add and
        // close are enabled.
        QTest::newRow("list") << u"超级列表框1"_s << QRect(8, 8, 128, 334) << QString() << true;
        QTest::newRow("add") << u"按钮5"_s << QRect(148, 29, 61, 32) << u"添加(&A)"_s << true;
        QTest::newRow("delete") << u"按钮3"_s << QRect(148, 68, 61, 32) << u"删除(&S)"_s << false;
        QTest::newRow("change") << u"按钮4"_s << QRect(148, 107, 61, 32) << u"修改(&M)"_s << false;
        QTest::newRow("up") << u"按钮1"_s << QRect(148, 146, 61, 32) << u"上移(&U)"_s << false;
        QTest::newRow("down") << u"按钮2"_s << QRect(148, 185, 61, 32) << u"下移(&D)"_s << false;
        QTest::newRow("close") << u"按钮6"_s << QRect(148, 225, 61, 32) << u"关闭(&E)"_s << true;
    }
    void editorFormAndPlace()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kTwoNames));
        // The main window is moved so that the editor's x position can be compared with it.
        app.window->move(137, 55);
        const Editor e = openEditor(app);
        QVERIFY(e.window);
        QCOMPARE(e.window->windowTitle(), u"编辑名单"_s);
        QVERIFY(e.window->isWindow());
        QVERIFY(!e.window->isModal());
        QCOMPARE(e.window->x(), app.window->x());
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(e.window->minimumSize(), e.window->maximumSize());

        QWidget* control = e.window->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QVERIFY(e.window->rect().contains(control->geometry()));
        QCOMPARE(control->isEnabled(), enabled);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), text);
        else
            QCOMPARE(rowTexts(e.list), (QStringList{u"小张"_s, u"小李"_s}));
        QVERIFY(e.list->selectedItems().isEmpty());
    }

    void secondOpeningRaisesTheSameWindow()
    {
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kTwoNames));
        const Editor first = openEditor(app);
        QVERIFY(first.window);
        // Activating the main window first means a second opening must visibly bring the editor to
        // the front.
        app.window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), app.window.get());

        const Editor second = openEditor(app);
        QCOMPARE(second.window, first.window);
        QCOMPARE(app.window->findChildren<NameListEditor*>().size(), 1);
        QTRY_COMPARE(QApplication::activeWindow(), first.window);

        // once closed, the next opening builds it afresh
        QPointer<NameListEditor> closed = first.window;
        // Closing destroys the editor, and the QPointer turns null once it is deleted.
        QTest::mouseClick(first.close, Qt::LeftButton);
        QTRY_VERIFY(closed.isNull());
        const Editor third = openEditor(app);
        QVERIFY(third.window);
        // The rebuilt editor reads the roster again.
        QCOMPARE(rowTexts(third.list), (QStringList{u"小张"_s, u"小李"_s}));
    }

    void addName_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("new name") << false << u"小王"_s << u"小张\r\n小李\r\n小王\r\n"_s;
        QTest::newRow("name already present") << false << u"小张"_s << u"小张\r\n小李\r\n小张\r\n"_s;
        // Duplicates and blank names are stored as typed. Only an empty input is refused.
        QTest::newRow("only spaces") << false << u"  "_s << u"小张\r\n小李\r\n  \r\n"_s;
        QTest::newRow("quotes") << false << u"x' or '1'='1"_s << u"小张\r\n小李\r\nx' or '1'='1\r\n"_s;
        QTest::newRow("empty refused") << false << QString() << kTwoNames;
        QTest::newRow("cancelled") << true << u"小王"_s << kTwoNames;
    }
    void addName()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kTwoNames));
        const Editor e = openEditor(app);
        QVERIFY(e.window);
        // std::nullopt answers the input dialog as cancelled.
        app.dialogs.queueInput(cancel ? std::nullopt : std::optional<QString>(typed));
        QTest::mouseClick(e.add, Qt::LeftButton);

        QCOMPARE(app.dialogs.shown().size(), 1);
        QCOMPARE(app.dialogs.shown().first().kind, u"input"_s);
        QCOMPARE(app.dialogs.shown().first().title, u"输入姓名"_s);
        // Adding starts from an empty field.
        QCOMPARE(app.dialogs.shown().first().initialText, QString());
        QCOMPARE(storedText(app.database()), stored);
        QCOMPARE(rowTexts(e.list), namesOf(stored));
        // After each edit, both the editor list and the main window's roster show what is stored.
        QCOMPARE(rowTexts(app.find<QListWidget>(u"超级列表框1"_s)), namesOf(stored));
    }

    void deleteAsksAndRemovesOnlyThatRow()
    {
        AppTestFixture app;
        QVERIFY(startWithRoster(app, u"小张\r\n小李\r\n小张\r\n"_s));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        const Editor e = openEditor(app);
        QVERIFY(e.window);
        // Row 2 is the second copy of the repeated name. Only that row may be removed, not the
        // first copy.
        QVERIFY(clickList(e.list, 2));

        // Answering no leaves the stored text and the list unchanged.
        app.dialogs.queueAnswer(false);
        QTest::mouseClick(e.remove, Qt::LeftButton);
        QCOMPARE(app.dialogs.shown().size(), 1);
        QCOMPARE(app.dialogs.shown().first().kind, u"ask"_s);
        QCOMPARE(app.dialogs.shown().first().text, u"是否删除 小张"_s);
        QCOMPARE(app.dialogs.shown().first().title, u"询问"_s);
        QCOMPARE(storedText(app.database()), u"小张\r\n小李\r\n小张\r\n"_s);
        QCOMPARE(rowTexts(e.list).size(), 3);

        app.dialogs.queueAnswer(true);
        QTest::mouseClick(e.remove, Qt::LeftButton);
        // Only the third row is gone, and the first copy of the name remains.
        QCOMPARE(storedText(app.database()), kTwoNames);
        QCOMPARE(rowTexts(e.list), (QStringList{u"小张"_s, u"小李"_s}));
        QCOMPARE(rowTexts(roster), (QStringList{u"小张"_s, u"小李"_s}));

        // The buttons keep the state of the last click, but with no row
        // selected any more the delete does nothing.
        QVERIFY(e.remove->isEnabled());
        app.dialogs.clear();
        QTest::mouseClick(e.remove, Qt::LeftButton);
        // With no row selected, no question is asked.
        QVERIFY(app.dialogs.shown().isEmpty());
        QCOMPARE(storedText(app.database()), kTwoNames);
    }

    void deletingTheOnlyNameEmptiesTheRoster()
    {
        AppTestFixture app;
        QVERIFY(startWithRoster(app, u"小张"_s));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        const Editor e = openEditor(app);
        QVERIFY(e.window);
        QVERIFY(clickList(e.list, 0));

        app.dialogs.queueAnswer(false);
        QTest::mouseClick(e.remove, Qt::LeftButton);
        // A refused deletion leaves the stored text exactly as it was written, still without CR
        // LF.
        QCOMPARE(storedText(app.database()), u"小张"_s);
        QCOMPARE(rowTexts(roster), QStringList{u"小张"_s});

        app.dialogs.queueAnswer(true);
        QTest::mouseClick(e.remove, Qt::LeftButton);
        QCOMPARE(app.dialogs.messages(), (QStringList{u"是否删除 小张"_s, u"是否删除 小张"_s}));
        // After the last name is deleted, the column reads as empty text. storedText also gives
        // that for NULL.
        QCOMPARE(storedText(app.database()), QString());
        QCOMPARE(e.list->count(), 0);
        QCOMPARE(roster->count(), 0);

        // "添加" starts a new roster
        app.dialogs.queueInput(u"小王"_s);
        QTest::mouseClick(e.add, Qt::LeftButton);
        QCOMPARE(namesOf(storedText(app.database())), QStringList{u"小王"_s});
        QCOMPARE(rowTexts(e.list), QStringList{u"小王"_s});
        QCOMPARE(rowTexts(roster), QStringList{u"小王"_s});
    }

    void changeName_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("new name") << false << u"小赵"_s << u"小张\r\n小赵\r\n"_s;
        QTest::newRow("only spaces") << false << u" "_s << u"小张\r\n \r\n"_s;
        QTest::newRow("empty refused") << false << QString() << kTwoNames;
        QTest::newRow("cancelled") << true << u"小赵"_s << kTwoNames;
    }
    void changeName()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kTwoNames));
        // A record filed under the name about to be changed, to show that renaming does not move
        // records.
        QVERIFY(addTestRecord(app.database(), u"小李"_s, u"2012/05/07"_s, u"1"_s));
        const Editor e = openEditor(app);
        QVERIFY(e.window);
        // Row 1 is the second name, the one being changed.
        QVERIFY(clickList(e.list, 1));
        app.dialogs.queueInput(cancel ? std::nullopt : std::optional<QString>(typed));
        QTest::mouseClick(e.change, Qt::LeftButton);

        QCOMPARE(app.dialogs.shown().size(), 1);
        QCOMPARE(app.dialogs.shown().first().title, u"修改名字"_s);
        // The change dialog opens with the current name filled in.
        QCOMPARE(app.dialogs.shown().first().initialText, u"小李"_s);
        QCOMPARE(storedText(app.database()), stored);
        QCOMPARE(rowTexts(e.list), namesOf(stored));
        QCOMPARE(rowTexts(app.find<QListWidget>(u"超级列表框1"_s)), namesOf(stored));
        // records stay filed under the name they were made with
        QCOMPARE(recordCountOf(app.database(), u"小李"_s), 1);
        if (!typed.isEmpty())
            QCOMPARE(recordCountOf(app.database(), typed), 0);
    }

    void buttonsFollowTheLastClick_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<bool>>("states"); // 删除, 修改, 上移, 下移
        // Up is off on the first row and down is off on the last. A single row disables both, and
        // a click on empty space turns everything off.
        QTest::newRow("first") << kThreeNames << 0 << QList<bool>{true, true, false, true};
        QTest::newRow("middle") << kThreeNames << 1 << QList<bool>{true, true, true, true};
        QTest::newRow("last") << kThreeNames << 2 << QList<bool>{true, true, true, false};
        QTest::newRow("empty space") << kThreeNames << -1 << QList<bool>{false, false, false, false};
        QTest::newRow("single row") << u"小张"_s << 0 << QList<bool>{true, true, false, false};
    }
    void buttonsFollowTheLastClick()
    {
        QFETCH(QString, stored);
        QFETCH(int, row);
        QFETCH(QList<bool>, states);
        AppTestFixture app;
        QVERIFY(startWithRoster(app, stored));
        const Editor e = openEditor(app);
        QVERIFY(e.window);
        // Row 1 is clicked first, or row 0 on a one-row list, so the states checked are those left
        // by the second click.
        QVERIFY(clickList(e.list, 1 % e.list->count())); // something else first
        QVERIFY(clickList(e.list, row));
        QCOMPARE(e.moveButtonStates(), states);

        // keyboard selection leaves the buttons as the click set them
        e.list->setFocus();
        // Home moves the selection by keyboard, and the button states must not change.
        QTest::keyClick(e.list, Qt::Key_Home);
        QCOMPARE(e.moveButtonStates(), states);
    }

    void moveUpAndDown()
    {
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kThreeNames));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        const Editor e = openEditor(app);
        QVERIFY(e.window);
        const QList<bool> allOff{false, false, false, false};

        // Moving the middle row up swaps the first two names.
        QVERIFY(clickList(e.list, 1));
        QTest::mouseClick(e.up, Qt::LeftButton);
        QCOMPARE(storedText(app.database()), u"小李\r\n小张\r\n小王\r\n"_s);
        QCOMPARE(rowTexts(roster), (QStringList{u"小李"_s, u"小张"_s, u"小王"_s}));
        QCOMPARE(rowTexts(e.list), rowTexts(roster));
        // After a move the selection is cleared and all four buttons go off.
        QVERIFY(e.list->selectedItems().isEmpty());
        QCOMPARE(e.moveButtonStates(), allOff);

        QVERIFY(clickList(e.list, 1));
        QTest::mouseClick(e.down, Qt::LeftButton);
        QCOMPARE(storedText(app.database()), u"小李\r\n小王\r\n小张\r\n"_s);
        QCOMPARE(rowTexts(e.list), (QStringList{u"小李"_s, u"小王"_s, u"小张"_s}));
        QCOMPARE(e.moveButtonStates(), allOff);

        // The button was enabled by a click on the middle row, but the row now
        // selected is the first: nothing moves.
        QVERIFY(clickList(e.list, 1));
        e.list->setFocus();
        // Home selects the first row, while up stays enabled from the click on the middle row.
        QTest::keyClick(e.list, Qt::Key_Home);
        QVERIFY(e.up->isEnabled());
        // Up on the first row and down on the last row, reached with End, must both leave the
        // order as it is.
        QTest::mouseClick(e.up, Qt::LeftButton);
        QTest::keyClick(e.list, Qt::Key_End);
        QTest::mouseClick(e.down, Qt::LeftButton);
        QCOMPARE(storedText(app.database()), u"小李\r\n小王\r\n小张\r\n"_s);
    }

    void editsKeepTheChosenPerson()
    {
        AppTestFixture app;
        QVERIFY(startWithRoster(app, kTwoNames));
        auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
        // The second person is chosen in the main window before the editing starts.
        QVERIFY(clickList(roster, 1));
        QSignalSpy chosen(app.window.get(), &MainWindow::selectedNameChanged);

        const Editor e = openEditor(app);
        QVERIFY(e.window);
        QVERIFY(clickList(e.list, 1));
        app.dialogs.queueInput(u"小赵"_s);
        // The chosen person is renamed in the editor.
        QTest::mouseClick(e.change, Qt::LeftButton);

        QCOMPARE(rowTexts(roster), (QStringList{u"小张"_s, u"小赵"_s}));
        QVERIFY(roster->selectedItems().isEmpty());
        // The main window keeps the old name chosen, with no signal, the same title and the same
        // panels, even though the roster's selection is cleared.
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(app.window->selectedName(), u"小李"_s);
        QCOMPARE(app.window->windowTitle(), programTitle() + u" - 小李"_s);
        QVERIFY(app.find(u"按钮2"_s)->isVisible());
        QVERIFY(!app.find(u"外形框1"_s)->isVisible());
    }
};

QTEST_MAIN(TestRosterWindows)
#include "tst_rosterwindows.moc"

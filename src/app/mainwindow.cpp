#include "app/mainwindow.h"

#include "access/adminpassword.h"
#include "access/loginwindow.h"
#include "access/passwordhash.h"
#include "app/shell.h"
#include "backup/backupfiles.h"
#include "backup/backupwindow.h"
#include "base/appcontext.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "calendar/attendance.h"
#include "calendar/calendarview.h"
#include "calendar/daycell.h"
#include "calendar/daykeys.h"
#include "import/importwindow.h"
#include "legend/legend.h"
#include "legend/legendbar.h"
#include "overview/monthoverview.h"
#include "overview/overviewwindow.h"
#include "pay/paycontrols.h"
#include "pay/paysettingswindow.h"
#include "roster/namelisteditor.h"
#include "roster/namelist.h"
#include "roster/rosterlist.h"
#include "statistics/statisticswindow.h"
#include "store/changewatch.h"
#include "store/connectionkeeper.h"
#include "welcome/welcomepanel.h"
#include "widgets/formcontrols.h"
#include "widgets/linklabel.h"
#include "widgets/spinnerbuttons.h"
#include "widgets/windowfront.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The form's client area holds every control the user needs.
constexpr QSize kClientSize(632, 350);
// How often the file is asked whether another copy changed it.
constexpr int kChangeCheckMs = 1000;
// How often a dropped connection to the server is tried again.
constexpr int kReconnectMs = 2000;

} // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_legend(new Legend(this))
{
    setObjectName(u"MainWindow"_s);
    setWindowTitle(programTitle());
    setFixedSize(kClientSize);
    buildForm();
}

MainWindow::~MainWindow()
{
    // The windows that show the live legend go before it: children are deleted
    // in the order they were made, and the legend was made first.
    delete m_overviewWindow;
    delete m_statisticsWindow;
}

void MainWindow::buildForm()
{
    m_rosterList = new RosterList(this);
    m_rosterList->setObjectName(u"超级列表框1"_s);
    m_rosterList->setGeometry(16, 20, 128, 269);
    m_rosterList->setEnabled(false);

    formLine(this, u"进度条3"_s, QRect(150, 4, 2, 500), QFrame::VLine);

    m_welcomePanel = new WelcomePanel(m_context, this);
    m_welcomePanel->setObjectName(u"外形框1"_s);
    m_welcomePanel->setGeometry(156, 16, 473, 264);

    formLine(this, u"进度条1"_s, QRect(154, 50, 468, 2), QFrame::HLine);
    formLine(this, u"进度条2"_s, QRect(156, 288, 468, 2), QFrame::HLine);

    m_noteTimer = new QTimer(this);
    m_noteTimer->setObjectName(u"时钟1"_s);
    m_noteTimer->setSingleShot(true);

    m_monthSelector = new QComboBox(this);
    m_monthSelector->setObjectName(u"组合框1"_s);
    m_monthSelector->setGeometry(163, 302, 120, 22);
    m_monthSelector->hide();

    m_monthSpinner = new SpinnerButtons(this);
    m_monthSpinner->setObjectName(u"调节器1"_s);
    m_monthSpinner->setGeometry(283, 301, 16, 22);
    m_monthSpinner->hide();

    m_loginButton = formButton(this, u"按钮4"_s, tr("登陆(&L)"), QRect(342, 302, 120, 27));
    m_statisticsButton = formButton(this, u"按钮2"_s, tr("统计表"), QRect(346, 302, 120, 27));
    m_statisticsButton->hide();
    m_closeButton = formButton(this, u"按钮1"_s, tr("关闭(&E)"), QRect(482, 302, 120, 27));
    // Placed below the window's lower edge, as the form has it: never seen.
    m_editNamesButton = formButton(this, u"按钮3"_s, tr("编辑名单"), QRect(375, 622, 105, 27));
    m_editNamesButton->hide();
    m_editNamesButton->setEnabled(false);

    // Below the roster, where the form has nothing.
    m_overviewButton = formButton(this, u"overviewButton"_s, tr("全员月表"), QRect(16, 302, 128, 27));
    m_overviewButton->setToolTip(tr("全员月表 (Ctrl+M)"));
    m_overviewButton->hide();
    connect(m_overviewButton, &QPushButton::clicked, this, &MainWindow::openOverview);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this), &QShortcut::activated, this,
            &MainWindow::openOverview);

    // "工资设置" in the free strip along the window's lower edge, below the
    // buttons: the form keeps its size and covers nothing.
    m_paySettingsLink = new LinkLabel(tr("工资设置"), this);
    m_paySettingsLink->setObjectName(u"paySettingsLink"_s);
    QFont linkFont = m_paySettingsLink->font();
    linkFont.setPixelSize(12);
    m_paySettingsLink->setFont(linkFont);
    // Its 12-pixel text in 15 pixels, clear of the window's lower edge.
    m_paySettingsLink->setGeometry(
        16, 331, std::max(64, m_paySettingsLink->fontMetrics().horizontalAdvance(tr("工资设置")) + 2), 15);
    m_paySettingsLink->setToolTip(tr("工资设置 (Ctrl+G)"));
    m_paySettingsLink->hide();
    connect(m_paySettingsLink, &LinkLabel::activated, this, &MainWindow::openPaySettings);
    auto* payShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    payShortcut->setObjectName(u"paySettingsShortcut"_s);
    connect(payShortcut, &QShortcut::activated, this, &MainWindow::openPaySettings);

    // Beside the pay link in the strip along the lower edge: what the last undo
    // or redo changed, since it may be a day of another person or month.
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(u"statusLine"_s);
    m_statusLine->setFont(linkFont);
    m_statusLine->setGeometry(163, 331, kClientSize.width() - 163 - 16, 15);
    m_statusLine->hide();

    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_loginButton, &QPushButton::clicked, this, &MainWindow::openLoginWindow);
    connect(m_statisticsButton, &QPushButton::clicked, this, &MainWindow::openStatistics);
    connect(m_editNamesButton, &QPushButton::clicked, this, &MainWindow::openNameListEditor);
}

void MainWindow::setSelectedName(const QString& name)
{
    m_selectedName = name;
    emit selectedNameChanged(name);
}

QString MainWindow::shownMonthText() const
{
    return m_monthSelector->currentData().toString();
}

void MainWindow::initialize()
{
    setUpLegend();
    setUpCalendar();
    setUpRoster();
    setUpWelcome();
    // Within 2 s of a change made by another copy: a question that reads no page.
    m_changeWatcher = new ChangeWatcher(m_context.database, kChangeCheckMs, this);
    connect(m_changeWatcher, &ChangeWatcher::changedElsewhere, this, &MainWindow::followChangesElsewhere);
    if (m_context.database.isServer()) {
        m_connectionKeeper = new ConnectionKeeper(m_context.database, kReconnectMs, this);
        connect(m_connectionKeeper, &ConnectionKeeper::lost, this, [this](const QString& server) {
            showStatus(tr("与数据库服务器 %1 的连接断开了,正在重新连接…").arg(server));
        });
        // What others changed meanwhile is read again, as after any change elsewhere.
        connect(m_connectionKeeper, &ConnectionKeeper::reconnected, this, [this](const QString& server) {
            showStatus(tr("已重新连接到数据库服务器 %1(%2)")
                           .arg(server, m_context.clock.now().toString(u"HH:mm"_s)));
            m_changeWatcher->check();
        });
    }
    runAdministratorGate();
}

void MainWindow::setUpLegend()
{
    // Loaded here, before the calendar's first fill reads the colours; the
    // roster's set-up does not use the legend.
    new LegendBar(m_context, *m_legend, this);
    refreshLegend(m_context.database, *m_legend, m_context.dataFolder);
}

void MainWindow::setUpCalendar()
{
    m_calendar = new CalendarView(this, m_monthSelector, m_monthSpinner, m_noteTimer, m_context, *m_legend);
    m_calendar->fillMonthSelector();
    // Tab goes from the roster straight to the day grid; of its cells only the
    // focused day takes Tab, the others are skipped.
    QWidget* previous = m_rosterList;
    for (int k = 1; k <= kDayCellCount; ++k) {
        setTabOrder(previous, m_calendar->cell(k));
        previous = m_calendar->cell(k);
    }
    connect(this, &MainWindow::selectedNameChanged, m_calendar, &CalendarView::showPerson);
    connect(m_noteTimer, &QTimer::timeout, m_calendar, &CalendarView::enterNote);
    // An open 全员月表 follows the calendar's marks, notes, undo and redo.
    connect(m_calendar, &CalendarView::daysChanged, this, [this](const QString&, const QList<QDate>& days) {
        if (m_overviewWindow)
            m_overviewWindow->daysChanged(days);
    });

    // An undo or redo first brings the person and month it changes on screen.
    connect(m_calendar, &CalendarView::personRequested, this, &MainWindow::showPersonAt);
    connect(m_calendar, &CalendarView::historyStepped, this, &MainWindow::showStatus);

    // Undo and redo of this run's marks and notes, wherever the focus is in the window.
    QUndoStack* history = m_calendar->undoStack();
    auto* undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    undo->setObjectName(u"undoShortcut"_s);
    connect(undo, &QShortcut::activated, history, &QUndoStack::undo);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        auto* redo = new QShortcut(keys, this);
        redo->setObjectName(u"redoShortcut"_s);
        connect(redo, &QShortcut::activated, history, &QUndoStack::redo);
    }
}

void MainWindow::setUpRoster()
{
    fillNameList(m_rosterList, m_context.database);
    // A click chooses a person, and so does moving through the list with the keyboard.
    connect(new ListClickWatcher(m_rosterList), &ListClickWatcher::clicked, this, &MainWindow::rosterClicked);
    connect(new ListKeyWatcher(m_rosterList), &ListKeyWatcher::chosen, this, &MainWindow::rosterClicked);
}

void MainWindow::rosterClicked()
{
    const int row = selectedRow(m_rosterList);
    if (row < 0) {
        setWindowTitle(programTitle());
        setSelectedName(QString());
        m_welcomePanel->show();
        m_monthSelector->hide();
        m_statisticsButton->hide();
        m_monthSpinner->hide();
        setWindowTitle(programTitle() + unlockHint());
        return;
    }
    const QString name = m_rosterList->item(row)->text();
    setWindowTitle(programTitle() + u" - "_s + name);
    setSelectedName(name);
    m_welcomePanel->hide();
    m_monthSelector->show();
    m_statisticsButton->show();
    m_monthSpinner->show();
}

void MainWindow::setUpWelcome()
{
    connect(m_welcomePanel, &WelcomePanel::editNamesRequested, this, &MainWindow::openNameListEditor);
    connect(m_welcomePanel, &WelcomePanel::loginRequested, this, &MainWindow::openLoginWindow);
    connect(m_welcomePanel, &WelcomePanel::backupRequested, this, &MainWindow::openBackupWindow);
    m_welcomePanel->applyWelcomeSettings();
    // In front of the calendar it stands for; the legend row above it stays
    // reachable because the panel leaves its top strip out.
    m_welcomePanel->raise();
}

void MainWindow::runAdministratorGate()
{
    if (!loginNeededAtStart(readAdminPassword(m_context.database))) {
        unlockMainWindow();
        return;
    }
    m_welcomePanel->setAdministratorLinksEnabled(false);
    show();
    openLoginWindow();
}

void MainWindow::unlockMainWindow()
{
    m_welcomePanel->setAdministratorLinksEnabled(true);
    m_loginButton->hide();
    m_editNamesButton->setEnabled(true);
    m_editNamesButton->show();
    m_rosterList->setEnabled(true);
    m_overviewButton->show();
    m_paySettingsLink->show();
    setWindowTitle(programTitle() + unlockHint());
    m_unlocked = true;
}

void MainWindow::openLoginWindow()
{
    // Modal over the whole program, without a nested event loop: the start-up
    // sequence goes on to the program's own loop, which runs the window.
    auto* login = new LoginWindow(
        m_context, [this] { unlockMainWindow(); }, this);
    login->show();
}

void MainWindow::openStatistics()
{
    if (m_selectedName.isEmpty())
        return;
    // One window at a time: asking again brings it to the front.
    if (m_statisticsWindow && m_statisticsWindow->isVisible()) {
        bringToFront(m_statisticsWindow);
        return;
    }
    const QDateTime reportMonth = readDate(QString(shownMonthText() + u"1"_s));
    m_statisticsWindow = new StatisticsWindow(
        m_context, *m_legend, [this] { return m_selectedName; }, reportMonth, this);
    addPayControls(m_statisticsWindow, m_context, *m_legend, [this] { return m_selectedName; });
    // An import is one step of the calendar's undo history.
    addImportControls(m_statisticsWindow, m_context, *m_legend, m_calendar->undoStack(), [this] { showImported(); });
    connect(m_statisticsWindow, &StatisticsWindow::overviewRequested, this, &MainWindow::openOverviewOfMonth);
    m_statisticsWindow->open();
}

void MainWindow::openOverview()
{
    openOverviewOfMonth(QDate());
}

void MainWindow::openOverviewOfMonth(QDate month)
{
    // The whole roster's days: only once the program is unlocked.
    if (!m_unlocked)
        return;
    if (m_overviewWindow && m_overviewWindow->isVisible()) {
        if (month.isValid())
            m_overviewWindow->showMonth(month.year(), month.month());
        bringToFront(m_overviewWindow);
        return;
    }
    m_overviewWindow = new OverviewWindow(m_context, *m_legend, this, month);
    connect(m_overviewWindow, &OverviewWindow::personMarked, this, &MainWindow::refillCalendarOf);
    connect(m_overviewWindow, &OverviewWindow::personRequested, this, &MainWindow::showPersonOfOverview);
    m_overviewWindow->show();
}

OverviewWindow* MainWindow::overviewWindow() const
{
    return m_overviewWindow;
}

void MainWindow::openBackupWindow()
{
    if (m_backupWindow) {
        bringToFront(m_backupWindow);
        return;
    }
    // The key as the start read it: one the settings file would change is refused.
    QString problem;
    const std::optional<QString> key = m_context.settings.databaseKey(&problem);
    if (!key) {
        m_context.dialogs.inform(problem, tr("数据库错误"));
        return;
    }
    m_backupWindow =
        new BackupWindow(m_context.database, *key, backupFolderFor(m_context.settings, m_context.database),
                         m_context.clock, m_context.dialogs, m_context.programLock, this);
    m_backupWindow->setWindowFlag(Qt::Window);
    connect(m_backupWindow, &BackupWindow::restored, this, &MainWindow::reloadAfterRestore);
    m_backupWindow->show();
}

BackupWindow* MainWindow::backupWindow() const
{
    return m_backupWindow;
}

void MainWindow::openPaySettings()
{
    // Wages are the household's private matter: only once the program is unlocked.
    if (!m_unlocked)
        return;
    velmora::openPaySettings(this, m_context, *m_legend, m_selectedName);
}

void MainWindow::reloadAfterRestore()
{
    // The windows built on the old file close; the legend, the roster and the
    // welcome text are read again from the restored one, with no one chosen.
    for (QWidget* open : {static_cast<QWidget*>(m_statisticsWindow), static_cast<QWidget*>(m_nameListEditor),
                          static_cast<QWidget*>(m_overviewWindow)})
        if (open)
            open->close();
    for (PaySettingsWindow* open : findChildren<PaySettingsWindow*>())
        open->close();
    refreshLegend(m_context.database, *m_legend, m_context.dataFolder);
    fillNameList(m_rosterList, m_context.database);
    m_rosterList->clearSelection();
    m_rosterList->setCurrentRow(-1);
    rosterClicked();
    m_welcomePanel->applyWelcomeSettings();
    if (m_backupWindow)
        m_backupWindow->refresh();
}

void MainWindow::followChangesElsewhere()
{
    refreshLegend(m_context.database, *m_legend, m_context.dataFolder);
    // The roster editor works on the list itself and writes what it shows.
    if (!m_nameListEditor || !m_nameListEditor->isVisible()) {
        fillNameList(m_rosterList, m_context.database);
        const QList<QListWidgetItem*> chosen =
            m_selectedName.isEmpty() ? QList<QListWidgetItem*>()
                                     : m_rosterList->findItems(m_selectedName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!chosen.isEmpty()) {
            m_rosterList->setCurrentItem(chosen.first());
            chosen.first()->setSelected(true);
        } else if (!m_selectedName.isEmpty()) {
            // The chosen person left the roster.
            m_rosterList->clearSelection();
            m_rosterList->setCurrentRow(-1);
            rosterClicked();
        }
    }
    if (m_calendar->isShown())
        m_calendar->fillCalendar();
    if (m_overviewWindow)
        m_overviewWindow->reload();
    if (m_statisticsWindow)
        m_statisticsWindow->showAgain();
    m_welcomePanel->applyWelcomeSettings();
}

void MainWindow::showStatus(const QString& text)
{
    m_statusLine->setText(text);
    m_statusLine->setToolTip(text);
    m_statusLine->show();
}

QString MainWindow::statusText() const
{
    return m_statusLine->isHidden() ? QString() : m_statusLine->text();
}

void MainWindow::showImported()
{
    // An import may have added names to the roster: the list shows them, the
    // chosen person staying chosen.
    const QStringList stored = namesOf(readNameList(m_context.database));
    if (stored.size() != m_rosterList->count()) {
        const int row = selectedRow(m_rosterList);
        fillNameList(m_rosterList, m_context.database);
        if (row >= 0 && row < m_rosterList->count()) {
            m_rosterList->setCurrentRow(row);
            m_rosterList->item(row)->setSelected(true);
        }
    }
    if (m_calendar->isShown())
        m_calendar->fillCalendar();
    if (m_overviewWindow)
        m_overviewWindow->reload();
}

void MainWindow::refillCalendarOf(const QString& name)
{
    // The calendar finds records without regard to ASCII case, as the table does.
    if (m_calendar->isShown() && nameFoldKey(m_calendar->personName()) == nameFoldKey(name))
        m_calendar->fillCalendar();
}

void MainWindow::showPersonOfOverview(const QString& name, QDate month)
{
    if (showPersonAt(name, month))
        bringToFront(this);
}

bool MainWindow::showPersonAt(const QString& name, QDate month)
{
    const QList<QListWidgetItem*> items = m_rosterList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.isEmpty())
        return false;
    const bool sameMonth = month.isValid() && shownMonthText() == monthText(month.year(), month.month());
    if (m_calendar->isShown() && m_calendar->personName() == name && m_selectedName == name && sameMonth)
        return true;
    // The calendar opens on the month asked for.
    const int monthIndex = month.isValid() ? m_monthSelector->findData(monthText(month.year(), month.month())) : -1;
    if (monthIndex >= 0)
        m_monthSelector->setCurrentIndex(monthIndex);
    m_rosterList->setCurrentItem(items.first());
    items.first()->setSelected(true);
    rosterClicked();
    return true;
}

void MainWindow::openNameListEditor()
{
    // A closed editor is on its way out; the next opening builds it afresh.
    if (!m_nameListEditor || !m_nameListEditor->isVisible()) {
        m_nameListEditor = new NameListEditor(m_context.database, m_context.dialogs, m_rosterList, this);
        // The 全员月表 shows the roster as stored: its names and their order.
        connect(m_nameListEditor, &NameListEditor::rosterChanged, this, [this] {
            if (m_overviewWindow)
                m_overviewWindow->reload();
        });
        m_nameListEditor->show();
        return;
    }
    bringToFront(m_nameListEditor);
}

} // namespace velmora

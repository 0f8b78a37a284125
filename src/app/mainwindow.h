#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace velmora {

struct AppContext;
class BackupWindow;
class ChangeWatcher;
class ConnectionKeeper;
class LinkLabel;
class CalendarView;
class Legend;
class NameListEditor;
class OverviewWindow;
class SpinnerButtons;
class StatisticsWindow;
class WelcomePanel;

// The program's one top-level window: the roster at the left and, at the right,
// either the welcome panel (no person chosen) or the chosen person's month, with
// the legend above it and the command buttons below.
//
// Every control carries its form name as objectName ("超级列表框1", "按钮1", …).
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The creation sequence after the data folder and the database are ready:
    // legend, day cells, roster, legend load, month selector and first fill,
    // welcome settings, and the administrator gate.
    void initialize();

    bool isUnlocked() const { return m_unlocked; }
    void unlockMainWindow();

    QString selectedName() const { return m_selectedName; }
    // Makes `name` the chosen person (empty: none) and tells the calendar.
    void setSelectedName(const QString& name);
    QString shownMonthText() const; // the month selector's month key, "2012年05月"

    Legend& legend() { return *m_legend; }
    AppContext& context() { return m_context; }
    CalendarView* calendar() const { return m_calendar; }
    // "全员月表" (Ctrl+M): one window, brought to the front when open already.
    void openOverview();
    // 全员月表 of that month (today's when not valid), or the open one turned to it.
    void openOverviewOfMonth(QDate month);
    OverviewWindow* overviewWindow() const; // nullptr while none is open
    // "备份与恢复": one window, brought to the front when open already.
    void openBackupWindow();
    BackupWindow* backupWindow() const; // nullptr while none is open
    // "工资设置" (Ctrl+G, or the link under the roster): one window, brought to
    // the front when open already; only once the program is unlocked.
    void openPaySettings();
    // After a restore put another file in place and connected it: everything
    // shown is read again from it.
    void reloadAfterRestore();
    // Another running copy or the command line changed the file: the legend,
    // roster, calendar, 全员月表 and statistics read again what they show, the
    // chosen person and month staying chosen.
    void followChangesElsewhere();
    // On a server: what keeps the connection, nullptr for the file.
    ConnectionKeeper* connectionKeeper() const { return m_connectionKeeper; }
    // What the line along the lower edge says now (the last undo or redo, or
    // the state of the server's connection); empty while it is hidden.
    QString statusText() const;

signals:
    // A roster click chose a person (a name) or left none chosen (empty).
    void selectedNameChanged(const QString& name);

private:
    void buildForm();
    void setUpLegend();
    void setUpCalendar();
    void setUpRoster();
    void setUpWelcome();
    void runAdministratorGate();
    void openLoginWindow();
    void openStatistics();
    void openNameListEditor();
    void rosterClicked();
    void showPersonOfOverview(const QString& name, QDate month);
    // Chooses `name` in the roster and shows the month of `month` (a valid date)
    // on the calendar. Returns false when the roster no longer holds the name.
    bool showPersonAt(const QString& name, QDate month);
    void refillCalendarOf(const QString& name);
    // Records were imported, or an import undone or redone.
    void showImported();
    void showStatus(const QString& text);

    AppContext& m_context;
    Legend* m_legend;
    bool m_unlocked = false;
    QString m_selectedName;

    QListWidget* m_rosterList = nullptr;           // 超级列表框1
    WelcomePanel* m_welcomePanel = nullptr;        // 外形框1
    QComboBox* m_monthSelector = nullptr;          // 组合框1
    SpinnerButtons* m_monthSpinner = nullptr;      // 调节器1
    QPushButton* m_loginButton = nullptr;          // 按钮4
    QPushButton* m_statisticsButton = nullptr;     // 按钮2
    QPushButton* m_closeButton = nullptr;          // 按钮1
    QPushButton* m_editNamesButton = nullptr;      // 按钮3
    QTimer* m_noteTimer = nullptr;                 // 时钟1
    QPointer<StatisticsWindow> m_statisticsWindow; // at most one open
    CalendarView* m_calendar = nullptr;            // weekday headings, day cells, day popup
    QPointer<NameListEditor> m_nameListEditor;     // at most one open
    QPushButton* m_overviewButton = nullptr;       // under the roster, after the unlock
    QPointer<OverviewWindow> m_overviewWindow;     // at most one open
    QPointer<BackupWindow> m_backupWindow;         // at most one open
    LinkLabel* m_paySettingsLink = nullptr;        // under the buttons, after the unlock
    QLabel* m_statusLine = nullptr;                // what the last undo or redo did
    ChangeWatcher* m_changeWatcher = nullptr;      // other copies' changes to the file
    ConnectionKeeper* m_connectionKeeper = nullptr; // the server's connection, dropped and made again
};

} // namespace velmora

#pragma once

// A whole program in one object for widget tests: throw-away folders, scripted
// dialogs, a pinned clock, the shell and the main window, started as the
// program starts. Link velmora_app to use it.

#include "fixedclock.h"
#include "app/mainwindow.h"
#include "app/shell.h"
#include "scripteddialogs.h"
#include "testfolders.h"

#include <memory>

namespace velmora {

class AppTestFixture {
public:
    explicit AppTestFixture(const QDateTime& now = QDateTime(QDate(2012, 5, 7), QTime(9, 30)))
        : clock(now), shell(folders.folders(), dialogs, clock)
    {
    }

    // Starts the shell; `beforeWindow` may change the database first (for
    // example to store a password); then makes and initializes the window.
    template <typename F = void (*)(Database&)> void start(F beforeWindow = [](Database&) {})
    {
        shell.start();
        beforeWindow(shell.database());
        window = std::make_unique<MainWindow>(shell.context());
        window->show();
        window->initialize();
    }

    Database& database() { return shell.database(); }
    AppContext& context() { return shell.context(); }
    template <typename T = QWidget> T* find(const QString& objectName) const
    {
        return window->findChild<T*>(objectName);
    }

    TestFolders folders;
    ScriptedDialogs dialogs;
    FixedClock clock;
    Shell shell;
    std::unique_ptr<MainWindow> window;
};

} // namespace velmora

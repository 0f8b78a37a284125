#include "base/clock.h"
#include "app/mainwindow.h"
#include "widgets/qtdialogs.h"
#include "app/shell.h"
#include "app/screenfont.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

using namespace Qt::StringLiterals;

// Says when the window is shown and filled, for start-up measurements; silent
// unless QT_LOGGING_RULES enables "velmora.startup.info".
Q_LOGGING_CATEGORY(lcStartup, "velmora.startup", QtWarningMsg)

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(velmora::productName());
    QApplication::setApplicationVersion(velmora::productVersion());
    QApplication::setWindowIcon(QIcon(u":/icons/hicolor/256x256/apps/velmora.png"_s));

    // Qt's own buttons speak Chinese ("是", "否", "确定").
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    velmora::useScreenFont();

    velmora::QtDialogs dialogs;
    velmora::SystemClock clock;
    velmora::Shell shell(velmora::SystemFolders::fromSystem(), dialogs, clock);
    shell.start();

    velmora::MainWindow window(shell.context());
    dialogs.setParentWindow(&window);
    window.show();
    window.initialize();
    qCInfo(lcStartup) << "ready";
    return QApplication::exec();
}

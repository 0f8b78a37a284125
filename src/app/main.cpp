#include "app/mainwindow.h"
#include "app/screenfont.h"
#include "app/shell.h"
#include "app/translation.h"
#include "base/clock.h"
#include "cli/commandline.h"
#include "cli/terminal.h"
#include "store/folders.h"
#include "store/settings.h"
#include "widgets/qtdialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

// Says when the window is shown and filled, for start-up measurements; silent
// unless QT_LOGGING_RULES enables "velmora.startup.info".
Q_LOGGING_CATEGORY(lcStartup, "velmora.startup", QtWarningMsg)

namespace {

// "velmora SUBCOMMAND ...": no windows and no display needed. Pages and PDF files
// are still drawn with the fonts, so a GUI application on the offscreen platform.
int runCommandLine(int argc, char* argv[])
{
    const QStringList commandArguments = [&] {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return arguments;
    }();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A command says what went wrong in one line of its own; the toolkit's
    // notes (a missing runtime folder, font look-ups) would only bury it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    const std::unique_ptr<QCoreApplication> app = velmora::cli::commandMayDraw(commandArguments)
                                                      ? std::make_unique<QGuiApplication>(argc, argv)
                                                      : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(velmora::productName());
    QCoreApplication::setApplicationVersion(velmora::productVersion());
    // English when the windows would be English. Chinese, the texts' own language,
    // installs nothing, so that its output stays word for word what it was,
    // Qt's parser notes included.
    const velmora::Settings languageSettings(velmora::settingsFilePath(velmora::SystemFolders::fromSystem()));
    velmora::InterfaceTranslators translators;
    const velmora::InterfaceLanguage language =
        velmora::chooseLanguage(languageSettings.interfaceLanguage(), velmora::readProcessEnvironment);
    if (language != velmora::InterfaceLanguage::Chinese)
        translators.install(language);
    QTextStream out(stdout);
    QTextStream err(stderr);
    velmora::cli::Console console{out, err, [] {
                                      return velmora::cli::readSecretLine(
                                          QCoreApplication::translate("velmora::CommandLine", "管理员密码: "));
                                  }};
    console.readAnswer = [&err](const QString& question) {
        err.flush(); // what the command wrote before comes before the question
        return velmora::cli::readAnswerLine(question);
    };
    velmora::cli::CommandContext context{console, velmora::SystemFolders::fromSystem()};
    const int code = velmora::cli::runCommandLine(QCoreApplication::arguments().mid(1), context);
    out.flush();
    err.flush();
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (velmora::cli::wantsCommandLine(arguments))
        return runCommandLine(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(velmora::productName());
    QApplication::setApplicationVersion(velmora::productVersion());
    QApplication::setWindowIcon(QIcon(u":/icons/hicolor/256x256/apps/velmora.png"_s));

    // The interface speaks the user's chosen language, else the system's; Qt's own
    // buttons ("OK", "确定") follow it.
    const velmora::Settings languageSettings(velmora::settingsFilePath(velmora::SystemFolders::fromSystem()));
    velmora::InterfaceTranslators translators;
    translators.install(velmora::chooseLanguage(languageSettings.interfaceLanguage(), velmora::readProcessEnvironment));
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
    // The day's backup and the check of the file run beside the shown window,
    // never before it; "responsive" says the window answers while they run.
    QTimer::singleShot(0, &window, [&shell, &window] {
        shell.afterWindowShown(window);
        QTimer::singleShot(0, &window, [] { qCInfo(lcStartup) << "responsive"; });
    });
    const int code = QApplication::exec();
    shell.finishBackups();
    return code;
}

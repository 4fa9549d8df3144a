#include "app/startup.h"

#include "app/command_line.h"
#include "app/command_line_services.h"
#include "launch/staging.h"
#include "platform/application.h"
#include "platform/display.h"
#include "platform/qt_services.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <exception>
#include <memory>
#include <optional>

namespace app {

namespace {

// Dialog buttons and context menus speak Japanese like the rest of the window.
void LoadToolkitTranslations(QApplication& application, QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(&translator);
    }
}

// The window font: the Windows face first, then the stand-in made for it.
void SetWindowFont(QApplication& application) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic")});
    font.setPixelSize(12);
    application.setFont(font);
}

// Loads the file and starts the emulator, as Load and then Run would.
int RunSettingsFile(MainWindow& window, const QString& settingsFile) {
    bool started = false;
    platform::Dispatch([&] { started = window.loadSettingsFile(settingsFile) && window.run(); });
    return started ? 0 : kExitStartFailed;
}

int RunWindow(QApplication& application, MainWindow& window, const StartRequest& request) {
    window.show();
    if (!request.settingsFile.isEmpty()) {
        // A file that cannot be read gets its message over the open window.
        platform::Dispatch([&] { window.loadSettingsFile(request.settingsFile); });
    }
    if (request.quitOnceShown) QTimer::singleShot(0, &application, &QApplication::quit);
    application.exec();
    return 0;
}

}  // namespace

void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("pelarune"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELARUNE_VERSION));
}

int Run(QApplication& application, const StartRequest& request, platform::Services* services) {
    platform::QtServices desktop;
    std::optional<CommandLineServices> commandLine;
    if (!services) {
        services = &desktop;
        if (request.runAndExit) services = &commandLine.emplace(desktop, platform::HasDisplay());
    }
    platform::Application& app = platform::Application::instance();
    app.setServices(services);
    app.setTitle(QStringLiteral("Pelarune"));
    app.setHelpFile(MainWindow::helpFilePath());
    QTranslator translator;
    LoadToolkitTranslations(application, translator);
    SetWindowFont(application);

    int exitCode = request.runAndExit ? kExitStartFailed : 0;
    try {
        MainWindow window;
        if (request.startMode) window.useStartModeForNow(*request.startMode);
        exitCode = request.runAndExit ? RunSettingsFile(window, request.settingsFile)
                                      : RunWindow(application, window, request);
    } catch (const std::exception& error) {
        app.showError(QString::fromUtf8(error.what()));
    }
    // Runs through DOSBox whose DOSBox has ended leave no staging folder behind.
    launch::RemoveUnusedStagingFolders();
    app.setServices(nullptr);
    return exitCode;
}

int Main(int& argc, char** argv) {
    SetApplicationIdentity();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command = ParseCommandLine(arguments);
    if (const int exitCode = PrintCommandLineResult(command); exitCode >= 0) return exitCode;

    const bool runAndExit = command.action == CommandLine::Action::RunSettings;
    // --run needs no screen: without one its messages go to standard error only.
    if (runAndExit) platform::DrawOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    return Run(application, {command.settingsFile, runAndExit, false, command.startMode});
}

}  // namespace app

#include "app/startup.h"

#include "app/command_line.h"
#include "app/command_line_services.h"
#include "launch/option_reader.h"
#include "launch/run.h"
#include "launch/staging.h"
#include "platform/application.h"
#include "platform/display.h"
#include "platform/file_io.h"
#include "platform/qt_services.h"
#include "prefs/dos_environment_setting.h"
#include "prefs/preferences_file.h"
#include "prefs/recent_images.h"
#include "ui/main_window.h"
#include "ui/run_report.h"
#include "ui/window_font.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDebug>
#include <QLockFile>
#include <QLibraryInfo>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace app {

namespace {

// The in-use question is the only one --run asks; without a screen it was
// printed and taken as No.
constexpr char kDeclinedWithoutDisplay[] =
    "画面がないので、この確認には「いいえ」と答え、起動しませんでした。\n"
    "起動するには、そのイメージを使っているDOSBoxを終了してから、もう一度実行してください。"
    "同じイメージのまま起動するときは、画面のある所で実行し（--run でもウィンドウからでも）、"
    "確認に「はい」と答えてください。";

// Dialog buttons and context menus speak Japanese like the rest of the window.
void LoadToolkitTranslations(QCoreApplication& application, QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(&translator);
    }
}

// Starts the emulator with the file's settings read over the default ones,
// as the window's Load and then Run would, without building a window.
int RunSettingsFile(const QString& settingsFile, platform::Services& services,
                    std::optional<launch::StartMode> startMode, bool hasDisplay) {
    const QString executable = QCoreApplication::applicationFilePath();
    const QString preferencesFile = prefs::PreferencesFilePath(executable);
    const QString preferencesSource = prefs::PreferencesSourcePath(executable);
    prefs::PreferenceStrings strings;
    launch::LaunchSettings settings;
    int cpuSpeedMaximum = launch::kDefaultCpuSpeedMaximum;
    if (const platform::Result<bool> read = prefs::ReadPreferences(preferencesSource, strings, settings, cpuSpeedMaximum);
        !read) {
        platform::BeepMessage(services, nullptr, read.failure());
        return kExitStartFailed;
    }
    launch::DosEnvironment dos = prefs::ReadDosEnvironment(preferencesSource);
    if (startMode) dos.startMode = *startMode;
    const platform::Result<std::string> bytes = platform::ReadFile(settingsFile);
    if (!bytes) {
        platform::BeepMessage(services, nullptr, bytes.failure());
        return kExitStartFailed;
    }
    settings = launch::ReadOptions(*bytes, settings, cpuSpeedMaximum);
    launch::RunSession session(services);
    QEventLoop untilKnown;
    QObject::connect(&session, &launch::RunSession::finished, &untilKnown, &QEventLoop::quit);
    session.start({strings.emulatorPath, settings, dos, hasDisplay},
                  [&](const QString& question) { return services.ask(nullptr, question); });
    if (session.busy()) untilKnown.exec();
    const launch::RunOutcome& outcome = session.outcome();
    if (!outcome.started()) {
        // Nothing runs and --run ends here: a box (with a display) is where a
        // user who started it from a launcher, without a terminal, sees why.
        ReportRun(outcome, services, nullptr, ui::RunAskedFrom::CommandLine);
        // Nobody could answer: the user learns why nothing started and what to do.
        if (outcome.declined && !hasDisplay) services.message(nullptr, QString::fromUtf8(kDeclinedWithoutDisplay));
        return kExitStartFailed;
    }
    // The emulator runs: --run returns at once, so what is left to tell goes
    // to standard error only; a box would hold the caller until closed.
    if (const QString notice = StartedNotice(outcome); !notice.isEmpty()) PrintToStandardError(notice);
    // A list that cannot be stored is said, and the start stands.
    if (const platform::Status stored = prefs::RememberMediaInUse(preferencesFile, settings); !stored) {
        PrintToStandardError(stored.failure().message);
    }
    return 0;
}

int RunWindow(QCoreApplication& application, MainWindow& window, const StartRequest& request) {
    window.show();
    if (!request.settingsFile.isEmpty()) {
        // A file that cannot be read gets its message over the open window.
        platform::Dispatch([&] { window.loadSettingsFile(request.settingsFile); });
    }
    if (request.quitOnceShown) QTimer::singleShot(0, &application, &QCoreApplication::quit);
    application.exec();
    return 0;
}

}  // namespace

void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("pelarune"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELARUNE_VERSION));
    // Lets a Wayland desktop match the window to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(PELARUNE_APP_ID));
}

int Run(QCoreApplication& application, const StartRequest& request, platform::Services* services) {
    platform::QtServices desktop;
    std::optional<CommandLineServices> commandLine;
    const bool hasDisplay = platform::HasDisplay();
    QTranslator translator;
    // The font's lookup alone costs tens of milliseconds: --run pays for it
    // only when it shows a box.
    const auto readyWindows = [&] {
        LoadToolkitTranslations(application, translator);
        QApplication::setFont(ui::WindowFont(QApplication::font()));
    };
    if (!services) {
        services = &desktop;
        if (request.runAndExit) services = &commandLine.emplace(desktop, hasDisplay, readyWindows);
    }
    platform::Application& app = platform::Application::instance();
    app.setServices(services);
    app.setTitle(QStringLiteral("Pelarune"));
    app.setHelpFile(MainWindow::helpFilePath());
    if (!commandLine) readyWindows();

    // Files the emulator made in a run that ended after the last quit (a
    // `--run` does not wait for it) go beside their media now.
    launch::RemoveUnusedStagingFolders();
    int exitCode = 0;
    if (request.runAndExit) {
        exitCode = RunSettingsFile(request.settingsFile, *services, request.startMode, hasDisplay);
    } else {
        MainWindow window;
        if (request.startMode) window.useStartModeForNow(*request.startMode);
        exitCode = RunWindow(application, window, request);
    }
    // Runs through DOSBox whose DOSBox has ended leave no staging folder
    // behind; their emulator's files go beside their media. For a DOSBox
    // that still runs (always so right after `--run`), a helper stays behind
    // to do the same once it has ended.
    launch::RemoveUnusedStagingFolders();
    if (launch::StagingFoldersInUse()) {
        const platform::Result<qint64> helper =
            services->startDetached({QCoreApplication::applicationFilePath(), {QLatin1String(kFinishRunsArgument)}, {}, {}});
        // No box once the user has quit: the next start sweeps what stays,
        // so the log is told and nothing is lost.
        if (!helper) qWarning().noquote() << helper.failure().message;
    }
    app.setServices(nullptr);
    return exitCode;
}

int FinishRuns() {
    // A DOSBox left running for days is swept at the next start instead.
    const QDeadlineTimer limit(std::chrono::hours(24));
    do {
        // One helper a user: one that finds another at work leaves the runs
        // to it. That one looks again once it has let go, so a run recorded
        // while it was finishing is not left to the next start.
        const std::unique_ptr<QLockFile> lock = launch::LockForFinishingRuns();
        if (!lock) return 0;
        while (launch::StagingFoldersInUse() && !limit.hasExpired()) QThread::sleep(1);
        launch::RemoveUnusedStagingFolders();
    } while (launch::StagingFoldersInUse() && !limit.hasExpired());
    return 0;
}

int Main(int& argc, char** argv) {
    SetApplicationIdentity();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() == 2 && arguments[1] == QLatin1String(kFinishRunsArgument)) {
        const QCoreApplication application(argc, argv);
        return FinishRuns();
    }
    const CommandLine command = ParseCommandLine(arguments);
    if (const int exitCode = PrintCommandLineResult(command); exitCode >= 0) return exitCode;

    const bool runAndExit = command.action == CommandLine::Action::RunSettings;
    const StartRequest request{command.settingsFile, runAndExit, false, command.startMode};
    // --run needs no screen: without one its messages go to standard error
    // only, and with none named it loads nothing graphical.
    if (runAndExit && platform::NoDisplayNamed()) {
        QCoreApplication application(argc, argv);
        return Run(application, request);
    }
    if (runAndExit) platform::DrawOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    return Run(application, request);
}

}  // namespace app

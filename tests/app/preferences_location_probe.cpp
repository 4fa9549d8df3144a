// A program of its own, started by preferences_location_test from a folder
// the test chose, as an ordinary user. Prints where the preferences are read
// from and what they held; given an emulator path, makes the current settings
// the default with it as the Settings menu does, and writes the INI file too.
#include "app/startup.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "prefs/program_settings.h"
#include "support/scripted_services.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    app::SetApplicationIdentity();
    QApplication application(argc, argv);
    testing_support::ScriptedServices services;
    platform::Application::instance().setServices(&services);
    platform::Application::instance().setTitle(QStringLiteral("Pelarune"));

    MainWindow window;
    std::printf("file %s\nread %s\n", window.preferencesFile().toUtf8().constData(),
                window.preferenceStrings().emulatorPath.c_str());
    if (argc > 1) {
        window.preferenceStrings().emulatorPath = platform::ToBytes(QString::fromLocal8Bit(argv[1]));
        testing_support::Part<QAction>(window, "makeDefaultAction")->trigger();
        const platform::Status written = prefs::ChangeProgramSettings(
            window.preferencesFile(), {{QStringLiteral("probe"), QStringList{QStringLiteral("written")}}});
        std::printf("ini %s\n", written ? "written" : "failed");
    }
    for (const QString& message : services.messages) std::printf("message %s\n", message.toUtf8().constData());
    for (const QString& error : services.errorBoxes) std::printf("error %s\n", error.toUtf8().constData());
    platform::Application::instance().setServices(nullptr);
    return 0;
}

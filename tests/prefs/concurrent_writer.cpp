// One copy of the program as far as our own files go, for the tests that run
// several at once. Prints "ready", waits for a line on standard input so that
// all copies start their write together, then does one of:
//   recent PREFERENCES cartridge|disk IMAGE   what a Run stores of its media
//   default PREFERENCES EMULATOR              the make-default command
//   count PREFERENCES TIMES                   adds one to [Test] Count so many
//                                             times, each a change of its own
// Exit code 0 when the write succeeded; else the failure on standard error.
#include "launch/launch_settings.h"
#include "prefs/preferences_file.h"
#include "prefs/program_settings.h"
#include "prefs/recent_images.h"

#include <QCoreApplication>
#include <QString>

#include <iostream>
#include <string>

namespace {

platform::Status Write(const QStringList& args) {
    const QString& preferences = args[2];
    if (args[1] == QLatin1String("recent") && args.size() == 5) {
        launch::LaunchSettings settings;
        (args[3] == QLatin1String("disk") ? settings.driveA : settings.cartridge1) = args[4];
        return prefs::RememberMediaInUse(preferences, settings);
    }
    if (args[1] == QLatin1String("default") && args.size() == 4) {
        prefs::PreferenceStrings strings;
        strings.emulatorPath = args[3].toStdString();
        return prefs::WritePreferences(preferences, strings, launch::LaunchSettings(), 500);
    }
    if (args[1] == QLatin1String("count") && args.size() == 4) {
        const QString key = QStringLiteral("Test/Count");
        for (int i = args[3].toInt(); i > 0; --i) {
            const platform::Status added = prefs::ChangeProgramSettings(preferences, [&](std::string_view text) {
                const int count = prefs::IniValue(text, key).value_or(QStringList()).value(0).toInt();
                return std::vector<prefs::IniChange>{{key, QStringList{QString::number(count + 1)}}};
            });
            if (!added) return added;
        }
        return {};
    }
    return platform::Failure{QStringLiteral("usage: concurrent_writer recent|default|count ..."), {}};
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::cerr << "usage: concurrent_writer recent|default|count PREFERENCES ...\n";
        return 2;
    }
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    const platform::Status written = Write(args);
    if (written) return 0;
    std::cerr << written.failure().message.toStdString() << '\n';
    return 1;
}

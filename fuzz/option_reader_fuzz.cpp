// Arbitrary bytes as an option file: read into a real main window, written
// again, and the written file read and written once more. Besides the
// sanitizers' findings, the second file must equal the first: whatever the
// reader made of the input, the writer's own output reads back to the same
// state.
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "platform/application.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The reader and writer reach no services; the window's creation might, and
// must not block on a dialog.
class QuietServices : public platform::Services {
public:
    bool execute(platform::FileDialog&, QWidget*) override { return false; }
    QString browseForFolder(QWidget*, const QString&) override { return {}; }
    void message(QWidget*, const QString&) override {}
    void errorBox(const QString&) override {}
    void beep() override {}
    bool setCurrentDirectory(const QString&, QString*) override { return false; }
    bool startDetached(const QString&, const QStringList&, const QString&, QString*, qint64*) override { return false; }
    bool openHelp(const QString&, QString*) override { return false; }
};

MainWindow& Window() {
    static int argc = 1;
    static char name[] = "option_reader_fuzz";
    static char* argv[] = {name, nullptr};
    // Created once and kept to the end: tearing Qt down at exit is not under test.
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static QuietServices services;
    static MainWindow* form = [] {
        platform::Application::instance().setServices(&services);
        platform::Application::instance().setTitle(QStringLiteral("Pelarune"));
        // No preferences file: the window starts in its creation state.
        return new MainWindow(QDir::temp().filePath(QStringLiteral("pelarune-fuzz-absent/Pelarune.dat")));
    }();
    (void)app;
    return *form;
}

std::string ReadAndWrite(const launch::LaunchControls& c, std::string_view bytes) {
    platform::TextReader in(bytes);
    launch::LoadOptions(c, in);
    // Written back in the code page it was read in, as Save does.
    platform::TextWriter out(c.codePage);
    launch::WriteOptions(c, out);
    return out.bytes();
}

// Names every control the reader can set, with its creation value, so each
// input starts from the same window and a finding reproduces on its own
// ("-rom 7,7" leaves both mapper boxes without a choice).
constexpr std::string_view kCreationState =
    "-msx2\n-ifreq 60\n-cpuspeed 100\n-rom 7,7\n-fmpac 0\n-scc 1\n-soundquality 3\n-stereo 0\n-reverb 7\n"
    "-chorus 0\n-speakerchannels 3,2,1\n-sound 255\n-video 0\n-modeswitch 0\n-sync 1\n-sprite 0\n-uperiod 2\n"
    "-adjust 0\n-ram 8\n-vram 8\n-swapbuttons 0\n";

// A cartridge in slot 2 alone is written as the only cartridge line, which
// reads back into slot 1: the one state the file cannot carry that the
// reader itself produces (an empty cartridge line "" before another).
bool SecondSlotAlone(const launch::LaunchControls& c) {
    return c.cartridge1Edit->text().isEmpty() && !c.cartridge2Edit->text().isEmpty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const launch::LaunchControls& c = Window().controls();
    platform::TextReader reset(kCreationState);
    launch::LoadOptions(c, reset);
    const std::string first = ReadAndWrite(c, std::string_view(reinterpret_cast<const char*>(data), size));
    if (SecondSlotAlone(c)) return 0;
    const std::string second = ReadAndWrite(c, first);
    if (second != first) {
        std::fprintf(stderr, "written file does not read back:\n--- first\n%s\n--- second\n%s\n", first.c_str(),
                     second.c_str());
        std::abort();
    }
    return 0;
}

/*
 * Starts the application through app::Run with quitOnceShown set and inspects the main window from
 * a zero-delay timer, which fires inside the message loop once the window is up and before Run
 * returns. The second fixture does the same with a settings file named in the request and copies
 * what the window showed into a Shown value, because the window is gone once Run has returned.
 * Messages and beeps are read back from the scripted services that were handed to Run.
 */
#include "app/startup.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::Part;

// Empty when no MainWindow is a top-level widget, which is how the test checks that Run deleted
// its window.
QList<MainWindow*> MainWindows() {
    QList<MainWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget)) windows << window;
    }
    return windows;
}

TEST(Startup, ShowsTheMainWindowFocusedOnRunAndEndsWithZero) {
    bool sawWindow = false;
    // Runs inside the message loop, once the window is up.
    QTimer::singleShot(0, [&] {
        MainWindow* window = MainWindows().value(0);
        // A failed ASSERT returns only from the lambda, so sawWindow stays false and the check
        // after Run fails too.
        ASSERT_NE(window, nullptr);
        sawWindow = window->isVisible();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Pelarune"));
        EXPECT_EQ(Part<QTabWidget>(*window, "settingsPages")->currentIndex(), 0);
        EXPECT_EQ(window->focusWidget(), Part<platform::Button>(*window, "runButton"));
        // Checked through QFontInfo, so this is the pixel size the font actually resolved to.
        EXPECT_EQ(QFontInfo(window->font()).pixelSize(), 12);
    });
    app::StartRequest measure;
    measure.quitOnceShown = true;
    EXPECT_EQ(app::Run(*qApp, measure), 0);
    EXPECT_TRUE(sawWindow);
    // Run must destroy its window before returning, leaving no top-level MainWindow.
    EXPECT_TRUE(MainWindows().isEmpty());

    const platform::Application& application = platform::Application::instance();
    EXPECT_EQ(application.title(), QStringLiteral("Pelarune"));
    EXPECT_EQ(QFileInfo(application.helpFile()).fileName(), QStringLiteral("Pelarune.html"));
    // The help file is expected beside the running executable.
    EXPECT_EQ(QFileInfo(application.helpFile()).absolutePath(), QCoreApplication::applicationDirPath());
}

}  // namespace

namespace {

// `pelarune FILE`: the window opens with the file loaded as by Load; a file
// that cannot be read gets its message and the window opens all the same.
class StartupWithFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Starts as `pelarune file` would and returns what the shown window held.
    struct Shown {
        bool visible = false;
        bool pal = false;
        QString driveA;
    };
    Shown start(const QString& file) {
        Shown shown;
        QTimer::singleShot(0, [&] {
            MainWindow* window = MainWindows().value(0);
            ASSERT_NE(window, nullptr);
            // Captured by reference while the window still exists; Run has to return after this
            // timer fires, or shown stays at its defaults.
            shown = {window->isVisible(), Part<platform::RadioButton>(*window, "palRadio")->isChecked(),
                     Part<platform::Edit>(*window, "driveAEdit")->text()};
        });
        app::StartRequest request;
        request.settingsFile = file;
        request.quitOnceShown = true;
        // The scripted services take the messages and beeps that the tests below count.
        EXPECT_EQ(app::Run(*qApp, request, &testing_support::Services()), 0);
        return shown;
    }

    QTemporaryDir dir_;
};

TEST_F(StartupWithFile, OpensWithTheFileLoaded) {
    const QString file = dir_.filePath(QStringLiteral("game.plr"));
    // "-ifreq 50" should check the PAL radio button and "-diska" should fill drive A with the
    // quoted name, without the quotes.
    testing_support::WriteFileBytes(file, "-ifreq 50\r\n-diska \"game.dsk\"\r\n");
    const Shown shown = start(file);
    EXPECT_TRUE(shown.visible);
    EXPECT_TRUE(shown.pal);
    EXPECT_EQ(shown.driveA, QStringLiteral("game.dsk"));
    EXPECT_TRUE(testing_support::Services().messages.empty());
}

TEST_F(StartupWithFile, AFileThatCannotBeReadIsReportedAndTheWindowOpens) {
    const QString file = dir_.filePath(QStringLiteral("missing.plr"));
    const Shown shown = start(file);
    EXPECT_TRUE(shown.visible);
    // A file that could not be read leaves the defaults, so PAL is unchecked.
    EXPECT_FALSE(shown.pal);
    ASSERT_EQ(testing_support::Services().messages.size(), 1u);
    EXPECT_TRUE(testing_support::Services().messages[0].contains(file)) << testing_support::Services().messages[0].toStdString();
    // Reporting the unreadable file beeps exactly once as well as showing its one message.
    EXPECT_EQ(testing_support::Services().beeps, 1);
}

}  // namespace

#include "app/startup.h"
#include "platform/application.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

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
        ASSERT_NE(window, nullptr);
        sawWindow = window->isVisible();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Pelarune"));
        EXPECT_EQ(window->settingsPages->currentIndex(), 0);
        EXPECT_EQ(window->focusWidget(), window->runButton);
        EXPECT_EQ(QFontInfo(window->font()).pixelSize(), 12);
    });
    EXPECT_EQ(app::Run(*qApp, true), 0);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(MainWindows().isEmpty());

    const platform::Application& application = platform::Application::instance();
    EXPECT_EQ(application.title(), QStringLiteral("Pelarune"));
    EXPECT_EQ(QFileInfo(application.helpFile()).fileName(), QStringLiteral("Pelarune.html"));
    EXPECT_EQ(QFileInfo(application.helpFile()).absolutePath(), QCoreApplication::applicationDirPath());
}

}  // namespace

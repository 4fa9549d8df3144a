#include "app/startup.h"
#include "platform/application.h"
#include "ui/UPelarune.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Startup, ShowsTheMainWindowFocusedOnRunAndEndsWithZero) {
    bool sawWindow = false;
    // Runs inside the message loop, once the window is up.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(Form1, nullptr);
        sawWindow = Form1->isVisible();
        EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Pelarune"));
        EXPECT_EQ(Form1->PageControl1->currentIndex(), 0);
        EXPECT_EQ(Form1->focusWidget(), Form1->BunStart);
        EXPECT_EQ(QFontInfo(Form1->font()).pixelSize(), 12);
    });
    EXPECT_EQ(app::Run(*qApp, true), 0);
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(Form1, nullptr);

    const platform::Application& application = platform::Application::instance();
    EXPECT_EQ(application.title(), QStringLiteral("Pelarune"));
    EXPECT_EQ(QFileInfo(application.helpFile()).fileName(), QStringLiteral("Pelarune.html"));
    EXPECT_EQ(QFileInfo(application.helpFile()).absolutePath(), QCoreApplication::applicationDirPath());
}

}  // namespace

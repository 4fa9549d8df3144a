// The main of every test program: a QApplication on the offscreen platform,
// the application title, and scripted services that start empty for each test.
#include "platform/application.h"
#include "support/scripted_services.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class ResetServices : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& /*info*/) override {
        testing_support::Services() = testing_support::ScriptedServices();
        platform::Application::instance().setServices(&testing_support::Services());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    // The windows are offscreen, and so are the engines the tests start.
    if (qEnvironmentVariableIsEmpty("SDL_VIDEODRIVER")) qputenv("SDL_VIDEODRIVER", "dummy");
    // Runs' logs land in a folder of the test program's own, not the user's.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));

    platform::Application::instance().setTitle(QStringLiteral("Pelarune"));
    platform::Application::instance().setServices(&testing_support::Services());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetServices);

    return RUN_ALL_TESTS();
}

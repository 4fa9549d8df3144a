// The main of every test program: a QApplication on the offscreen platform,
// the application title, and scripted services that start empty for each test.
#include "platform/application.h"
#include "support/scripted_services.h"

#include <QApplication>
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

    platform::Application::instance().setTitle(QStringLiteral("Pelarune"));
    platform::Application::instance().setServices(&testing_support::Services());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetServices);

    return RUN_ALL_TESTS();
}

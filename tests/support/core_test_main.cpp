// The main of the test programs of the layers without widgets: a
// QCoreApplication, and scripted services that start empty for each test.
#include "support/scripted_services.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class ResetServices : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& /*info*/) override {
        testing_support::Services() = testing_support::ScriptedServices();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    QCoreApplication app(argc, argv);
    // Runs' logs land in a folder of the test program's own, not the user's.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetServices);
    return RUN_ALL_TESTS();
}

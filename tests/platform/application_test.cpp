#include "platform/application.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <optional>

#include <stdexcept>
#include <vector>

namespace platform {
namespace {

using testing_support::Services;

TEST(Dispatch, ShowsAnEscapingErrorWithAFullStopAndGoesOn) {
    const struct {
        const char* name;
        Handler handler;
        QString shown;
    } cases[] = {
        {"conversion", [] { StrToInt(QStringLiteral("abc")); }, QStringLiteral("'abc' は整数ではありません.")},
        {"platform error", [] { throw Error(QStringLiteral("ファイル")); }, QStringLiteral("ファイル.")},
        {"std exception", [] { throw std::runtime_error("disk full"); }, QStringLiteral("disk full.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Services().errorBoxes.clear();
        int after = 0;
        EXPECT_NO_THROW(Dispatch([&] {
            c.handler();
            ++after;  // the rest of the handler stays undone
        }));
        EXPECT_EQ(after, 0);
        EXPECT_EQ(Services().errorBoxes, std::vector<QString>{c.shown});
    }
}

TEST(Dispatch, AnythingElseThrownStillStopsAtTheDispatcher) {
    EXPECT_NO_THROW(Dispatch([] { throw 42; }));
    EXPECT_EQ(Services().errorBoxes.size(), 1u);
}

TEST(Dispatch, AHandlerThatSucceedsShowsNothing) {
    int runs = 0;
    Dispatch([&] { ++runs; });
    Dispatch(Handler());  // no handler connected
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Services().errorBoxes.empty());
}

TEST(HelpContents, OpensTheApplicationsHelpFile) {
    Application& app = Application::instance();
    app.setHelpFile(QStringLiteral("/opt/pelarune/help/index.html"));
    std::optional<Status> opened;
    app.openHelpContents([&](const Status& status) { opened = status; });
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(opened->ok());
    EXPECT_EQ(Services().helpOpened, std::vector<QString>{QStringLiteral("/opt/pelarune/help/index.html")});
}

// The window shows the failure; the application object only hands it up.
TEST(HelpContents, AFailureNamesTheFileAndTheReasonAndShowsNothing) {
    Application& app = Application::instance();
    app.setHelpFile(QStringLiteral("/opt/pelarune/help/index.html"));
    Services().failHelp = true;
    std::optional<Status> told;
    app.openHelpContents([&](const Status& status) { told = status; });
    ASSERT_TRUE(told.has_value());
    const Status& opened = *told;
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.failure().message,
              QStringLiteral("ヘルプファイル /opt/pelarune/help/index.html を開けません。\nscripted help failure"));
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_TRUE(Services().errorBoxes.empty());
}

}  // namespace
}  // namespace platform

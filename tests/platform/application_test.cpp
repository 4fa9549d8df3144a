/*
 * Checks how Dispatch and the application object report outcomes. A handler that returns a failed
 * Status has its message shown once in an error box through the scripted services, with a closing
 * full stop that matches the text. Handlers that succeed or return nothing show nothing. Opening
 * the help file hands its Status to a callback instead of showing it.
 */
#include "platform/application.h"
#include "platform/convert.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
namespace {

using testing_support::Services;

// Each case pairs a handler with the one box text it should give: a Japanese message gets 。, an
// English one gets a period, and one already ending in 。 is left as it is.
TEST(Dispatch, ShowsAReturnedFailureWithAFullStopAndGoesOn) {
    const struct {
        const char* name;
        std::function<Status()> handler;
        QString shown;
    } cases[] = {
        {"conversion", [] { return StrToInt(QStringLiteral("abc")).status(); },
         QStringLiteral("'abc' は整数ではありません。")},
        {"failure", [] { return Status(Failure{QStringLiteral("ファイル"), {}}); }, QStringLiteral("ファイル。")},
        {"ended already", [] { return Status(Failure{QStringLiteral("読めません。"), {}}); }, QStringLiteral("読めません。")},
        {"english reason", [] { return Status(Failure{QStringLiteral("disk full"), {}}); }, QStringLiteral("disk full.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that each case expects exactly its own box.
        Services().errorBoxes.clear();
        Dispatch(c.handler);
        EXPECT_EQ(Services().errorBoxes, std::vector<QString>{c.shown});
    }
}

TEST(Dispatch, AHandlerThatSucceedsOrCannotFailShowsNothing) {
    int runs = 0;
    Dispatch([&] {
        ++runs;
        return Status();
    });
    // The total is 3: one run from the first handler plus the step of 2 passed to the second.
    Dispatch([&](int step) { runs += step; }, 2);  // the signal's arguments pass through
    EXPECT_EQ(runs, 3);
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
    // Makes the scripted help service fail, so its reason becomes the second line of the message.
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

// A running openMSX driven through its control socket: an openMSX started by
// Run, headless with C-BIOS, with a temporary folder (so its socket), a user
// folder and a state folder of the test's own. What a command changed is
// asked of openMSX itself. Label "openmsx".
#include "launch/openmsx_control.h"
#include "launch/openmsx_record.h"
#include "launch/run.h"
#include "support/run_to_outcome.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#ifndef PELARUNE_MSX_PROBE_ROM
#error "PELARUNE_MSX_PROBE_ROM names the assembled probe cartridge"
#endif

namespace {

using launch::OpenMsxControl;
using launch::OpenMsxProcess;
using platform::Result;
using testing_support::ScopedEnv;

// Each wait below, for a reply, a connection or an exit, gives up after ten seconds.
constexpr int kAnswerLimitMs = 10000;

// openMSX's answer to one command, waited for in an event loop.
Result<QString> Ask(OpenMsxControl& control, const QString& tcl) {
    std::optional<Result<QString>> answer;
    // The reply arrives asynchronously; the callback stores it, and qWaitFor runs the event loop
    // so the socket is read meanwhile.
    control.send(tcl, [&answer](const Result<QString>& result) { answer.emplace(result); });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, kAnswerLimitMs)) {
        // A timeout becomes a failure naming the command.
        return platform::Failure{QStringLiteral("no answer to ") + tcl, {}};
    }
    return *answer;
}

bool Connect(OpenMsxControl& control, const OpenMsxProcess& process) {
    control.connectTo(process);
    // The wait also ends when control.process() turns false, so a connection that gives up returns
    // at once; only isConnected decides the result.
    return QTest::qWaitFor([&] { return control.isConnected() || !control.process(); }, kAnswerLimitMs) &&
           control.isConnected();
}

class LiveOpenMsx : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        // The copied ROM's name holds blanks, brackets, braces and Japanese, so the carta case
        // exercises TclWord's quoting.
        cartridge = temp.path() + QStringLiteral("/MSX の [カートリッジ] {1}.rom");
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELARUNE_MSX_PROBE_ROM), cartridge));
        ASSERT_TRUE(QDir().mkpath(temp.path() + "/tmp"));
        // TMPDIR inside temp puts openMSX's socket there. The other two variables keep openMSX's
        // user and state files inside temp as well.
        tmp.emplace("TMPDIR", QFile::encodeName(temp.path() + "/tmp"));
        home.emplace("OPENMSX_HOME", QFile::encodeName(temp.path() + "/openmsx-home"));
        state.emplace("XDG_STATE_HOME", QFile::encodeName(temp.path() + "/state"));
        launch::DosEnvironment dos;
        dos.startMode = launch::StartMode::OpenMsx;
        // realStarts makes Run start the real openMSX process rather than a scripted one.
        testing_support::Services().realStarts = true;
        launch::LaunchSettings settings;
        settings.version = launch::MsxVersion::Msx2;
        // An MSX2 launch must take the openMSX route and report the started engine's identity.
        const launch::RunOutcome outcome =
            testing_support::RunToOutcome({}, settings, dos, testing_support::Services(), testing_support::AskTheUser);
        ASSERT_TRUE(outcome.started()) << outcome.status;
        ASSERT_EQ(outcome.route, launch::RunPlan::Route::OpenMsx);
        ASSERT_TRUE(outcome.engine.has_value());
        engine = *outcome.engine;
    }
    void TearDown() override {
        // Kills an openMSX still running after the test; one that has already quit, as after
        // "exit", is left alone.
        if (engine && platform::ProcessIsRunning(*engine)) ::kill(static_cast<pid_t>(engine->pid), SIGKILL);
    }

    // Pairs the engine with the socket path derived from its pid, as a later client would find it.
    OpenMsxProcess started() const { return {*engine, launch::OpenMsxSocketPath(engine->pid)}; }

    // The dummy SDL drivers let openMSX start headless.
    ScopedEnv videoEnv{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audioEnv{"SDL_AUDIODRIVER", "dummy"};
    QTemporaryDir temp{QDir::tempPath() + "/omx-XXXXXX"};  // short: a socket's path is limited
    QString cartridge;
    // Emplaced in SetUp, once temp's path is known.
    std::optional<ScopedEnv> tmp, home, state;
    std::optional<platform::ProcessIdentity> engine;
};

TEST_F(LiveOpenMsx, ChangesReachTheRunningMachine) {
    OpenMsxControl control;
    ASSERT_TRUE(Connect(control, started()));
    struct Case {
        QString command;
        QString query;
        QString answered;  // contained in the query's answer
    };
    // Each command is followed by a query whose answer must equal answered; after ejecting, the
    // cartridge's entry is empty.
    const Case cases[] = {
        {"carta " + launch::TclWord(cartridge), "lindex [carta] 1", cartridge},
        {"set speed 250", "set speed", "250"},
        {"set mute on", "set mute", "true"},
        {"set throttle off", "set throttle", "false"},
        {"carta eject", "lindex [carta] 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const Result<QString> done = Ask(control, c.command);
        ASSERT_TRUE(done.ok()) << done.failure();
        const Result<QString> now = Ask(control, c.query);
        ASSERT_TRUE(now.ok()) << now.failure();
        EXPECT_EQ(now->toStdString(), c.answered.toStdString());
    }
}

// Each text goes into a Tcl variable and comes back unchanged: escaped for
// Tcl and for XML on the way in, unescaped on the way back.
TEST_F(LiveOpenMsx, TextReachesTclAsItIsAndComesBack) {
    OpenMsxControl control;
    ASSERT_TRUE(Connect(control, started()));
    // Covers Tcl-special characters, XML markup, an empty text and "]]>", each of which must
    // survive both escapings.
    const QString texts[] = {
        "two words", "x[exit]$y", "{unbalanced", "quote\"d", "back\\slash\\", "<tag a=\"1\">&amp;</tag>",
        "日本語 の ファイル.rom", "semi;colon", "#hash", "line\nbreak\ttab", "", "]]>",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Tcl's set returns the value it stored, so the reply itself shows the round trip.
        const Result<QString> set = Ask(control, "set ::pelarune_probe " + launch::TclWord(text));
        ASSERT_TRUE(set.ok()) << set.failure();
        EXPECT_EQ(set->toStdString(), text.toStdString());
    }
    // None of the texts ran as a command: openMSX is still running.
    EXPECT_TRUE(platform::ProcessIsRunning(*engine));
}

// Replies come in the order of the commands, a refusal among them with
// openMSX's reason; when openMSX quits the connection says so.
TEST_F(LiveOpenMsx, RefusalsComeInOrderAndTheEndDisconnects) {
    OpenMsxControl control;
    ASSERT_TRUE(Connect(control, started()));
    std::vector<Result<QString>> answers;
    // All three go out before any reply, so the callbacks must fire in sending order.
    for (const char* tcl : {"set speed 101", "carta /no/such/image.rom", "set speed"}) {
        control.send(QString::fromUtf8(tcl), [&answers](const Result<QString>& result) { answers.push_back(result); });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, kAnswerLimitMs));
    ASSERT_TRUE(answers[0].ok());
    EXPECT_EQ(answers[0]->toStdString(), "101");
    ASSERT_FALSE(answers[1].ok());
    EXPECT_TRUE(answers[1].failure().message.contains("carta /no/such/image.rom")) << answers[1].failure();
    // The reason comes from openMSX and names the missing file.
    EXPECT_TRUE(answers[1].failure().reason.contains("/no/such/image.rom")) << answers[1].failure();
    ASSERT_TRUE(answers[2].ok());
    // The third reply shows the refused command left the speed at 101.
    EXPECT_EQ(answers[2]->toStdString(), "101");

    QSignalSpy ended(&control, &OpenMsxControl::disconnected);
    // Sent with no callback; only the disconnected signal reports the end.
    control.send("exit");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, kAnswerLimitMs));
    EXPECT_FALSE(control.isConnected());
    // After disconnecting, a further command fails rather than waiting.
    EXPECT_FALSE(Ask(control, "set speed").ok());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform::ProcessIsRunning(*engine); }, kAnswerLimitMs));
}

TEST_F(LiveOpenMsx, UpdatesTellTheLedsAndSettingsAsTheyChange) {
    OpenMsxControl control;
    ASSERT_TRUE(Connect(control, started()));
    // The spy is attached before the updates are enabled, so no update is missed.
    QSignalSpy updates(&control, &OpenMsxControl::updated);
    ASSERT_TRUE(Ask(control, "openmsx_update enable led").ok());
    ASSERT_TRUE(Ask(control, "openmsx_update enable setting").ok());
    ASSERT_TRUE(Ask(control, "set pause on").ok());
    ASSERT_TRUE(Ask(control, "set power off").ok());
    // Scans every updated signal's arguments as type, name and value.
    const auto seen = [&](const char* type, const char* name, const char* value) {
        for (const QList<QVariant>& update : updates) {
            if (update[0] == type && update[1] == name && update[2] == value) return true;
        }
        return false;
    };
    EXPECT_TRUE(seen("setting", "pause", "true"));
    EXPECT_TRUE(seen("led", "power", "off"));
}

// Quitting the client leaves openMSX running; a client started later finds
// it from Run's record and drives it.
TEST_F(LiveOpenMsx, ALaterClientFindsTheOpenMsxRunStartedAndDrivesIt) {
    {
        // first is destroyed at the end of this block; openMSX must outlive it.
        OpenMsxControl first;
        ASSERT_TRUE(Connect(first, started()));
        ASSERT_TRUE(Ask(first, "set speed 180").ok());
    }
    ASSERT_TRUE(platform::ProcessIsRunning(*engine));
    // Run recorded the openMSX it started; the record must equal the same process and socket.
    const std::optional<OpenMsxProcess> recorded = launch::RecordedOpenMsx();
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(*recorded, started());
    OpenMsxControl later;
    ASSERT_TRUE(Connect(later, *recorded));
    const Result<QString> speed = Ask(later, "set speed");
    ASSERT_TRUE(speed.ok()) << speed.failure();
    // The speed the first client set is read back through the second.
    EXPECT_EQ(speed->toStdString(), "180");
}

}  // namespace

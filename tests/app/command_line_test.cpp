// The command line of the real program, run as a process of its own: each
// form, each failure and its exit code.
#include "program_runner.h"
#include "support/scripted_services.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <future>
#include <utility>
#include <vector>

namespace {

using testing_support::ProgramRunner;
using testing_support::ProgramResult;

QString Q(const char* text) { return QString::fromUtf8(text); }

// Loaded, it differs from the window's design values in two lines.
constexpr char kSettings[] = "-ifreq 50\r\n-diska \"game.dsk\"\r\n";

// Stands in for the emulator: records where and with what it was started.
constexpr char kFakeEmulator[] = "#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > started.txt\n";

enum class Emulator { NotSet, Missing, Present };

struct Case {
    const char* name;
    QStringList arguments;
    Emulator emulator;
    int exitCode;
    const char* out;  // expected in standard output ("" when it must be empty)
    const char* err;  // expected in standard error ("" when it must be empty)
    bool started;     // the emulator ran with the loaded settings
    // Environment changes for this run; an empty value removes the variable.
    std::vector<std::pair<QString, QString>> environment = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const QString kUsage = Q("使い方: pelarune");

const Case kCases[] = {
    {"Help", {"--help"}, Emulator::Present, 0, "使い方: pelarune", "", false},
    {"ShortHelp", {"-h"}, Emulator::Present, 0, "--run", "", false},
    {"HelpWinsOverRun", {"--run", "good.plr", "--help"}, Emulator::Present, 0, "使い方: pelarune", "", false},
    {"Version", {"--version"}, Emulator::Present, 0, "pelarune " PELARUNE_VERSION "\n", "", false},
    {"ShortVersion", {"-v"}, Emulator::Present, 0, "pelarune " PELARUNE_VERSION "\n", "", false},
    {"UnknownLongOption", {"--bogus"}, Emulator::Present, 2, "", "不明なオプションです: --bogus", false},
    {"UnknownShortOption", {"-x", "good.plr"}, Emulator::Present, 2, "", "不明なオプションです: -x", false},
    {"RunWithoutFile", {"--run"}, Emulator::Present, 2, "", "--run には設定ファイルを指定してください。", false},
    {"TwoFiles", {"good.plr", "other.plr"}, Emulator::Present, 2, "", "設定ファイルは一つだけ指定できます。", false},
    {"RunTwoFiles", {"--run", "good.plr", "other.plr"}, Emulator::Present, 2, "", "一つだけ", false},
    {"RunMissingFile", {"--run", "missing.plr"}, Emulator::Present, 1, "", "missing.plr", false},
    {"RunFolderAsFile", {"--run", "folder"}, Emulator::Present, 1, "", "folder", false},
    // With nothing set and no openMSX either, the message says how to get one.
    {"RunWithoutEmulatorLocation", {"--run", "good.plr"}, Emulator::NotSet, 1, "",
     "MSXを動かすエミュレータがないので、実行できません。", false, {{"PATH", "/nonexistent"}}},
    {"RunDirectWithoutEmulatorLocation", {"--via", "direct", "--run", "good.plr"}, Emulator::NotSet, 1, "",
     "fMSXの位置が設定されていないため、起動できません。", false, {{"PATH", "/nonexistent"}}},
    {"RunEmulatorThatCannotStart", {"--run", "good.plr"}, Emulator::Missing, 1, "", "見つかりません", false},
    {"RunStartsTheEmulator", {"--run", "good.plr"}, Emulator::Present, 0, "", "", true},
    {"ShortRunAfterTheFile", {"good.plr", "-r"}, Emulator::Present, 0, "", "", true},
    {"ViaUnknownWay", {"--via", "sideways", "good.plr"}, Emulator::Present, 2, "",
     "--via には auto、dosbox、direct、openmsx のどれかを指定してください: sideways", false},
    {"ViaWithoutWay", {"good.plr", "--via"}, Emulator::Present, 2, "", "--via には auto、dosbox、direct、openmsx", false},
    {"ViaDirectRuns", {"--via", "direct", "--run", "good.plr"}, Emulator::Present, 0, "", "", true},
    // The toolkit's own options pass through, in each of their forms.
    {"ToolkitOptions", {"-platform", "offscreen", "-style", "fusion", "-reverse", "--run", "good.plr"},
     Emulator::Present, 0, "", "", true},
    {"ToolkitOptionsOtherForms", {"--platform", "offscreen", "-style=fusion", "-qwindowgeometry", "9x9+0+0", "good.plr", "-r"},
     Emulator::Present, 0, "", "", true},
    {"ToolkitOptionWithoutItsValue", {"--run", "good.plr", "-style"}, Emulator::Present, 0, "", "", true},
    // --run needs no screen: none at all, or one named that does not answer.
    {"RunWithoutDisplay", {"--run", "good.plr"}, Emulator::Present, 0, "", "", true,
     {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}},
    {"RunWithDisplayThatDoesNotAnswer", {"--run", "good.plr"}, Emulator::Present, 0, "", "", true,
     {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", ""}}},
    {"RunWithoutEmulatorWithDisplayThatDoesNotAnswer", {"--run", "good.plr"}, Emulator::NotSet, 1, "",
     "MSXを動かすエミュレータがないので、実行できません。", false,
     {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", ""}, {"PATH", "/nonexistent"}}},
};

class CommandLine : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(runner_.ok());
        const QDir work(runner_.workFolder());
        ASSERT_TRUE(ProgramRunner::writeFile(work.filePath(Q("good.plr")), kSettings));
        ASSERT_TRUE(ProgramRunner::writeFile(work.filePath(Q("other.plr")), kSettings));
        ASSERT_TRUE(work.mkdir(Q("folder")));
        emulatorFolder_ = work.filePath(Q("emulator"));
        ASSERT_TRUE(ProgramRunner::makeFolder(emulatorFolder_));
        ASSERT_TRUE(ProgramRunner::writeFile(QDir(emulatorFolder_).filePath(Q("fmsx-dos.exe")), kFakeEmulator, true));
    }

    // Pelarune.dat beside the program (its folder is writable): the emulator's location.
    void writePreferences(const QString& emulatorPath, const QByteArray& cpuSpeedMaximum = "500") {
        const QByteArray head = emulatorPath.toUtf8() + "\r\n\r\n\r\n\r\n\r\n" + cpuSpeedMaximum + "\r\n";
        ASSERT_TRUE(ProgramRunner::writeFile(QDir(runner_.programFolder()).filePath(Q("Pelarune.dat")), head));
    }

    QString emulatorFile(const char* name) const { return QDir(emulatorFolder_).filePath(Q(name)); }

    // A stand-in DOSBox that runs `script`, chosen in Pelarune.ini for Run.
    void useDosBox(const QByteArray& script) {
        const QString dosbox = QDir(runner_.workFolder()).filePath(Q("dosbox"));
        ASSERT_TRUE(ProgramRunner::writeFile(dosbox, script, true));
        const QByteArray settings = "[DosEnvironment]\nStartMode=dosbox\nDosBoxProgram=" + dosbox.toUtf8() + "\n";
        ASSERT_TRUE(ProgramRunner::writeFile(QDir(runner_.programFolder()).filePath(Q("Pelarune.ini")), settings));
    }

    // What the fake emulator recorded, once it has run.
    QString waitForStart() const {
        const QDeadlineTimer deadline(20000);
        QFile record(emulatorFile("started.txt"));
        while (!deadline.hasExpired()) {
            if (record.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(record.readAll());
                if (text.endsWith(QLatin1Char('\n'))) return text;
                record.close();
            }
            QThread::msleep(20);
        }
        return {};
    }

    ProgramRunner runner_{Q(PELARUNE_EXECUTABLE)};
    QString emulatorFolder_;
};

TEST_P(CommandLine, ExitCodeAndMessages) {
    const Case& c = GetParam();
    if (c.emulator == Emulator::Present) writePreferences(emulatorFile("fmsx-dos.exe"));
    if (c.emulator == Emulator::Missing) writePreferences(emulatorFile("absent.exe"));

    const ProgramResult result = runner_.run(c.arguments, c.environment);
    ASSERT_FALSE(result.crashedOrTimedOut) << result.err.toStdString();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    const auto expectIn = [](const QString& stream, const char* expected) {
        if (*expected) {
            EXPECT_TRUE(stream.contains(Q(expected))) << stream.toStdString();
        } else {
            EXPECT_TRUE(stream.isEmpty()) << stream.toStdString();
        }
    };
    expectIn(result.out, c.out);
    expectIn(result.err, c.err);
    // A command line that is not understood shows how it should be.
    if (c.exitCode == 2) {
        EXPECT_TRUE(result.err.contains(kUsage)) << result.err.toStdString();
    }

    if (c.started) {
        const QString record = waitForStart();
        EXPECT_EQ(record, emulatorFolder_ + Q("\n@Pelarune.tmp\n"));
        QFile response(emulatorFile("Pelarune.tmp"));
        ASSERT_TRUE(response.open(QIODevice::ReadOnly));
        const QByteArray options = response.readAll();
        EXPECT_TRUE(options.contains("-ifreq 50\r\n")) << options.toStdString();
        EXPECT_TRUE(options.contains("-diska \"game.dsk\"\r\n")) << options.toStdString();
    } else {
        QThread::msleep(100);
        EXPECT_FALSE(QFile::exists(emulatorFile("started.txt")));
    }
}

// --run reads the settings file under the CPU speed's maximum kept in
// Pelarune.dat, as the window's Load does under its bar's.
TEST_F(CommandLine, RunTakesTheCpuSpeedUnderTheKeptMaximum) {
    ASSERT_TRUE(ProgramRunner::writeFile(QDir(runner_.workFolder()).filePath(Q("fast.plr")), "-cpuspeed 700\r\n"));
    const struct {
        const char* maximum;
        const char* line;
    } cases[] = {{"800", "-cpuspeed 700\r\n"}, {"300", "-cpuspeed 300\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        QFile::remove(emulatorFile("started.txt"));
        writePreferences(emulatorFile("fmsx-dos.exe"), c.maximum);
        const ProgramResult result = runner_.run({"--run", "fast.plr"});
        ASSERT_FALSE(result.crashedOrTimedOut) << result.err.toStdString();
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        ASSERT_FALSE(waitForStart().isEmpty());
        QFile response(emulatorFile("Pelarune.tmp"));
        ASSERT_TRUE(response.open(QIODevice::ReadOnly));
        EXPECT_TRUE(response.readAll().contains(c.line));
    }
}

// --via openmsx holds for that start only: the stored way (DOSBox here)
// stays, and the settings go to openMSX, whose check passes, as arguments.
TEST_F(CommandLine, ViaOpenMsxRunsTheSettingsInOpenMsxWithoutStoringTheWay) {
    const QString openmsx = emulatorFile("openmsx");
    ASSERT_TRUE(ProgramRunner::writeFile(
        openmsx, "#!/bin/sh\n[ \"$1\" = -testconfig ] && exit 0\n{ pwd; printf '%s\\n' \"$@\"; } > started.txt\n", true));
    const QString ini = QDir(runner_.programFolder()).filePath(Q("Pelarune.ini"));
    const QByteArray stored = "[DosEnvironment]\nStartMode=dosbox\nOpenMsxProgram=" + openmsx.toUtf8() + "\n";
    ASSERT_TRUE(ProgramRunner::writeFile(ini, stored));
    writePreferences(emulatorFile("fmsx-dos.exe"));
    ASSERT_TRUE(ProgramRunner::writeFile(emulatorFile("game.dsk"), "disk"));  // relative to the emulator's folder

    const ProgramResult result = runner_.run({"--via", "openmsx", "--run", "good.plr"});
    ASSERT_FALSE(result.crashedOrTimedOut) << result.err.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // C-BIOS has no disk drive: the disk is left out, and said so.
    EXPECT_TRUE(result.err.contains(Q("ディスクドライブA: ") + emulatorFolder_ + Q("/game.dsk"))) << result.err.toStdString();
    const QString record = waitForStart();
    EXPECT_TRUE(record.startsWith(emulatorFolder_ + Q("\n-command\nset save_settings_on_exit off\n-machine\nC-BIOS_MSX2\n")))
        << record.toStdString();
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("StartMode=dosbox"));
}

// A started run waits on nobody, display or not: what was left out is said
// on standard error and --run returns (a script or a launcher goes on).
TEST_F(CommandLine, WithADisplayAStartedRunReturnsAtOnceAndTellsStandardErrorOnly) {
    const QString xvfb = QStandardPaths::findExecutable(Q("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    QProcess server;
    server.start(xvfb, {Q("-displayfd"), Q("1"), Q("-nolisten"), Q("tcp")});
    ASSERT_TRUE(server.waitForReadyRead(10000)) << "Xvfb gave no display number";
    const QString display = Q(":") + QString::fromLatin1(server.readLine().trimmed());
    const QString openmsx = emulatorFile("openmsx");
    ASSERT_TRUE(ProgramRunner::writeFile(
        openmsx, "#!/bin/sh\n[ \"$1\" = -testconfig ] && exit 0\n{ pwd; printf '%s\\n' \"$@\"; } > started.txt\n", true));
    const QByteArray stored = "[DosEnvironment]\nOpenMsxProgram=" + openmsx.toUtf8() + "\n";
    ASSERT_TRUE(ProgramRunner::writeFile(QDir(runner_.programFolder()).filePath(Q("Pelarune.ini")), stored));
    writePreferences(emulatorFile("fmsx-dos.exe"));
    ASSERT_TRUE(ProgramRunner::writeFile(emulatorFile("game.dsk"), "disk"));

    const ProgramResult result = runner_.run({"--via", "openmsx", "--run", "good.plr"},
                                             {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}});
    server.kill();
    server.waitForFinished();
    ASSERT_FALSE(result.crashedOrTimedOut) << "--run waited on a box: " << result.err.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(Q("ディスクドライブA: ") + emulatorFolder_ + Q("/game.dsk"))) << result.err.toStdString();
    EXPECT_FALSE(waitForStart().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Forms, CommandLine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A program DOSBox would run something else for is refused before DOSBox
// starts, and --run says why.
TEST_F(CommandLine, RunRefusesAProgramDosBoxCannotRunAndSaysWhy) {
    const QDir work(runner_.workFolder());
    const QString emulator = emulatorFile("echo.exe");
    ASSERT_TRUE(ProgramRunner::writeFile(emulator, "MZ an MS-DOS program", true));
    writePreferences(emulator);
    useDosBox("#!/bin/sh\ntouch \"" + work.filePath(Q("started")).toUtf8() + "\"\n");

    const ProgramResult result = runner_.run({Q("--run"), Q("good.plr")});
    ASSERT_FALSE(result.crashedOrTimedOut) << result.err.toStdString();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(Q("「echo.exe」はDOSBoxの内部コマンド ECHO と同じ名前"))) << result.err.toStdString();
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(work.filePath(Q("started")))) << "DOSBox never started";
}

// With no screen, nobody can answer whether to run beside a DOSBox that has
// the disk open: --run says it took No, and how to go on.
TEST_F(CommandLine, WithoutADisplayTheInUseQuestionIsAnsweredNoAndSaysHowToGoOn) {
    const QDir work(runner_.workFolder());
    const QString emulator = emulatorFile("fmsx-dos.exe");
    ASSERT_TRUE(ProgramRunner::writeFile(emulator, "MZ an MS-DOS program", true));
    ASSERT_TRUE(ProgramRunner::writeFile(emulatorFile("game.dsk"), "disk"));
    writePreferences(emulator);
    // Stands in for DOSBox: counts its starts and runs until the test lets it end.
    const QByteArray script =
        "#!/bin/sh\n"
        "if [ \"$1\" = -version ]; then echo 'DOSBox version 0.74-3'; exit 0; fi\n"
        "echo $$ >> \"" + work.filePath(Q("starts.txt")).toUtf8() + "\"\n"
        "i=0; while [ ! -e \"" + work.filePath(Q("stop")).toUtf8() + "\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n";
    useDosBox(script);
    const QDir staging(runner_.runtimeFolder() + Q("/pelarune"));
    // The helper ends once DOSBox has, and clears the runs' folders.
    const auto stopDosBox = [&] {
        static_cast<void>(ProgramRunner::writeFile(work.filePath(Q("stop")), ""));
        const QDeadlineTimer cleared(20000);
        while (!staging.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty() && !cleared.hasExpired()) {
            QThread::msleep(50);
        }
    };

    const ProgramResult first = runner_.run({Q("--run"), Q("good.plr")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const ProgramResult second =
        runner_.run({Q("--run"), Q("good.plr")}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    stopDosBox();
    ASSERT_FALSE(second.crashedOrTimedOut) << second.err.toStdString();
    EXPECT_EQ(second.exitCode, 1);
    const QString question = Q("使ったままです。\n") + emulatorFile("game.dsk");
    const qsizetype asked = second.err.indexOf(question);
    const qsizetype answered = second.err.indexOf(Q("画面がないので、この確認には「いいえ」と答え、起動しませんでした。"));
    EXPECT_GE(asked, 0) << second.err.toStdString();
    EXPECT_GT(answered, asked) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(Q("そのイメージを使っているDOSBoxを終了してから"))) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(Q("確認に「はい」と答えてください。"))) << second.err.toStdString();
    QFile starts(work.filePath(Q("starts.txt")));
    ASSERT_TRUE(starts.open(QIODevice::ReadOnly));
    EXPECT_EQ(starts.readAll().count('\n'), 1) << "only the first run started DOSBox";
}

// --run through DOSBox records DOSBox's process as the window's Run does, and
// what the emulator makes on D: reaches the medium's folder after DOSBox has
// ended, though --run itself ended long before.
TEST_F(CommandLine, RunThroughDosBoxRecordsDosBoxAndItsFilesReachTheMediumOnceItEnds) {
    const QDir work(runner_.workFolder());
    const QString emulator = emulatorFile("fmsx-dos.exe");
    ASSERT_TRUE(ProgramRunner::writeFile(emulator, "MZ an MS-DOS program", true));
    ASSERT_TRUE(ProgramRunner::writeFile(emulatorFile("game.dsk"), "disk"));
    writePreferences(emulator);
    // Stands in for DOSBox: says who it is, saves a file on D: as an emulator
    // would, and runs until the test lets it end.
    const QByteArray script =
        "#!/bin/sh\n"
        "for a in \"$@\"; do case \"$a\" in 'MOUNT D \"'*) d=${a#MOUNT D \\\"}; d=${d%\\\"};; esac; done\n"
        "echo saved > \"$d/DISKA.SAV\"\n"
        "echo $$ > \"" + work.filePath(Q("dosbox.part")).toUtf8() + "\"\n"
        "mv \"" + work.filePath(Q("dosbox.part")).toUtf8() + "\" \"" + work.filePath(Q("dosbox.txt")).toUtf8() + "\"\n"
        "i=0; while [ ! -e \"" + work.filePath(Q("stop")).toUtf8() + "\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n";
    useDosBox(script);

    const ProgramResult result = runner_.run({Q("--run"), Q("good.plr")});
    ASSERT_FALSE(result.crashedOrTimedOut) << result.err.toStdString();
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    const QDeadlineTimer deadline(20000);
    while (!QFile::exists(work.filePath(Q("dosbox.txt"))) && !deadline.hasExpired()) QThread::msleep(20);
    QFile started(work.filePath(Q("dosbox.txt")));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const QByteArray pid = started.readAll().trimmed();
    const QDir staging(runner_.runtimeFolder() + Q("/pelarune"));
    const QStringList runs = staging.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 1);
    QFile record(staging.filePath(runs[0] + Q("/dosbox.pid")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll().trimmed().split(' ').value(0), pid) << "the record names DOSBox (and its start)";
    EXPECT_FALSE(QFile::exists(emulatorFile("game.sav"))) << "DOSBox still runs";

    ASSERT_TRUE(ProgramRunner::writeFile(work.filePath(Q("stop")), ""));
    // The helper moves the file first, then clears the run's folder.
    const QDeadlineTimer placed(20000);
    while ((!QFile::exists(emulatorFile("game.sav")) || QFileInfo::exists(staging.filePath(runs[0]))) &&
           !placed.hasExpired()) {
        QThread::msleep(50);
    }
    QFile save(emulatorFile("game.sav"));
    ASSERT_TRUE(save.open(QIODevice::ReadOnly));
    EXPECT_EQ(save.readAll(), "saved\n");
    EXPECT_FALSE(QFileInfo::exists(staging.filePath(runs[0])));
}

// The helper a quitting program leaves behind for DOSBox's runs.
class FinishRuns : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runner_.ok());
        ASSERT_TRUE(ProgramRunner::makeFolder(root()));
        // Runs as long as the test lets it: a live process that no record
        // names as it was when recorded.
        sleeper_.start(Q("sleep"), {Q("600")});
        ASSERT_TRUE(sleeper_.waitForStarted());
    }
    void TearDown() override {
        sleeper_.kill();
        sleeper_.waitForFinished();
    }

    QString root() const { return runner_.runtimeFolder() + Q("/pelarune"); }
    QString sleeperPid() const { return QString::number(sleeper_.processId()); }

    // A run folder whose dosbox.pid holds `record`, written `age` ago.
    QString makeRun(const QString& name, const QByteArray& record, std::chrono::seconds age = {}) {
        const QString folder = root() + Q("/") + name;
        EXPECT_TRUE(ProgramRunner::makeFolder(folder));
        EXPECT_TRUE(ProgramRunner::makeFolder(folder + Q("/D")));
        EXPECT_TRUE(ProgramRunner::writeFile(folder + Q("/dosbox.pid"), record));
        if (age.count()) {
            QFile file(folder + Q("/dosbox.pid"));
            EXPECT_TRUE(file.open(QIODevice::ReadWrite));
            EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-age.count()), QFileDevice::FileModificationTime));
        }
        return folder;
    }

    ProgramRunner runner_{Q(PELARUNE_EXECUTABLE)};
    QProcess sleeper_;
};

// Records whose process has ended, though a process with their id may run:
// the helper sweeps their folders and ends at once.
TEST_F(FinishRuns, EndsAtOnceWhenNoRecordedProcessRuns) {
    const QStringList folders = {
        makeRun(Q("1-1-reused"), sleeperPid().toUtf8() + " 1\n"),
        makeRun(Q("1-2-idalone"), sleeperPid().toUtf8() + "\n", std::chrono::hours(1)),
        makeRun(Q("1-3-wide"), "4294967297\n"),
        makeRun(Q("1-4-garbage"), "not a number\n"),
    };
    const ProgramResult result = runner_.run({Q("--finish-runs")});
    ASSERT_FALSE(result.crashedOrTimedOut) << "it waited on a process that is not the recorded one";
    EXPECT_EQ(result.exitCode, 0);
    for (const QString& folder : folders) EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

// One helper a user at a time: a second one leaves the runs to the first,
// which ends once the recorded process has ended.
TEST_F(FinishRuns, ASecondHelperEndsAtOnceAndTheFirstOnceItsRunEnds) {
    const QString running = makeRun(Q("1-1-running"), sleeperPid().toUtf8() + "\n");
    std::future<ProgramResult> first =
        std::async(std::launch::async, [this] { return runner_.run({Q("--finish-runs")}); });
    const QDeadlineTimer locked(20000);
    while (!QFile::exists(root() + Q("/finish-runs.lock")) && !locked.hasExpired()) QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(root() + Q("/finish-runs.lock"))) << "the first helper holds the lock";

    const ProgramResult second = runner_.run({Q("--finish-runs")});
    EXPECT_FALSE(second.crashedOrTimedOut);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the first still waits";
    EXPECT_TRUE(QFileInfo::exists(running));

    sleeper_.kill();
    sleeper_.waitForFinished();
    ASSERT_EQ(first.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const ProgramResult result = first.get();
    EXPECT_FALSE(result.crashedOrTimedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(running)) << "swept once its process ended";
}

}  // namespace

// --run without a display builds nothing of the window (no font is looked
// up), and DOSBox is asked for its version once, not at every start.
TEST_F(CommandLine, RunWithoutADisplayLoadsNoFontsAndAsksDosBoxItsVersionOnce) {
    const QDir work(runner_.workFolder());
    const QString emulator = emulatorFile("fmsx-dos.exe");
    ASSERT_TRUE(ProgramRunner::writeFile(emulator, "MZ an MS-DOS program", true));
    ASSERT_TRUE(ProgramRunner::writeFile(emulatorFile("game.dsk"), "disk"));
    writePreferences(emulator);
    const QString asked = work.filePath(Q("asked.txt"));
    const QByteArray script = "#!/bin/sh\nif [ \"$1\" = -version ]; then echo asked >> \"" + asked.toUtf8() +
                              "\"; echo 'DOSBox version 0.74-3'; fi\n" + testing_support::kMarksTheEmulatorReached;
    useDosBox(script);
    const QString cache = work.filePath(Q("cache"));
    ASSERT_TRUE(ProgramRunner::makeFolder(cache));
    const std::vector<std::pair<QString, QString>> headless = {
        {Q("QT_QPA_PLATFORM"), Q("")}, {Q("DISPLAY"), Q("")}, {Q("WAYLAND_DISPLAY"), Q("")}, {Q("XDG_CACHE_HOME"), cache}};

    for (int start = 0; start < 2; ++start) {
        const ProgramResult result = runner_.run({Q("--run"), Q("good.plr")}, headless);
        ASSERT_FALSE(result.crashedOrTimedOut) << result.err.toStdString();
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    QFile answers(asked);
    ASSERT_TRUE(answers.open(QIODevice::ReadOnly));
    EXPECT_EQ(answers.readAll().count('\n'), 1) << "the second start took the kept answer";

    // Every file it opens, seen by strace: fontconfig's configuration is
    // read by the first font lookup, whatever asks for it.
    const QString strace = QStandardPaths::findExecutable(Q("strace"));
    if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
    const QString trace = work.filePath(Q("trace.txt"));
    QProcess traced;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : headless) value.isEmpty() ? env.remove(name) : env.insert(name, value);
    env.insert(Q("XDG_CONFIG_HOME"), runner_.configFolder());
    env.insert(Q("SDL_VIDEODRIVER"), Q("dummy"));
    // A runtime folder of the tracing user's own (the runs above may have
    // been an ordinary user's).
    const QString runtime = work.filePath(Q("traced-runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    env.insert(Q("XDG_RUNTIME_DIR"), runtime);
    traced.setProcessEnvironment(env);
    traced.setWorkingDirectory(runner_.workFolder());
    traced.start(strace, {Q("-f"), Q("-e"), Q("trace=open,openat,openat2"), Q("-o"), trace,
                          QDir(runner_.programFolder()).filePath(QFileInfo(Q(PELARUNE_EXECUTABLE)).fileName()),
                          Q("--run"), Q("good.plr")});
    ASSERT_TRUE(traced.waitForFinished(60000));
    const QByteArray straceErrors = traced.readAllStandardError();
    // Some containers forbid tracing altogether.
    if (straceErrors.contains("PTRACE") || straceErrors.contains("ptrace")) GTEST_SKIP() << straceErrors.toStdString();
    ASSERT_EQ(traced.exitCode(), 0) << straceErrors.toStdString();
    QFile opened(trace);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const QByteArray calls = opened.readAll();
    ASSERT_TRUE(calls.contains("good.plr")) << "the trace shows the run";
    EXPECT_FALSE(calls.contains("fonts.conf")) << "a font was looked up";
}

namespace {

// The engine that outlives --run holds none of its channels: `pelarune --run
// x.plr | cat` returns while the engine still runs, and what the engine
// says goes to the run's log, not to the caller.
TEST_F(CommandLine, RunThroughAPipeReturnsWhileTheEngineRunsAndItsOutputGoesToTheLog) {
    const QDir work(runner_.workFolder());
    const QString emulator = emulatorFile("engine");
    ASSERT_TRUE(ProgramRunner::writeFile(
        emulator,
        "#!/bin/sh\necho \"engine to stdout\"\necho \"engine to stderr\" >&2\necho $$ > \"" +
            work.filePath(Q("engine.pid")).toUtf8() + "\"\nsleep 30\n",
        true));
    writePreferences(emulator);
    const QByteArray ini = "[DosEnvironment]\nStartMode=direct\n";
    ASSERT_TRUE(ProgramRunner::writeFile(QDir(runner_.programFolder()).filePath(Q("Pelarune.ini")), ini));

    const QString state = work.filePath(Q("state"));
    ASSERT_TRUE(ProgramRunner::makeFolder(state));
    const ProgramResult result =
        runner_.run({Q("--run"), Q("good.plr")}, {{Q("XDG_STATE_HOME"), state}}, ProgramRunner::Output::ThroughCat);
    ASSERT_FALSE(result.crashedOrTimedOut) << result.err.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QDeadlineTimer deadline(20000);
    QFile pidFile(work.filePath(Q("engine.pid")));
    while (!pidFile.exists() && !deadline.hasExpired()) QThread::msleep(20);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 engine = pidFile.readAll().trimmed().toLongLong();
    ASSERT_GT(engine, 0);
    const bool running = QFile::exists(Q("/proc/%1").arg(engine));
    ::kill(static_cast<pid_t>(engine), SIGKILL);
    EXPECT_TRUE(running) << "the pipe closed only once the engine had ended";
    EXPECT_FALSE(result.out.contains(Q("engine"))) << result.out.toStdString();
    EXPECT_FALSE(result.err.contains(Q("engine"))) << result.err.toStdString();

    const QDir logs(state + Q("/pelarune/runs"));
    const QStringList names = logs.entryList({Q("*.log")}, QDir::Files);
    ASSERT_EQ(names.size(), 1) << logs.path().toStdString();
    QFile log(logs.filePath(names[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("engine to stdout\n")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("engine to stderr\n")) << logged.toStdString();
}

}  // namespace

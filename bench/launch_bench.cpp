// WriteOptions and ReadOptions over a full option file, and Run from the
// handler's entry to the emulator (or DOSBox) process started, directly and
// through DOSBox.
#include "launch/openmsx_command.h"
#include "launch/openmsx_control.h"
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "launch/staging.h"
#include "platform/bytes.h"
#include "platform/programs.h"
#include "platform/services.h"
#include "support/every_setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// What Run reaches outside the process, as on the desktop: the current
// folder and starting a program.
class ProcessStarter : public platform::ProcessStarter {
public:
    platform::Status setCurrentDirectory(const QString& folder) override {
        if (QDir::setCurrent(folder)) return {};
        return platform::Failure{folder, {}};
    }
    platform::Result<qint64> startDetached(const platform::ProgramStart& start) override {
        const auto begun = std::chrono::steady_clock::now();
        platform::Result<qint64> started = platform::StartDetachedProgram(start);
        lastStartEnded = std::chrono::steady_clock::now();
        lastStartNs = std::chrono::duration_cast<std::chrono::nanoseconds>(lastStartEnded - begun).count();
        return started;
    }
    // How long the last start took, within a Run or alone, and when it ended.
    qint64 lastStartNs = 0;
    std::chrono::steady_clock::time_point lastStartEnded;
};

// No other run of ours shares an image here; were one asked about, it goes on.
bool GoOn(const QString&) { return true; }

using testing_support::EverySettingChanged;

// One Run from the handler's entry to its outcome, as the window waits for it.
launch::RunOutcome RunToOutcome(const std::string& path, const launch::LaunchSettings& settings,
                                const launch::DosEnvironment& dos, platform::ProcessStarter& starter) {
    launch::RunSession session(starter);
    QEventLoop loop;
    QObject::connect(&session, &launch::RunSession::finished, &loop, &QEventLoop::quit);
    session.start({path, settings, dos, true}, GoOn);
    if (session.busy()) loop.exec();
    return session.outcome();
}


void BM_WriteOptions(benchmark::State& state) {
    const launch::LaunchSettings settings = EverySettingChanged();
    for (auto _ : state) {
        platform::TextWriter out;
        launch::WriteOptions(settings, out);
        benchmark::DoNotOptimize(out.bytes().data());
    }
}
BENCHMARK(BM_WriteOptions)->Unit(benchmark::kMicrosecond);

void BM_ReadOptions(benchmark::State& state) {
    const launch::LaunchSettings settings = EverySettingChanged();
    platform::TextWriter out;
    launch::WriteOptions(settings, out);
    const std::string file = out.bytes();
    for (auto _ : state) {
        launch::LaunchSettings read = launch::ReadOptions(file, settings, launch::kDefaultCpuSpeedMaximum);
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_ReadOptions)->Unit(benchmark::kMicrosecond);

// A Save of a full option file over the previous one, as the window does it;
// the folder is the build's, on the disk the user's files would be on
// rather than in a memory file system. Argument: the names the file has (one
// is replaced by a rename, several are rewritten in place).
void BM_SaveOptionFile(benchmark::State& state) {
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("x.plr"));
    const launch::LaunchSettings settings = EverySettingChanged();
    const auto save = [&] {
        return launch::WriteOptionsFile(settings, file, {}, platform::CodePage::Utf8, platform::WriteMode::Replace);
    };
    if (!save()) {
        state.SkipWithError("cannot write in the current folder");
        return;
    }
    for (int i = 1; i < state.range(0); ++i) {
        const QString name = file + QString::number(i);
        if (::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) != 0) {
            state.SkipWithError("cannot make a hard link");
            return;
        }
    }
    for (auto _ : state) {
        if (!save()) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveOptionFile)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

bool WriteBytes(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    file.close();
    if (executable) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// What DOSBox's batch does right before the emulator: the mark on D:. It
// names its version as DOSBox 0.74 does, so that the answer is kept and
// asked once, as with the real one.
const char kStandInDosBox[] =
    "#!/bin/sh\n"
    "[ \"$1\" = -version ] && { echo 'DOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.'; exit 0; }\n"
    "for a; do case \"$a\" in 'MOUNT D \"'*) d=${a#MOUNT D \\\"}; : > \"${d%\\\"}/STARTED.TXT\";; esac; done\n";

// Repeated runs on a loaded machine: the fastest repetition is the one least
// disturbed, the median the typical one.
void WithMin(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// A stand-in emulator that exits at once, started by Run directly and, for
// comparison, alone: the same program with the same argument in the same
// folder. Neither waits for it.
struct DirectStage {
    DirectStage() : emulator(dir.path() + QStringLiteral("/fmsx-dos.exe")) {
        ok = WriteBytes(emulator, kStandInDosBox, true);
    }
    platform::ProgramStart alone() const {
        return {emulator, {QStringLiteral("@Pelarune.tmp")}, dir.path(), {}};
    }

    QTemporaryDir dir;
    QString emulator;
    bool ok = false;
};

const launch::DosEnvironment kDirect{launch::StartMode::Direct, {}, {}};

// CPU time is the whole process's: the planning thread's work counts.
void BM_Run(benchmark::State& state) {
    const DirectStage stage;
    if (!stage.ok) {
        state.SkipWithError("cannot create the stand-in emulator");
        return;
    }
    ProcessStarter services;
    const std::string path = platform::ToBytes(stage.emulator);
    const launch::LaunchSettings settings = EverySettingChanged();
    for (auto _ : state) benchmark::DoNotOptimize(RunToOutcome(path, settings, kDirect, services));
}
BENCHMARK(BM_Run)->Unit(benchmark::kMillisecond)->Iterations(200)->MeasureProcessCPUTime()->Apply(WithMin);

// The same program started alone, nothing else. Argument 1: its output
// goes to a file, as a Run's goes to its log.
void BM_StartDetachedOnly(benchmark::State& state) {
    const DirectStage stage;
    ProcessStarter services;
    platform::ProgramStart start = stage.alone();
    if (state.range(0) == 1) start.outputFile = stage.dir.filePath(QStringLiteral("output.log"));
    for (auto _ : state) benchmark::DoNotOptimize(services.startDetached(start));
}
BENCHMARK(BM_StartDetachedOnly)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->MeasureProcessCPUTime()
    ->Apply(WithMin);

qint64 ProcessCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64{now.tv_sec} * 1000000000 + now.tv_nsec;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Waits until the process has ended (it is not ours to wait on), and the
// shared pool (where a Run prunes its logs) is idle.
void WaitForQuiet(qint64 pid) {
    if (pid > 0) {
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
        if (fd >= 0) {
            pollfd ended{fd, POLLIN, 0};
            ::poll(&ended, 1, 5000);
            ::close(fd);
        }
    }
    QThreadPool::globalInstance()->waitForDone();
}

// The two side by side: a Run and a start alone in each iteration, in turns
// first, so that both meet the same load. The program started alone writes
// its output to a file, as a Run's engine writes to its log.
// Argument 1: 1, each start on a quiet machine: the program started before
// has ended and no Run's work is left over, as when a user presses Run; 0,
// one after the other, the programs started before still running.
// Argument 2: 1, the settings change from each Run to the next, so that the
// response file is written every time; 0, the same settings run again.
// Reports the medians of each side, of the start within the Run, and of the
// pairs' ratios: to the Run's outcome (wall_ratio), to the end of its start
// (to_start_ratio: from Run's entry until the emulator is started, without
// what Run does after), and of the process's CPU time to the outcome
// (cpu_ratio).
void BM_RunOverStartAlone(benchmark::State& state) {
    const DirectStage stage;
    if (!stage.ok) {
        state.SkipWithError("cannot create the stand-in emulator");
        return;
    }
    ProcessStarter services;
    const std::string path = platform::ToBytes(stage.emulator);
    launch::LaunchSettings settings[2] = {EverySettingChanged(), EverySettingChanged()};
    settings[1].cpuSpeed += 1;
    const bool quiet = state.range(0) == 1;
    const bool changing = state.range(1) == 1;
    platform::ProgramStart alone = stage.alone();
    alone.outputFile = stage.dir.filePath(QStringLiteral("output.log"));
    std::vector<double> runs;
    std::vector<double> alones;
    std::vector<double> startsInRun;
    std::vector<double> ratios;
    std::vector<double> startRatios;
    std::vector<double> cpuRatios;
    int turn = 0;
    for (auto _ : state) {
        qint64 wall[2]{};
        qint64 cpu[2]{};
        qint64 toStart = 0;
        for (int side : {turn % 2, 1 - turn % 2}) {
            qint64 pid = 0;
            QElapsedTimer timer;
            const qint64 cpuBefore = ProcessCpuNanoseconds();
            const auto begun = std::chrono::steady_clock::now();
            timer.start();
            if (side == 0) {
                const launch::RunOutcome outcome =
                    RunToOutcome(path, settings[changing ? turn % 2 : 0], kDirect, services);
                wall[side] = timer.nsecsElapsed();
                if (!outcome.started()) state.SkipWithError("a run failed");
                if (outcome.engine) pid = outcome.engine->pid;
                startsInRun.push_back(static_cast<double>(services.lastStartNs) / 1e6);
                toStart = std::chrono::duration_cast<std::chrono::nanoseconds>(services.lastStartEnded - begun).count();
            } else {
                const platform::Result<qint64> started = services.startDetached(alone);
                wall[side] = timer.nsecsElapsed();
                if (started) pid = *started;
            }
            cpu[side] = ProcessCpuNanoseconds() - cpuBefore;
            if (!quiet) continue;
            state.PauseTiming();
            WaitForQuiet(pid);
            state.ResumeTiming();
        }
        ++turn;
        runs.push_back(static_cast<double>(wall[0]) / 1e6);
        alones.push_back(static_cast<double>(wall[1]) / 1e6);
        ratios.push_back(static_cast<double>(wall[0]) / static_cast<double>(wall[1]));
        startRatios.push_back(static_cast<double>(toStart) / static_cast<double>(wall[1]));
        cpuRatios.push_back(static_cast<double>(cpu[0]) / static_cast<double>(cpu[1]));
    }
    state.counters["run_ms"] = Median(runs);
    state.counters["alone_ms"] = Median(alones);
    state.counters["start_in_run_ms"] = Median(startsInRun);
    state.counters["wall_ratio"] = Median(ratios);
    state.counters["to_start_ratio"] = Median(startRatios);
    state.counters["cpu_ratio"] = Median(cpuRatios);
}
BENCHMARK(BM_RunOverStartAlone)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Apply(WithMin);

void MarkEmulatorReached(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QStringLiteral("MOUNT D \""))) continue;
        QFile mark(argument.mid(9).chopped(1) + QStringLiteral("/STARTED.TXT"));
        static_cast<void>(mark.open(QIODevice::WriteOnly));
    }
}

// The session's runtime folder is a tmpfs (/run/user/<uid>) on Linux
// desktops; /dev/shm is one too where it exists.
QString RuntimeTemplate() {
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QStringLiteral("/pelarune-bench-XXXXXX");
}

// An MS-DOS emulator, five media with blanks and Japanese in their names (in
// the temporary folder), a stand-in DOSBox that reaches the emulator and exits at once, and the
// staging folders in a runtime folder of their own.
struct DosBoxStage {
    DosBoxStage()
        : runtime(RuntimeTemplate()),
          emulator(dir.path() + QStringLiteral("/エミュ フォルダ/fmsx-dos.exe")),
          settings(EverySettingChanged()),
          savedRuntime(qgetenv("XDG_RUNTIME_DIR")) {
        const QString mediaFolder = dir.path() + QStringLiteral("/MSX イメージ");
        for (const QString& folder : {QFileInfo(emulator).path(), mediaFolder}) QDir().mkpath(folder);
        dos = {launch::StartMode::DosBox, dir.path() + QStringLiteral("/dosbox"), {}};
        ok = WriteBytes(emulator, "MZ") && WriteBytes(dos.dosboxProgram, kStandInDosBox, true);
        QString* const fields[] = {&settings.cartridge1, &settings.cartridge2, &settings.driveA, &settings.driveB,
                                   &settings.tape};
        const char* const names[] = {"ゲーム 1.rom", "ゲーム 2.rom", "disk a.dsk", "disk b.dsk", "tape.cas"};
        for (int i = 0; i < 5; ++i) {
            const QString file = mediaFolder + QLatin1Char('/') + QString::fromUtf8(names[i]);
            ok = ok && WriteBytes(file, "image");
            *fields[i] = file;
        }
        ok = ok && runtime.isValid();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    ~DosBoxStage() { qputenv("XDG_RUNTIME_DIR", savedRuntime); }

    QTemporaryDir dir;
    QTemporaryDir runtime;
    QString emulator;
    launch::LaunchSettings settings;
    QByteArray savedRuntime;
    launch::DosEnvironment dos;
    bool ok = false;
};

// Run through DOSBox: the stale staging folders swept, this run's folder,
// configuration and six links made, the response file written and DOSBox
// started. Run does not wait for DOSBox.
void BM_RunThroughDosBox(benchmark::State& state) {
    DosBoxStage stage;
    if (!stage.ok) {
        state.SkipWithError("cannot create the stand-ins");
        return;
    }
    ProcessStarter services;
    const std::string path = platform::ToBytes(stage.emulator);
    int failed = 0;
    for (auto _ : state) failed += RunToOutcome(path, stage.settings, stage.dos, services).started() ? 0 : 1;
    if (failed) state.SkipWithError("a run failed");
}
BENCHMARK(BM_RunThroughDosBox)->Unit(benchmark::kMillisecond)->Iterations(200);

// Its parts: the plan alone (what a preview of the hand-over costs) ...
void BM_RunPlanThroughDosBox(benchmark::State& state) {
    DosBoxStage stage;
    const std::string path = platform::ToBytes(stage.emulator);
    for (auto _ : state) {
        auto plan = launch::MakeRunPlan(path, stage.settings, stage.dos, launch::CurrentRunHost());
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_RunPlanThroughDosBox)->Unit(benchmark::kMicrosecond);

// ... and Run's own work through DOSBox with the start left out (files
// written, links made). Argument 1: the folder of the run before, whose
// DOSBox has ended, is swept before planning, as at a Run after a run ended;
// 0: it was swept before (at start-up, by the helper), off the measure.
class NoStart : public ProcessStarter {
public:
    explicit NoStart(qint64 endedPid) : endedPid_(endedPid) {}
    platform::Result<qint64> startDetached(const platform::ProgramStart& start) override {
        MarkEmulatorReached(start.arguments);
        return endedPid_;  // as if DOSBox had run the emulator and ended: the next run sweeps its folder
    }

private:
    qint64 endedPid_;
};

void BM_RunThroughDosBoxWithoutStart(benchmark::State& state) {
    DosBoxStage stage;
    QProcess ended;
    ended.start(stage.dos.dosboxProgram, {});
    const qint64 endedPid = ended.processId();
    ended.waitForFinished();
    NoStart services(endedPid);
    const std::string path = platform::ToBytes(stage.emulator);
    const bool sweepInRun = state.range(0) == 1;
    for (auto _ : state) {
        if (!sweepInRun) {
            state.PauseTiming();
            static_cast<void>(launch::RemoveUnusedStagingFolders());
            state.ResumeTiming();
        }
        if (!RunToOutcome(path, stage.settings, stage.dos, services).started()) state.SkipWithError("a run failed");
    }
}
BENCHMARK(BM_RunThroughDosBoxWithoutStart)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->MeasureProcessCPUTime()
    ->Apply(WithMin);

// A direct Run's own work: planned, the response file and the log written,
// the start left out.
void BM_RunWithoutStart(benchmark::State& state) {
    const DirectStage stage;
    QProcess ended;
    ended.start(stage.emulator, {});
    const qint64 endedPid = ended.processId();
    ended.waitForFinished();
    NoStart services(endedPid);
    const std::string path = platform::ToBytes(stage.emulator);
    const launch::LaunchSettings settings = EverySettingChanged();
    for (auto _ : state) {
        if (!RunToOutcome(path, settings, kDirect, services).started()) state.SkipWithError("a run failed");
    }
}
BENCHMARK(BM_RunWithoutStart)->Unit(benchmark::kMillisecond)->Iterations(200)->MeasureProcessCPUTime()->Apply(WithMin);

// The longest the caller's event loop goes without turning during a Run: a
// 1 ms timer stands in for the window's events. Through DOSBox (the stand-in
// reaches the emulator at once), through openMSX with a stand-in whose
// check of the command line takes 300 ms, and directly (planned on the
// caller's thread).
void BM_EventLoopStallDuringRun(benchmark::State& state) {
    const bool openmsx = state.range(0) == 1;
    const bool direct = state.range(0) == 2;
    DosBoxStage stage;
    const DirectStage directStage;
    const QString checker = stage.dir.path() + QStringLiteral("/openmsx");
    if (!stage.ok || !WriteBytes(checker, "#!/bin/sh\ncase \" $* \" in *\" -testconfig \"*) sleep 0.3;; esac\nexit 0\n", true)) {
        state.SkipWithError("cannot create the stand-ins");
        return;
    }
    launch::DosEnvironment dos = stage.dos;
    launch::LaunchSettings settings = stage.settings;
    if (openmsx) {
        dos = {launch::StartMode::OpenMsx, {}, {}};
        dos.openmsxProgram = checker;
        settings = {};
    }
    if (direct) dos = kDirect;
    ProcessStarter services;
    const std::string path = platform::ToBytes(direct ? directStage.emulator : stage.emulator);
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        probe.start(1);
        launch::RunSession session(services);
        QEventLoop loop;
        QObject::connect(&session, &launch::RunSession::finished, &loop, &QEventLoop::quit);
        // Started from the loop, as a click is.
        QTimer::singleShot(0, &session, [&] { session.start({path, settings, dos, true}, GoOn); });
        loop.exec();
        longest = std::max(longest, sinceTick.elapsed());
        if (!session.outcome().started()) state.SkipWithError("a run failed");
    }
    state.counters["longest_stall_ms"] = static_cast<double>(longest);
}
BENCHMARK(BM_EventLoopStallDuringRun)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);

// One live change to a running openMSX, from the command sent to openMSX's
// answer, as the window waits for it: a setting (Arg 0) or a cartridge put in
// and taken out as the window does it, laid out beside the SCC as Run lays
// it out, then the reset (Arg 1). openMSX is started by Run, headless with
// C-BIOS.
void BM_LiveChangeRoundTrip(benchmark::State& state) {
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    const QTemporaryDir temp;
    qputenv("OPENMSX_HOME", QFile::encodeName(temp.path() + "/openmsx-home"));
    const QString cartridge = temp.path() + QStringLiteral("/cartridge.rom");
    QFile rom(cartridge);
    if (!rom.open(QIODevice::WriteOnly) || rom.write(QByteArray(32 * 1024, '\xFF')) != 32 * 1024) {
        state.SkipWithError("cannot write the cartridge");
        return;
    }
    rom.close();
    ProcessStarter starter;
    launch::DosEnvironment dos;
    dos.startMode = launch::StartMode::OpenMsx;
    const launch::RunOutcome outcome = RunToOutcome({}, launch::LaunchSettings{}, dos, starter);
    if (!outcome.started() || !outcome.engine) {
        state.SkipWithError("openMSX did not start");
        return;
    }
    launch::OpenMsxControl control;
    control.connectTo({*outcome.engine, launch::OpenMsxSocketPath(outcome.engine->pid)});
    QEventLoop connecting;
    QObject::connect(&control, &launch::OpenMsxControl::connected, &connecting, &QEventLoop::quit);
    QObject::connect(&control, &launch::OpenMsxControl::disconnected, &connecting, &QEventLoop::quit);
    if (control.process() && !control.isConnected()) connecting.exec();
    if (!control.isConnected()) {
        state.SkipWithError("no connection to openMSX");
        return;
    }
    // The commands go together, as the window sends them; the last answer ends the change.
    const auto ask = [&control](const QStringList& commands) {
        QEventLoop answered;
        bool ok = true;
        qsizetype left = commands.size();
        for (const QString& tcl : commands) {
            control.send(tcl, [&](const platform::Result<QString>& result) {
                ok = ok && result.ok() && !launch::LiveCartridgeRefusal(*result);
                if (--left == 0) answered.quit();
            });
        }
        answered.exec();
        return ok;
    };
    int i = 0;
    QElapsedTimer each;
    qint64 longestUs = 0;
    for (auto _ : state) {
        const bool odd = (i++ % 2) != 0;
        const QStringList commands =
            state.range(0) == 0
                ? QStringList{QStringLiteral("set speed %1").arg(odd ? 100 : 200)}
                : QStringList{launch::LiveCartridgeCommand(1, odd ? cartridge : QString(), {odd ? QString() : cartridge, {}}, {}),
                              launch::LiveCartridgesReset()};
        each.start();
        if (!ask(commands)) {
            state.SkipWithError("openMSX refused the change");
            break;
        }
        longestUs = std::max(longestUs, each.nsecsElapsed() / 1000);
    }
    state.counters["longest_ms"] = static_cast<double>(longestUs) / 1000.0;
    control.send(QStringLiteral("exit"));
    QEventLoop ending;
    QObject::connect(&control, &launch::OpenMsxControl::disconnected, &ending, &QEventLoop::quit);
    QTimer::singleShot(5000, &ending, &QEventLoop::quit);
    if (control.isConnected()) ending.exec();
}
BENCHMARK(BM_LiveChangeRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The runs' logs, the staging folders of direct runs and the cache of
    // DOSBox's answers land in folders of the benchmark's own, not among the
    // user's.
    const QTemporaryDir state;
    const QTemporaryDir cache;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// WriteOptions and LoadOptions over a full option file, and Run from the
// handler's entry to the emulator (or DOSBox) process started, directly and
// through DOSBox.
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/qt_services.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Every line the writer can produce that one state can hold at once.
void FillEverything(const launch::LaunchControls& c) {
    c.cartridge1Edit->setText(QStringLiteral("/home/user/MSX/ROM/ゲーム 1.rom"));
    c.cartridge2Edit->setText(QStringLiteral("/home/user/MSX/ROM/ゲーム 2.rom"));
    c.driveAEdit->setText(QStringLiteral("/home/user/MSX/DISK/disk a.dsk"));
    c.driveBEdit->setText(QStringLiteral("/home/user/MSX/DISK/disk b.dsk"));
    c.tapeEdit->setText(QStringLiteral("/home/user/MSX/CAS/tape.cas"));
    c.mapper1Combo->setItemIndex(2);
    c.mapper2Combo->setItemIndex(5);
    c.soundSourceAwe32Radio->select();
    c.stereoSlider->setPosition(50);
    c.otherOptionsMemo->setText(QStringLiteral("-joy1 1\r\n-joy2 2\r\n-printer lpt1"));
}

MainWindow& Form() {
    static MainWindow form(QStringLiteral("/nonexistent/Pelarune.dat"));
    static bool filled = [] {
        FillEverything(form.controls());
        return true;
    }();
    (void)filled;
    return form;
}

void BM_WriteOptions(benchmark::State& state) {
    const auto& c = Form().controls();
    for (auto _ : state) {
        platform::TextWriter out;
        launch::WriteOptions(c, out);
        benchmark::DoNotOptimize(out.bytes().data());
    }
}
BENCHMARK(BM_WriteOptions)->Unit(benchmark::kMicrosecond);

void BM_LoadOptions(benchmark::State& state) {
    const auto& c = Form().controls();
    platform::TextWriter out;
    launch::WriteOptions(c, out);
    const std::string file = out.bytes();
    for (auto _ : state) {
        platform::TextReader in(file);
        launch::LoadOptions(c, in);
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_LoadOptions)->Unit(benchmark::kMicrosecond);

// A stand-in emulator that exits at once; Run does not wait for it.
void BM_Run(benchmark::State& state) {
    QTemporaryDir dir;
    const QString emulator = dir.path() + QStringLiteral("/fmsx-dos.exe");
    QFile script(emulator);
    if (!script.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot create the stand-in emulator");
        return;
    }
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    platform::QtServices services;
    const std::string path = platform::ToBytes(emulator);
    const auto& c = Form().controls();
    const launch::DosEnvironment direct{launch::StartMode::Direct, {}, {}};
    for (auto _ : state) launch::Run(path, c, direct, services, &Form());
}
BENCHMARK(BM_Run)->Unit(benchmark::kMillisecond)->Iterations(200);

bool WriteBytes(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    file.close();
    if (executable) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// The session's runtime folder is a tmpfs (/run/user/<uid>) on Linux
// desktops; /dev/shm is one too where it exists.
QString RuntimeTemplate() {
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QStringLiteral("/pelarune-bench-XXXXXX");
}

// An MS-DOS emulator, five media with blanks and Japanese in their names (in
// the temporary folder), a stand-in DOSBox that exits at once, and the
// staging folders in a runtime folder of their own.
struct DosBoxStage {
    DosBoxStage()
        : runtime(RuntimeTemplate()),
          emulator(dir.path() + QStringLiteral("/エミュ フォルダ/fmsx-dos.exe")),
          form(dir.path() + QStringLiteral("/Pelarune.dat")),
          savedRuntime(qgetenv("XDG_RUNTIME_DIR")) {
        const QString mediaFolder = dir.path() + QStringLiteral("/MSX イメージ");
        for (const QString& folder : {QFileInfo(emulator).path(), mediaFolder}) QDir().mkpath(folder);
        dos = {launch::StartMode::DosBox, dir.path() + QStringLiteral("/dosbox"), {}};
        ok = WriteBytes(emulator, "MZ") && WriteBytes(dos.dosboxProgram, "#!/bin/sh\nexit 0\n", true);
        FillEverything(form.controls());
        const launch::LaunchControls& c = form.controls();
        platform::Edit* const fields[] = {c.cartridge1Edit, c.cartridge2Edit, c.driveAEdit, c.driveBEdit, c.tapeEdit};
        const char* const names[] = {"ゲーム 1.rom", "ゲーム 2.rom", "disk a.dsk", "disk b.dsk", "tape.cas"};
        for (int i = 0; i < 5; ++i) {
            const QString file = mediaFolder + QLatin1Char('/') + QString::fromUtf8(names[i]);
            ok = ok && WriteBytes(file, "image");
            fields[i]->setText(file);
        }
        ok = ok && runtime.isValid();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    ~DosBoxStage() { qputenv("XDG_RUNTIME_DIR", savedRuntime); }

    QTemporaryDir dir;
    QTemporaryDir runtime;
    QString emulator;
    MainWindow form;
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
    platform::QtServices services;
    const std::string path = platform::ToBytes(stage.emulator);
    int failed = 0;
    for (auto _ : state) failed += launch::Run(path, stage.form.controls(), stage.dos, services, &stage.form) ? 0 : 1;
    if (failed) state.SkipWithError("a run failed");
}
BENCHMARK(BM_RunThroughDosBox)->Unit(benchmark::kMillisecond)->Iterations(200);

// Its parts: the plan alone (what a preview of the hand-over costs) ...
void BM_RunPlanThroughDosBox(benchmark::State& state) {
    DosBoxStage stage;
    const std::string path = platform::ToBytes(stage.emulator);
    QString refusal;
    for (auto _ : state) {
        auto plan = launch::MakeRunPlan(path, stage.form.controls(), stage.dos, launch::CurrentRunHost(), &refusal);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_RunPlanThroughDosBox)->Unit(benchmark::kMicrosecond);

// ... Run's own work through DOSBox with the start left out (files written,
// links made, the folder of the run before swept) ...
class NoStart : public platform::QtServices {
public:
    explicit NoStart(qint64 endedPid) : endedPid_(endedPid) {}
    bool startDetached(const QString&, const QStringList&, const QString&, QString*, qint64* pid) override {
        if (pid) *pid = endedPid_;  // as if DOSBox had already ended: the next run sweeps its folder
        return true;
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
    for (auto _ : state) launch::Run(path, stage.form.controls(), stage.dos, services, &stage.form);
}
BENCHMARK(BM_RunThroughDosBoxWithoutStart)->Unit(benchmark::kMillisecond)->Iterations(200);

// ... and the system's share: starting the stand-in DOSBox detached, nothing else.
void BM_StartDetachedOnly(benchmark::State& state) {
    DosBoxStage stage;
    platform::QtServices services;
    QString reason;
    for (auto _ : state) services.startDetached(stage.dos.dosboxProgram, {}, stage.dir.path(), &reason, nullptr);
}
BENCHMARK(BM_StartDetachedOnly)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::QtServices services;
    platform::Application::instance().setServices(&services);
    platform::Application::instance().setTitle(QStringLiteral("Pelarune"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// WriteOptions and LoadOptions over a full option file, and Run from the
// handler's entry to the emulator process started.
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/qt_services.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFile>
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
    for (auto _ : state) launch::Run(path, c, services, &Form());
}
BENCHMARK(BM_Run)->Unit(benchmark::kMillisecond)->Iterations(200);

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

#pragma once
// One state with every setting away from the creation state and every line
// the writer can produce, for the tests and the benchmarks alike.
#include "launch/launch_settings.h"

namespace testing_support {

inline launch::LaunchSettings EverySettingChanged() {
    launch::LaunchSettings s;
    s.cartridge1 = QString::fromUtf8("/ゲーム/one.rom");
    s.cartridge2 = QStringLiteral("two.rom");
    s.driveA = QStringLiteral("a.dsk");
    s.driveB = QStringLiteral("b.dsk");
    s.tape = QStringLiteral("t.cas");
    s.mapper1 = 4;
    s.mapper2 = 1;
    s.version = launch::MsxVersion::Msx2Plus;
    s.frequency = 50;
    s.cpuSpeed = 450;  // under the bar's first maximum, which a settings file does not carry
    s.fmSound = 2;
    s.scc = 0;
    s.soundSource = launch::sound::kGravis;
    s.soundQuality = 4;
    s.stereoLevel = 11;
    s.reverbLevel = 22;
    s.chorusLevel = 33;
    s.speakerChannels = QStringLiteral("1,2");
    s.videoMode = 2;
    s.screenAdjust = 3;
    s.ram = 16;
    s.vram = 4;
    s.vgaMode = true;
    s.sync = false;
    s.spriteLimit = true;
    s.swapButtons = true;
    s.updatePeriod = QStringLiteral("007");
    s.otherOptions = QStringLiteral("-joy 1\r\n-home \"x\"");
    s.codePage = platform::CodePage::Cp932;
    return s;
}

}  // namespace testing_support

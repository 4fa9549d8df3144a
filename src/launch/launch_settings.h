#pragma once
// Every launch setting as the window shows it, as a plain value: the window
// is one view of it; the option file reader and writer, Run and --run work on
// it without any widget. The default is the window's creation state.
#include "platform/text_encoding.h"

#include <QString>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace launch {

enum class MsxVersion { Msx1, Msx2, Msx2Plus };

// The mapper boxes' items are the types 0..5; -1 is no item chosen.
inline constexpr int kMapperTypeCount = 6;
inline constexpr int kNoMapper = -1;

// The sound sources by their option value ("-sound").
namespace sound {
inline constexpr int kSilent = 0;
inline constexpr int kSpeaker = 1;
inline constexpr int kAdlib = 2;
inline constexpr int kSoundBlaster = 3;
inline constexpr int kGravis = 4;
inline constexpr int kAwe32 = 5;
inline constexpr int kAuto = 255;
}  // namespace sound

// The range of each bar. The CPU speed's maximum is a preference kept
// beside the default settings, not in a settings file: this one until set.
inline constexpr int kCpuSpeedMinimum = 0;
inline constexpr int kDefaultCpuSpeedMaximum = 500;
inline constexpr int kSoundQualityMinimum = 1;
inline constexpr int kSoundQualityMaximum = 5;
inline constexpr int kLevelMinimum = 0;
inline constexpr int kLevelMaximum = 100;

// Each radio group holds its choice as the value its option line carries.
struct LaunchSettings {
    // Page "一般"
    QString cartridge1;
    QString cartridge2;
    QString driveA;
    QString driveB;
    QString tape;
    int mapper1 = kNoMapper;
    int mapper2 = kNoMapper;
    MsxVersion version = MsxVersion::Msx2;
    int frequency = 60;  // -ifreq: 60 NTSC, 50 PAL
    int cpuSpeed = 100;

    // Page "サウンド"
    int fmSound = 0;  // -fmpac: 0 off, 1 OPL2, 2 MPU401, 3 both
    int scc = 1;
    int soundSource = sound::kAuto;
    int soundQuality = 3;
    int stereoLevel = 0;
    int reverbLevel = 7;
    int chorusLevel = 0;
    QString speakerChannels = QStringLiteral("3,2,1");

    // Page "ビデオなど"
    int videoMode = 0;     // -video: 0 320x200, 1 320x240, 2 640x480, 3 256x212
    int screenAdjust = 0;  // -adjust: 0 none, 1 horizontal, 2 vertical, 3 both
    int ram = 8;           // -ram: 4, 8 or 16 (x16KB)
    int vram = 8;          // -vram: 2, 4 or 8 (x16KB)
    bool vgaMode = false;
    bool sync = true;
    bool spriteLimit = false;
    bool swapButtons = false;
    QString updatePeriod = QStringLiteral("2");
    QString otherOptions;  // lines separated by CR LF

    // The code page the settings were read in: Save, Run and make-default
    // write them back in it, so a file loaded and saved unchanged keeps its
    // bytes. Settings never read from a file take the system's.
    platform::CodePage codePage = platform::SystemCodePage();

    // Beside a text read from a CP932 file, the bytes it was read from when
    // the text alone would be written as other bytes (a code with a twin,
    // platform::EncodesBack): the text holds the plain character, and the
    // text is written in CP932 as those bytes while it still reads as them.
    struct Cp932Bytes {
        QString LaunchSettings::*field = nullptr;
        std::string bytes;
        bool operator==(const Cp932Bytes&) const = default;
    };
    std::vector<Cp932Bytes> cp932Bytes;

    bool operator==(const LaunchSettings&) const = default;
};

// The CP932 bytes kept for a text field; empty when there are none. They
// serve only while they still read as its text (TextWriter::writeLine).
std::string_view KeptCp932Bytes(const LaunchSettings& settings, QString LaunchSettings::*field);

// Keeps the CP932 bytes a text field was read from, when its text alone
// would be written otherwise; forgets the field's kept bytes when not.
void KeepCp932Bytes(LaunchSettings& settings, QString LaunchSettings::*field, std::string_view bytes);

// Choosing a version presets the memory sizes: only MSX1 takes 32KB VRAM.
LaunchSettings WithVersionDefaults(LaunchSettings settings);

// Whether the VRAM choice of that value can be made under the version.
bool VramAllowed(MsxVersion version, int vram);

// Readable in test failures: one "name=value" a line.
void PrintTo(const LaunchSettings& settings, std::ostream* os);

}  // namespace launch

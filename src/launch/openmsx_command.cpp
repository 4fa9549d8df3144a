#include "launch/openmsx_command.h"

#include "launch/openmsx_control.h"
#include "platform/bytes.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>

namespace launch {

namespace {

using platform::Utf8;
QString OnOff(bool on) { return QLatin1String(on ? "on" : "off"); }
QString Number(int value) { return QString::number(value); }

// The mapper boxes' items by index, as openMSX names the same mappers.
constexpr std::array<const char*, kMapperTypeCount> kRomTypes = {"8kB", "16kB", "KonamiSCC", "Konami", "ASCII8",
                                                                 "ASCII16"};
constexpr int kKonamiSccMapper = 2;

// openMSX's range for its speed setting, in percent.
constexpr int kSlowestSpeed = 1;
constexpr int kFastestSpeed = 10000;
// openMSX skips at most this many frames.
constexpr int kMostSkippedFrames = 100;

// The bar reaches 0 %, an MSX that never moves; openMSX runs at 1 % at the
// least, which is as good as stopped, so neither end is passed.
std::optional<QString> Speed(const LaunchSettings& s) {
    if (s.cpuSpeed < kSlowestSpeed || s.cpuSpeed > kFastestSpeed) return std::nullopt;
    return Number(s.cpuSpeed);
}

// The window's update period is interrupts per shown frame: N shows one
// frame in N. openMSX shows a frame and skips between its minimum and its
// maximum after it, so both at N-1 give exactly 60/N (50/N) frames a second.
// Text that is no such number has no counterpart.
std::optional<QString> SkippedFrames(const LaunchSettings& s) {
    bool ok = false;
    const int period = s.updatePeriod.trimmed().toInt(&ok);
    if (!ok || period < 1 || period - 1 > kMostSkippedFrames) return std::nullopt;
    return Number(period - 1);
}

// A setting openMSX has a Tcl setting for: its name, the value for the
// settings (nullopt: no counterpart for this value), and the caption and
// shown value to list it under otherwise (no caption: listed with the one
// before, which shares its value). Without a counterpart openMSX gets its
// own default, so that a running openMSX does not keep an earlier value.
struct TclSetting {
    const char* name;
    std::optional<QString> (*value)(const LaunchSettings&);
    const char* caption;
    QString (*shown)(const LaunchSettings&) = nullptr;
    const char* openMsxDefault = nullptr;
};
// The maximum first: a minimum above the maximum would not hold.
const TclSetting kTclSettings[] = {
    {"speed", Speed, "CPUスピード",
     [](const LaunchSettings& s) {
         return Utf8("%1（openMSXの速度は1〜10000%なので渡さず、100%で動かします）").arg(s.cpuSpeed);
     },
     "100"},
    {"throttle", [](const LaunchSettings& s) -> std::optional<QString> { return OnOff(s.sync); }, "同期エミュレートON"},
    {"limitsprites", [](const LaunchSettings& s) -> std::optional<QString> { return OnOff(s.spriteLimit); },
     "スプライト横表示制限"},
    {"maxframeskip", SkippedFrames, "画面更新までの割り込み数",
     [](const LaunchSettings& s) { return Utf8("%1（1〜101の数だけを渡せます）").arg(s.updatePeriod); }, "3"},
    {"minframeskip", SkippedFrames, nullptr, nullptr, "0"},
    {"mute", [](const LaunchSettings& s) -> std::optional<QString> { return OnOff(s.soundSource == sound::kSilent); },
     "音源"},
};

QString ItemText(int value, std::initializer_list<std::pair<int, const char*>> items) {
    for (const auto& [key, text] : items) {
        if (key == value) return Utf8(text);
    }
    return Number(value);
}

QString SoundSourceText(int source) {
    return ItemText(source, {{sound::kSilent, "無音"},
                             {sound::kSpeaker, "内蔵スピーカー"},
                             {sound::kAdlib, "Adlib"},
                             {sound::kSoundBlaster, "Sound Blaster"},
                             {sound::kGravis, "Gravis Ultrasound"},
                             {sound::kAwe32, "SB AWE32"},
                             {sound::kAuto, "自動判別"}});
}

QString FmText(int fm) {
    return ItemText(fm, {{0, "OFF"}, {1, "ON : OPL2"}, {2, "ON : MPU401"}, {3, "ON : OPL2+MPU401"}});
}

// The settings of the MS-DOS emulator's host side that openMSX has no
// counterpart for: the caption and how the value reads. A setting of one
// sound source counts only with that source chosen, as in the option file.
struct UnmappedSetting {
    const char* caption;
    QString (*value)(const LaunchSettings&);
    int onlyWithSound = -1;
};
const UnmappedSetting kUnmappedSettings[] = {
    {"サウンド音質(SoundBlasterのみ)", [](const LaunchSettings& s) { return Number(s.soundQuality); },
     sound::kSoundBlaster},
    {"ステレオレベル(SB AWE32のみ)", [](const LaunchSettings& s) { return Number(s.stereoLevel); }, sound::kAwe32},
    {"リバーブレベル(SB AWE32のみ)", [](const LaunchSettings& s) { return Number(s.reverbLevel); }, sound::kAwe32},
    {"コーラスレベル(SB AWE32のみ)", [](const LaunchSettings& s) { return Number(s.chorusLevel); }, sound::kAwe32},
    {"音源チャンネルの優先順位(内蔵スピーカーのみ)", [](const LaunchSettings& s) { return s.speakerChannels; },
     sound::kSpeaker},
    {"Videoモード",
     [](const LaunchSettings& s) {
         return ItemText(s.videoMode, {{0, "320x200"}, {1, "320x240"}, {2, "640x480"}, {3, "256x212"}});
     }},
    {"VGAモード ON", [](const LaunchSettings& s) { return OnOff(s.vgaMode); }},
    {"画面位置のエミュレート",
     [](const LaunchSettings& s) {
         return ItemText(s.screenAdjust,
                         {{0, "しない"}, {1, "水平方向のみ行う"}, {2, "垂直方向のみ行う"}, {3, "全方向行う"}});
     }},
    {"RAM容量（マシンで決まります）",
     [](const LaunchSettings& s) { return ItemText(s.ram, {{4, "64KB"}, {8, "128KB"}, {16, "256KB"}}); }},
    {"VRAM容量（マシンで決まります）",
     [](const LaunchSettings& s) { return ItemText(s.vram, {{2, "32KB"}, {4, "64KB"}, {8, "128KB"}}); }},
    {"パッドのA・Bボタンを交換", [](const LaunchSettings& s) { return OnOff(s.swapButtons); }},
};

QString Listed(const char* caption, const QString& value) { return Utf8(caption) + QStringLiteral(": ") + value; }

const OpenMsxMachine* KnownMachine(const QString& name) {
    for (const OpenMsxMachine& machine : kCbiosMachines) {
        if (name == QLatin1String(machine.name)) return &machine;
    }
    return nullptr;
}

// A cartridge with the option that puts it in its slot.
struct Cartridge {
    QString file;
    std::optional<QString> romType;
};

// Cartridges first, then extensions: an extension takes the first free slot.
// With more of them than the two cartridge slots, a slot expander in slot 2
// makes room; cartridge 2 then sits in one of its sub-slots.
void AddSlots(const std::optional<Cartridge>& first, const std::optional<Cartridge>& second,
              const QStringList& extensions, QStringList& arguments) {
    constexpr int kCartridgeSlots = 2;
    const int users = int(first.has_value()) + int(second.has_value()) + int(extensions.size());
    const bool expand = users > kCartridgeSlots;
    const auto insert = [&](const QString& option, const Cartridge& cartridge) {
        arguments << option << cartridge.file;
        if (cartridge.romType) arguments << QStringLiteral("-romtype") << *cartridge.romType;
    };
    if (first) insert(QStringLiteral("-carta"), *first);
    if (expand) arguments << QStringLiteral("-extb") << QStringLiteral("slotexpander");
    if (second) insert(expand ? QStringLiteral("-cart") : QStringLiteral("-cartb"), *second);
    for (const QString& extension : extensions) arguments << QStringLiteral("-ext") << extension;
}

std::optional<Cartridge> CartridgeOf(const QString& file, int mapper, bool megaRom) {
    if (file.isEmpty()) return std::nullopt;
    return Cartridge{file, OpenMsxPassedRomType(mapper, megaRom)};
}

// A chosen type that is not passed, with why.
void ListUnpassedRomType(const char* caption, const QString& file, int mapper, bool megaRom, OpenMsxCommand& command) {
    if (file.isEmpty() || mapper < 0 || OpenMsxPassedRomType(mapper, megaRom)) return;
    const QString why = megaRom ? Utf8("（保存したファイルでは、選んでいないときも8kBになって区別できないので、"
                                       "種類はopenMSXが判別します）")
                                : Utf8("（48KB以下の普通のROMなので、種類はopenMSXが判別します）");
    command.notApplied << Listed(caption, *OpenMsxRomType(mapper)) + why;
}

// What the machine decides that the window also shows.
void ListMachineChoices(const LaunchSettings& s, const OpenMsxRequest& request, const OpenMsxMachine* machine,
                        OpenMsxCommand& command) {
    if (!request.machine.isEmpty()) {
        const QString why = Utf8("（選んだマシン %1 で決まります）").arg(request.machine);
        const char* version = s.version == MsxVersion::Msx1 ? "MSX1" : s.version == MsxVersion::Msx2 ? "MSX2" : "MSX2+";
        command.notApplied << Listed("バージョン", QLatin1String(version)) + why;
        command.notApplied << Listed("NTSC/PAL", QLatin1String(s.frequency == 50 ? "PAL (50Hz)" : "NTSC (60Hz)")) + why;
    }
    // C-BIOS starts the cartridge it finds first, as openMSX does alone.
    if (machine && !s.cartridge1.isEmpty() && !s.cartridge2.isEmpty()) {
        command.notApplied << Listed("カートリッジスロット2", s.cartridge2) +
                                  Utf8("（C-BIOSは最初のカートリッジだけを起動します）");
    }
}

void AddSound(const LaunchSettings& s, const OpenMsxMachine* machine, const OpenMsxRequest& request,
              OpenMsxCommand& command, QStringList& extensions) {
    // A Konami SCC MegaROM brings its own SCC.
    const auto bringsScc = [](const QString& file, int mapper, bool megaRom) {
        return !file.isEmpty() && OpenMsxPassedRomType(mapper, megaRom) && mapper == kKonamiSccMapper;
    };
    const bool cartridgeScc = bringsScc(s.cartridge1, s.mapper1, request.cartridge1MegaRom) ||
                              bringsScc(s.cartridge2, s.mapper2, request.cartridge2MegaRom);
    if (s.scc != 0 && !cartridgeScc) extensions << QStringLiteral("scc");
    if (s.scc == 0 && cartridgeScc) {
        command.notApplied << Listed("SCC音源", QStringLiteral("OFF")) +
                                  Utf8("（KonamiSCCのメガROMはSCCを内蔵しているので、SCCは鳴ります）");
    }
    const QString fm = FmText(s.fmSound);
    if (!machine) {
        // A machine of the user's brings what its configuration says.
        command.notApplied << Listed("ＦＭ音源（マシンの構成に従います）", fm);
    } else if (s.fmSound != 0 && !machine->msxMusic) {
        command.unusable << Listed("ＦＭ音源", fm) + QStringLiteral("（このマシンにはMSX-MUSICがありません）");
    } else if (s.fmSound == 0 && machine->msxMusic) {
        command.notApplied << Listed("ＦＭ音源", fm) + QStringLiteral("（このマシンのMSX-MUSICは外せません）");
    }
    if (s.soundSource != sound::kSilent && s.soundSource != sound::kAuto) {
        command.notApplied << Listed("音源の種類（音はopenMSXが鳴らします）", SoundSourceText(s.soundSource));
    }
}

// Disks and tape, unless the machine is known to have no use for them.
void AddMedia(const LaunchSettings& s, const OpenMsxMachine* machine, OpenMsxCommand& command) {
    struct Medium {
        QString LaunchSettings::*field;
        const char* option;
        const char* caption;
        bool OpenMsxMachine::*needs;
        const char* missing;
    };
    static const Medium kMedia[] = {
        {&LaunchSettings::driveA, "-diska", "ディスクドライブA", &OpenMsxMachine::diskDrive,
         "このマシンにはディスクドライブがありません"},
        {&LaunchSettings::driveB, "-diskb", "ディスクドライブB", &OpenMsxMachine::diskDrive,
         "このマシンにはディスクドライブがありません"},
        {&LaunchSettings::tape, "-cassetteplayer", "カセットテープ", &OpenMsxMachine::tapeBasic,
         "このマシンにはテープから読み込むBASICがありません"},
    };
    for (const Medium& medium : kMedia) {
        const QString& file = s.*medium.field;
        if (file.isEmpty()) continue;
        if (machine && !(machine->*medium.needs)) {
            command.unusable << Listed(medium.caption, file) + QStringLiteral("（%1）").arg(Utf8(medium.missing));
            continue;
        }
        command.arguments << QLatin1String(medium.option) << file;
    }
}

// One line of the other options split into arguments (see SplitOtherOptions);
// nullopt when a quote is left open.
std::optional<QStringList> SplitLine(const QString& line) {
    QStringList arguments;
    QString argument;
    bool inArgument = false;
    QChar quote;  // the open quote, if any
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quote == QLatin1Char('\'')) {
            if (c == quote) quote = QChar();
            else argument += c;
        } else if (quote == QLatin1Char('"')) {
            if (c == quote) {
                quote = QChar();
            } else if (c == QLatin1Char('\\') && i + 1 < line.size() &&
                       (line[i + 1] == QLatin1Char('"') || line[i + 1] == QLatin1Char('\\'))) {
                argument += line[++i];
            } else {
                argument += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument) arguments << argument;
            argument.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) quote = c;
            else argument += c;
        }
    }
    if (!quote.isNull()) return std::nullopt;
    if (inArgument) arguments << argument;
    return arguments;
}

}  // namespace

platform::Result<QStringList> SplitOtherOptions(const QString& text) {
    QStringList arguments;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const std::optional<QStringList> split = SplitLine(lines[number]);
        if (!split) {
            return platform::Failure{Utf8("「ほかのオプション」の%1行目で、引用符（\"か'）が閉じていません。\n%2\n"
                                          "閉じる引用符を書き足してください。")
                                         .arg(number + 1)
                                         .arg(lines[number]),
                                     {}};
        }
        arguments << *split;
    }
    return arguments;
}

QString DefaultOpenMsxMachine(MsxVersion version, int frequency) {
    const char* base = version == MsxVersion::Msx1 ? "C-BIOS_MSX1" : version == MsxVersion::Msx2 ? "C-BIOS_MSX2"
                                                                                                 : "C-BIOS_MSX2+";
    return QLatin1String(base) + QLatin1String(frequency == 50 ? "" : "_JP");
}

std::optional<QString> OpenMsxRomType(int mapper) {
    if (mapper < 0 || mapper >= kMapperTypeCount) return std::nullopt;
    return QLatin1String(kRomTypes[static_cast<std::size_t>(mapper)]);
}

// Item 0 of a mapper box is also what Save writes for a box with no item
// chosen, and a loaded file cannot tell the two apart: like no choice, it
// leaves the type to openMSX, which knows most MegaROMs by their contents.
// Only a MegaROM takes a type; a plain ROM's is openMSX's to tell.
std::optional<QString> OpenMsxPassedRomType(int mapper, bool megaRom) {
    return megaRom && mapper > 0 ? OpenMsxRomType(mapper) : std::nullopt;
}

QStringList OpenMsxSettingCommands(const LaunchSettings& s) {
    QStringList commands;
    for (const TclSetting& setting : kTclSettings) {
        const std::optional<QString> value = setting.value(s);
        if (value || setting.openMsxDefault) {
            commands << QStringLiteral("set %1 %2").arg(QLatin1String(setting.name),
                                                        value ? *value : QLatin1String(setting.openMsxDefault));
        }
    }
    return commands;
}

OpenMsxCommand MakeOpenMsxCommand(const LaunchSettings& s, const OpenMsxRequest& request) {
    OpenMsxCommand command;
    command.machine = request.machine.isEmpty() ? DefaultOpenMsxMachine(s.version, s.frequency) : request.machine;
    const OpenMsxMachine* machine = KnownMachine(command.machine);

    // openMSX saves its settings on exit by default: this run's must not
    // become the user's next plain start's. It has to come first.
    command.arguments << QStringLiteral("-command") << QStringLiteral("set save_settings_on_exit off");
    command.arguments << QStringLiteral("-machine") << command.machine;

    QStringList extensions;
    AddSound(s, machine, request, command, extensions);
    for (const QString& chosen : request.extensions) {
        if (!extensions.contains(chosen)) extensions << chosen;
    }
    AddSlots(CartridgeOf(s.cartridge1, s.mapper1, request.cartridge1MegaRom),
             CartridgeOf(s.cartridge2, s.mapper2, request.cartridge2MegaRom), extensions, command.arguments);
    AddMedia(s, machine, command);

    for (const QString& tcl : OpenMsxSettingCommands(s)) command.arguments << QStringLiteral("-command") << tcl;
    for (const TclSetting& setting : kTclSettings) {
        if (setting.caption && !setting.value(s)) command.notApplied << Listed(setting.caption, setting.shown(s));
    }
    for (const UnmappedSetting& setting : kUnmappedSettings) {
        if (setting.onlyWithSound >= 0 && setting.onlyWithSound != s.soundSource) continue;
        command.notApplied << Listed(setting.caption, setting.value(s));
    }

    ListMachineChoices(s, request, machine, command);
    ListUnpassedRomType("カートリッジスロット1のMEGAROM TYPE", s.cartridge1, s.mapper1, request.cartridge1MegaRom, command);
    ListUnpassedRomType("カートリッジスロット2のMEGAROM TYPE", s.cartridge2, s.mapper2, request.cartridge2MegaRom, command);

    platform::Result<QStringList> other = SplitOtherOptions(s.otherOptions);
    if (other) command.arguments << *other;
    else command.refusal = other.failure().message;
    return command;
}

namespace {

// A live cartridge lands where Run puts it, so that the running MSX and the
// next Run agree. Run lays the external slots out as: cartridge 1 in A,
// cartridge 2 in B, the extensions in the first free slots; with more of
// them than two, a slot expander in B, cartridge 2 in the first free slot,
// the extensions after it (AddSlots, above).
// pelarune_cartridge {number given new newOptions other otherOptions}:
// - the slot holding the cartridge given before (any slot) takes the new one,
//   or is emptied;
// - else the slots are laid out again as Run would for the new cartridge,
//   the other one and the extensions openMSX holds; whatever is out of its
//   place (or a cartridge that is neither) is taken out, sub-slots before the
//   expander, and what has a place goes in there;
// - when no layout has room, nothing changes and the answer is "full:" and
//   what the slots hold. Success answers nothing.
// A change sets ::pelarune_changed, so that the MSX is reset only when a
// cartridge went in or out (LiveCartridgesReset).
// The window and Run give cartridges by absolute names; an extension is
// named without a folder. openMSX names a second copy of an image "file (1)";
// the two are told apart by order: cartridge 1 always sits before cartridge 2.
constexpr char kCartridgeProcedure[] = R"tcl(proc pelarune_cartridge {number given new newOptions other otherOptions} {
    set held [dict create]
    foreach slot [machine_info external_slot] {
        regsub { \(\d+\)$} [lindex [machine_info external_slot $slot] 2] {} name
        dict set held [string index $slot end] $name
    }
    set letters [dict keys $held]
    set order(1) $letters
    set order(2) [lreverse $letters]
    set otherNumber [expr {3 - $number}]
    if {$given ne {}} {
        foreach x $order($number) {
            if {[dict get $held $x] ne $given} continue
            set ::pelarune_changed 1
            if {$new eq {}} {cart$x eject} else {cart$x insert $new {*}$newOptions}
            return {}
        }
    }
    if {$new eq {}} {return {}}
    set cartridge($number) [list cart $new $newOptions]
    set cartridge($otherNumber) {}
    if {$other ne {}} {
        foreach x $order($otherNumber) {
            if {[dict get $held $x] eq $other} {set cartridge($otherNumber) [list cart $other $otherOptions]; break}
        }
    }
    set extensions {}
    set names {}
    foreach x $letters {
        set h [dict get $held $x]
        if {$h in {{} slotexpander}} continue
        lappend names [file tail $h]
        if {[string index $h 0] ne {/}} {lappend extensions [list ext $h {}]}
    }
    set users [expr {($cartridge(1) ne {}) + ($cartridge(2) ne {}) + [llength $extensions]}]
    set expand [expr {$users > 2}]
    set places {}
    foreach x [expr {$expand ? {a c d e f} : {a b}}] {
        if {$x in $letters || ($expand && $x ni {a b})} {lappend places $x}
    }
    set put {}
    if {$cartridge(1) ne {}} {lappend put a $cartridge(1)}
    if {$expand} {lappend put b {ext slotexpander {}}}
    if {$cartridge(2) ne {}} {lappend put [expr {$expand ? {} : {b}}] $cartridge(2)}
    foreach item $extensions {lappend put {} $item}
    set target [dict create]
    foreach {x item} $put {
        if {$x eq {}} {set x [lindex $places 0]}
        if {$x eq {} || $x ni [concat $letters $places] || [dict exists $target $x]} {
            return "full:[join $names {, }]"
        }
        dict set target $x $item
        set places [lsearch -all -inline -not -exact $places $x]
    }
    set ::pelarune_changed 1
    foreach x [lreverse $letters] {
        set h [dict get $held $x]
        if {$h ne {} && !([dict exists $target $x] && [lindex [dict get $target $x] 1] eq $h)} {cart$x eject}
    }
    foreach x {a b c d e f} {
        if {![dict exists $target $x]} continue
        lassign [dict get $target $x] kind name options
        if {[dict exists $held $x] && [dict get $held $x] eq $name} continue
        if {$kind eq {cart}} {cart$x insert $name {*}$options} else {ext$x $name}
    }
    return {}
})tcl";


// The answer when no layout has room, before what the slots hold.
constexpr char kNoRoomAnswer[] = "full:";

}  // namespace

QString LiveCartridgeCommand(int number, const QString& given, const LiveCartridge& wanted, const LiveCartridge& other) {
    return QLatin1String(kCartridgeProcedure) +
           QStringLiteral("; pelarune_cartridge %1 %2 %3 %4 %5 %6")
               .arg(number)
               .arg(TclWord(given), TclWord(wanted.file), TclWord(wanted.options), TclWord(other.file),
                    TclWord(other.options));
}

QString LiveCartridgesReset() {
    return QStringLiteral("if {[info exists ::pelarune_changed] && $::pelarune_changed} {set ::pelarune_changed 0; reset}");
}

std::optional<QString> LiveCartridgeRefusal(const QString& answer) {
    if (!answer.startsWith(QLatin1String(kNoRoomAnswer))) return std::nullopt;
    return answer.mid(qsizetype(std::strlen(kNoRoomAnswer)));
}

}  // namespace launch

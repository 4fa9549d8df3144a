// The settings as openMSX's command line: the machine, the slots, media the
// machine cannot use, the Tcl settings, and what has no counterpart.
#include "launch/openmsx_command.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using launch::LaunchSettings;
using launch::MakeOpenMsxCommand;
using launch::MsxVersion;
using launch::OpenMsxRequest;

// Turns a UTF-8 literal into a QString, so Japanese paths and patterns compare exactly with what
// MakeOpenMsxCommand produces.
QString Q(const char* text) { return QString::fromUtf8(text); }

// The arguments after "-command set save_settings_on_exit off" as one line,
// "|" between arguments; the -command settings left out unless asked for.
std::string Shown(const QStringList& arguments, bool withSettings = false) {
    QStringList kept;
    // Starts at index 2 to skip the leading "-command" and "set save_settings_on_exit off" pair,
    // which SettingsSaveOffComesFirst checks by itself. Example: {"-command", "set
    // save_settings_on_exit off", "-machine", "X"} gives "-machine|X".
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        // A "-command" is dropped together with the value after it, unless withSettings is set. A
        // "-command" that ends the list has no value after it, so it is kept and would show.
        if (!withSettings && arguments[i] == "-command" && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        kept << arguments[i];
    }
    // With no arguments after the save-off pair, the result is an empty string.
    return kept.join('|').toStdString();
}

// True when some entry has a match for the pattern.
bool Lists(const QStringList& list, const char* pattern) {
    // The pattern is compiled on each call and matched anywhere in an entry, so callers anchor it
    // with ^ and $ where the whole entry must match.
    const QRegularExpression expression(Q(pattern));
    // An empty list gives false for any pattern.
    return std::any_of(list.begin(), list.end(), [&](const QString& entry) { return expression.match(entry).hasMatch(); });
}

TEST(OpenMsxCommand, SettingsSaveOffComesFirst) {
    // Default-constructed settings and request are enough: the save-off pair is expected at the
    // front whatever else the command carries.
    const QStringList arguments = MakeOpenMsxCommand({}, {}).arguments;
    ASSERT_GE(arguments.size(), 2);
    EXPECT_EQ(arguments[0], "-command");
    EXPECT_EQ(arguments[1], "set save_settings_on_exit off");
}

TEST(OpenMsxCommand, VersionAndFrequencyChooseTheMachineUnlessOneIsChosen) {
    struct Case {
        MsxVersion version;
        int frequency;
        const char* chosen;
        const char* machine;
    };
    // At 60 Hz the version gives the _JP machine and at 50 Hz the plain name. In the last row a
    // chosen machine wins over MSX1 at 60, which would otherwise give C-BIOS_MSX1_JP.
    const Case cases[] = {
        {MsxVersion::Msx1, 60, "", "C-BIOS_MSX1_JP"},   {MsxVersion::Msx2, 60, "", "C-BIOS_MSX2_JP"},
        {MsxVersion::Msx2Plus, 60, "", "C-BIOS_MSX2+_JP"}, {MsxVersion::Msx1, 50, "", "C-BIOS_MSX1"},
        {MsxVersion::Msx2, 50, "", "C-BIOS_MSX2"},     {MsxVersion::Msx2Plus, 50, "", "C-BIOS_MSX2+"},
        {MsxVersion::Msx1, 60, "Panasonic_FS-A1GT", "Panasonic_FS-A1GT"},
    };
    for (const Case& c : cases) {
        LaunchSettings s;
        s.version = c.version;
        s.frequency = c.frequency;
        // With SCC off, no "-ext|scc" follows, so the expected line is just "-machine|name".
        s.scc = 0;
        // The braces build the OpenMsxRequest from the chosen name alone; its other fields keep
        // their defaults.
        const auto command = MakeOpenMsxCommand(s, {Q(c.chosen)});
        EXPECT_EQ(command.machine, Q(c.machine));
        EXPECT_EQ(Shown(command.arguments), std::string("-machine|") + c.machine) << c.machine;
    }
}

TEST(OpenMsxCommand, CartridgesSccAndSlots) {
    struct Case {
        const char* name;
        std::function<void(LaunchSettings&, OpenMsxRequest&)> set;
        const char* arguments;
    };
    // Each row starts from default LaunchSettings, which give C-BIOS_MSX2_JP with SCC on, and from
    // a default request. The lambda changes only what the row's name describes.
    const Case cases[] = {
        {"SCC on by default", [](LaunchSettings&, OpenMsxRequest&) {}, "-machine|C-BIOS_MSX2_JP|-ext|scc"},
        {"plain ROM: openMSX detects its type",
         [](LaunchSettings& s, OpenMsxRequest&) {
             s.cartridge1 = Q("/r/ゲーム 1.rom");
             // Mapper 4 is set but the request does not mark the cartridge as a MegaROM, so no
             // -romtype is passed.
             s.mapper1 = 4;
             s.scc = 0;
         },
         "-machine|C-BIOS_MSX2_JP|-carta|/r/ゲーム 1.rom"},
        {"MegaROMs take their mapper types, but the first item, which Save writes for no choice",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             s.cartridge1 = "/a.rom";
             s.cartridge2 = "/b.rom";
             // Item 0 passes no -romtype for slot 1, while item 5 passes ASCII16. The -romtype
             // comes right after the -cartb it applies to.
             s.mapper1 = 0;
             s.mapper2 = 5;
             s.scc = 0;
             r.cartridge1MegaRom = r.cartridge2MegaRom = true;
         },
         "-machine|C-BIOS_MSX2_JP|-carta|/a.rom|-cartb|/b.rom|-romtype|ASCII16"},
        {"MegaROM with no type chosen",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             s.cartridge2 = "/b.rom";
             // The MegaROM flag is set but mapper2 keeps its default, which passes no type; SCC
             // stays on, so "-ext|scc" follows.
             r.cartridge2MegaRom = true;
         },
         "-machine|C-BIOS_MSX2_JP|-cartb|/b.rom|-ext|scc"},
        {"two cartridges and SCC: a slot expander makes room",
         [](LaunchSettings& s, OpenMsxRequest&) {
             s.cartridge1 = "/a.rom";
             // Two cartridges with SCC on need three slots. A slot expander goes into slot B, the
             // second cartridge is loaded with plain "-cart" into it, and the scc extension comes
             // last.
             s.cartridge2 = "/b.rom";
         },
         "-machine|C-BIOS_MSX2_JP|-carta|/a.rom|-extb|slotexpander|-cart|/b.rom|-ext|scc"},
        {"a Konami SCC MegaROM brings its own SCC",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             s.cartridge1 = "/a.rom";
             s.cartridge2 = "/b.rom";
             // Mapper 2, KonamiSCC in RomTypesFollowTheMapperItems, suppresses both "-ext|scc" and
             // the slot expander, although SCC is on by default.
             s.mapper2 = 2;
             r.cartridge2MegaRom = true;
         },
         "-machine|C-BIOS_MSX2_JP|-carta|/a.rom|-cartb|/b.rom|-romtype|KonamiSCC"},
        {"disks and tape on a machine of the user's",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             // A chosen machine keeps disks and tape in the arguments; on the default machine they
             // are refused, as CbiosCannotUseDisksTapeOrFmBelowMsx2Plus shows.
             r.machine = "Sony_HB-F1XD";
             s.driveA = "/a.dsk";
             s.driveB = "/b.dsk";
             s.tape = "/t.cas";
             s.scc = 0;
         },
         "-machine|Sony_HB-F1XD|-diska|/a.dsk|-diskb|/b.dsk|-cassetteplayer|/t.cas"},
    };
    for (const Case& c : cases) {
        LaunchSettings s;
        OpenMsxRequest request;
        c.set(s, request);
        EXPECT_EQ(Shown(MakeOpenMsxCommand(s, request).arguments), c.arguments) << c.name;
    }
}

TEST(OpenMsxCommand, RomTypesFollowTheMapperItems) {
    // Index i of the mapper items maps to expected[i]; the loop bound comes from kMapperTypeCount.
    const char* const expected[] = {"8kB", "16kB", "KonamiSCC", "Konami", "ASCII8", "ASCII16"};
    for (int i = 0; i < launch::kMapperTypeCount; ++i) EXPECT_EQ(launch::OpenMsxRomType(i), Q(expected[i])) << i;
    // kNoMapper and the first index past the items both convert to false, meaning no type to pass.
    EXPECT_FALSE(launch::OpenMsxRomType(launch::kNoMapper));
    EXPECT_FALSE(launch::OpenMsxRomType(launch::kMapperTypeCount));
}

TEST(OpenMsxCommand, CbiosCannotUseDisksTapeOrFmBelowMsx2Plus) {
    LaunchSettings s;
    // On the default MSX2 machine, the two disks, the tape and FM on are all kept out of the
    // arguments.
    s.driveA = "/a.dsk";
    s.driveB = "/b.dsk";
    s.tape = "/t.cas";
    s.fmSound = 1;
    const auto command = MakeOpenMsxCommand(s, {});
    EXPECT_EQ(Shown(command.arguments), "-machine|C-BIOS_MSX2_JP|-ext|scc");
    // The four are reported in unusable, one entry each; on failure the message prints the whole
    // list.
    EXPECT_EQ(command.unusable.size(), 4) << command.unusable.join('\n').toStdString();
    EXPECT_TRUE(Lists(command.unusable, "^ディスクドライブA: /a.dsk（.*ディスクドライブがありません）$"));
    EXPECT_TRUE(Lists(command.unusable, "^ディスクドライブB: /b.dsk"));
    EXPECT_TRUE(Lists(command.unusable, "^カセットテープ: /t.cas（.*BASIC"));
    EXPECT_TRUE(Lists(command.unusable, "^ＦＭ音源: ON : OPL2（.*MSX-MUSIC"));

    // From MSX2+ onward, FM on is no longer unusable.
    s.version = MsxVersion::Msx2Plus;  // MSX-MUSIC built in
    EXPECT_FALSE(Lists(MakeOpenMsxCommand(s, {}).unusable, "ＦＭ音源"));
    // At MSX2+, FM off cannot be honoured either. It goes to notApplied, not unusable, anchored
    // from the setting's name to the closing reason.
    s.fmSound = 0;
    EXPECT_TRUE(Lists(MakeOpenMsxCommand(s, {}).notApplied, "^ＦＭ音源: OFF（.*外せません）$"));
}

TEST(OpenMsxCommand, SettingsBecomeTclSettings) {
    struct Case {
        const char* name;
        std::function<void(LaunchSettings&)> set;
        const char* arguments;
    };
    // The window's defaults: 30 frames a second and no sprite limit, as the window shows.
    const char* const kDefaults =
        "-command|set speed 100|-command|set throttle on|-command|set limitsprites off|"
        "-command|set maxframeskip 1|-command|set minframeskip 1|-command|set mute off";
    const Case cases[] = {
        {"defaults", [](LaunchSettings&) {}, kDefaults},
        {"changed",
         [](LaunchSettings& s) {
             s.cpuSpeed = 250;
             s.sync = false;
             s.spriteLimit = true;
             // A period of n interrupts gives frame skip n - 1: "1" gives 0 here, and "101" gives
             // 100 in the next case.
             s.updatePeriod = "1";
             s.soundSource = launch::sound::kSilent;
         },
         "-command|set speed 250|-command|set throttle off|-command|set limitsprites on|"
         "-command|set maxframeskip 0|-command|set minframeskip 0|-command|set mute on"},
        {"the longest period openMSX can skip to",
         [](LaunchSettings& s) { s.updatePeriod = "101"; },
         "-command|set speed 100|-command|set throttle on|-command|set limitsprites off|"
         "-command|set maxframeskip 100|-command|set minframeskip 100|-command|set mute off"},
        // openMSX's own defaults, so that a running openMSX keeps no earlier value.
        {"speed outside openMSX's range; period not a number",
         [](LaunchSettings& s) {
             // Speed 0 falls below openMSX's range and "x" parses as no number. Both fall back to
             // speed 100, maxframeskip 3 and minframeskip 0.
             s.cpuSpeed = 0;
             s.updatePeriod = "x";
         },
         "-command|set speed 100|-command|set throttle on|-command|set limitsprites off|"
         "-command|set maxframeskip 3|-command|set minframeskip 0|-command|set mute off"},
        {"speed above openMSX's range; period beyond its skipping",
         [](LaunchSettings& s) {
             // Speed 10001 is above the range. "102" would mean skip 101, past the 100 that "101"
             // reaches, so both again give the fallback values.
             s.cpuSpeed = 10001;
             s.updatePeriod = "102";
         },
         "-command|set speed 100|-command|set throttle on|-command|set limitsprites off|"
         "-command|set maxframeskip 3|-command|set minframeskip 0|-command|set mute off"},
    };
    for (const Case& c : cases) {
        LaunchSettings s;
        // With SCC off, only the settings follow -machine, so the expected text is the machine
        // plus the case's arguments.
        s.scc = 0;
        c.set(s);
        // withSettings keeps the -command pairs that Shown drops by default.
        const std::string shown = Shown(MakeOpenMsxCommand(s, {}).arguments, true);
        EXPECT_EQ(shown, std::string("-machine|C-BIOS_MSX2_JP|") + c.arguments) << c.name;
    }
    // The same fallbacks must also be reported in notApplied, each with its reason.
    LaunchSettings s;
    s.updatePeriod = "x";
    s.cpuSpeed = 0;
    const QStringList listed = MakeOpenMsxCommand(s, {}).notApplied;
    EXPECT_TRUE(Lists(listed, "^画面更新までの割り込み数: x（")) << listed.join('\n').toStdString();
    EXPECT_TRUE(Lists(listed, "^CPUスピード: 0（.*100%で動かします）$")) << listed.join('\n').toStdString();
    // The period is listed once, although it feeds both maxframeskip and minframeskip.
    EXPECT_EQ(listed.filter(Q("画面更新")).size(), 1) << "one setting, listed once";
}

// What openMSX gets differently from what the window shows is listed with
// why: a type a plain ROM does not take, the first item on a MegaROM, the
// machine's own version and frequency, the SCC a KonamiSCC MegaROM brings,
// the second cartridge C-BIOS does not start. Patterns: must be listed;
// "!" first: must not.
TEST(OpenMsxCommand, WhatTheMsxDoesOtherwiseThanShownIsListed) {
    struct Case {
        const char* name;
        std::function<void(LaunchSettings&, OpenMsxRequest&)> set;
        std::vector<const char*> patterns;
    };
    const Case cases[] = {
        {"a type chosen for a plain ROM",
         [](LaunchSettings& s, OpenMsxRequest&) {
             s.cartridge1 = "/a.rom";
             // Mapper 2 without the MegaROM flag: openMSX detects the type, so the chosen type is
             // listed as not applied.
             s.mapper1 = 2;
         },
         {"^カートリッジスロット1のMEGAROM TYPE: KonamiSCC（48KB以下の普通のROM"}},
        {"the first item on a MegaROM",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             s.cartridge2 = "/b.rom";
             // Item 0 on a MegaROM passes no type, and that is listed too.
             s.mapper2 = 0;
             r.cartridge2MegaRom = true;
         },
         {"^カートリッジスロット2のMEGAROM TYPE: 8kB（保存したファイルでは"}},
        {"a type passed, and no type chosen, are not listed",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             s.cartridge1 = "/a.rom";
             // Mapper 3 is passed on a MegaROM, and cartridge2 has no type chosen, so neither is
             // listed.
             s.mapper1 = 3;
             r.cartridge1MegaRom = true;
             s.cartridge2 = "/b.rom";
         },
         {"!MEGAROM TYPE"}},
        {"a chosen machine decides version and frequency",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             // With a machine chosen, both version and frequency are listed, each naming the
             // machine.
             r.machine = "Sony_HB-F1XD";
             s.version = MsxVersion::Msx1;
             s.frequency = 50;
         },
         {"^バージョン: MSX1（選んだマシン Sony_HB-F1XD で決まります）$", "^NTSC/PAL: PAL \\(50Hz\\)（選んだマシン"}},
        {"the default machine follows them", [](LaunchSettings&, OpenMsxRequest&) {}, {"!バージョン", "!NTSC/PAL"}},
        {"SCC off with a KonamiSCC MegaROM",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             // SCC off cannot silence the SCC a mapper 2 MegaROM carries, so it is listed.
             s.scc = 0;
             s.cartridge1 = "/a.rom";
             s.mapper1 = 2;
             r.cartridge1MegaRom = true;
         },
         {"^SCC音源: OFF（KonamiSCCのメガROMはSCCを内蔵"}},
        {"SCC off with a Konami MegaROM", 
         [](LaunchSettings& s, OpenMsxRequest& r) {
             s.scc = 0;
             s.cartridge1 = "/a.rom";
             // A mapper 3 MegaROM carries no SCC, so SCC off needs no entry.
             s.mapper1 = 3;
             r.cartridge1MegaRom = true;
         },
         {"!SCC音源"}},
        {"two cartridges on C-BIOS",
         [](LaunchSettings& s, OpenMsxRequest&) {
             s.cartridge1 = "/a.rom";
             // On the default machine the second cartridge is listed as not started.
             s.cartridge2 = "/b.rom";
         },
         {"^カートリッジスロット2: /b.rom（C-BIOSは最初のカートリッジだけを起動します）$"}},
        {"two cartridges on a machine of the user's",
         [](LaunchSettings& s, OpenMsxRequest& r) {
             // A chosen machine starts both cartridges, so no such entry appears.
             r.machine = "Sony_HB-F1XD";
             s.cartridge1 = "/a.rom";
             s.cartridge2 = "/b.rom";
         },
         {"!C-BIOSは"}},
    };
    for (const Case& c : cases) {
        LaunchSettings s;
        OpenMsxRequest request;
        c.set(s, request);
        const QStringList listed = MakeOpenMsxCommand(s, request).notApplied;
        for (const char* pattern : c.patterns) {
            // A leading '!' marks a pattern that must not match; pattern + int(absent) skips it.
            // EXPECT_NE then requires a match exactly when the pattern is not marked. Example:
            // "!SCC音源" searches "SCC音源" and expects no match.
            const bool absent = pattern[0] == '!';
            EXPECT_NE(Lists(listed, pattern + int(absent)), absent)
                << c.name << ": " << pattern << "\n" << listed.join('\n').toStdString();
        }
    }
}

TEST(OpenMsxCommand, EverySettingWithoutCounterpartIsListed) {
    LaunchSettings s;
    // Any source other than kAuto is itself listed, since openMSX has no counterpart for it.
    s.soundSource = launch::sound::kAdlib;
    const QStringList listed = MakeOpenMsxCommand(s, {}).notApplied;
    // Each setting is listed with its default value, even though nothing was changed from it.
    for (const char* pattern :
         {"^Videoモード: 320x200$", "^VGAモード ON: off$", "^画面位置のエミュレート: しない$", "^RAM容量.*: 128KB$",
          "^VRAM容量.*: 128KB$", "^パッドのA・Bボタンを交換: off$", "^音源の種類.*: Adlib$"}) {
        EXPECT_TRUE(Lists(listed, pattern)) << pattern << "\n" << listed.join('\n').toStdString();
    }
    s.soundSource = launch::sound::kAuto;
    // kAuto adds no sound-source entry.
    EXPECT_FALSE(Lists(MakeOpenMsxCommand(s, {}).notApplied, "音源の種類"));
}

// A sound source's own settings are listed only with that source chosen,
// as the option file writes them only then.
TEST(OpenMsxCommand, ASoundSourcesOwnSettingsAreListedOnlyWithIt) {
    namespace sound = launch::sound;
    // Pairs each pattern with the single source whose settings include it.
    const struct {
        const char* pattern;
        int source;
    } owned[] = {
        {"^サウンド音質.*: 3$", sound::kSoundBlaster},  {"^ステレオレベル.*: 0$", sound::kAwe32},
        {"^リバーブレベル.*: 7$", sound::kAwe32},         {"^コーラスレベル.*: 0$", sound::kAwe32},
        {"^音源チャンネルの優先順位.*: 3,2,1$", sound::kSpeaker},
    };
    // Every source is tried; each owned pattern must match under its own source and under no
    // other.
    for (const int source : {sound::kSilent, sound::kSpeaker, sound::kAdlib, sound::kSoundBlaster, sound::kGravis,
                             sound::kAwe32, sound::kAuto}) {
        LaunchSettings s;
        s.soundSource = source;
        const QStringList listed = MakeOpenMsxCommand(s, {}).notApplied;
        for (const auto& setting : owned) {
            EXPECT_EQ(Lists(listed, setting.pattern), setting.source == source)
                << setting.pattern << " with source " << source << "\n" << listed.join('\n').toStdString();
        }
    }
}

// Split as the manual says: blanks and tabs between arguments, '…' kept as
// it is, "…" with \" and \\, quoted and plain parts joined; an open quote
// refused with the line it is on.
TEST(OpenMsxCommand, OtherOptionsAreSplitAsTheManualSays) {
    struct Case {
        const char* text;
        QStringList arguments;
    };
    // Traces: "a\"b c\"'d e'f" joins a, b c, d e and f into "ab cd ef". "'it''s'" gives "its".
    // "\"\"" gives one empty argument, which blanks alone never do.
    const Case cases[] = {
        {"-command 'set ::a 1'", {"-command", "set ::a 1"}},
        {"-command \"puts \\\"hi\\\"\"", {"-command", "puts \"hi\""}},
        {"a\"b c\"'d e'f", {"ab cd ef"}},
        {"'it''s' \"\" x", {"its", "", "x"}},
        {"\t-ext\tfmpac  ", {"-ext", "fmpac"}},
        {"'a\\b' \"c\\d\" e\\f", {"a\\b", "c\\d", "e\\f"}},
        {"-ext scc\r\n\r\n-command \"set a \\\\\"", {"-ext", "scc", "-command", "set a \\"}},
    };
    for (const Case& c : cases) {
        const platform::Result<QStringList> split = launch::SplitOtherOptions(Q(c.text));
        ASSERT_TRUE(split) << c.text;
        EXPECT_EQ(*split, c.arguments) << c.text;
    }
    // Each text leaves a quote open. In the second, \" is escaped, so the double quote never
    // closes. The last text is a lone quote.
    for (const char* open : {"-command 'set a 1", "-ext scc\r\n-command \"a \\\"", "\""}) {
        const platform::Result<QStringList> split = launch::SplitOtherOptions(Q(open));
        ASSERT_FALSE(split) << open;
        // The failure message begins by naming the other-options field.
        EXPECT_TRUE(split.failure().message.startsWith(Q("「ほかのオプション」の"))) << open;
    }
    EXPECT_TRUE(launch::SplitOtherOptions(Q("-ext scc\n-command 'x")).failure().message.contains(Q("2行目")));
    LaunchSettings s;
    s.otherOptions = Q("-command 'x");
    // Unsplittable other options turn the whole command into a refusal.
    EXPECT_FALSE(MakeOpenMsxCommand(s, {}).refusal.isEmpty());
}

TEST(OpenMsxCommand, OtherOptionsGoLastAsWritten) {
    LaunchSettings s;
    s.scc = 0;
    // The other options are split and appended after everything else, a path with blanks and
    // Japanese kept as one argument.
    s.otherOptions = Q("-script \"/tmp/a b/テスト.tcl\"\r\n\r\n-command   \"set scanline 40\"");
    const QStringList arguments = MakeOpenMsxCommand(s, {}).arguments;
    ASSERT_GE(arguments.size(), 4);
    EXPECT_EQ(arguments.mid(arguments.size() - 4),
              (QStringList{"-script", Q("/tmp/a b/テスト.tcl"), "-command", "set scanline 40"}));
}

}  // namespace

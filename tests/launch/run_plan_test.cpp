// What Run hands over, computed without writing or starting anything: the
// route the DOS environment chooses, the DOSBox command line, the staging
// folder's links and configuration, the response file's bytes, and each
// refusal's message.
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run_plan.h"
#include "platform/bytes.h"
#include "support/scoped_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using launch::DosEnvironment;
using launch::RunHost;
using launch::RunPlan;
using launch::StartMode;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;

// Converts UTF-8 literals, which these tests use for Japanese paths and messages.
QString Q(const char* text) { return QString::fromUtf8(text); }

void MakeExecutable(const QString& path, const std::string& bytes) {
    WriteFileBytes(path, bytes);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// What Save would write for the same settings.
std::string SavedBytes(const launch::LaunchSettings& settings) {
    // Uses the settings' own code page, as a save of these settings would.
    platform::Result<std::string> bytes = launch::OptionFileBytes(settings, {}, settings.codePage);
    EXPECT_TRUE(bytes.ok()) << bytes.failure();
    // An empty string on failure keeps later comparisons running after the EXPECT above has
    // already reported the failure.
    return bytes ? std::move(bytes).value() : std::string();
}

// Splits on CR LF and always adds what follows the last separator, so "a\r\nb\r\n" gives "a", "b"
// and an empty string; two files compared this way must agree on a final CR LF too.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    lines.push_back(bytes.substr(start));
    return lines;
}

// PATH set for the test's length, then restored.
testing_support::ScopedEnv ScopedPath(const QString& path) { return {"PATH", QFile::encodeName(path)}; }

class RunPlanTest : public ::testing::Test {
public:
    // SetUp is also called again inside some tests' loops, so every field is reassigned here and
    // emplace replaces each ScopedEnv; the temporary root stays and files in it are overwritten.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // DOSBox's answers are kept, and the user's DOSBox configuration read,
        // in folders of the test's own.
        home.emplace("HOME", QFile::encodeName(root.path() + "/home"));
        cache.emplace("XDG_CACHE_HOME", QFile::encodeName(root.path() + "/home/.cache"));
        config.emplace("XDG_CONFIG_HOME", QFile::encodeName(root.path() + "/home/.config"));
        // Japanese folder names with blanks test quoting and byte conversion in every path the
        // plan builds.
        emulatorFolder = root.path() + Q("/エミュ フォルダ");
        mediaFolder = root.path() + Q("/メディア の 置き場");
        ASSERT_TRUE(QDir().mkpath(emulatorFolder));
        ASSERT_TRUE(QDir().mkpath(mediaFolder));
        ASSERT_TRUE(QDir().mkpath(root.path() + "/bin"));
        emulator = emulatorFolder + "/fmsx-dos.exe";
        // Starts with "MZ", the header the DOS program checks look for.
        WriteFileBytes(emulator, "MZ an MS-DOS program");
        dosbox = root.path() + "/bin/dosbox";
        MakeExecutable(dosbox, "#!/bin/sh\n");
        // Automatic start mode, the test's DOSBox script, and no chosen DOSBox configuration.
        dos = {StartMode::Automatic, dosbox, {}};
        // Not a system that runs DOS programs itself; staging goes under the given root, in a
        // folder named "run-1", which staging() adds to the path.
        host = {false, root.path() + "/staging", "run-1"};

        // Long names with blanks and Japanese in every slot.
        const char* const names[] = {"ゲーム カートリッジ その1 とても とても 長い 名前の イメージ ファイル.rom",
                                     "cart 2.rom", "ディスク A (起動用).dsk", "disk b 空き.dsk",
                                     "テープ イメージ.cas"};
        // Each medium gets distinct contents, and every one of the five slots is filled below.
        for (std::size_t i = 0; i < 5; ++i) {
            media[i] = mediaFolder + "/" + Q(names[i]);
            WriteFileBytes(media[i], "media " + std::to_string(i));
        }
        settings.cartridge1 = media[0];
        settings.cartridge2 = media[1];
        settings.driveA = media[2];
        settings.driveB = media[3];
        settings.tape = media[4];
        settings.otherOptions = Q("-joy 1\r\n-printer \"プリンタ.txt\"");
    }

    // Builds the plan from the fixture's current fields; on a refusal it returns nullopt and, if
    // asked, hands back the refusal's message.
    std::optional<RunPlan> plan(QString* refusal = nullptr) {
        launch::PlannedRun made = launch::MakeRunPlan(platform::ToBytes(emulator), settings, dos, host);
        if (made) return std::move(made).value();
        if (refusal) *refusal = made.failure().message;
        return std::nullopt;
    }
    // Expects a refusal and returns its message for the caller's checks.
    QString refusalFor() {
        QString refusal;
        EXPECT_FALSE(plan(&refusal).has_value());
        return refusal;
    }
    // A path inside this run's staging folder; name must start with "/" or be empty.
    QString staging(const char* name = "") const { return host.stagingRoot + "/run-1" + Q(name); }

    QTemporaryDir root;
    std::optional<testing_support::ScopedEnv> home, cache, config;
    QString emulatorFolder, mediaFolder, emulator, dosbox;
    QString media[5];
    DosEnvironment dos;
    RunHost host;
    launch::LaunchSettings settings;
};

TEST_F(RunPlanTest, ThroughDosBoxMountsTheEmulatorsFolderAndLinksTheMediaUnderDosNames) {
    const std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    // The DOSBox route is chosen because the start mode is Automatic, the host does not run DOS
    // programs and the emulator file is an MZ program.
    EXPECT_EQ(p->route, RunPlan::Route::DosBox);
    EXPECT_EQ(p->program, dosbox);
    // DOSBox first drops any C and D mounts, mounts the staging links as C and D, switches to C:,
    // writes a mark file on D just before the emulator runs, hands the emulator its response file
    // on D, and pauses only when the error level is 1 or more.
    EXPECT_EQ(p->arguments, QStringList({"-userconf", "-noautoexec", "-conf", staging("/dosbox.conf"),  //
                                         "-c", "MOUNT -u C", "-c", "MOUNT -u D",                 //
                                         "-c", "MOUNT C \"" + staging("/C") + "\"",              //
                                         "-c", "MOUNT D \"" + staging("/D") + "\"",              //
                                         "-c", "C:", "-c", "ECHO fMSX>D:\\STARTED.TXT",         //
                                         "-c", "fmsx-dos.exe @D:\\PELARUNE.TMP",                 //
                                         "-c", "IF ERRORLEVEL 1 PAUSE", "-c", "EXIT"}));
    EXPECT_EQ(p->workingDirectory, emulatorFolder);
    // The response file keeps its name in the emulator's folder, and an upper-case 8.3 copy goes
    // on drive D for the emulator to read there.
    EXPECT_EQ(p->responseFile, emulatorFolder + "/Pelarune.tmp");
    EXPECT_EQ(p->responseCopy, staging("/D/PELARUNE.TMP"));
    EXPECT_EQ(p->stagingFolder, staging());
    EXPECT_EQ(p->folders, QStringList({staging(), staging("/D")}));
    // C links to the emulator's folder; the five media follow in slot order: cartridge 1,
    // cartridge 2, drive A, drive B, tape.
    ASSERT_EQ(p->links.size(), 6u);
    const QString linkNames[] = {"/C", "/D/CART1.ROM", "/D/CART2.ROM", "/D/DISKA.DSK", "/D/DISKB.DSK", "/D/TAPE.CAS"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(p->links[i].path, staging() + linkNames[i]);
        EXPECT_EQ(p->links[i].target, i == 0 ? emulatorFolder : media[i - 1]);
    }
    EXPECT_EQ(p->configFile, staging("/dosbox.conf"));
    // The fixture's script prints no version, and the plan's configuration equals the one
    // generated for the Classic flavour with default ports.
    EXPECT_EQ(p->configBytes, launch::GeneratedDosBoxConfig(settings, launch::DosBoxFlavour::Classic, {}));
    EXPECT_NE(p->configBytes.find("[cpu]\ncore=auto\ncputype=auto\ncycles=max\n"), std::string::npos);
}

// What the sound source and the FM choice need, and nothing else: the rest
// stays as the user's own configuration has it.
TEST(GeneratedDosBoxConfig, SetsUpTheHardwareTheSoundChoicesNeed) {
    namespace sound = launch::sound;
    // Each row fixes the exact sound part of the generated configuration. For example, Gravis with
    // fm 3 puts the OPL2 line in [sblaster] before [gus] and adds [midi] after it, while Sound
    // Blaster with fm 1 adds nothing, since its own oplmode=auto already stands.
    const struct {
        int source;
        int fm;  // 0 off, 1 OPL2, 2 MPU401, 3 both
        const char* sound;
    } cases[] = {
        {sound::kSilent, 0, ""},
        {sound::kSpeaker, 0, "[speaker]\npcspeaker=true\n"},
        {sound::kAdlib, 0, "[sblaster]\noplmode=opl2\n"},
        {sound::kSoundBlaster, 0, "[sblaster]\nsbtype=sb16\noplmode=auto\n"},
        {sound::kGravis, 0, "[gus]\ngus=true\n"},
        {sound::kAwe32, 0, "[sblaster]\nsbtype=sb16\noplmode=auto\n"},
        {sound::kAuto, 0,
         "[sblaster]\nsbtype=sb16\noplmode=auto\n[gus]\ngus=true\n[speaker]\npcspeaker=true\n[midi]\nmpu401=intelligent\n"},
        {sound::kSilent, 1, "[sblaster]\noplmode=opl2\n"},
        {sound::kSilent, 2, "[midi]\nmpu401=intelligent\n"},
        {sound::kGravis, 3, "[sblaster]\noplmode=opl2\n[gus]\ngus=true\n[midi]\nmpu401=intelligent\n"},
        {sound::kSoundBlaster, 1, "[sblaster]\nsbtype=sb16\noplmode=auto\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " fm " + std::to_string(c.fm));
        launch::LaunchSettings settings;
        settings.soundSource = c.source;
        settings.fmSound = c.fm;
        const std::string config = launch::GeneratedDosBoxConfig(settings, launch::DosBoxFlavour::Classic, {});
        const std::string cpu = "[cpu]\ncore=auto\ncputype=auto\ncycles=max\n";
        // The CPU block is always written, whatever the sound choice.
        ASSERT_NE(config.find(cpu), std::string::npos) << config;
        // Everything after the CPU block must equal the row's sound part exactly, so the CPU block
        // comes first and nothing else follows the sound sections.
        EXPECT_EQ(config.substr(config.find(cpu) + cpu.size()), c.sound);
    }
}

TEST_F(RunPlanTest, LinksEachDriveDNameToItsFileAndNamesWhatDosBoxCannotEmulate) {
    settings.soundSource = launch::sound::kAwe32;
    // A .sav file beside cartridge 2, with the same base name, is linked on drive D as well.
    WriteFileBytes(mediaFolder + "/cart 2.sav", "battery");
    const std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    QStringList onDriveD;
    for (const launch::SymbolicLink& link : p->links) {
        // Keeps only links whose parent folder is the second planned folder, drive D, and records
        // each as its DOS name and target.
        if (QFileInfo(link.path).path() == p->folders.value(1)) onDriveD << QFileInfo(link.path).fileName() + " " + link.target;
    }
    const char* const names[] = {"CART1.ROM", "CART2.ROM", "CART2.SAV", "DISKA.DSK", "DISKB.DSK", "TAPE.CAS"};
    const QString targets[] = {media[0], media[1], mediaFolder + "/cart 2.sav", media[2], media[3], media[4]};
    QStringList expected;
    for (int i = 0; i < 6; ++i) expected << Q(names[i]) + " " + targets[i];
    // CART2.SAV comes right after CART2.ROM, so the battery file follows its cartridge in link
    // order.
    EXPECT_EQ(onDriveD, expected);
    // The AWE32 is the single item listed as one DOSBox cannot emulate; the plain Sound Blaster
    // lists nothing.
    ASSERT_EQ(p->notEmulated.size(), 1);
    EXPECT_TRUE(p->notEmulated[0].startsWith(Q("SB AWE32: "))) << p->notEmulated[0].toStdString();
    settings.soundSource = launch::sound::kSoundBlaster;
    EXPECT_TRUE(plan()->notEmulated.isEmpty());
}

TEST_F(RunPlanTest, ResponseFileNamesTheMediaByDosNamesAndKeepsEveryOtherLineOfSave) {
    const std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    const std::string saved = SavedBytes(settings);
    // Both files must have the same number of lines, so the response file drops no line and adds
    // none.
    const std::vector<std::string> want = Lines(saved), got = Lines(p->responseBytes);
    ASSERT_EQ(got.size(), want.size()) << p->responseBytes;
    // Cartridge paths are bare quoted lines, while disks and tape carry their option; each is
    // replaced by its name on drive D.
    const std::string replaced[][2] = {
        {"\"" + platform::ToBytes(media[0]) + "\"", "\"D:\\CART1.ROM\""},
        {"\"" + platform::ToBytes(media[1]) + "\"", "\"D:\\CART2.ROM\""},
        {"-diska \"" + platform::ToBytes(media[2]) + "\"", "-diska \"D:\\DISKA.DSK\""},
        {"-diskb \"" + platform::ToBytes(media[3]) + "\"", "-diskb \"D:\\DISKB.DSK\""},
        {"-tape \"" + platform::ToBytes(media[4]) + "\"", "-tape \"D:\\TAPE.CAS\""},
    };
    int substituted = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        std::string expected = want[i];
        for (const auto& pair : replaced) {
            // A line of the saved file is compared after substitution, so every line other than
            // the five media lines must match the saved one byte for byte.
            if (expected == pair[0]) {
                expected = pair[1];
                ++substituted;
            }
        }
        EXPECT_EQ(got[i], expected) << "line " << i;
    }
    // Exactly five substitutions show that each medium appeared once and was replaced once.
    EXPECT_EQ(substituted, 5);
    // The memo lines still come after a blank line at the end of the response file.
    EXPECT_NE(p->responseBytes.find("\r\n\r\n-joy 1\r\n-printer \"プリンタ.txt\"\r\n"), std::string::npos);
}

TEST_F(RunPlanTest, MakingThePlanWritesNothing) {
    // value_or lets the comparison at the end work even if the emulator file were missing.
    const std::string before = FileBytes(emulator).value_or("<missing>");
    ASSERT_TRUE(plan().has_value());
    dos.startMode = StartMode::Direct;
    ASSERT_TRUE(plan().has_value());
    // Neither route creates the staging root or the response file; making a plan only computes.
    EXPECT_FALSE(QFileInfo::exists(host.stagingRoot));
    EXPECT_FALSE(QFileInfo::exists(emulatorFolder + "/Pelarune.tmp"));
    EXPECT_EQ(FileBytes(emulator), before);
}

TEST_F(RunPlanTest, EmptySlotsGetNoLinkAndNoLine) {
    settings.cartridge2.clear();
    settings.driveB.clear();
    settings.tape.clear();
    const std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    // Empty slots are skipped, leaving C, CART1.ROM and DISKA.DSK, in slot order.
    ASSERT_EQ(p->links.size(), 3u);
    EXPECT_EQ(p->links[1].path, staging("/D/CART1.ROM"));
    EXPECT_EQ(p->links[2].path, staging("/D/DISKA.DSK"));
    // The response file names neither the empty cartridge slot nor the tape.
    EXPECT_EQ(p->responseBytes.find("CART2"), std::string::npos);
    EXPECT_EQ(p->responseBytes.find("-tape"), std::string::npos);
}

TEST_F(RunPlanTest, RelativeMediaNamesAreRelativeToTheEmulatorsFolder) {
    WriteFileBytes(emulatorFolder + Q("/近く の.rom"), "near");
    settings.cartridge1 = Q("近く の.rom");
    const std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    // A relative name is resolved against the emulator's folder, not the working directory of the
    // test.
    EXPECT_EQ(p->links[1].target, emulatorFolder + Q("/近く の.rom"));
}

// Each flavour of DOSBox, stood in for by a script answering -version as it
// does, with the user's own configuration where that flavour reads it: the
// user's file first with its [autoexec] left out (whatever that holds, the
// command line is the same), then the generated one, then the one chosen in
// the menu; the options and settings in the flavour's spelling, the
// commands within what DOSBox runs, and the GUS clear of the user's Sound
// Blaster.
TEST_F(RunPlanTest, EachFlavourReadsTheUsersSettingsWithoutTheirAutoexecInItsOwnWay) {
    // The chosen configuration has a blank and Japanese in its name, and it sets cycles, which the
    // generated file also sets.
    dos.dosboxConfig = root.path() + Q("/私の dosbox.conf");
    WriteFileBytes(dos.dosboxConfig, "[cpu]\ncycles=20000\n");
    settings.soundSource = launch::sound::kAuto;
    const QString generated = staging("/dosbox.conf");
    const QString chosen = dos.dosboxConfig;
    // Staging, whether it names itself directly or only in parentheses after "dosbox", takes
    // double-dash options with --nolocalconf and writes pcspeaker=impulse; the others and a
    // program that prints nothing take -userconf and pcspeaker=true.
    const struct {
        const char* name;
        const char* version;  // what -version prints
        const char* userConfig;  // under the test's home; nullptr: none known
        QStringList options;
        const char* speaker;
    } flavours[] = {
        {"dosbox", "\nDOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.\n", "/.dosbox/dosbox-0.74-3.conf",
         {"-userconf", "-noautoexec", "-conf", generated, "-conf", chosen}, "pcspeaker=true"},
        {"dosbox-x", "DOSBox-X version 2024.03.01 SDL2, copyright 2011-2024 The DOSBox-X Team.\n",
         "/.config/dosbox-x/dosbox-x-2024.03.01.conf",
         {"-userconf", "-noautoexec", "-conf", generated, "-conf", chosen}, "pcspeaker=true"},
        {"dosbox-staging", "DOSBox Staging, version 0.81.0\n", "/.config/dosbox/dosbox-staging.conf",
         {"--noautoexec", "--nolocalconf", "--conf", generated, "--conf", chosen}, "pcspeaker=impulse"},
        {"dosbox-old-staging", "dosbox (dosbox-staging), version 0.77.1\n", "/.config/dosbox/dosbox-staging.conf",
         {"--noautoexec", "--nolocalconf", "--conf", generated, "--conf", chosen}, "pcspeaker=impulse"},
        {"silent", "", nullptr, {"-userconf", "-noautoexec", "-conf", generated, "-conf", chosen}, "pcspeaker=true"},
    };
    std::string longAutoexec = "[autoexec]\n";
    while (longAutoexec.size() < 3900) longAutoexec += "echo a line of a long autoexec of the user's own\n";
    const struct {
        const char* what;
        std::string config;
        const char* gusBase;  // the line the generated configuration adds; nullptr: none
    } userConfigs[] = {
        {"none", "", nullptr},
        {"an [autoexec] ending in exit", "[autoexec]\nmount e /tmp\nexit\n", nullptr},
        {"a hand-over to a menu", "[autoexec]\nmount c /tmp\nc:\nmenu.bat\n", nullptr},
        {"a 3.9 KB [autoexec]", longAutoexec, nullptr},
        {"mounts of C: and D:", "[autoexec]\nmount c /tmp\nmount d /tmp\nc:\n", nullptr},
        {"a Sound Blaster at the GUS's base", "[sblaster]\nsbbase = 240\n", "gusbase=260"},
    };
    for (const auto& f : flavours) {
        dos.dosboxProgram = root.path() + "/bin/" + f.name;
        // printf '%s' prints the answer as given; the first row's answer starts with an empty
        // line, so the version need not be on the first line.
        MakeExecutable(dos.dosboxProgram, std::string("#!/bin/sh\nprintf '%s' '") + f.version + "'\n");
        // Holds the first plan's arguments for this flavour; every user configuration must then
        // give the same arguments.
        std::optional<QStringList> sameEachTime;
        for (const auto& u : userConfigs) {
            SCOPED_TRACE(std::string(f.name) + ", " + u.what);
            // Clearing the home folder each time leaves only this row's user file for the flavour
            // to read.
            QDir(root.path() + "/home").removeRecursively();
            if (f.userConfig) {
                const QString file = root.path() + "/home" + f.userConfig;
                ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
                WriteFileBytes(file, u.config);
            }
            const std::optional<RunPlan> p = plan();
            ASSERT_TRUE(p.has_value());
            // The options come first and in the flavour's spelling, with the generated
            // configuration before the chosen one.
            ASSERT_EQ(p->arguments.mid(0, f.options.size()), f.options);
            if (!sameEachTime) sameEachTime = p->arguments;
            EXPECT_EQ(p->arguments, *sameEachTime) << "the [autoexec] changes nothing";

            QStringList commands;
            // After the options, arguments come in pairs of "-c" and one command; i + 1 < size
            // stops before an odd last argument.
            for (qsizetype i = f.options.size(); i + 1 < p->arguments.size(); i += 2) {
                EXPECT_EQ(p->arguments[i], "-c");
                commands << p->arguments[i + 1];
            }
            EXPECT_LE(commands.size(), launch::kMaxDosBoxCommands);
            // value() gives an empty string past the end, so a short command list fails the
            // comparison instead of reading out of range.
            EXPECT_EQ(commands.value(5), "ECHO fMSX>D:\\STARTED.TXT") << "the mark right before the emulator";
            EXPECT_EQ(commands.value(6), "fmsx-dos.exe @D:\\PELARUNE.TMP");
            EXPECT_EQ(commands.last(), "EXIT") << "upper case: Staging keeps it right after the emulator";

            // A gusbase line is expected only where this flavour reads a user file and that file
            // puts the Sound Blaster at the GUS's base; the flavour with no known user file never
            // moves it.
            const bool gusMoved = u.gusBase && f.userConfig;
            EXPECT_EQ(p->configBytes.find("[gus]\ngus=true\n" + std::string(gusMoved ? u.gusBase : "")) != std::string::npos,
                      true) << p->configBytes;
            EXPECT_EQ(p->configBytes.find("gusbase=") != std::string::npos, gusMoved) << p->configBytes;
            EXPECT_NE(p->configBytes.find(std::string("[speaker]\n") + f.speaker + "\n"), std::string::npos)
                << p->configBytes;
        }
    }
}

// The longest folders DOSBox can be given still leave the command list far
// within AUTOEXEC.BAT's 4 KB, which now holds only these and DOSBox's own
// lines.
TEST(DosBoxCommands, StayWithinDosBoxsLimitsAtTheLongestMountPaths) {
    // "/" plus kMaxMountPathBytes - 3 letters plus "/C" gives a path of exactly kMaxMountPathBytes
    // bytes, which MountPathProblem must still accept.
    const QString longest = "/" + QString(launch::kMaxMountPathBytes - 3, QLatin1Char('x'));
    ASSERT_TRUE(launch::MountPathProblem(longest + "/C").isEmpty());
    const QStringList commands = launch::DosBoxCommands(longest + "/C", longest + "/D", "fmsx-dos.exe");
    // Room left for one line more (a mark that the emulator was reached).
    EXPECT_LT(commands.size(), launch::kMaxDosBoxCommands);
    qsizetype bytes = 0;
    // Each command is counted with two bytes for its CR LF line end.
    for (const QString& command : commands) bytes += command.toUtf8().size() + 2;
    EXPECT_LT(bytes, 1024);
}

// The Sound Blaster's base as DOSBox reads it from the user's files, and
// where the GUS goes so that both answer.
TEST(DosBoxPorts, TheGusAvoidsTheBaseTheUsersSoundBlasterHas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString user = dir.filePath("user.conf");
    const QString chosen = dir.filePath("chosen.conf");
    // With nothing set the bases are 0x220 and 0x240. A Sound Blaster at 240 meets the GUS, which
    // then moves to 260; both set to 260 moves the GUS to 240. Sections and keys match regardless
    // of case and blanks, "#" lines are ignored, an sbbase under [gus] does not count, a base
    // DOSBox does not offer is ignored, and the chosen file, read last, decides.
    const struct {
        const char* what;
        const char* user;
        const char* chosen;  // nullptr: no file
        int soundBlaster;
        int gus;
        const char* gusLine;  // what the generated configuration says beyond gus=true
    } cases[] = {
        {"DOSBox's defaults", "", nullptr, 0x220, 0x240, ""},
        {"a Sound Blaster at 240", "[sblaster]\nsbbase=240\n", nullptr, 0x240, 0x240, "gusbase=260\n"},
        {"as a hand-edited file has it", "  [SBlaster]\n  SBBase = 240  \n# sbbase=220\n", nullptr, 0x240, 0x240,
         "gusbase=260\n"},
        {"in another section it is not the card's", "[gus]\nsbbase=240\n", nullptr, 0x220, 0x240, ""},
        {"the user's own GUS base kept", "[sblaster]\nsbbase=240\n[gus]\ngusbase=280\n", nullptr, 0x240, 0x280, ""},
        {"both at one base", "[sblaster]\nsbbase=260\n[gus]\ngusbase=260\n", nullptr, 0x260, 0x260, "gusbase=240\n"},
        {"a value DOSBox does not offer", "[sblaster]\nsbbase=999\n", nullptr, 0x220, 0x240, ""},
        {"the chosen file read last", "[sblaster]\nsbbase=240\n", "[sblaster]\nsbbase=220\n", 0x220, 0x240, ""},
        {"the chosen file moves it there", "", "[sblaster]\nsbbase=240\n", 0x240, 0x240, "gusbase=260\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(user, c.user);
        QFile::remove(chosen);
        if (c.chosen) WriteFileBytes(chosen, c.chosen);
        // Files are read in list order with later values winning; the missing file changes
        // nothing.
        const launch::DosBoxPorts ports = launch::ReadDosBoxPorts({user, chosen, dir.filePath("missing.conf")});
        EXPECT_EQ(ports.soundBlasterBase, c.soundBlaster);
        EXPECT_EQ(ports.gusBase, c.gus);
        launch::LaunchSettings settings;
        settings.soundSource = launch::sound::kGravis;
        EXPECT_EQ(launch::DosBoxSoundConfig(settings, launch::DosBoxFlavour::Classic, ports),
                  "[gus]\ngus=true\n" + std::string(c.gusLine));
    }
}

TEST_F(RunPlanTest, PercentSignsInMountPathsAreWrittenTwiceForDosBoxsBatchLines) {
    host.stagingRoot = root.path() + "/100% staging";
    const std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    // Argument 9 is the C mount after the four options and two unmount pairs; "%" is doubled
    // there, while the link path on disk keeps the single "%".
    EXPECT_EQ(p->arguments[9], "MOUNT C \"" + root.path() + "/100%% staging/run-1/C\"");
    EXPECT_EQ(p->links[0].path, root.path() + "/100% staging/run-1/C");
}

TEST_F(RunPlanTest, TheStartModeChoosesTheRoute) {
    const QString script = emulatorFolder + "/native.exe";
    // A shell script in the emulator's place counts as a program of this system, not an MS-DOS
    // one.
    MakeExecutable(script, "#!/bin/sh\nexit 0\n");
    struct Case {
        StartMode mode;
        bool systemRunsDos;
        bool nativeEmulator;
        RunPlan::Route route;
    };
    const Case cases[] = {
        {StartMode::Automatic, false, false, RunPlan::Route::DosBox},
        {StartMode::Automatic, false, true, RunPlan::Route::Direct},  // a program of this system's own
        {StartMode::Automatic, true, false, RunPlan::Route::Direct},  // 32-bit Windows
        {StartMode::DosBox, true, false, RunPlan::Route::DosBox},
        {StartMode::Direct, false, false, RunPlan::Route::Direct},
    };
    const QString dosEmulator = emulator;
    for (const Case& c : cases) {
        // Traces the row by its index, from the pointer difference within the array.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        dos.startMode = c.mode;
        host.runsDosPrograms = c.systemRunsDos;
        // Each row picks the DOS program or the native script, saved beforehand so the swap can be
        // undone.
        emulator = c.nativeEmulator ? script : dosEmulator;
        const std::optional<RunPlan> p = plan();
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->route, c.route);
    }
}

TEST_F(RunPlanTest, DirectlyTheEmulatorGetsTheResponseFileInItsFolder) {
    dos.startMode = StartMode::Direct;
    const std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->route, RunPlan::Route::Direct);
    EXPECT_EQ(p->program, emulator);
    // The argument names the response file without a folder, so it is found through the working
    // directory.
    EXPECT_EQ(p->arguments, QStringList{"@Pelarune.tmp"});
    // The working directory is the emulator's folder with a trailing "/".
    EXPECT_EQ(p->workingDirectory, emulatorFolder + "/");
    EXPECT_EQ(p->responseFile, emulatorFolder + "/Pelarune.tmp");
    // On a direct start the response file equals what Save writes: no media names are replaced.
    EXPECT_EQ(p->responseBytes, SavedBytes(settings));
    // No staging folder and no links are planned for a direct start.
    EXPECT_TRUE(p->stagingFolder.isEmpty());
    EXPECT_TRUE(p->links.empty());
}

// A CP932 file names its media with a code that has a twin (NEC's or IBM's
// copy of the character): Run looks for the plain name on disk, and a direct
// start hands the emulator the file's own bytes.
TEST_F(RunPlanTest, ACp932CodeWithATwinNamesThePlainFileOnDisk) {
    const struct {
        std::string code;
        const char* plain;
    } cases[] = {{"\xED\x40", "纊"}, {"\xEE\xEC", "黑"}, {"\xFA\x4A", "Ⅰ"}, {"\xEE\xF9", "￢"}, {"\x87\x90", "≒"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        WriteFileBytes(emulatorFolder + "/" + Q(c.plain) + ".rom", "rom");
        WriteFileBytes(emulatorFolder + "/d" + Q(c.plain) + ".dsk", "disk");
        const std::string file = "\"" + c.code + ".rom\"\r\n-diska \"d" + c.code + ".dsk\"\r\n";
        // The read settings keep the file's codes, which the direct start's response bytes are
        // checked against.
        settings = launch::ReadOptions(file, launch::LaunchSettings(), launch::kDefaultCpuSpeedMaximum);

        dos.startMode = StartMode::DosBox;
        QString refusal;
        const std::optional<RunPlan> staged = plan(&refusal);
        ASSERT_TRUE(staged.has_value()) << refusal.toStdString();
        // Cartridge 1 and drive A are linked, after C, to files named with the plain characters.
        ASSERT_EQ(staged->links.size(), 3u);
        EXPECT_EQ(staged->links[1].target, emulatorFolder + "/" + Q(c.plain) + ".rom");
        EXPECT_EQ(staged->links[2].target, emulatorFolder + "/d" + Q(c.plain) + ".dsk");

        dos.startMode = StartMode::Direct;
        const std::optional<RunPlan> direct = plan();
        ASSERT_TRUE(direct.has_value());
        // The direct response file repeats the read file's codes, with the disk line before "-rom"
        // as the writer orders them.
        EXPECT_NE(direct->responseBytes.find("-diska \"d" + c.code + ".dsk\"\r\n-rom 0,0\r\n\"" + c.code + ".rom\"\r\n"),
                  std::string::npos)
            << direct->responseBytes;
        // Only the disk image appears in writtenMedia; the cartridge does not.
        EXPECT_EQ(direct->writtenMedia, QStringList{emulatorFolder + "/d" + Q(c.plain) + ".dsk"});
    }
}

TEST_F(RunPlanTest, WithNoDosBoxChosenTheFirstOnPathIsUsed) {
    dos.dosboxProgram.clear();
    const QString bin = root.path() + "/path";
    ASSERT_TRUE(QDir().mkpath(bin));
    MakeExecutable(bin + "/dosbox-staging", "#!/bin/sh\n");
    MakeExecutable(bin + "/dosbox-x", "#!/bin/sh\n");
    const testing_support::ScopedEnv path = ScopedPath(bin);
    std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    // With dosbox-staging and dosbox-x on PATH, dosbox-x is chosen.
    EXPECT_EQ(p->program, bin + "/dosbox-x");
    MakeExecutable(bin + "/dosbox", "#!/bin/sh\n");
    p = plan();
    ASSERT_TRUE(p.has_value());
    // Once a plain dosbox is added it wins over both.
    EXPECT_EQ(p->program, bin + "/dosbox");
}

TEST_F(RunPlanTest, EachRefusalSaysWhatIsWrongAndWhatToDo) {
    const QString emptyBin = root.path() + "/empty-bin";
    ASSERT_TRUE(QDir().mkpath(emptyBin));
    struct Case {
        const char* what;
        std::function<void(RunPlanTest&)> arrange;
        std::vector<QString> said;
    };
    const std::vector<Case> cases = {
        {"no DOSBox anywhere",
         [&](RunPlanTest& t) {
             // PATH is changed directly here; the ScopedEnv made for each row in the loop puts it
             // back.
             t.dos.dosboxProgram.clear();
             qputenv("PATH", QFile::encodeName(emptyBin));
         },
         {Q("DOSBoxが見つかりません。"), Q("sudo apt install dosbox"), Q("https://www.dosbox.com/"),
          Q("「DOSBoxの位置を設定」")}},
        {"the chosen DOSBox is gone",
         [](RunPlanTest& t) { t.dos.dosboxProgram = t.root.path() + "/gone/dosbox"; },
         {Q("DOSBoxが見つかりません。"), Q("/gone/dosbox"), Q("「DOSBoxの指定を解除」")}},
        {"the emulator is gone",
         [](RunPlanTest& t) { t.emulator = t.emulatorFolder + "/FMSX.EXE"; },
         {Q("fMSXが見つかりません。"), Q("/FMSX.EXE"), Q("「fMSX-DOSの位置を設定」")}},
        {"a name longer than 8.3",
         [](RunPlanTest& t) {
             t.emulator = t.emulatorFolder + "/fmsx-dos-1.6b2.exe";
             WriteFileBytes(t.emulator, "MZ");
         },
         {Q("「fmsx-dos-1.6b2.exe」はDOSのプログラム名ではない"), Q("英数字8文字まで"), Q(".EXE か .COM")}},
        {"a Japanese name",
         [](RunPlanTest& t) {
             t.emulator = t.emulatorFolder + Q("/エミュ.exe");
             WriteFileBytes(t.emulator, "MZ");
         },
         {Q("「エミュ.exe」はDOSのプログラム名ではない")}},
        {"a missing cartridge",
         [](RunPlanTest& t) { QFile::remove(t.media[1]); },
         {Q("カートリッジスロット2のイメージファイルが見つかりません。"), Q("cart 2.rom")}},
        {"a missing disk",
         [](RunPlanTest& t) { QFile::remove(t.media[2]); },
         {Q("ディスクドライブAのイメージファイルが見つかりません。"), Q("ディスク A (起動用).dsk")}},
        {"a folder instead of a tape",
         [](RunPlanTest& t) { t.settings.tape = t.mediaFolder; },
         {Q("カセットテープのイメージファイルに、フォルダが指定されています。")}},
        {"a program of this system's own, to run in DOSBox",
         [](RunPlanTest& t) {
             t.dos.startMode = StartMode::DosBox;
             WriteFileBytes(t.emulator, "\x7f" "ELF a Linux program");
         },
         {Q("このシステムのプログラムで、MS-DOSのプログラムではない"), Q("「起動方法」を「自動」")}},
        {"the user's configuration is gone",
         [](RunPlanTest& t) { t.dos.dosboxConfig = t.root.path() + "/gone.conf"; },
         {Q("DOSBoxの設定ファイルが見つかりません。"), Q("gone.conf")}},
        {"a staging folder too long for DOSBox's mount",
         [](RunPlanTest& t) { t.host.stagingRoot = t.root.path() + "/" + QString(200, QLatin1Char('s')); },
         {Q("DOSBoxにドライブとして渡せないフォルダです。"), Q("パスが長すぎます"), Q("200バイトまで"),
          Q("XDG_RUNTIME_DIR")}},
        {"a staging folder with a double quote",
         [](RunPlanTest& t) { t.host.stagingRoot = t.root.path() + "/a\"b"; },
         {Q("DOSBoxにドライブとして渡せないフォルダです。"), Q("「\"」を含むパス")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Saves PATH before each row and restores it after, so a row that changes PATH leaves the
        // next one unaffected.
        const testing_support::ScopedEnv path("PATH");
        // Resets the fixture so that each row starts from the same files and settings.
        SetUp();
        c.arrange(*this);
        const QString refusal = refusalFor();
        // Each listed part must appear in the message, so a message states both the problem and
        // the menu item or command that remedies it.
        for (const QString& part : c.said) EXPECT_TRUE(refusal.contains(part)) << refusal.toStdString();
    }
}

// With no fMSX location, the automatic start mode runs openMSX when it is
// there and says neither is there otherwise; a mode that needs fMSX says so,
// and whether openMSX could run instead.
TEST_F(RunPlanTest, WithNoEmulatorSetTheStartModeAndOpenMsxDecide) {
    struct Case {
        StartMode mode;
        bool openMsxOnPath;
        std::optional<launch::RefusalKind> refused;  // nullopt: openMSX's plan
    };
    // Automatic falls back to openMSX only when fMSX is unset and openMSX is on PATH. Direct and
    // DOSBox modes report the missing emulator, with openMsxFound saying whether openMSX was
    // there.
    const Case cases[] = {
        {StartMode::Automatic, true, std::nullopt},
        {StartMode::Automatic, false, launch::RefusalKind::NoEngine},
        {StartMode::Direct, true, launch::RefusalKind::NoEmulator},
        {StartMode::DosBox, false, launch::RefusalKind::NoEmulator},
        {StartMode::OpenMsx, false, launch::RefusalKind::NoOpenMsx},
    };
    const QString bin = root.path() + "/path-bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    const testing_support::ScopedEnv path("PATH", QFile::encodeName(bin));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + int(c.openMsxOnPath));
        QFile::remove(bin + "/openmsx");
        if (c.openMsxOnPath) MakeExecutable(bin + "/openmsx", "#!/bin/sh\n");
        // An empty emulator and no chosen openMSX program, so openMSX can only be found on PATH.
        const launch::PlannedRun made = launch::MakeRunPlan("", settings, {c.mode, dosbox, {}}, host);
        if (!c.refused) {
            ASSERT_TRUE(made) << made.failure();
            EXPECT_EQ(made->route, RunPlan::Route::OpenMsx);
            EXPECT_EQ(made->program, bin + "/openmsx");
            continue;
        }
        ASSERT_FALSE(made);
        EXPECT_EQ(made.failure().kind, *c.refused);
        // Every refusal reports whether openMSX was found.
        EXPECT_EQ(made.failure().openMsxFound, c.openMsxOnPath);
    }
}

// An image that is no file the engine can read is named before anything
// starts, on both routes that take media from files: a folder, a device, a
// pipe, an empty cartridge. An empty disk is fine: the emulator writes it.
TEST_F(RunPlanTest, ImagesThatCannotBeReadAreNamedBeforeAnythingStarts) {
    const QString fifo = root.path() + "/pipe.rom";
    // A named pipe exists but is not a regular file, so it must be refused without being opened
    // for reading.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = root.path() + "/empty.rom";
    WriteFileBytes(empty, "");
    const QString dangling = root.path() + "/dangling.rom";
    // The link points to a file that does not exist, so it counts as missing rather than unusable.
    ASSERT_TRUE(QFile::link(root.path() + "/nowhere.rom", dangling));
    struct Case {
        const char* what;
        QString launch::LaunchSettings::*slot;
        QString file;
        const char* said;  // nullptr: accepted
    };
    using launch::LaunchSettings;
    // An empty disk is the only accepted row: a zero-byte file is refused for a cartridge but
    // allowed for a drive.
    const Case cases[] = {
        {"a folder", &LaunchSettings::cartridge1, mediaFolder, "カートリッジスロット1のイメージファイルに、フォルダが指定されています。"},
        {"the current folder", &LaunchSettings::cartridge1, ".", "フォルダが指定されています。"},
        {"a pipe", &LaunchSettings::cartridge2, fifo, "カートリッジスロット2のイメージファイルが普通のファイルではありません"},
        {"a device", &LaunchSettings::cartridge1, "/dev/zero", "普通のファイルではありません"},
        {"an empty cartridge", &LaunchSettings::cartridge1, empty, "カートリッジスロット1のイメージファイルが空（0バイト）です。"},
        {"a dangling link", &LaunchSettings::tape, dangling, "カセットテープのイメージファイルが見つかりません。"},
        {"an empty disk", &LaunchSettings::driveA, empty, nullptr},
    };
    MakeExecutable(root.path() + "/bin/openmsx", "#!/bin/sh\n");
    // Every row is run on the DOSBox route and again on the openMSX route, where media also come
    // from files.
    for (const StartMode mode : {StartMode::DosBox, StartMode::OpenMsx}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == StartMode::DosBox ? " through DOSBox" : " in openMSX"));
            SetUp();
            // The fourth member names the openMSX program made above.
            dos = {mode, dosbox, {}, root.path() + "/bin/openmsx"};
            // Sets the row's file into the slot its member pointer names.
            settings.*c.slot = c.file;
            launch::PlannedRun made = launch::MakeRunPlan(platform::ToBytes(emulator), settings, dos, host);
            if (!c.said) {
                EXPECT_TRUE(made) << made.failure();
                continue;
            }
            ASSERT_FALSE(made);
            // All these refusals share one kind, MediumUnusable, whatever the reason given in the
            // message.
            EXPECT_EQ(made.failure().kind, launch::RefusalKind::MediumUnusable);
            EXPECT_TRUE(made.failure().message.contains(Q(c.said))) << made.failure().message.toStdString();
        }
    }
}

// The smallest MS-DOS .EXE: a 32-byte header and "mov ax,4C03h / int 21h";
// the real DOSBox runs it and gets error level 3.
std::string SmallMzProgram() {
    // The length 32 is given explicitly so that the embedded zero bytes stay in the string.
    return std::string("MZ\x25\0\1\0\0\0\2\0\x10\0\xFF\xFF\0\0\0\1\0\0\0\0\0\0\x1C\0\0\0\0\0\0\0", 32) +
           "\xB8\x03\x4C\xCD\x21";
}

// A Windows program: an MZ stub whose offset at 0x3C points at "PE\0\0".
std::string SmallPeProgram() {
    std::string bytes = SmallMzProgram();
    // resize pads with zero bytes up to 0x40, where the "PE" signature is then appended.
    bytes.resize(0x40, '\0');
    bytes[0x3C] = '\x40';
    return bytes + std::string("PE\0\0", 4) + "This program cannot be run in DOS mode.\r\r\n$";
}

// A program DOSBox cannot run is refused before anything starts, saying
// what the file is; a DOS program (an .EXE by its MZ header, a .COM of raw
// code) passes.
TEST_F(RunPlanTest, ProgramsDosBoxCannotRunAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        StartMode mode;
        const char* said;  // in the refusal; nullptr: the plan is made
    };
    const std::string text = "fMSX 取扱説明書\r\n起動のしかた\r\n";
    // Text, archives, Windows and ELF programs and names of DOSBox's own commands are refused on
    // the DOSBox and Automatic routes. A name that only begins like a command, an MZ program and a
    // small .COM of high bytes pass.
    const std::vector<Case> cases = {
        {"an empty file", "fmsx-dos.exe", "", StartMode::DosBox, "は空のファイルなので"},
        {"a text file named .exe", "fmsx-dos.exe", "This is not a program.\r\n", StartMode::DosBox, "テキストファイル"},
        {"Japanese text named .com", "fmsx.com", text, StartMode::DosBox, "テキストファイル"},
        {"one line of ASCII", "fmsx.com", "fmsx-dos 1.6", StartMode::DosBox, "テキストファイル"},
        {"a zip named .exe", "fmsx-dos.exe", std::string("PK\3\4\24\0\0\0\10\0", 10), StartMode::DosBox,
         "圧縮ファイル"},
        {"an LZH archive", "fmsx-dos.exe", std::string("\x2A\x9C-lh5-\x10\0\0\0", 11), StartMode::DosBox,
         "圧縮ファイル"},
        {"a Windows program", "fmsx-dos.exe", SmallPeProgram(), StartMode::DosBox, "はWindowsのプログラムで"},
        {"a Windows program, automatic route", "fmsx-dos.exe", SmallPeProgram(), StartMode::Automatic,
         "This program cannot be run in DOS mode."},
        {"an ELF program", "fmsx-dos.exe", "\x7F" "ELF\2\1\1", StartMode::DosBox, "このシステムのプログラム"},
        {"DOSBox's ECHO", "echo.exe", SmallMzProgram(), StartMode::DosBox, "内部コマンド ECHO と同じ名前"},
        {"DOSBox's TYPE, in capitals", "TYPE.EXE", SmallMzProgram(), StartMode::DosBox, "内部コマンド TYPE"},
        {"DOSBox's DEL, automatic route", "del.exe", SmallMzProgram(), StartMode::Automatic, "内部コマンド DEL"},
        {"DOSBox's EXIT as a .COM", "exit.com", std::string("\xB8\0\x4C\xCD\x21", 5), StartMode::DosBox,
         "内部コマンド EXIT"},
        {"DOSBox's LOADHIGH", "loadhigh.exe", SmallMzProgram(), StartMode::DosBox, "内部コマンド LOADHIGH"},
        {"a name that only begins like one", "echoes.exe", SmallMzProgram(), StartMode::DosBox, nullptr},
        {"a real MZ program", "fmsx-dos.exe", SmallMzProgram(), StartMode::DosBox, nullptr},
        {"a tiny .COM of high bytes", "fmsx.com", "\xB4\x4C\xCD\x21", StartMode::DosBox, nullptr},
#ifdef PELARUNE_DOS_STANDIN
        {"the stand-in .COM", "fmsx.com", *FileBytes(Q(PELARUNE_DOS_STANDIN)), StartMode::DosBox, nullptr},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a fresh fixture, since the emulator file is replaced.
        SetUp();
        dos.startMode = c.mode;
        emulator = emulatorFolder + "/" + Q(c.name);
        MakeExecutable(emulator, c.bytes);
        QString refusal;
        const std::optional<RunPlan> made = plan(&refusal);
        if (!c.said) {
            EXPECT_TRUE(made.has_value()) << refusal.toStdString();
            // If no plan was made the expression gives Direct, so the comparison fails rather than
            // dereferencing an empty optional.
            EXPECT_EQ(made ? made->route : RunPlan::Route::Direct, RunPlan::Route::DosBox);
            continue;
        }
        EXPECT_FALSE(made.has_value());
        // Once a plan was wrongly made there is no message left to check.
        if (made) continue;
        EXPECT_TRUE(refusal.contains(Q(c.said))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(Q(c.name))) << "names the program: " << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(Q("「fMSX-DOSの位置を設定」"))) << refusal.toStdString();
        // A refused program creates no staging folder.
        EXPECT_FALSE(QFileInfo::exists(staging())) << "nothing made";
    }
}

TEST(DosProgramName, EightDotThreeWithAnExeOrComExtension) {
    struct Case {
        const char* name;
        bool valid;
    };
    // At most eight characters before one dot, then .exe or .com in any case. Some symbols such as
    // $, ~, !, #, & and _ are allowed; a blank, %, @, an apostrophe, a second dot, non-ASCII
    // letters, a ninth character or another extension are not.
    const Case cases[] = {
        {"fmsx-dos.exe", true}, {"FMSX.EXE", true},     {"f.com", true},         {"a_b$~!#&.Exe", true},
        {"fmsx-dos1.exe", false}, {"fmsx.bat", false},  {"fmsx", false},         {".exe", false},
        {"fm sx.exe", false},   {"fm%sx.exe", false},   {"a.b.exe", false},      {"fmsx.exe.bak", false},
        {"エミュ.exe", false},  {"fmsx.e", false},       {"@fmsx.exe", false},    {"it's.exe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(launch::IsDosProgramName(Q(c.name)), c.valid) << c.name;
}

}  // namespace

namespace {

// openMSX takes the settings on its command line: no emulator, no response
// file; media are found as for the emulator, and what is left out is listed.
class OpenMsxRunPlan : public RunPlanTest {
public:
    // On this route the start mode is OpenMsx with the fixture's openMSX program; the memo lines
    // are cleared and scc set to 0 before each test.
    void SetUp() override {
        RunPlanTest::SetUp();
        openmsx = root.path() + "/bin/openmsx";
        MakeExecutable(openmsx, "#!/bin/sh\n");
        dos = {StartMode::OpenMsx, {}, {}, openmsx, {}};
        settings.otherOptions.clear();
        settings.scc = 0;
    }
    QString openmsx;
};

TEST_F(OpenMsxRunPlan, StartsOpenMsxWithTheMediaAndListsWhatTheMachineCannotUse) {
    // 100 KiB in cartridge 2 with mapper 3 yields "-romtype Konami" right after "-cartb", while
    // the small cartridge 1 gets no romtype.
    WriteFileBytes(media[1], std::string(100 * 1024, 'M'));  // a MegaROM
    settings.mapper1 = settings.mapper2 = 3;
    // With no emulator, the plan still resolves relative media against the emulator folder set in
    // SetUp.
    emulator.clear();  // no fMSX needed
    const std::optional<RunPlan> p = plan();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->route, RunPlan::Route::OpenMsx);
    EXPECT_EQ(p->program, openmsx);
    EXPECT_TRUE(p->responseFile.isEmpty());
    EXPECT_TRUE(p->responseBytes.empty());
    EXPECT_EQ(p->arguments.mid(0, 10),
              QStringList({"-command", "set save_settings_on_exit off", "-machine", "C-BIOS_MSX2_JP", "-carta",
                           media[0], "-cartb", media[1], "-romtype", "Konami"}));
    // Three media cannot be used by this machine; the first one listed is drive A, named by its
    // slot and its path.
    EXPECT_EQ(p->unusable.size(), 3) << p->unusable.join('\n').toStdString();
    EXPECT_FALSE(p->notApplied.isEmpty());

    EXPECT_TRUE(p->unusable[0].startsWith(Q("ディスクドライブA: ") + media[2])) << p->unusable[0].toStdString();
}

TEST_F(OpenMsxRunPlan, FindsOpenMsxOnPathTakesRelativeMediaFromTheEmulatorsFolderAndRefusesWhatIsMissing) {
    dos.openmsxProgram.clear();
    const QString bin = root.path() + "/path";
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        // PATH holds only the new bin folder until the end of this block, then returns to the
        // value it had.
        const testing_support::ScopedEnv path = ScopedPath(bin);
        // With no openMSX on PATH the refusal gives the install command.
        EXPECT_TRUE(refusalFor().contains(Q("sudo apt install openmsx")));
        MakeExecutable(bin + "/openmsx", "#!/bin/sh\n");
        WriteFileBytes(emulatorFolder + Q("/近く の.rom"), "near");
        settings.cartridge1 = Q("近く の.rom");
        const std::optional<RunPlan> p = plan();
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->program, bin + "/openmsx");
        EXPECT_TRUE(p->arguments.contains(emulatorFolder + Q("/近く の.rom")));
    }
    // A chosen openMSX that no longer exists is refused with the menu item that clears the choice.
    dos.openmsxProgram = root.path() + "/gone/openmsx";
    EXPECT_TRUE(refusalFor().contains(Q("「openMSXの指定を解除」")));
    dos.openmsxProgram = openmsx;
    QFile::remove(media[3]);
    // A missing disk is refused on this route too, naming its drive.
    EXPECT_TRUE(refusalFor().contains(Q("ディスクドライブBのイメージファイルが見つかりません。")));
}

}  // namespace

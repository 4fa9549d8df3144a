#include "launch/run_plan.h"

#include "launch/companion_files.h"
#include "launch/dosbox_session.h"
#include "launch/option_writer.h"
#include "launch/staging.h"
#include "platform/bytes.h"
#include "platform/paths.h"
#include "platform/programs.h"
#include "platform/text_encoding.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>


namespace launch {

namespace {

using platform::Utf8;

const char kNoDosBox[] =
    "DOSBoxが見つかりません。\n"
    "fMSX-DOSはMS-DOSのプログラムなので、このシステムではDOSBoxの中で動かします。"
    "DOSBoxを入れてください（Debian・Ubuntuでは「sudo apt install dosbox」、"
    "ほかのシステムでは https://www.dosbox.com/ から）。\n"
    "PATHにないDOSBoxは、設定メニューの「DOSBoxの位置を設定」で選べます。";
const char kChosenDosBoxMissing[] =
    "DOSBoxが見つかりません。\n%1\n"
    "設定メニューの「DOSBoxの位置を設定」で選び直すか、「DOSBoxの指定を解除」でPATHから探すようにしてください。";
const char kDosBoxConfigMissing[] =
    "DOSBoxの設定ファイルが見つかりません。\n%1\n"
    "設定メニューの「DOSBoxの設定ファイルを設定」で選び直すか、「DOSBoxの指定を解除」で外してください。";
const char kEmulatorMissing[] =
    "fMSXが見つかりません。\n%1\n設定メニューの「fMSX-DOSの位置を設定」で選び直してください。";
const char kNoDosName[] =
    "「%1」はDOSのプログラム名ではないので、DOSBoxの中で起動できません。\n"
    "DOSのプログラム名は、英数字8文字までの名前に .EXE か .COM を付けたものです"
    "（例: fmsx-dos.exe）。ファイルの名前を変えて、設定メニューの「fMSX-DOSの位置を設定」で選び直してください。";
const char kNoOpenMsx[] =
    "openMSXが見つかりません。\n"
    "openMSXを入れてください（Debian・Ubuntuでは「sudo apt install openmsx cbios」。"
    "C-BIOSはMSXのシステムROMの代わりになります）。\n"
    "PATHにないopenMSXは、設定メニューの「openMSXの位置を設定」で選べます。";
const char kChosenOpenMsxMissing[] =
    "openMSXが見つかりません。\n%1\n"
    "設定メニューの「openMSXの位置を設定」で選び直すか、「openMSXの指定を解除」でPATHから探すようにしてください。";
const char kNativeInDosBox[] =
    "%1 はこのシステムのプログラムで、MS-DOSのプログラムではないので、DOSBoxの中では動きません。\n"
    "設定メニューの「起動方法」を「自動」にするとそのまま起動します。"
    "fMSX-DOSを使うなら、設定メニューの「fMSX-DOSの位置を設定」で fmsx-dos.exe を選んでください。";
const char kChooseEmulatorAgain[] =
    "fMSX-DOSを使うなら、設定メニューの「fMSX-DOSの位置を設定」で fmsx-dos.exe を選び直してください。";
const char kEmptyProgram[] = "%1 は空のファイルなので、DOSBoxの中で起動できません。\n";
const char kTextProgram[] =
    "%1 はテキストファイルで、MS-DOSのプログラムではないので、DOSBoxの中で起動できません。\n";
const char kArchiveProgram[] =
    "%1 は圧縮ファイル（ZIP・LZHなど）で、MS-DOSのプログラムではないので、DOSBoxの中で起動できません。\n"
    "展開してできた fmsx-dos.exe を、設定メニューの「fMSX-DOSの位置を設定」で選んでください。";
const char kWindowsProgram[] =
    "%1 はWindowsのプログラムで、MS-DOSのプログラムではないので、DOSBoxの中では動きません"
    "（「This program cannot be run in DOS mode.」と出て終わります）。\n";
const char kElfProgram[] =
    "%1 はLinuxなどのプログラム（ELF形式）で、MS-DOSのプログラムではないので、DOSBoxの中では動きません。\n";
const char kDosBoxCommandName[] =
    "「%1」はDOSBoxの内部コマンド %2 と同じ名前なので、DOSBoxの中ではこのプログラムの代わりに %2 が実行されます。\n"
    "ファイルの名前を変えて（例: fmsx-dos.exe）、設定メニューの「fMSX-DOSの位置を設定」で選び直してください。";
const char kMediaMissing[] = "%1のイメージファイルが見つかりません。\n%2";
const char kMediumFolder[] = "%1のイメージファイルに、フォルダが指定されています。\n%2";
const char kMediumNotFile[] =
    "%1のイメージファイルが普通のファイルではありません（デバイスや名前付きパイプなど）。\n%2";
const char kMediumEmpty[] = "%1のイメージファイルが空（0バイト）です。\n%2";
const char kMediumUnreadable[] = "%1のイメージファイルを読めません（読み取りの権限がありません）。\n%2";
const char kBadMountPath[] =
    "DOSBoxにドライブとして渡せないフォルダです。\n%1\n%2\n"
    "このフォルダはDOSBoxに渡す作業用のフォルダです。"
    "環境変数 XDG_RUNTIME_DIR（なければ XDG_CACHE_HOME）で別の場所を指定してください。";

RunRefusal Refusal(RefusalKind kind, QString message) { return {kind, std::move(message)}; }

platform::Result<QString, RunRefusal> FindDosBox(const DosEnvironment& dos) {
    if (!dos.dosboxProgram.isEmpty()) {
        const QFileInfo chosen(dos.dosboxProgram);
        if (chosen.isFile()) return chosen.absoluteFilePath();
        return Refusal(RefusalKind::NoDosBox, Utf8(kChosenDosBoxMissing).arg(dos.dosboxProgram));
    }
    for (const char* name : kDosBoxNames) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found;
    }
    return Refusal(RefusalKind::NoDosBox, Utf8(kNoDosBox));
}

// DOSBox 0.74's internal commands, as its HELP /ALL lists them. Its shell
// takes a name before a dot for the command it is, so ECHO.EXE runs ECHO.
const char* const kDosBoxInternalCommands[] = {
    "ATTRIB", "CALL", "CD",       "CHDIR", "CHOICE", "CLS",   "COPY", "DEL",
    "DELETE", "DIR",  "ECHO",     "ERASE", "EXIT",   "GOTO",  "HELP", "IF",
    "LH",     "LOADHIGH", "MD",   "MKDIR", "PATH",   "PAUSE", "RD",   "REM",
    "REN",    "RENAME", "RMDIR",  "SET",   "SHIFT",  "SUBST", "TYPE", "VER",
};

// The internal command DOSBox would run for the file name; empty when none.
QString DosBoxCommandFor(const QString& fileName) {
    const QString base = fileName.section(QLatin1Char('.'), 0, 0).toUpper();
    for (const char* command : kDosBoxInternalCommands) {
        if (base == QLatin1String(command)) return base;
    }
    return {};
}

// Why DOSBox cannot run the emulator, by what the file holds and by its
// name; empty when it can. Each of these would start DOSBox only for it to
// close at once, hang on a black screen or run something else.
QString DosBoxProgramProblem(const QFileInfo& emulator) {
    const QString path = emulator.filePath();
    // DOS would run the file's bytes as a .COM program and hang.
    if (platform::IsNativeProgram(path)) return Utf8(kNativeInDosBox).arg(path);
    const platform::Result<platform::DosContent> content = platform::DosContentOf(path);
    if (!content) return content.failure().message;
    switch (*content) {
        case platform::DosContent::Program:
            break;
        case platform::DosContent::Empty:
            return Utf8(kEmptyProgram).arg(path) + Utf8(kChooseEmulatorAgain);
        case platform::DosContent::Text:
            return Utf8(kTextProgram).arg(path) + Utf8(kChooseEmulatorAgain);
        case platform::DosContent::Archive:
            return Utf8(kArchiveProgram).arg(path);
        case platform::DosContent::WindowsProgram:
            return Utf8(kWindowsProgram).arg(path) + Utf8(kChooseEmulatorAgain);
        case platform::DosContent::ElfProgram:
            return Utf8(kElfProgram).arg(path) + Utf8(kChooseEmulatorAgain);
    }
    if (!IsDosProgramName(emulator.fileName())) return Utf8(kNoDosName).arg(emulator.fileName());
    if (const QString command = DosBoxCommandFor(emulator.fileName()); !command.isEmpty()) {
        return Utf8(kDosBoxCommandName).arg(emulator.fileName(), command);
    }
    return {};
}

// Why the image in the slot cannot be used, in the user's words; empty when
// it can. A folder, a device or a pipe would hang or mislead the emulator;
// a cartridge with no bytes is never a ROM. Disk and tape images may be
// empty: the emulator writes into them.
QString MediumProblem(const MediaSlot& slot, const QString& file) {
    const QFileInfo info(file);
    const char* problem = nullptr;
    if (!info.exists()) {
        problem = kMediaMissing;
    } else if (info.isDir()) {
        problem = kMediumFolder;
    } else if (!info.isFile()) {
        problem = kMediumNotFile;
    } else if (!info.isReadable()) {
        problem = kMediumUnreadable;
    } else if (!slot.written && info.size() == 0) {
        problem = kMediumEmpty;
    }
    return problem ? Utf8(problem).arg(Utf8(slot.caption), file) : QString();
}

bool ThroughDosBox(const DosEnvironment& dos, const RunHost& host, const QString& emulator) {
    switch (dos.startMode) {
        case StartMode::Direct:
        case StartMode::OpenMsx:
            return false;
        case StartMode::DosBox:
            return true;
        case StartMode::Automatic:
            break;
    }
    // A program of this system's own (a native build, a script) starts as it is.
    return !host.runsDosPrograms && !platform::IsNativeProgram(emulator);
}

}  // namespace

QString MountPathProblem(const QString& path) {
    const std::string bytes = platform::ToBytes(path);
    if (!QDir::isAbsolutePath(path)) return QStringLiteral("絶対パスではありません。");
    if (bytes.size() > static_cast<std::size_t>(kMaxMountPathBytes)) {
        return QStringLiteral("パスが長すぎます（%1バイト。DOSBoxが受け付けるのは%2バイトまで）。")
            .arg(bytes.size())
            .arg(kMaxMountPathBytes);
    }
    for (const char c : bytes) {
        if (c == '"') return QStringLiteral("「\"」を含むパスはDOSBoxのコマンドに書けません。");
        if (static_cast<unsigned char>(c) < 0x20) return QStringLiteral("制御文字を含むパスはDOSBoxのコマンドに書けません。");
    }
    return {};
}

namespace {

// DOSBox runs its -c commands as lines of AUTOEXEC.BAT, where "%" starts a
// variable and "%%" stands for itself.
QString BatchText(QString text) { return text.replace(QLatin1Char('%'), QStringLiteral("%%")); }

QString MountCommand(char drive, const QString& folder) {
    return QStringLiteral("MOUNT %1 \"%2\"").arg(QString(QLatin1Char(drive)), BatchText(folder));
}

}  // namespace

// DOSBox 0.74 and DOSBox-X run only the first kMaxDosBoxCommands -c
// commands; these are 9.
QStringList DosBoxCommands(const QString& emulatorLink, const QString& mediaFolder, const QString& emulatorFileName) {
    // The user's [autoexec] is left out, but Staging mounts a "drives/c"
    // folder by itself, and MOUNT refuses a drive that is mounted already.
    return {QStringLiteral("MOUNT -u %1").arg(QLatin1Char(kEmulatorDrive)),
            QStringLiteral("MOUNT -u %1").arg(QLatin1Char(kMediaDrive)),
            MountCommand(kEmulatorDrive, emulatorLink),
            MountCommand(kMediaDrive, mediaFolder),
            QStringLiteral("%1:").arg(QLatin1Char(kEmulatorDrive)),
            QStringLiteral("ECHO fMSX>%1:\\%2").arg(QLatin1Char(kMediaDrive)).arg(QLatin1String(kEmulatorReachedName)),
            QStringLiteral("%1 @%2:\\%3")
                .arg(emulatorFileName, QString(QLatin1Char(kMediaDrive)), QLatin1String(kResponseCopyName)),
            // Right after the emulator, whose error level the next command
            // would reset: its message stays readable until a key is pressed.
            QStringLiteral("IF ERRORLEVEL 1 PAUSE"),
            QStringLiteral("EXIT")};
}

namespace {

// The response file in the settings' code page; a character with no form
// there refuses the run.
std::optional<RunRefusal> RenderResponseFile(const LaunchSettings& settings, RunPlan& plan) {
    // The emulator would take a byte-order mark for part of its first option.
    platform::Result<std::string> bytes = OptionFileBytes(settings, {}, platform::WithoutMark(settings.codePage));
    if (bytes) {
        plan.responseBytes = std::move(bytes).value();
        return std::nullopt;
    }
    return Refusal(RefusalKind::CannotRender, platform::CannotWriteMessage(plan.responseFile, bytes.failure().reason));
}

// The images the emulator may write into, relative names taken from `base`.
QStringList WrittenMedia(const LaunchSettings& settings, const QString& base) {
    QStringList files;
    const QDir folder(base);
    for (const MediaSlot& slot : kMediaSlots) {
        const QString name = settings.*slot.field;
        if (slot.written && !name.isEmpty()) files << QDir::cleanPath(folder.absoluteFilePath(name));
    }
    return files;
}

// Why the response file could not be written, as far as a look tells;
// empty when it can be.
QString ResponseFileProblem(const QString& file) {
    const QFileInfo info(file);
    if (info.exists() && !info.isFile()) return QStringLiteral("その名前でファイルでないものがあります");
    if (!QFileInfo(info.path()).isWritable()) return QStringLiteral("フォルダに書き込めません");
    if (info.exists() && !info.isWritable()) return QStringLiteral("ファイルに書き込めません");
    return {};
}

PlannedRun DirectPlan(const std::string& emulatorPath, const LaunchSettings& settings) {
    // The argument names the response file relative to the emulator's folder.
    const std::string folder = platform::FolderPart(emulatorPath);
    RunPlan plan;
    plan.route = RunPlan::Route::Direct;
    plan.program = platform::FromBytes(emulatorPath);
    plan.arguments = {QStringLiteral("@") + QLatin1String(kResponseFileName)};
    plan.workingDirectory = platform::FromBytes(folder);
    plan.writtenMedia = WrittenMedia(settings, plan.workingDirectory);
    plan.responseFile = platform::FromBytes(folder + kResponseFileName);
    if (std::optional<RunRefusal> refusal = RenderResponseFile(settings, plan)) return std::move(*refusal);
    return plan;
}

PlannedRun DosBoxPlan(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos,
                      const RunHost& host) {
    const platform::Result<QString, RunRefusal> found = FindDosBox(dos);
    if (!found) return found.failure();
    const QString dosbox = *found;

    const QFileInfo emulator(platform::FromBytes(emulatorPath));
    if (!emulator.isFile()) return Refusal(RefusalKind::EmulatorUnusable, Utf8(kEmulatorMissing).arg(emulator.filePath()));
    if (const QString problem = DosBoxProgramProblem(emulator); !problem.isEmpty()) {
        return Refusal(RefusalKind::EmulatorUnusable, problem);
    }
    if (!dos.dosboxConfig.isEmpty() && !QFileInfo(dos.dosboxConfig).isFile()) {
        return Refusal(RefusalKind::DosBoxConfigMissing, Utf8(kDosBoxConfigMissing).arg(dos.dosboxConfig));
    }

    RunPlan plan;
    plan.route = RunPlan::Route::DosBox;
    const QString emulatorFolder = emulator.absolutePath();
    plan.stagingFolder = host.stagingRoot + QLatin1Char('/') + host.stagingFolderName;
    const QString emulatorLink = plan.stagingFolder + QLatin1Char('/') + QLatin1String(kEmulatorLinkName);
    const QString mediaFolder = plan.stagingFolder + QLatin1Char('/') + QLatin1String(kMediaFolderName);
    plan.folders = {plan.stagingFolder, mediaFolder};
    plan.links.push_back({emulatorLink, emulatorFolder});

    // The media keep their place in the file; only their names change, to
    // the DOS names of their links on drive D:. Relative names are relative
    // to the emulator's folder, as for a direct start.
    LaunchSettings dosSettings = settings;
    MediaRecord staged;
    for (const MediaSlot& slot : kMediaSlots) {
        const QString name = settings.*slot.field;
        if (name.isEmpty()) continue;
        const platform::Result<QString, RunRefusal> image = FoundMedium(slot, name, emulatorFolder);
        if (!image) return image.failure();
        const QString file = *image;
        plan.links.push_back({mediaFolder + QLatin1Char('/') + QLatin1String(slot.dosName), file});
        const QString dosBaseName = QFileInfo(QLatin1String(slot.dosName)).completeBaseName();
        for (const Companion& companion : CompanionFiles(file, dosBaseName)) {
            plan.links.push_back({mediaFolder + QLatin1Char('/') + companion.dosName, companion.file});
            staged.companions.push_back(companion);
        }
        staged.media.push_back({dosBaseName, file});
        dosSettings.*slot.field =
            QStringLiteral("%1:\\%2").arg(QString(QLatin1Char(kMediaDrive)), QLatin1String(slot.dosName));
    }

    for (const QString& folder : {emulatorLink, mediaFolder}) {
        const QString problem = MountPathProblem(folder);
        if (!problem.isEmpty()) return Refusal(RefusalKind::BadMountPath, Utf8(kBadMountPath).arg(folder, problem));
    }

    const DosBoxIdentity identity = DosBoxIdentityOf(dosbox);
    const QString chosenConfig = dos.dosboxConfig.isEmpty() ? QString() : QFileInfo(dos.dosboxConfig).absoluteFilePath();
    plan.configFile = plan.stagingFolder + QLatin1Char('/') + QLatin1String(kGeneratedConfigName);
    plan.configBytes = GeneratedDosBoxConfig(settings, identity.flavour,
                                             ReadDosBoxPorts({DosBoxUserConfig(identity), chosenConfig}));
    plan.notEmulated = DosBoxSoundLimits(settings);
    plan.writtenMedia = WrittenMedia(settings, emulatorFolder);
    plan.mediaRecordFile = plan.stagingFolder + QLatin1Char('/') + QLatin1String(kMediaRecordFileName);
    plan.mediaRecordBytes = MediaRecordBytes(staged);
    // Each run's emulator reads its own copy: a Run a moment later rewrites
    // Pelarune.tmp while this DOSBox may still be starting.
    plan.responseCopy = mediaFolder + QLatin1Char('/') + QLatin1String(kResponseCopyName);
    plan.responseFile = emulatorFolder + QLatin1Char('/') + QLatin1String(kResponseFileName);
    plan.responseFileProblem = ResponseFileProblem(plan.responseFile);
    if (std::optional<RunRefusal> refusal = RenderResponseFile(dosSettings, plan)) return std::move(*refusal);

    plan.program = dosbox;
    plan.workingDirectory = emulatorFolder;
    plan.arguments = DosBoxConfigArguments(identity.flavour, plan.configFile, chosenConfig);
    for (const QString& command : DosBoxCommands(emulatorLink, mediaFolder, emulator.fileName())) {
        plan.arguments << QStringLiteral("-c") << command;
    }
    return plan;
}

// The media, with relative names taken from `base` (empty: the current folder).
platform::Result<LaunchSettings, RunRefusal> WithMediaFound(const LaunchSettings& settings, const QString& base) {
    LaunchSettings found = settings;
    for (const MediaSlot& slot : kMediaSlots) {
        const QString name = settings.*slot.field;
        if (name.isEmpty()) continue;
        const platform::Result<QString, RunRefusal> file = FoundMedium(slot, name, base);
        if (!file) return file.failure();
        found.*slot.field = *file;
    }
    return found;
}

PlannedRun OpenMsxPlan(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos) {
    const QString openmsx = FindOpenMsx(dos);
    if (openmsx.isEmpty()) {
        return Refusal(RefusalKind::NoOpenMsx, dos.openmsxProgram.isEmpty()
                                                   ? Utf8(kNoOpenMsx)
                                                   : Utf8(kChosenOpenMsxMissing).arg(dos.openmsxProgram));
    }
    const QString base = OpenMsxMediaFolder(emulatorPath);
    const platform::Result<LaunchSettings, RunRefusal> found = WithMediaFound(settings, base);
    if (!found) return found.failure();
    const OpenMsxCommand command = MakeOpenMsxCommand(*found, {dos.openmsxMachine, IsMegaRomImage(found->cartridge1),
                                                               IsMegaRomImage(found->cartridge2), dos.openmsxExtensions});
    if (!command.refusal.isEmpty()) return Refusal(RefusalKind::BadOtherOptions, command.refusal);

    RunPlan plan;
    plan.route = RunPlan::Route::OpenMsx;
    plan.program = openmsx;
    plan.arguments = command.arguments;
    plan.workingDirectory = base;
    plan.writtenMedia = WrittenMedia(*found, base);
    plan.notApplied = command.notApplied;
    plan.unusable = command.unusable;
    return plan;
}

}  // namespace

QString OpenMsxMediaFolder(const std::string& emulatorPath) {
    return emulatorPath.empty() ? QString() : platform::FromBytes(platform::FolderPart(emulatorPath));
}

QString MediumFile(const QString& name, const QString& folder) {
    return QDir::cleanPath(QDir(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath(name));
}

platform::Result<QString, RunRefusal> FoundMedium(const MediaSlot& slot, const QString& name, const QString& folder) {
    const QString file = MediumFile(name, folder);
    if (const QString problem = MediumProblem(slot, file); !problem.isEmpty()) {
        return Refusal(RefusalKind::MediumUnusable, problem);
    }
    return file;
}

bool IsMegaRomImage(const QString& file) {
    return !file.isEmpty() && QFileInfo(file).size() > kLargestPlainRomBytes;
}

QString FindOpenMsx(const DosEnvironment& dos) {
    if (!dos.openmsxProgram.isEmpty()) {
        const QFileInfo chosen(dos.openmsxProgram);
        return chosen.isFile() ? chosen.absoluteFilePath() : QString();
    }
    for (const char* name : kOpenMsxNames) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found;
    }
    return {};
}

RunHost CurrentRunHost() { return {platform::SystemRunsDosPrograms(), StagingRoot(), NewStagingFolderName()}; }

bool IsDosProgramName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 1 || dot > 8) return false;
    const QString extension = fileName.mid(dot + 1);
    if (extension.compare(QLatin1String("exe"), Qt::CaseInsensitive) != 0 &&
        extension.compare(QLatin1String("com"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    for (qsizetype i = 0; i < dot; ++i) {
        if (!platform::IsDosNameCharacter(fileName[i])) return false;
    }
    return true;
}

std::string GeneratedDosBoxConfig(const LaunchSettings& settings, DosBoxFlavour flavour, const DosBoxPorts& userPorts) {
    return "# Made by Pelarune for one run of fMSX and removed once DOSBox has ended.\n"
           "# Read after the user's own DOSBox configuration; a configuration file\n"
           "# chosen in Pelarune's Settings menu is read after this one.\n"
           "[cpu]\n"
           "core=auto\n"
           "cputype=auto\n"
           "cycles=max\n" +
           DosBoxSoundConfig(settings, flavour, userPorts);
}

std::optional<RunRefusal> NoEmulatorRefusal(const std::string& emulatorPath, const DosEnvironment& dos) {
    if (!emulatorPath.empty() || dos.startMode == StartMode::OpenMsx) return std::nullopt;
    // With nothing set, a fresh desktop runs the MSX it can install.
    const bool openMsxFound = !FindOpenMsx(dos).isEmpty();
    if (dos.startMode != StartMode::Automatic) return RunRefusal{RefusalKind::NoEmulator, {}, openMsxFound};
    if (!openMsxFound) return RunRefusal{RefusalKind::NoEngine, {}};
    return std::nullopt;
}

PlannedRun MakeRunPlan(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos,
                       const RunHost& host) {
    if (std::optional<RunRefusal> refusal = NoEmulatorRefusal(emulatorPath, dos)) return std::move(*refusal);
    if (dos.startMode == StartMode::OpenMsx || emulatorPath.empty()) return OpenMsxPlan(emulatorPath, settings, dos);
    // A name the system cannot spell would reach another file or none.
    const QString emulator = platform::FromBytes(emulatorPath);
    if (platform::HoldsRawBytes(emulator)) {
        return Refusal(RefusalKind::EmulatorUnusable, emulator + QLatin1Char('\n') + platform::RawBytesReason());
    }
    if (!ThroughDosBox(dos, host, emulator)) return DirectPlan(emulatorPath, settings);
    return DosBoxPlan(emulatorPath, settings, dos, host);
}

}  // namespace launch

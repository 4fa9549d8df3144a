/*
 * Turns the program's argument list into a CommandLine and writes the help, version and error
 * texts. The arguments first lose the toolkit's own options, then go through QCommandLineParser
 * with the options of kOptions. The value of --via is looked up in kViaNames, and at most one
 * positional file is turned into an absolute path. UsageText lays kOptions out in one column whose
 * width counts terminal columns. PrintCommandLineResult prints the texts for the actions that end
 * without a window and returns -1 for those that go on.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// One option's names and help text; an empty shortName means the option has only its long name, as
// --via has.
struct OptionText {
    const char* shortName;
    const char* longName;
    const char* description;
    const char* valueName = nullptr;  // for an option that takes a value
};
// The options in the order the help lists them.
constexpr OptionText kRunOption{"r", "run", "設定ファイルの設定でfMSXを起動し、ウィンドウを開かずに終了します。"};
constexpr OptionText kViaOption{"", "via",
                                "今回だけの起動方法: auto（自動）、dosbox（DOSBox経由）、direct（直接）、openmsx。",
                                "方法"};
constexpr OptionText kHelpOption{"h", "help", "このヘルプを表示します。"};
constexpr OptionText kVersionOption{"v", "version", "バージョンを表示します。"};
// This order is both the order of the parser's options and the order of UsageText's lines, and
// UsageText indexes this array in step with the names it builds from it.
constexpr const OptionText* kOptions[] = {&kRunOption, &kViaOption, &kHelpOption, &kVersionOption};

struct ViaName {
    const char* name;
    launch::StartMode mode;
};
// ViaMode matches these names exactly and case-sensitively; ViaError lists the same four names in
// its own text.
constexpr ViaName kViaNames[] = {
    {"auto", launch::StartMode::Automatic},
    {"dosbox", launch::StartMode::DosBox},
    {"direct", launch::StartMode::Direct},
    {"openmsx", launch::StartMode::OpenMsx},
};

// The toolkit's own options, which QApplication takes out of the command line
// itself (as -name or --name; those with a value also as -name=value).
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
// With takesValue, the bare name takes the next argument as its value when there is one.
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},   {"qwindowtitle", true},  {"session", true},
    {"display", true},    {"geometry", true},           {"title", true},         {"icon", true},
    {"name", true},       {"style", true},              {"stylesheet", true},    {"qmljsdebugger", true},
    {"reverse", false},   {"widgetcount", false},       {"nograb", false},       {"dograb", false},
    {"sync", false},      {"testability", false},
};

// How many arguments from `at` on make one toolkit option; 0 for none.
int ToolkitOptionLength(const QStringList& arguments, qsizetype at) {
    QStringView argument = arguments[at];
    // Arguments without a dash, file names among them, are never toolkit options.
    if (!argument.startsWith(QLatin1Char('-'))) return 0;
    argument = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const ToolkitOption& option : kToolkitOptions) {
        const QLatin1String name(option.name);
        // For {"prog", "-style", "fusion"}, index 1 gives 2, so both arguments are dropped; a
        // -style that comes last has no value and gives 1.
        if (argument == name) return option.takesValue && at + 1 < arguments.size() ? 2 : 1;
        // In -style=fusion the value is part of the same argument, so it counts as one.
        if (option.takesValue && argument.startsWith(QString(name) + QLatin1Char('='))) return 1;
    }
    return 0;
}

QStringList WithoutToolkitOptions(const QStringList& arguments) {
    QStringList ours;
    for (qsizetype i = 0; i < arguments.size();) {
        // Everything from -- on, the -- included, goes to the parser, which takes the rest as
        // positional, so a file named -style after it stays a file.
        if (arguments[i] == QLatin1String("--")) {
            ours += arguments.mid(i);
            break;
        }
        // Index 0 is the program name and is always kept, even when it starts with a dash.
        const int length = i == 0 ? 0 : ToolkitOptionLength(arguments, i);
        if (length == 0) ours << arguments[i];
        // A dropped option skips its value as well, and any other argument moves on by one.
        i += std::max(length, 1);
    }
    return ours;
}

constexpr char kFileArgument[] = "設定ファイル.plr";
constexpr char kFileDescription[] = "読み込む設定ファイル。ウィンドウはその設定で開きます。";

QStringList Names(const OptionText& text) {
    QStringList names{QLatin1String(text.longName)};
    // The short name comes first, so the names are {"r", "run"}; --via gets only {"via"}.
    if (*text.shortName) names.prepend(QLatin1String(text.shortName));
    return names;
}

QCommandLineOption MakeOption(const OptionText& text) {
    QCommandLineOption option(Names(text), QString::fromUtf8(text.description));
    if (text.valueName) option.setValueName(QString::fromUtf8(text.valueName));
    return option;
}

QString OptionNames(const OptionText& text) {
    QString names = QStringLiteral("--%1").arg(QLatin1String(text.longName));
    if (*text.shortName) names = QStringLiteral("-%1, ").arg(QLatin1String(text.shortName)) + names;
    else names = QStringLiteral("    ") + names;
    if (text.valueName) names += QLatin1Char(' ') + QString::fromUtf8(text.valueName);
    return names;
}

QString ViaError(const QString& given) {
    return QStringLiteral("--via には auto、dosbox、direct、openmsx のどれかを指定してください: %1").arg(given);
}

std::optional<launch::StartMode> ViaMode(const QString& name) {
    for (const ViaName& via : kViaNames) {
        if (name == QLatin1String(via.name)) return via.mode;
    }
    return std::nullopt;
}

// Columns on a terminal: CJK characters take two.
qsizetype DisplayWidth(const QString& text) {
    qsizetype width = 0;
    // Counts UTF-16 code units, each one at or above U+1100 as two: 設定ファイル.plr is 6×2 + 4 = 16
    // columns.
    for (const QChar c : text) width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// The text and blanks up to the given column.
QString Padded(const QString& text, qsizetype width) {
    // Text that is already as wide as the column, or wider, gets no blanks.
    return text + QString(std::max<qsizetype>(width - DisplayWidth(text), 0), QLatin1Char(' '));
}

// The fields in order are the action, no file, the message and no start mode.
CommandLine Error(const QString& text) { return {CommandLine::Action::Error, {}, text, {}}; }

void Print(std::FILE* stream, const QString& text) {
    // The text is converted to the local 8-bit encoding for the terminal and flushed at once.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // In this mode -rh means -r -h, and an unknown letter in such a group is reported as a
    // one-character name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const OptionText* option : kOptions) parser.addOption(MakeOption(*option));
    // The toolkit's options are removed first, so the parser does not reject them as unknown.
    if (!parser.parse(WithoutToolkitOptions(arguments))) {
        const QStringList unknown = parser.unknownOptionNames();
        // The only other failure is an option without its value: Qt's own words are English.
        if (unknown.isEmpty() && parser.errorText().contains(QLatin1String("'--via'"))) return Error(ViaError(QString()));
        if (unknown.isEmpty()) return Error(parser.errorText());
        const QString name = unknown.first();
        // A one-character name came as a short option, so it is shown with one dash: -x, but
        // --xyz.
        return Error(QStringLiteral("不明なオプションです: %1%2").arg(QLatin1String(name.size() == 1 ? "-" : "--"), name));
    }
    // Help comes before version, and both come before --via and the files, so "--help --via wrong"
    // still shows the help.
    if (parser.isSet(QLatin1String(kHelpOption.longName))) return {CommandLine::Action::ShowHelp, {}, {}, {}};
    if (parser.isSet(QLatin1String(kVersionOption.longName))) return {CommandLine::Action::ShowVersion, {}, {}, {}};
    std::optional<launch::StartMode> startMode;
    if (parser.isSet(QLatin1String(kViaOption.longName))) {
        startMode = ViaMode(parser.value(QLatin1String(kViaOption.longName)));
        // An unknown name, including a different case such as Auto, is an error and does not fall
        // back to the stored way.
        if (!startMode) {
            return Error(ViaError(parser.value(QLatin1String(kViaOption.longName))));
        }
    }

    const QStringList files = parser.positionalArguments();
    const bool run = parser.isSet(QLatin1String(kRunOption.longName));
    // This is checked before --run's own rule, so two files are reported even with --run.
    if (files.size() > 1) return Error(QStringLiteral("設定ファイルは一つだけ指定できます。"));
    if (files.isEmpty()) {
        if (run) return Error(QStringLiteral("--run には設定ファイルを指定してください。"));
        return {CommandLine::Action::OpenWindow, {}, {}, startMode};
    }
    // An empty argument, such as "", is refused rather than made into a path.
    if (files.first().isEmpty()) return Error(QStringLiteral("設定ファイルの名前が空です。"));
    // absoluteFilePath resolves a relative name against the current folder as it is at this call.
    return {run ? CommandLine::Action::RunSettings : CommandLine::Action::OpenWindow,
            QFileInfo(files.first()).absoluteFilePath(), {}, startMode};
}

QString UsageText() {
    QString text = QStringLiteral("使い方: pelarune [オプション] [%1]\n").arg(QString::fromUtf8(kFileArgument));
    text += QStringLiteral("fMSX MS-DOS版の起動を簡単にするソフトです。\n\n");
    QStringList names;
    // All entries share one width: the widest of the file argument (16) and the option names (at
    // most 14, for "    --via 方法"), which gives 16 here.
    qsizetype width = DisplayWidth(QString::fromUtf8(kFileArgument));
    for (const OptionText* option : kOptions) {
        names << OptionNames(*option);
        width = std::max(width, DisplayWidth(names.last()));
    }
    text += QStringLiteral("  %1  %2\n\nオプション:\n")
                .arg(Padded(QString::fromUtf8(kFileArgument), width), QString::fromUtf8(kFileDescription));
    // names[i] was built from kOptions[i], so the two lists stay in step.
    for (qsizetype i = 0; i < names.size(); ++i) {
        text += QStringLiteral("  %1  %2\n").arg(Padded(names[i], width), QString::fromUtf8(kOptions[i]->description));
    }
    text += QStringLiteral("\n終了コード: 0 成功、%1 fMSXを起動できなかった (--run)、%2 コマンドラインの誤り\n")
                .arg(kExitStartFailed)
                .arg(kExitUsage);
    return text;
}

QString VersionText() {
    return QStringLiteral("pelarune %1\n%2\n").arg(QLatin1String(PELARUNE_VERSION), QLatin1String(PELARUNE_HOMEPAGE));
}

int PrintCommandLineResult(const CommandLine& command) {
    switch (command.action) {
        case CommandLine::Action::ShowHelp:
            Print(stdout, UsageText());
            return 0;
        case CommandLine::Action::ShowVersion:
            Print(stdout, VersionText());
            return 0;
        case CommandLine::Action::Error:
            // The reason comes first, then a blank line and the whole help, all on standard error.
            Print(stderr, QStringLiteral("pelarune: %1\n\n%2").arg(command.error, UsageText()));
            return kExitUsage;
        case CommandLine::Action::OpenWindow:
        case CommandLine::Action::RunSettings:
            break;
    }
    // Reached only for OpenWindow and RunSettings; no exit code is below zero, so -1 tells the
    // caller to go on.
    return -1;
}

}  // namespace app

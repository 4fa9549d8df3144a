#include "launch/dosbox_session.h"

#include "launch/program_answers.h"
#include "platform/file_io.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <string_view>
#include <vector>

namespace launch {

namespace {

// DOSBox answers -version at once, without opening a window.
constexpr int kVersionAnswerMs = 3000;

// How each flavour takes a run. The user's [autoexec] is left out: DOSBox
// 0.74 and DOSBox-X run it before the -c commands, where an "exit" or a
// hand-over to a menu .BAT ends or holds DOSBox before the emulator, and a
// long one overflows AUTOEXEC.BAT with ours; Staging runs it after them.
struct FlavourTraits {
    DosBoxFlavour flavour;
    const char* name;            // in the cache of answers
    const char* readUserConfig;  // the option that reads the user's file first; nullptr: read without asking
    const char* noAutoexec;
    const char* noLocalConfig;   // the option that keeps ./dosbox.conf of the current folder out; nullptr: none read
    const char* conf;
    const char* speakerOn;       // [speaker] pcspeaker= for a PC speaker that plays
    // The user's own file: under ~/.config (or XDG_CONFIG_HOME), else under
    // the home folder; %1 is the version.
    bool xdgConfig;
    const char* userConfig;
};

constexpr FlavourTraits kFlavours[] = {
    {DosBoxFlavour::Classic, "classic", "-userconf", "-noautoexec", nullptr, "-conf", "true", false,
     ".dosbox/dosbox-%1.conf"},
    {DosBoxFlavour::X, "dosbox-x", "-userconf", "-noautoexec", nullptr, "-conf", "true", true,
     "dosbox-x/dosbox-x-%1.conf"},
    // Staging reads its primary file by itself and a dosbox.conf of the
    // current folder, which Run makes the emulator's: a file there that
    // happens to have that name is not the user's choice for this run. Its
    // speaker takes a model, not true or false.
    {DosBoxFlavour::Staging, "staging", nullptr, "--noautoexec", "--nolocalconf", "--conf", "impulse", true,
     "dosbox/dosbox-staging.conf"},
};

const FlavourTraits& TraitsOf(DosBoxFlavour flavour) {
    for (const FlavourTraits& traits : kFlavours) {
        if (traits.flavour == flavour) return traits;
    }
    return kFlavours[0];
}

// Empty when the program did not answer: it could not start, or gave no
// answer in time.
QString AskVersion(const QString& program) {
    QProcess probe;
    probe.setProgram(program);
    // Every flavour takes the single-dash spelling.
    probe.setArguments({QStringLiteral("-version")});
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start();
    if (!probe.waitForStarted(kVersionAnswerMs)) return {};
    if (!probe.waitForFinished(kVersionAnswerMs)) {
        probe.kill();
        probe.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(probe.readAll());
}

// One line of the generated configuration's sound part.
struct SoundSetting {
    const char* section;
    std::string line;
};

bool Chosen(int source, std::initializer_list<int> sources) {
    for (const int s : sources) {
        if (s == source) return true;
    }
    return false;
}

// The bases DOSBox offers both cards, the GUS's default first.
constexpr int kCardBases[] = {0x240, 0x260, 0x280, 0x2a0, 0x2c0, 0x2e0, 0x300, 0x220};

// A base as a configuration file writes it; DOSBox resets a value it does
// not offer to the default.
int CardBase(const QString& text, int fallback) {
    bool read = false;
    const int base = text.toInt(&read, 16);
    for (const int offered : kCardBases) {
        if (read && base == offered) return base;
    }
    return fallback;
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A section or setting name as DOSBox compares them: in any case.
bool SameName(std::string_view text, std::string_view name) {
    if (text.size() != name.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != name[i]) return false;
    }
    return true;
}

}  // namespace

DosBoxIdentity DosBoxIdentityFromVersion(const QString& versionText) {
    DosBoxIdentity identity;
    if (versionText.contains(QLatin1String("DOSBox-X"), Qt::CaseInsensitive)) {
        identity.flavour = DosBoxFlavour::X;
    } else if (versionText.contains(QLatin1String("staging"), Qt::CaseInsensitive)) {
        identity.flavour = DosBoxFlavour::Staging;
    }
    static const QRegularExpression version(QStringLiteral("version ([^,\\s]+)"), QRegularExpression::CaseInsensitiveOption);
    identity.version = version.match(versionText).captured(1);
    return identity;
}

DosBoxIdentity DosBoxIdentityOf(const QString& program) {
    DosBoxIdentity asked;
    // Kept as "<flavour> <version>".
    const QString answer = ProgramAnswer(QStringLiteral("dosbox-versions"), program, [&] {
        asked = DosBoxIdentityFromVersion(AskVersion(program));
        // Only an answer naming a version is kept: a program slow this time,
        // or one that printed an error instead, is asked again.
        if (asked.version.isEmpty()) return QString();
        return QString::fromLatin1(TraitsOf(asked.flavour).name) + QLatin1Char(' ') + asked.version;
    });
    if (answer.isEmpty()) return asked;
    DosBoxIdentity identity;
    const QString name = answer.section(QLatin1Char(' '), 0, 0);
    for (const FlavourTraits& traits : kFlavours) {
        if (name == QLatin1String(traits.name)) {
            identity.flavour = traits.flavour;
            identity.version = answer.section(QLatin1Char(' '), 1);
        }
    }
    return identity;
}

QString DosBoxUserConfig(const DosBoxIdentity& identity) {
    const FlavourTraits& traits = TraitsOf(identity.flavour);
    QString name = QString::fromLatin1(traits.userConfig);
    if (name.contains(QLatin1String("%1"))) {
        // A name DOSBox would not have made.
        if (identity.version.isEmpty() || identity.version.contains(QLatin1Char('/'))) return {};
        name = name.arg(identity.version);
    }
    QString folder = QDir::homePath();
    if (traits.xdgConfig) {
        // As DOSBox-X and Staging take it: only an absolute XDG_CONFIG_HOME counts.
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        folder = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.config");
    }
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

QStringList DosBoxConfigArguments(DosBoxFlavour flavour, const QString& generatedConfig, const QString& chosenConfig) {
    const FlavourTraits& traits = TraitsOf(flavour);
    QStringList arguments;
    for (const char* option : {traits.readUserConfig, traits.noAutoexec, traits.noLocalConfig}) {
        if (option) arguments << QString::fromLatin1(option);
    }
    arguments << QString::fromLatin1(traits.conf) << generatedConfig;
    if (!chosenConfig.isEmpty()) arguments << QString::fromLatin1(traits.conf) << chosenConfig;
    return arguments;
}

DosBoxPorts ReadDosBoxPorts(const QStringList& configFiles) {
    DosBoxPorts ports;
    for (const QString& file : configFiles) {
        const platform::Result<std::string> bytes = platform::ReadFile(file);
        if (!bytes) continue;
        // As DOSBox reads a file: blanks around each line and around "=",
        // "#" and "%" lines are comments, names in any case. Bytes, not text:
        // the names are ASCII, and a user's file is mostly comments.
        std::string_view section;
        std::string_view rest = *bytes;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view line = Trimmed(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (line.empty() || line.front() == '#' || line.front() == '%') continue;
            if (line.front() == '[') {
                const std::size_t close = line.find(']');
                if (close != std::string_view::npos) section = line.substr(1, close - 1);
                continue;
            }
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos) continue;
            const std::string_view key = Trimmed(line.substr(0, equals));
            const QString value = QString::fromLatin1(Trimmed(line.substr(equals + 1)));
            if (SameName(section, "sblaster") && SameName(key, "sbbase")) {
                ports.soundBlasterBase = CardBase(value, DosBoxPorts{}.soundBlasterBase);
            } else if (SameName(section, "gus") && SameName(key, "gusbase")) {
                ports.gusBase = CardBase(value, DosBoxPorts{}.gusBase);
            }
        }
    }
    return ports;
}

std::string DosBoxSoundConfig(const LaunchSettings& settings, DosBoxFlavour flavour, const DosBoxPorts& userPorts) {
    using namespace sound;
    const int source = settings.soundSource;
    const bool soundBlaster = Chosen(source, {kSoundBlaster, kAwe32, kAuto});
    // The FM-PAC's OPL2 plays through the OPL at 388h like an Adlib.
    const bool opl = source == kAdlib || settings.fmSound == 1 || settings.fmSound == 3;
    const bool mpu401 = source == kAuto || settings.fmSound == 2 || settings.fmSound == 3;

    std::vector<SoundSetting> lines;
    if (soundBlaster) {
        // DOSBox sets BLASTER itself; a Sound Blaster 16 brings its OPL3.
        lines.push_back({"sblaster", "sbtype=sb16"});
        lines.push_back({"sblaster", "oplmode=auto"});
    } else if (opl) {
        // Without a Sound Blaster, "auto" would mean no OPL at all.
        lines.push_back({"sblaster", "oplmode=opl2"});
    }
    if (Chosen(source, {kGravis, kAuto})) {
        lines.push_back({"gus", "gus=true"});  // and ULTRASND with it
        // Two cards at one base: the Sound Blaster's DSP would not answer
        // while BLASTER names it there.
        if (userPorts.gusBase == userPorts.soundBlasterBase) {
            for (const int base : kCardBases) {
                if (base == userPorts.soundBlasterBase) continue;
                lines.push_back({"gus", "gusbase=" + QString::number(base, 16).toStdString()});
                break;
            }
        }
    }
    if (Chosen(source, {kSpeaker, kAuto})) {
        lines.push_back({"speaker", std::string("pcspeaker=") + TraitsOf(flavour).speakerOn});
    }
    if (mpu401) lines.push_back({"midi", "mpu401=intelligent"});

    std::string text;
    std::string section;
    for (const SoundSetting& setting : lines) {
        if (section != setting.section) {
            section = setting.section;
            text += "[" + section + "]\n";
        }
        text += setting.line + "\n";
    }
    return text;
}

QStringList DosBoxSoundLimits(const LaunchSettings& settings) {
    if (settings.soundSource != sound::kAwe32) return {};
    return {QStringLiteral("SB AWE32: DOSBoxはAWE32を再現できないため、Sound Blaster 16を用意します"
                           "（AWE32の音源部分は鳴りません）。")};
}

}  // namespace launch

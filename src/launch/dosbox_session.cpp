#include "launch/dosbox_session.h"

#include "launch/program_answers.h"

#include <QProcess>

namespace launch {

namespace {

// DOSBox answers -version at once, without opening a window.
constexpr int kVersionAnswerMs = 3000;

// The flavours as the cache of answers spells them.
constexpr struct {
    DosBoxFlavour flavour;
    const char* name;
} kFlavourNames[] = {
    {DosBoxFlavour::Classic, "classic"},
    {DosBoxFlavour::X, "dosbox-x"},
    {DosBoxFlavour::Staging, "staging"},
};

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
    const char* line;
};

bool Chosen(int source, std::initializer_list<int> sources) {
    for (const int s : sources) {
        if (s == source) return true;
    }
    return false;
}

}  // namespace

DosBoxFlavour DosBoxFlavourFromVersion(const QString& versionText) {
    if (versionText.contains(QLatin1String("DOSBox-X"), Qt::CaseInsensitive)) return DosBoxFlavour::X;
    if (versionText.contains(QLatin1String("staging"), Qt::CaseInsensitive)) return DosBoxFlavour::Staging;
    return DosBoxFlavour::Classic;
}

DosBoxFlavour DosBoxFlavourOf(const QString& program) {
    const QString name = ProgramAnswer(QStringLiteral("dosbox-flavours"), program, [&] {
        // Only an answer is kept: a program slow this time is asked again.
        const QString version = AskVersion(program);
        if (version.isEmpty()) return QString();
        const DosBoxFlavour asked = DosBoxFlavourFromVersion(version);
        for (const auto& known : kFlavourNames) {
            if (known.flavour == asked) return QString::fromLatin1(known.name);
        }
        return QString();
    });
    for (const auto& known : kFlavourNames) {
        if (name == QLatin1String(known.name)) return known.flavour;
    }
    return DosBoxFlavour::Classic;
}

QStringList DosBoxConfigArguments(DosBoxFlavour flavour, const QString& generatedConfig, const QString& chosenConfig) {
    QStringList arguments;
    // Given any -conf, DOSBox and DOSBox-X read the user's file only when
    // asked; Staging reads it first by itself and knows no -userconf.
    if (flavour != DosBoxFlavour::Staging) arguments << QStringLiteral("-userconf");
    arguments << QStringLiteral("-conf") << generatedConfig;
    if (!chosenConfig.isEmpty()) arguments << QStringLiteral("-conf") << chosenConfig;
    return arguments;
}

std::string DosBoxSoundConfig(const LaunchSettings& settings) {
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
    if (Chosen(source, {kGravis, kAuto})) lines.push_back({"gus", "gus=true"});  // and ULTRASND with it
    if (Chosen(source, {kSpeaker, kAuto})) lines.push_back({"speaker", "pcspeaker=true"});
    if (mpu401) lines.push_back({"midi", "mpu401=intelligent"});

    std::string text;
    std::string section;
    for (const SoundSetting& setting : lines) {
        if (section != setting.section) {
            section = setting.section;
            text += "[" + section + "]\n";
        }
        text += std::string(setting.line) + "\n";
    }
    return text;
}

QStringList DosBoxSoundLimits(const LaunchSettings& settings) {
    if (settings.soundSource != sound::kAwe32) return {};
    return {QStringLiteral("SB AWE32: DOSBoxはAWE32を再現できないため、Sound Blaster 16を用意します"
                           "（AWE32の音源部分は鳴りません）。")};
}

}  // namespace launch

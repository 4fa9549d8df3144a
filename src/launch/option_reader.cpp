#include "launch/option_reader.h"

#include "platform/text_encoding.h"
#include "platform/convert.h"

#include <QStringList>
#include <string>

namespace launch {

namespace {

using LC = LaunchControls;

int Number(std::string_view value) { return platform::LeadingInt(value); }

// The text a value stands for, in the code page of the file it was read from.
QString Text(const LC& c, std::string_view value) { return platform::Decode(value, c.codePage); }

// Quotes are removed from the text, not from the bytes, so a stray byte
// before a quote cannot join it into another character.
QString WithoutQuotes(const LC& c, std::string_view value) {
    QString text = Text(c, value);
    text.remove(QLatin1Char('"'));
    return text;
}

// The version lines set the VRAM buttons' enabled states themselves, so they
// hold even when the version was already selected and no click ran.
void SelectVersion(const LC& c, RadioButton* version, bool msx1) {
    version->select();
    c.vram32KRadio->setEnabled(msx1);
    c.vram64KRadio->setEnabled(!msx1);
    c.vram128KRadio->setEnabled(!msx1);
}

// Selects the button whose number matches; any other number selects `other`.
void SelectByNumber(std::string_view value, std::initializer_list<std::pair<int, RadioButton*>> buttons,
                    RadioButton* other) {
    const int n = Number(value);
    for (const auto& [number, button] : buttons) {
        if (n == number) {
            button->select();
            return;
        }
    }
    other->select();
}

// The mapper digit at a fixed place of the value; a value too short to hold it
// selects nothing.
int MapperDigit(std::string_view value, std::size_t place) {
    return place < value.size() ? value[place] - '0' : -1;
}

}  // namespace

const OptionKeyword OptionKeywords[26] = {
    {"-msx2+", [](const LC& c, std::string_view) { SelectVersion(c, c.msx2PlusRadio, false); }},
    {"-msx2", [](const LC& c, std::string_view) { SelectVersion(c, c.msx2Radio, false); }},
    {"-msx1", [](const LC& c, std::string_view) { SelectVersion(c, c.msx1Radio, true); }},
    {"-ifreq ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{60, c.ntscRadio}}, c.palRadio);
     }},
    {"-cpuspeed ", [](const LC& c, std::string_view v) { c.cpuSpeedSlider->setPosition(Number(v)); }},
    {"-diska ", [](const LC& c, std::string_view v) { c.driveAEdit->setText(WithoutQuotes(c, v)); }},
    {"-diskb ", [](const LC& c, std::string_view v) { c.driveBEdit->setText(WithoutQuotes(c, v)); }},
    {"-rom ",
     [](const LC& c, std::string_view v) {
         c.mapper1Combo->setItemIndex(MapperDigit(v, 0));
         c.mapper2Combo->setItemIndex(MapperDigit(v, 2));
     }},
    {"-tape ", [](const LC& c, std::string_view v) { c.tapeEdit->setText(WithoutQuotes(c, v)); }},
    {"-fmpac ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{1, c.fmOpl2Radio}, {2, c.fmMpu401Radio}, {3, c.fmOpl2Mpu401Radio}}, c.fmOffRadio);
     }},
    {"-scc ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{0, c.sccOffRadio}}, c.sccOnRadio);
     }},
    {"-soundquality ", [](const LC& c, std::string_view v) { c.soundQualitySlider->setPosition(Number(v)); }},
    {"-sound ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v,
                        {{1, c.soundSourceSpeakerRadio},
                         {2, c.soundSourceAdlibRadio},
                         {3, c.soundSourceSoundBlasterRadio},
                         {4, c.soundSourceGravisRadio},
                         {5, c.soundSourceAwe32Radio},
                         {255, c.soundSourceAutoRadio}},
                        c.soundSourceSilentRadio);
     }},
    {"-stereo ", [](const LC& c, std::string_view v) { c.stereoSlider->setPosition(Number(v)); }},
    {"-reverb ", [](const LC& c, std::string_view v) { c.reverbSlider->setPosition(Number(v)); }},
    {"-chorus ", [](const LC& c, std::string_view v) { c.chorusSlider->setPosition(Number(v)); }},
    {"-speakerchannels ",
     [](const LC& c, std::string_view v) { c.speakerChannelsEdit->setText(Text(c, v)); }},
    {"-video ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{1, c.videoMode320x240Radio}, {2, c.videoMode640x480Radio}, {3, c.videoMode256x212Radio}},
                        c.videoMode320x200Radio);
     }},
    {"-modeswitch ", [](const LC& c, std::string_view v) { c.vgaModeCheck->setTicked(Number(v) == 1); }},
    {"-sync ", [](const LC& c, std::string_view v) { c.syncCheck->setTicked(Number(v) == 1); }},
    {"-sprite ", [](const LC& c, std::string_view v) { c.spriteLimitCheck->setTicked(Number(v) == 1); }},
    {"-uperiod ", [](const LC& c, std::string_view v) { c.updatePeriodEdit->setText(Text(c, v)); }},
    {"-adjust ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(
             v, {{1, c.screenAdjustHorizontalRadio}, {2, c.screenAdjustVerticalRadio}, {3, c.screenAdjustBothRadio}},
             c.screenAdjustNoneRadio);
     }},
    {"-ram ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{4, c.ram64KRadio}, {16, c.ram256KRadio}}, c.ram128KRadio);
     }},
    {"-vram ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{2, c.vram32KRadio}, {4, c.vram64KRadio}}, c.vram128KRadio);
     }},
    {"-swapbuttons ", [](const LC& c, std::string_view v) { c.swapButtonsCheck->setTicked(Number(v) == 1); }},
};

namespace {

// A keyword counts only at the start of the line, after blanks or tabs, so a
// path that merely contains one ("games-msx1") stays a path.
const OptionKeyword* FindKeyword(std::string_view line, std::string_view* value) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return nullptr;
    const std::string_view rest = line.substr(start);
    for (const OptionKeyword& entry : OptionKeywords) {
        if (rest.starts_with(entry.keyword)) {
            *value = rest.substr(entry.keyword.size());
            return &entry;
        }
    }
    return nullptr;
}

void ReadOtherOptions(const LC& c, platform::TextReader& in) {
    QStringList lines;
    std::string line;
    while (in.readLine(line)) lines << Text(c, line);
    c.otherOptionsMemo->setText(lines.join(QStringLiteral("\r\n")));
}

}  // namespace

void LoadOptions(const LaunchControls& c, platform::TextReader& in) {
    c.codePage = in.codePage();
    c.otherOptionsMemo->clear();
    for (Edit* field : {c.cartridge1Edit, c.cartridge2Edit, c.driveAEdit, c.driveBEdit, c.tapeEdit})
        field->setText(QString());
    bool cartridgeTaken = false;

    std::string line;
    while (in.readLine(line)) {
        if (line.empty()) {
            ReadOtherOptions(c, in);
            break;
        }
        std::string_view value;
        if (const OptionKeyword* entry = FindKeyword(line, &value)) {
            entry->apply(c, value);
        } else {
            // Anything else is a cartridge: the first fills slot 1, later ones slot 2.
            (cartridgeTaken ? c.cartridge2Edit : c.cartridge1Edit)->setText(WithoutQuotes(c, line));
            cartridgeTaken = true;
        }
    }
    if (c.updateSoundControls) c.updateSoundControls();
}

}  // namespace launch

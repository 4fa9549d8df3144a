#include "launch/option_reader.h"

#include "platform/bytes.h"
#include "platform/convert.h"

#include <QStringList>
#include <string>

namespace launch {

namespace {

using LC = LaunchControls;

int Number(std::string_view value) { return platform::LeadingInt(value); }

QString WithoutQuotes(std::string_view value) {
    std::string text(value);
    std::erase(text, '"');
    return platform::FromBytes(text);
}

// The version lines set the VRAM buttons' enabled states themselves, so they
// hold even when the version was already selected and no click ran.
void SelectVersion(const LC& c, RadioButton* version, bool msx1) {
    version->select();
    c.RadioVram2->setEnabled(msx1);
    c.RadioVram4->setEnabled(!msx1);
    c.RadioVram8->setEnabled(!msx1);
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
    {"-msx2+", [](const LC& c, std::string_view) { SelectVersion(c, c.RadioMSX2a, false); }},
    {"-msx2", [](const LC& c, std::string_view) { SelectVersion(c, c.RadioMSX2, false); }},
    {"-msx1", [](const LC& c, std::string_view) { SelectVersion(c, c.RadioMSX1, true); }},
    {"-ifreq ", [](const LC& c, std::string_view v) { SelectByNumber(v, {{60, c.RadioNTSC}}, c.RadioPAL); }},
    {"-cpuspeed ", [](const LC& c, std::string_view v) { c.BarCpuSpeed->setPosition(Number(v)); }},
    {"-diska ", [](const LC& c, std::string_view v) { c.DriveAName->setText(WithoutQuotes(v)); }},
    {"-diskb ", [](const LC& c, std::string_view v) { c.DriveBName->setText(WithoutQuotes(v)); }},
    {"-rom ",
     [](const LC& c, std::string_view v) {
         c.CmbRom1->setItemIndex(MapperDigit(v, 0));
         c.CmbRom2->setItemIndex(MapperDigit(v, 2));
     }},
    {"-tape ", [](const LC& c, std::string_view v) { c.CasName->setText(WithoutQuotes(v)); }},
    {"-fmpac ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{1, c.RadioFM1}, {2, c.RadioFM2}, {3, c.RadioFM3}}, c.RadioFM0);
     }},
    {"-scc ", [](const LC& c, std::string_view v) { SelectByNumber(v, {{0, c.RadioSCC0}}, c.RadioSCC1); }},
    {"-soundquality ", [](const LC& c, std::string_view v) { c.BarSoundQuality->setPosition(Number(v)); }},
    {"-sound ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v,
                        {{1, c.RadioOngen1},
                         {2, c.RadioOngen2},
                         {3, c.RadioOngen3},
                         {4, c.RadioOngen4},
                         {5, c.RadioOngen5},
                         {255, c.RadioOngen255}},
                        c.RadioOngen0);
     }},
    {"-stereo ", [](const LC& c, std::string_view v) { c.BarStereo->setPosition(Number(v)); }},
    {"-reverb ", [](const LC& c, std::string_view v) { c.BarReverb->setPosition(Number(v)); }},
    {"-chorus ", [](const LC& c, std::string_view v) { c.BarChorus->setPosition(Number(v)); }},
    {"-speakerchannels ",
     [](const LC& c, std::string_view v) { c.EditSpeakerChannels->setText(platform::FromBytes(v)); }},
    {"-video ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{1, c.RadioVideo1}, {2, c.RadioVideo2}, {3, c.RadioVideo3}}, c.RadioVideo0);
     }},
    {"-modeswitch ", [](const LC& c, std::string_view v) { c.CheckVGA->setTicked(Number(v) == 1); }},
    {"-sync ", [](const LC& c, std::string_view v) { c.CheckSync->setTicked(Number(v) == 1); }},
    {"-sprite ", [](const LC& c, std::string_view v) { c.CheckSprite->setTicked(Number(v) == 1); }},
    {"-uperiod ", [](const LC& c, std::string_view v) { c.EditUperiod->setText(platform::FromBytes(v)); }},
    {"-adjust ",
     [](const LC& c, std::string_view v) {
         SelectByNumber(v, {{1, c.RadioAdjust1}, {2, c.RadioAdjust2}, {3, c.RadioAdjust3}}, c.RadioAdjust0);
     }},
    {"-ram ", [](const LC& c, std::string_view v) { SelectByNumber(v, {{4, c.RadioRam4}, {16, c.RadioRam16}}, c.RadioRam8); }},
    {"-vram ",
     [](const LC& c, std::string_view v) { SelectByNumber(v, {{2, c.RadioVram2}, {4, c.RadioVram4}}, c.RadioVram8); }},
    {"-swapbuttons ", [](const LC& c, std::string_view v) { c.CheckSwapButtons->setTicked(Number(v) == 1); }},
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
    while (in.readLine(line)) lines << platform::FromBytes(line);
    c.MemoOtherOption->setText(lines.join(QStringLiteral("\r\n")));
}

}  // namespace

void LoadOptions(const LaunchControls& c, platform::TextReader& in) {
    c.MemoOtherOption->clear();
    for (Edit* field : {c.Cart1Name, c.Cart2Name, c.DriveAName, c.DriveBName, c.CasName}) field->setText(QString());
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
            (cartridgeTaken ? c.Cart2Name : c.Cart1Name)->setText(WithoutQuotes(line));
            cartridgeTaken = true;
        }
    }
    if (c.UpdateSoundControls) c.UpdateSoundControls();
}

}  // namespace launch

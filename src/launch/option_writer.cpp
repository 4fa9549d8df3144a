#include "launch/option_writer.h"

#include "platform/bytes.h"
#include "platform/file_io.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace launch {

namespace {

using LC = LaunchControls;
using Line = std::optional<std::string>;  // without its line end; nullopt: not written

struct Choice {
    RadioButton* LC::*button;
    const char* value;
};

// The first selected button of the list decides; with none selected the
// fallback is written.
std::string ChoiceValue(const LC& c, const std::vector<Choice>& choices, const char* fallback) {
    for (const Choice& choice : choices) {
        if ((c.*choice.button)->selected()) return choice.value;
    }
    return fallback;
}

// Appending instead of operator+ sidesteps a false -Wrestrict in GCC 12.
std::string Keyed(std::string_view keyword, std::string_view value) {
    std::string line(keyword);
    line.append(value);
    return line;
}

std::string Text(const Edit* edit) { return platform::ToBytes(edit->text()); }

// A file name in double quotes, written only when the field holds something.
Line Quoted(const char* keyword, const Edit* edit) {
    if (edit->text().isEmpty()) return {};
    std::string line(keyword);
    line += '"';
    line += Text(edit);
    line += '"';
    return line;
}

int MapperIndex(const ComboBox* box) { return std::max(box->itemIndex(), 0); }

std::string Flag(const char* keyword, const CheckBox* box) { return Keyed(keyword, box->ticked() ? "1" : "0"); }

struct Entry {
    Line (*render)(const LC&);
};

// One row per line of the file, in the order the emulator and the reader expect.
const Entry kEntries[] = {
    {[](const LC& c) -> Line {
        return Keyed("-msx", ChoiceValue(c, {{&LC::msx1Radio, "1"}, {&LC::msx2Radio, "2"}}, "2+"));
    }},
    {[](const LC& c) -> Line {
        return Keyed("-ifreq ", ChoiceValue(c, {{&LC::ntscRadio, "60"}}, "50"));
    }},
    {[](const LC& c) -> Line { return Keyed("-cpuspeed ", std::to_string(c.cpuSpeedSlider->position())); }},
    {[](const LC& c) { return Quoted("-diska ", c.driveAEdit); }},
    {[](const LC& c) { return Quoted("-diskb ", c.driveBEdit); }},
    {[](const LC& c) -> Line {
        // A box with nothing selected is written as its first item.
        return Keyed("-rom ",
                     std::to_string(MapperIndex(c.mapper1Combo)) + "," + std::to_string(MapperIndex(c.mapper2Combo)));
    }},
    {[](const LC& c) { return Quoted("", c.cartridge1Edit); }},
    {[](const LC& c) { return Quoted("", c.cartridge2Edit); }},
    {[](const LC& c) { return Quoted("-tape ", c.tapeEdit); }},
    {[](const LC& c) -> Line {
        return Keyed("-fmpac ",
                     ChoiceValue(c, {{&LC::fmOffRadio, "0"}, {&LC::fmOpl2Radio, "1"}, {&LC::fmMpu401Radio, "2"}}, "3"));
    }},
    {[](const LC& c) -> Line {
        return Keyed("-scc ", ChoiceValue(c, {{&LC::sccOffRadio, "0"}}, "1"));
    }},
    {[](const LC& c) -> Line {
        return Keyed("-sound ", ChoiceValue(c,
                                            {{&LC::soundSourceSilentRadio, "0"},
                                             {&LC::soundSourceSpeakerRadio, "1"},
                                             {&LC::soundSourceAdlibRadio, "2"},
                                             {&LC::soundSourceSoundBlasterRadio, "3"},
                                             {&LC::soundSourceGravisRadio, "4"},
                                             {&LC::soundSourceAwe32Radio, "5"}},
                                            "255"));
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceSoundBlasterRadio->selected()) return {};
        return Keyed("-soundquality ", std::to_string(c.soundQualitySlider->position()));
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceAwe32Radio->selected()) return {};
        return Keyed("-stereo ", std::to_string(c.stereoSlider->position()));
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceAwe32Radio->selected()) return {};
        return Keyed("-reverb ", std::to_string(c.reverbSlider->position()));
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceAwe32Radio->selected()) return {};
        return Keyed("-chorus ", std::to_string(c.chorusSlider->position()));
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceSpeakerRadio->selected() || c.speakerChannelsEdit->text().isEmpty()) return {};
        return Keyed("-speakerchannels ", Text(c.speakerChannelsEdit));
    }},
    {[](const LC& c) -> Line {
        return Keyed("-video ", ChoiceValue(c,
                                            {{&LC::videoMode320x200Radio, "0"},
                                             {&LC::videoMode320x240Radio, "1"},
                                             {&LC::videoMode640x480Radio, "2"}},
                                            "3"));
    }},
    {[](const LC& c) -> Line { return Flag("-modeswitch ", c.vgaModeCheck); }},
    {[](const LC& c) -> Line { return Flag("-sync ", c.syncCheck); }},
    {[](const LC& c) -> Line { return Flag("-sprite ", c.spriteLimitCheck); }},
    {[](const LC& c) -> Line { return Keyed("-uperiod ", Text(c.updatePeriodEdit)); }},
    {[](const LC& c) -> Line {
        return Keyed("-adjust ", ChoiceValue(c,
                                             {{&LC::screenAdjustNoneRadio, "0"},
                                              {&LC::screenAdjustHorizontalRadio, "1"},
                                              {&LC::screenAdjustVerticalRadio, "2"}},
                                             "3"));
    }},
    {[](const LC& c) -> Line {
        return Keyed("-ram ", ChoiceValue(c, {{&LC::ram64KRadio, "4"}, {&LC::ram128KRadio, "8"}}, "16"));
    }},
    {[](const LC& c) -> Line {
        return Keyed("-vram ", ChoiceValue(c, {{&LC::vram32KRadio, "2"}, {&LC::vram128KRadio, "8"}}, "4"));
    }},
    {[](const LC& c) -> Line { return Flag("-swapbuttons ", c.swapButtonsCheck); }},
    {[](const LC& c) -> Line {
        // The other options follow an empty line, the only one in the file; the
        // memo's own CR LF line breaks reach the disk as CR CR LF.
        const QString text = c.otherOptionsMemo->text();
        return text.isEmpty() ? Line() : Keyed("\n", platform::ToBytes(text));
    }},
};

void RenderOptions(const LaunchControls& controls, platform::TextWriter& out) {
    for (const Entry& entry : kEntries) {
        if (const Line line = entry.render(controls)) out.write(*line + "\n");
    }
}

}  // namespace

// The box shows from now on the item it was written as.
void SelectWrittenMappers(const LaunchControls& controls) {
    for (ComboBox* box : {controls.mapper1Combo, controls.mapper2Combo}) {
        if (box->itemIndex() < 0) box->setItemIndex(0);
    }
}

void WriteOptions(const LaunchControls& controls, platform::TextWriter& out) {
    RenderOptions(controls, out);
    SelectWrittenMappers(controls);
}

std::string OptionFileBytes(const LaunchControls& controls, std::string_view head) {
    platform::TextWriter out;
    out.write(head);
    RenderOptions(controls, out);
    return out.bytes();
}

bool WriteOptionsFile(const LaunchControls& controls, const QString& path, std::string_view head,
                      platform::WriteMode mode, QString* reason) {
    if (!platform::WriteFile(path, OptionFileBytes(controls, head), mode, reason)) return false;
    SelectWrittenMappers(controls);
    return true;
}

}  // namespace launch

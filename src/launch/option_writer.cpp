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
        return Keyed("-msx", ChoiceValue(c, {{&LC::RadioMSX1, "1"}, {&LC::RadioMSX2, "2"}}, "2+"));
    }},
    {[](const LC& c) -> Line { return Keyed("-ifreq ", ChoiceValue(c, {{&LC::RadioNTSC, "60"}}, "50")); }},
    {[](const LC& c) -> Line { return Keyed("-cpuspeed ", std::to_string(c.BarCpuSpeed->position())); }},
    {[](const LC& c) { return Quoted("-diska ", c.DriveAName); }},
    {[](const LC& c) { return Quoted("-diskb ", c.DriveBName); }},
    {[](const LC& c) -> Line {
        // A box with nothing selected is written as its first item.
        return Keyed("-rom ", std::to_string(MapperIndex(c.CmbRom1)) + "," + std::to_string(MapperIndex(c.CmbRom2)));
    }},
    {[](const LC& c) { return Quoted("", c.Cart1Name); }},
    {[](const LC& c) { return Quoted("", c.Cart2Name); }},
    {[](const LC& c) { return Quoted("-tape ", c.CasName); }},
    {[](const LC& c) -> Line {
        return Keyed("-fmpac ", ChoiceValue(c, {{&LC::RadioFM0, "0"}, {&LC::RadioFM1, "1"}, {&LC::RadioFM2, "2"}}, "3"));
    }},
    {[](const LC& c) -> Line { return Keyed("-scc ", ChoiceValue(c, {{&LC::RadioSCC0, "0"}}, "1")); }},
    {[](const LC& c) -> Line {
        return Keyed("-sound ", ChoiceValue(c,
                                       {{&LC::RadioOngen0, "0"},
                                        {&LC::RadioOngen1, "1"},
                                        {&LC::RadioOngen2, "2"},
                                        {&LC::RadioOngen3, "3"},
                                        {&LC::RadioOngen4, "4"},
                                        {&LC::RadioOngen5, "5"}},
                                       "255"));
    }},
    {[](const LC& c) -> Line {
        if (!c.RadioOngen3->selected()) return {};
        return Keyed("-soundquality ", std::to_string(c.BarSoundQuality->position()));
    }},
    {[](const LC& c) -> Line {
        if (!c.RadioOngen5->selected()) return {};
        return Keyed("-stereo ", std::to_string(c.BarStereo->position()));
    }},
    {[](const LC& c) -> Line {
        if (!c.RadioOngen5->selected()) return {};
        return Keyed("-reverb ", std::to_string(c.BarReverb->position()));
    }},
    {[](const LC& c) -> Line {
        if (!c.RadioOngen5->selected()) return {};
        return Keyed("-chorus ", std::to_string(c.BarChorus->position()));
    }},
    {[](const LC& c) -> Line {
        if (!c.RadioOngen1->selected() || c.EditSpeakerChannels->text().isEmpty()) return {};
        return Keyed("-speakerchannels ", Text(c.EditSpeakerChannels));
    }},
    {[](const LC& c) -> Line {
        return Keyed("-video ",
               ChoiceValue(c, {{&LC::RadioVideo0, "0"}, {&LC::RadioVideo1, "1"}, {&LC::RadioVideo2, "2"}}, "3"));
    }},
    {[](const LC& c) -> Line { return Flag("-modeswitch ", c.CheckVGA); }},
    {[](const LC& c) -> Line { return Flag("-sync ", c.CheckSync); }},
    {[](const LC& c) -> Line { return Flag("-sprite ", c.CheckSprite); }},
    {[](const LC& c) -> Line { return Keyed("-uperiod ", Text(c.EditUperiod)); }},
    {[](const LC& c) -> Line {
        return Keyed("-adjust ",
               ChoiceValue(c, {{&LC::RadioAdjust0, "0"}, {&LC::RadioAdjust1, "1"}, {&LC::RadioAdjust2, "2"}}, "3"));
    }},
    {[](const LC& c) -> Line { return Keyed("-ram ", ChoiceValue(c, {{&LC::RadioRam4, "4"}, {&LC::RadioRam8, "8"}}, "16")); }},
    {[](const LC& c) -> Line {
        return Keyed("-vram ", ChoiceValue(c, {{&LC::RadioVram2, "2"}, {&LC::RadioVram8, "8"}}, "4"));
    }},
    {[](const LC& c) -> Line { return Flag("-swapbuttons ", c.CheckSwapButtons); }},
    {[](const LC& c) -> Line {
        // The other options follow an empty line, the only one in the file; the
        // memo's own CR LF line breaks reach the disk as CR CR LF.
        const QString text = c.MemoOtherOption->text();
        return text.isEmpty() ? Line() : Keyed("\n", platform::ToBytes(text));
    }},
};

void RenderOptions(const LaunchControls& controls, platform::TextWriter& out) {
    for (const Entry& entry : kEntries) {
        if (const Line line = entry.render(controls)) out.write(*line + "\n");
    }
}

// The box shows from now on the item it was written as.
void SelectWrittenMappers(const LaunchControls& controls) {
    for (ComboBox* box : {controls.CmbRom1, controls.CmbRom2}) {
        if (box->itemIndex() < 0) box->setItemIndex(0);
    }
}

}  // namespace

void WriteOptions(const LaunchControls& controls, platform::TextWriter& out) {
    RenderOptions(controls, out);
    SelectWrittenMappers(controls);
}

bool WriteOptionsFile(const LaunchControls& controls, const QString& path, std::string_view head,
                      platform::WriteMode mode, QString* reason) {
    platform::TextWriter out;
    out.write(head);
    RenderOptions(controls, out);
    if (!platform::WriteFile(path, out.bytes(), mode, reason)) return false;
    SelectWrittenMappers(controls);
    return true;
}

}  // namespace launch

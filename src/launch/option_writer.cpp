#include "launch/option_writer.h"

#include "platform/file_io.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace launch {

namespace {

using LC = LaunchControls;
using Line = std::optional<QString>;  // without its line end; nullopt: not written

struct Choice {
    RadioButton* LC::*button;
    const char* value;
};

// The first selected button of the list decides; with none selected the
// fallback is written.
QString ChoiceValue(const LC& c, const std::vector<Choice>& choices, const char* fallback) {
    for (const Choice& choice : choices) {
        if ((c.*choice.button)->selected()) return QLatin1String(choice.value);
    }
    return QLatin1String(fallback);
}

QString Keyed(const char* keyword, const QString& value) { return QLatin1String(keyword) + value; }
QString Keyed(const char* keyword, int value) { return Keyed(keyword, QString::number(value)); }

// A file name in double quotes, written only when the field holds something.
Line Quoted(const char* keyword, const Edit* edit) {
    if (edit->text().isEmpty()) return {};
    return Keyed(keyword, QLatin1Char('"') + edit->text() + QLatin1Char('"'));
}

int MapperIndex(const ComboBox* box) { return std::max(box->itemIndex(), 0); }

QString Flag(const char* keyword, const CheckBox* box) { return Keyed(keyword, box->ticked() ? 1 : 0); }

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
    {[](const LC& c) -> Line { return Keyed("-cpuspeed ", c.cpuSpeedSlider->position()); }},
    {[](const LC& c) { return Quoted("-diska ", c.driveAEdit); }},
    {[](const LC& c) { return Quoted("-diskb ", c.driveBEdit); }},
    {[](const LC& c) -> Line {
        // A box with nothing selected is written as its first item.
        return Keyed("-rom ", QStringLiteral("%1,%2").arg(MapperIndex(c.mapper1Combo)).arg(MapperIndex(c.mapper2Combo)));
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
        return Keyed("-soundquality ", c.soundQualitySlider->position());
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceAwe32Radio->selected()) return {};
        return Keyed("-stereo ", c.stereoSlider->position());
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceAwe32Radio->selected()) return {};
        return Keyed("-reverb ", c.reverbSlider->position());
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceAwe32Radio->selected()) return {};
        return Keyed("-chorus ", c.chorusSlider->position());
    }},
    {[](const LC& c) -> Line {
        if (!c.soundSourceSpeakerRadio->selected() || c.speakerChannelsEdit->text().isEmpty()) return {};
        return Keyed("-speakerchannels ", c.speakerChannelsEdit->text());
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
    {[](const LC& c) -> Line { return Keyed("-uperiod ", c.updatePeriodEdit->text()); }},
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
        return text.isEmpty() ? Line() : Keyed("\n", text);
    }},
};

void RenderOptions(const LaunchControls& controls, platform::TextWriter& out) {
    for (const Entry& entry : kEntries) {
        if (const Line line = entry.render(controls)) out.writeText(*line + QLatin1Char('\n'));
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

bool OptionFileBytes(const LaunchControls& controls, const QString& head, platform::CodePage codePage,
                     std::string* bytes, QString* reason) {
    platform::TextWriter out(codePage);
    out.writeText(head);
    RenderOptions(controls, out);
    if (!out.unencodable().isEmpty()) {
        *reason = platform::NoFormReason(out.unencodable(), codePage);
        return false;
    }
    *bytes = out.bytes();
    return true;
}

bool WriteOptionsFile(const LaunchControls& controls, const QString& path, const QString& head,
                      platform::WriteMode mode, QString* reason) {
    return WriteOptionsFile(controls, path, head, controls.codePage, mode, reason);
}

bool WriteOptionsFile(const LaunchControls& controls, const QString& path, const QString& head,
                      platform::CodePage codePage, platform::WriteMode mode, QString* reason) {
    std::string bytes;
    if (!OptionFileBytes(controls, head, codePage, &bytes, reason)) return false;
    if (!platform::WriteFile(path, bytes, mode, reason)) return false;
    SelectWrittenMappers(controls);
    return true;
}

}  // namespace launch

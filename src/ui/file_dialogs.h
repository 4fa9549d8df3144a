#pragma once
// The window's file dialogs: each keeps its last chosen name while the window lives.
#include "platform/services.h"

namespace ui {

struct FileDialogs {
    // Each with its title, filter and default extension.
    FileDialogs();

    platform::FileDialog cartridge1;
    platform::FileDialog cartridge2;
    platform::FileDialog driveA;
    platform::FileDialog driveB;
    platform::FileDialog tape;
    platform::FileDialog emulator;
    platform::FileDialog saveSettings;
    platform::FileDialog loadSettings;
    platform::FileDialog dosbox;
    platform::FileDialog dosboxConfig;
    platform::FileDialog openmsx;
};

}  // namespace ui

// The configuration file ORV.ini: window size and mode, pause on focus loss, the key and
// controller-button assignments and the language. Values are taken by their position in
// their section; the name before "=" is ignored.
#pragma once

#include <string_view>

#include "platform/base/types.h"

namespace frame {

inline constexpr int kInputRows = 13;
inline constexpr int kConfigurableRows = 10;

struct Config {
    s32 width = 800;
    s32 height = 480;
    // The windowed size, restored when leaving fullscreen.
    s32 windowedWidth = 800;
    s32 windowedHeight = 480;
    bool windowed = true;
    bool pauseOnFocusLoss = true;
    s32 keyCodes[kConfigurableRows] = {0x40000050, 0x4000004F, 0x40000052, 0x40000051, 13,
                                       8, 9, 99, 122, 109};
    s32 menuKey = 27;
    s32 buttons[kConfigurableRows] = {13, 14, 11, 12, 0, 1, 3, 2, 9, 10};
    s32 menuButton = 6;
    s32 language = 0;
};

// Parses the text of ORV.ini over `config` (values missing from the text keep what
// `config` holds). Sizes below 1 keep their previous value.
void ParseConfig(std::string_view text, Config& config);

// The program-wide configuration (defaults until OS_ReadConfig has run).
Config& OS_Config();

// Full path of ORV.ini in the per-user data folder.
std::string OS_GetConfigPath();

}  // namespace frame

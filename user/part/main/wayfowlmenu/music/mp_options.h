// The music player's two options in the save data: bit 0 play mode "all", bit 1 repeat.
#pragma once

#include "platform/base/types.h"

namespace music {

// The settings byte of GameParameter that holds them (bytes 0-4 carry the other settings).
inline constexpr u32 kMusicSettingIndex = 5;

u8 mpLoadOptions();
void mpSaveOptions(u8 options);

}  // namespace music

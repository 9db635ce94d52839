// The menu sound call: a sound effect through a temporary handle at volume 100, heard to its end.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kMenuSeVolume = 100;
// Conventional (archive, index) pairs.
inline constexpr u32 kMenuSeArchive = 0;
inline constexpr u32 kMenuSeDecide = 1;
inline constexpr u32 kMenuSeCancel = 2;
inline constexpr u32 kMenuSeCursor = 3;

void menuPlaySE(u32 archive, u32 index);

// Tests observe the calls through this hook (null: none).
using MenuSoundHook = void (*)(u32 archive, u32 index);
void menuSetSoundHook(MenuSoundHook hook);

// The mixer-core and audio-output operations the library's start-up, tick and shut-down use.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

s8 CoreInitialize(u32 channels);
// Advances the master fade by the elapsed milliseconds (clamped at its duration).
void CoreAdvanceMasterFade(u32 elapsedMs);
// Lets the audio output recover or switch device, when it exists.
void CoreUpdateOutput();
void CoreAudioRelease();

}  // namespace KOVA

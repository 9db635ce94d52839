// Music and sound-effect commands: the field's four music handles (start, stop, fade, keep
// for later and resume), sound data loads and heap levels, one-shot and slot sound effects,
// and restarting the sound layer with new heap sizes.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum SoundOpcode : u16 {
    kOpStartBGM = 91,
    kOpStopBGM = 92,
    kOpStartSE = 93,
    kOpLoadBGMAsyncType = 99,
    kOpStartSEFade = 184,
    kOpStopSE = 186,
    kOpSetUpBGMData = 197,
    kOpCleanUpBGMData = 198,
    kOpSetHalfWayBGM = 199,
    kOpSetHalfWayBGMPlay = 200,
    kOpSetUpSEData = 201,
    kOpCleanUpSEData = 202,
    kOpSetBGMVolume = 203,
    kOpSetHalfWayBGMStart = 204,
    kOpStartSlotSE = 225,
    kOpStopSlotSE = 226,
    kOpFadeSlotSE = 227,
    kOpResetSoundSystem = 360,
    kOpLoadSEAsync = 361,
    kOpLoadBGMAsync = 362,
    kOpWaitSoundLoad = 363,
};

// The frame count scripts write for "the usual fade".
inline constexpr u16 kDefaultFadeMarker = 65535;
inline constexpr u32 kDefaultFadeFrames = 30;
// Frames of a music command: 65535 means 30 frames.
u32 morvoMusicFadeFrames(u16 frames);

// Music load types the asynchronous typed load accepts.
inline constexpr s32 kLoadTypeFirst = -1, kLoadTypeLast = 6;
// The BGM heap extra of the sound-system reset.
inline constexpr u32 kBgmHeapExtra = 4096;
inline constexpr const char* kBgmArchiveName = "SOUND/BGM/sound_data.sdat";
inline constexpr const char* kSeArchiveName = "SOUND/SE/sound_data.sdat";

// Whether heap sizes a and b of a sound-system reset in `mode` fit a sound memory region of
// `regionSize` bytes (SE heap a at the start, BGM heap b + 4096 after it).
bool morvoSoundResetFits(u32 a, u32 b, u32 mode, u32 regionSize);

void registerSoundCommands(CommandTable& table);

}  // namespace evt

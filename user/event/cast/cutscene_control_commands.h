// The cut-scene control commands: the event's start and end, skipping, the return place,
// the event camera, the stage, the picture layers and modes, the message window's blending,
// music, sound effects and voices. The battle-event set's own commands are here too.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace ds::snd {
class BgmHandle;
}

namespace evt {

enum CutsceneControlOpcode : u16 {
    kOpCeStartVoice = 97,
    kOpCeWaitVoice = 98,
    kOpCeStartVoiceEx = 103,
    kOpCeSetCameraPosition = 129,
    kOpCeSetCameraTarget = 130,
    kOpCePlayBgm = 228,
    kOpCeStopBgm = 229,
    kOpCeFadeBgm = 230,
    kOpCeIgnoredPair = 284,
    kOpCeJumpIfSkipping = 296,
    kOpCeSetMap = 302,
    kOpCeCleanupMap = 303,
    kOpCeSetupCameraMotion = 306,
    kOpCeCleanupCameraMotion = 307,
    kOpCePlayCameraMotion = 308,
    kOpCeWaitTillEndOfCameraMotion = 309,
    kOpCeStartEvent = 321,
    kOpCeEndEvent = 322,
    kOpCeShowMessageWindow = 323,
    kOpCeChangeMapAnimation = 324,
    kOpCePlayMapMotion = 325,
    kOpCeSetMapMotion = 326,
    kOpCeSetSkipState = 327,
    kOpCeStopSkip = 328,
    kOpCeIgnoredText = 331,
    kOpCeIgnoredPair2 = 332,
    kOpCeSetBackground = 341,
    kOpCeSetBlend = 342,
    kOpCeIgnoredWords = 343,
    kOpCeStopAllBgmMute = 349,
    kOpCeSetPictureMode = 356,
    kOpCePictureModeCommand = 357,
    kOpCeBootBattle = 377,
    kOpCeSetReturnMap = 378,
    kOpCeLoadBgm = 419,
    kOpCePopBgmHeap = 420,
    kOpCePlayBgm1 = 421,
    kOpCeStopAllBgm = 422,
    kOpCeFadeBgm01 = 423,
    kOpCeLoadSe = 424,
    kOpCePopSeHeap = 425,
    kOpCePlaySe = 426,
    kOpCeStopSe = 427,
    kOpCeSetSeVolume = 428,
    kOpCeLoadMapFiles = 432,
    kOpCeSetMapFromFiles = 433,
    kOpCeSetupPicture = 436,
    kOpCeCleanupPicture = 437,
    kOpCeShowPicture = 438,
    kOpCeSetPicturePosition = 439,
    kOpCeFadePicture = 440,
    kOpCeWaitUntilFrame = 444,
    kOpCePlaySeOn = 445,
    kOpCeStopSeOn = 446,
    kOpCeSetSeVolumeOn = 447,
    kOpCeSetSoundKeep = 449,
    kOpCeSetBgmFade = 495,
    kOpCeFadeBgmDefault = 496,
    kOpCeFadeBgmFull = 497,
};

enum BattleEventOpcode : u16 {
    kOpBtlStartEvent = 385,
    kOpBtlEndEvent = 386,
    kOpBtlSetMap = 398,
    kOpBtlCleanupMap = 399,
    kOpBtlChangeMapAnimation = 400,
    kOpBtlPlayMapMotion = 401,
    kOpBtlSetMapMotion = 402,
    kOpBtlSetupCameraMotion = 403,
    kOpBtlCleanupCameraMotion = 404,
    kOpBtlPlayCameraMotion = 405,
    kOpBtlShowTopWindow = 415,
    kOpBtlHideTopWindow = 416,
    kOpBtlWaitTillEndOfCameraMotion = 455,
    kOpBtlSetSkipState = 456,
    kOpBtlStopSkip = 457,
    kOpBtlLoadSeGroup = 488,
    kOpBtlUnloadSeGroup = 489,
    kOpBtlPlaySe = 490,
    kOpBtlStopAllSe = 491,
};

inline constexpr u32 kBgmHandleCount = 4;
inline constexpr u8 kFullMusicVolume = 127;
// The sentence that picture-mode command a = 500 is (the bottom screen shows background 0).
inline constexpr u32 kPictureBottomPlaneCommand = 500;

// The music handles the cut-scene commands play on: the field's sound node's, when the
// game installed them (they outlive the field part), else handles of their own.
void setCutsceneBgmHandles(ds::snd::BgmHandle* handles);
ds::snd::BgmHandle* cutsceneBgmHandle(u32 handle);

// Where a voice name leads: "" when the name is refused or empty; the name itself when it
// is a file of the data tree; else "voice/<name without extension>.akb".
void cutsceneVoicePath(const char* name, char* out, u32 outBytes);

// The voice channel: 0 while channel 0 is idle, else 1; the other one when that is the
// channel of the last alternating ("adx") voice.
u32 cutsceneVoiceChannel(bool channel0Idle, u8 lastAlternating);

void registerCutsceneControlCommands(CommandTable& table);
void registerBattleEventCommands(CommandTable& table);

}  // namespace evt

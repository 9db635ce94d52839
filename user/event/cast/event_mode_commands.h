// Event mode and cut-scene calls: the start and end of a field event, requests to leave
// for the cut-scene part, the party palettes' reload mode and the party line-up.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum EventModeOpcode : u16 {
    kOpEventStart = 34,
    kOpEventEnd = 35,
    kOpRequestCutscene = 76,
    kOpSetAreaChangeShutterFlag = 252,
    kOpSetPartyPaletteMode = 271,
    kOpSetCutsceneRequest = 337,
    kOpRequestOtherPart = 384,
    kOpSaveParty = 441,
    kOpRestoreParty = 442,
    kOpSetCutsceneOptions = 477,
    kOpSetEventCameraShakeHold = 479,
};

// Achievement check timings asked for at the start and the end of an event.
inline constexpr u32 kAchievementCheckEventStart = 1;
inline constexpr u32 kAchievementCheckEventEnd = 2;
// The cut-scene part's id and the event group the request of mode 0 names.
inline constexpr s32 kCutscenePartId = 7;
inline constexpr u8 kEndingEventGroup = 27;

// The party palettes' two module-level flags: reloaded (a reload ran for this event) and
// locked (the script holds the reload back).
struct PartyPaletteState {
    bool reloaded = false;
    bool locked = false;
    u32 reloadCount = 0;  // reloads run since start-up
};
PartyPaletteState& morvoPartyPalettes();
// Runs the party palette reload (the callers keep the flags).
void morvoReloadPartyPalettes();

void registerEventModeCommands(CommandTable& table);

}  // namespace evt

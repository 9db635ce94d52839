// Stage, navigation-map and ending commands: events turn a single-model stage or fade one of
// its materials, reveal or switch the lower screen's map, add treasure icons to it, and start
// the ending pages.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum StageOpcode : u16 {
    kOpSetMapRotation = 173,
    kOpRevealNaviMap = 223,
    kOpSetWorldMarkSuppress = 224,
    kOpBootEndingPlayer = 280,
    kOpSetStageMaterialAlpha = 435,
    kOpAddNaviMapTreasureIcon = 478,
    kOpChangeNaviMap = 492,
};
// Every row of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kStageOpcodes[] = {kOpSetMapRotation,   kOpRevealNaviMap,         kOpSetWorldMarkSuppress,
                                        kOpBootEndingPlayer, kOpSetStageMaterialAlpha, kOpAddNaviMapTreasureIcon,
                                        kOpChangeNaviMap};

// Whole degrees as a stage yaw: rounded to the nearest step (halves up), modulo a turn.
u16 morvoRoundedDegreesToAngle(s32 degrees);

void registerStageCommands(CommandTable& table);

}  // namespace evt

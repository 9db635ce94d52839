// Map jump, warp and world state commands: warps write the destination into the field's root
// and schedule the map-jump states, events place map-jump triggers and tune their records,
// keep the map-jump history, schedule world states, change the stage and test the map name.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum MapJumpOpcode : u16 {
    kOpPushMapJumpHistory = 57,
    kOpResetMapJumpHistory = 58,
    kOpMapWarp = 67,
    kOpMapWarpWorld = 167,
    kOpCheckMapNameJump = 213,
    kOpChangeStage = 242,
    kOpGoTitle = 245,
    kOpReleaseStageMap = 259,
    kOpSetMapJumpObject = 304,
    kOpSetInsideMapJump = 333,
    kOpSetOutsideMapJump = 334,
    kOpSetMapjumpBGMOperation = 348,
    kOpSetMapJumpObjectName = 417,
    kOpSetMapJumpObjectEntry = 418,
    kOpSetMapJumpDestination = 429,
    kOpScheduleWorldState = 434,
    kOpAddMapJumpObjectPair = 443,
};
// Every row of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kMapJumpOpcodes[] = {kOpPushMapJumpHistory,
                                          kOpResetMapJumpHistory,
                                          kOpMapWarp,
                                          kOpMapWarpWorld,
                                          kOpCheckMapNameJump,
                                          kOpChangeStage,
                                          kOpGoTitle,
                                          kOpReleaseStageMap,
                                          kOpSetMapJumpObject,
                                          kOpSetInsideMapJump,
                                          kOpSetOutsideMapJump,
                                          kOpSetMapjumpBGMOperation,
                                          kOpSetMapJumpObjectName,
                                          kOpSetMapJumpObjectEntry,
                                          kOpSetMapJumpDestination,
                                          kOpScheduleWorldState,
                                          kOpAddMapJumpObjectPair};

// Where a trigger made by opcode 304 sits: a point box far from any map's walkable ground.
inline constexpr s32 kParkedJumpBoxCentre = 100 * 4096;

void registerMapJumpCommands(CommandTable& table);

}  // namespace evt

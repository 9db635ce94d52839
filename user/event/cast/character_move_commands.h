// Character movement and turning: each command hands the character a strategy (a move, a
// turn, a wander, a gaze or a spin) that the field runs frame by frame; the wait commands
// block the script until a kind of strategy has finished.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum CharacterMoveOpcode : u16 {
    kOpMoveRelative = 49,
    kOpMoveEndAutoIdle = 50,
    kOpMoveStartRandom = 51,
    kOpStopTurnLoop = 59,
    kOpTurnEndWait = 60,
    kOpTurnAbsolute = 159,
    kOpTurnRelative = 160,
    kOpTurnLookPosition = 161,
    kOpTurnLookCharacter = 162,
    kOpTurnStartLoop = 163,
    kOpTurnTargetCharacter = 165,
    kOpMoveAbsolute = 261,
};
// Every opcode of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kCharacterMoveOpcodes[] = {kOpMoveRelative, kOpMoveEndAutoIdle, kOpMoveStartRandom, kOpStopTurnLoop, kOpTurnEndWait, kOpTurnAbsolute, kOpTurnRelative, kOpTurnLookPosition, kOpTurnLookCharacter, kOpTurnStartLoop, kOpTurnTargetCharacter, kOpMoveAbsolute};

void registerCharacterMoveCommands(CommandTable& table);

}  // namespace evt

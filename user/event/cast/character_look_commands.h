// Character appearance and contact: scale, alpha, shadow, model offset and palette fades;
// collision, fixed facing, how a character turns when examined, and the contact and talk
// distances.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum CharacterLookOpcode : u16 {
    kOpPaletteFadeCharacter = 53,
    kOpPaletteFadeStage = 54,
    kOpPaletteFadeAllCharacters = 77,
    kOpSetModelParams = 83,
    kOpSetScale = 90,
    kOpSetCheckTurnType = 114,
    kOpSetCollision = 136,
    kOpSetGroundCollision = 137,
    kOpSetWallCollision = 138,
    kOpSetCharaCollision = 139,
    kOpSetFixedTurn = 141,
    kOpSetAlpha = 154,
    kOpSetShadowAlpha = 164,
    kOpSetDetectionRadius = 185,
    kOpSetSphereRadius = 193,
    kOpSetBoxRadius = 194,
    kOpSetOffset = 370,
    kOpSetShadowScale = 494,
};
// Every opcode of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kCharacterLookOpcodes[] = {kOpPaletteFadeCharacter, kOpPaletteFadeStage, kOpPaletteFadeAllCharacters, kOpSetModelParams, kOpSetScale, kOpSetCheckTurnType, kOpSetCollision, kOpSetGroundCollision, kOpSetWallCollision, kOpSetCharaCollision, kOpSetFixedTurn, kOpSetAlpha, kOpSetShadowAlpha, kOpSetDetectionRadius, kOpSetSphereRadius, kOpSetBoxRadius, kOpSetOffset, kOpSetShadowScale};

// Script alpha levels 0-32 as a percentage: 100 / max(1, 32 / max(1, level)).
u32 morvoAlphaPercent(u32 level);

void registerCharacterLookCommands(CommandTable& table);

}  // namespace evt

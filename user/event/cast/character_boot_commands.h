// Character boot and removal: putting a scene's cast on the map as map objects with models,
// hiding, deleting and re-texturing them, props bound to a joint, the player's temporary
// model, and the rebuild of the party's models after a change of form.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/script/command_table.h"

namespace evt {

enum CharacterBootOpcode : u16 {
    kOpBootCharacter = 40,
    kOpBootCharacterAbsolute = 41,
    kOpBootCharacterRelative = 42,
    kOpDeleteCharacter = 43,
    kOpDisplayCharacter = 44,
    kOpReloadCharacterTextures = 70,
    kOpChangeCharacterTexture = 244,
    kOpBindModelToJoint = 266,
    kOpDisplayBoundModel = 268,
    kOpBootCharacterAsTopPlayer = 276,
    kOpRebuildPartyModels = 448,
    kOpBootPlayerModel = 463,
    kOpRestorePlayerModel = 464,
};
// Every opcode of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kCharacterBootOpcodes[] = {kOpBootCharacter, kOpBootCharacterAbsolute, kOpBootCharacterRelative, kOpDeleteCharacter, kOpDisplayCharacter, kOpReloadCharacterTextures, kOpChangeCharacterTexture, kOpBindModelToJoint, kOpDisplayBoundModel, kOpBootCharacterAsTopPlayer, kOpRebuildPartyModels, kOpBootPlayerModel, kOpRestorePlayerModel};

// Boot modes of opcode 40.
enum BootMode : u8 {
    kBootNpc = 0,
    kBootStructure = 1,      // without cast id
    kBootCastStructure = 2,  // keeps the cast id
};

// The place, turn and size a cast record gives its character.
struct BootParameters {
    s32 objectId = -1;  // the record's index in the cast list
    u32 castId = 0;
    FixedVec3 position{};
    s32 rotation[3] = {};
    FixedVec3 scale{};
    FixedVec3 shadowScale{};
    const char* modelName = nullptr;
};
// Record degrees turn the other way: (d x -65536) / 360, truncated, modulo 65536.
u16 morvoBootAngle(s32 degrees);
BootParameters morvoBootParameters(u32 recordIndex);

// The party model rebuild's step and member counters (both 0 when it is not running).
struct PartyRebuildState {
    u32 step = 0;
    u32 member = 0;
    s32 oldModel = -1;
    FixedVec3 oldPosition{};
    u16 oldYaw = 0;
};
PartyRebuildState& morvoPartyRebuild();
// The player's temporary model of opcode 463 (-1 none).
s32& morvoTemporaryPlayerModel();

void registerCharacterBootCommands(CommandTable& table);

}  // namespace evt

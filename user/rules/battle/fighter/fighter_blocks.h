// A fighter's parameters: the five stat bytes and the attack, defence and magic blocks, as
// the derived classes build them from the party data or the monster records (field by field:
// the records' 64-bit masks sit at 4-byte offsets).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

struct FighterStats {
    u8 strength = 0;
    u8 vitality = 0;
    u8 agility = 0;
    u8 intellect = 0;
    u8 spirit = 0;
};

struct AddedEffect {
    u64 conditions = 0;  // conditions a hit may add
    s16 chance = 0;      // percent
};

struct AttackBlock {
    static constexpr u16 kSpecialElementSet = 4;

    s32 attack = 0;  // 0-9999
    u16 hitRate = 0;
    u16 elements = 0;
    Fixed32 backRowFactor = 0;
    Fixed32 targetBackRowFactor = 0;
    AddedEffect addedEffects[2];
    u16 races = 0;
};

struct DefenceBlock {
    s32 defence = 0;  // 0-9999
    s32 evade = 0;
    u16 absorbElements = 0;
    u16 resistElements = 0;
    u64 immunities = 0;
    u16 raceGuard = 0;
};

struct MagicBlock {
    u16 weakElements = 0;
    s16 magicDefence = 0;
    s16 magicEvade = 0;
};

}  // namespace btl

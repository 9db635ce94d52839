// The saved record of one playable character (468 bytes, 14 of them inside the game block).
// Its bytes are its layout: little-endian, packed, no pointers.
#pragma once

#include <bit>
#include <cstddef>

#include "platform/base/types.h"
#include "user/state/battle/cur_max_value.h"
#include "user/common/condition/condition_set.h"

static_assert(std::endian::native == std::endian::little, "saved records are little-endian");

namespace pl {

#pragma pack(push, 1)
struct CharacterRecord {
    static constexpr std::size_t kSize = 468;
    static constexpr std::size_t kEquipmentSize = 340;
    static constexpr std::size_t kAbilityFlagBytes = 50;
    static constexpr u32 kCurrentAbilityCount = 7;
    static constexpr u32 kStatCount = 5;  // STR, VIT, AGI, INT, MND

    u8 level;       // 1-99
    u8 recordByte1; // read and written by event commands and menus
    u8 unused2[2];
    s32 experience; // 0-9,999,999
    // The HP record: the level for which growth was rolled, then the accumulated growth.
    u8 hpLevel;
    u8 unused9;
    u16 baseHp;     // 0-9999
    CurMaxValue hp;
    CurMaxValue mp;
    common::ConditionSet conditions;
    u8 equipment[kEquipmentSize];  // five i16 equipment ids at +2, then the magic books
    u32 currentAbilities[kCurrentAbilityCount];
    u32 autoAbility;
    u8 abilityFlags[kAbilityFlagBytes];
    u8 baseStats[kStatCount];
    u8 unused463;
    u16 baseMp;     // 0-999
    u8 unused466[2];
};
#pragma pack(pop)

static_assert(sizeof(CharacterRecord) == CharacterRecord::kSize);
static_assert(offsetof(CharacterRecord, experience) == 4);
static_assert(offsetof(CharacterRecord, hpLevel) == 8);
static_assert(offsetof(CharacterRecord, baseHp) == 10);
static_assert(offsetof(CharacterRecord, hp) == 12);
static_assert(offsetof(CharacterRecord, mp) == 20);
static_assert(offsetof(CharacterRecord, conditions) == 28);
static_assert(offsetof(CharacterRecord, equipment) == 36);
static_assert(offsetof(CharacterRecord, currentAbilities) == 376);
static_assert(offsetof(CharacterRecord, autoAbility) == 404);
static_assert(offsetof(CharacterRecord, abilityFlags) == 408);
static_assert(offsetof(CharacterRecord, baseStats) == 458);
static_assert(offsetof(CharacterRecord, baseMp) == 464);

}  // namespace pl

// The monster record (152 bytes) of "monster.chaindata.lz", read in place; the fields the
// battle alone reads are carried as bytes.
#pragma once

#include <bit>
#include <cstddef>

#include "platform/base/types.h"

static_assert(std::endian::native == std::endian::little, "monster records are little-endian");

#pragma pack(push, 1)
struct MonsterParameter {
    static constexpr u32 kDropCount = 4;
    static constexpr u32 kPairCount = 3;

    struct Pair {
        s16 a;
        s16 b;
    };
    struct Drop {
        s16 itemId;
        u16 chance;  // 4096ths
    };

    u32 nameMessageId;
    u8 battle4[4];
    s16 id;
    u8 level;
    u8 battle11;
    s32 hp;
    u16 mp;
    u8 stats[5];  // strength, vitality, agility, intellect, spirit
    u8 battle23;
    s32 gaugeRateMin;  // Fixed32
    s32 gaugeRateMax;
    // The fighter's blocks as stored (their 64-bit masks sit at 4-byte offsets, so they are
    // read field by field: btl::readMonsterBlocks).
    u8 attackBlock[44];
    u8 defenceBlock[24];
    u8 magicBlock[6];
    u8 battle106[2];
    Drop drops[kDropCount];
    Pair pairs[kPairCount];  // the steal entries {item, chance}
    s32 money;   // shown as dashes when negative
    s32 value2;  // shown by the monster reference (dashes when negative)
    u8 battleClass;
    u8 battle145;
    u16 flags;
    u8 battle148[4];

    // Drop item id i (i < 4; else fatal "index over.").
    s16 get4(u8 i) const;
    u16 getDropChance(u8 i) const;
    // Pair i (i < 3; else fatal).
    s16 getPairA(u8 i) const;
    s16 getPairB(u8 i) const;
    bool testFlag(u32 bit) const { return bit < 16 && (flags & (1u << bit)) != 0; }
};

// A turn-action list (44 bytes): up to ten {action, value} entries ended by action 0xFFFF.
struct TurnActionList {
    static constexpr u16 kEnd = 0xFFFF;
    static constexpr u32 kMaxEntries = 10;

    s16 id;
    u8 mode;  // 1: the battle starts at a random entry
    u8 unused3;
    struct Entry {
        u16 action;
        u16 value;
    } entries[kMaxEntries];

    // The entries before the first end marker, at most 10.
    static u32 countActions(const TurnActionList* list);
};

// A monster party formation (140 bytes) of "monster_party_table.bbd.lz".
struct MonsterPartyRecord {
    static constexpr u32 kSlotCount = 6;
    struct Slot {
        s16 monsterId;  // -1 empty
        s16 value;
        s32 x, y, z;
        s32 direction;  // degrees, 20.12
    };
    s16 id;
    u8 battle2[2];
    Slot slots[kSlotCount];
    u8 battle124[12];
    s16 flags;  // bit 1: the monsters enter the monster reference
    s16 music;  // 0 or more: the battle's music instead of the default
};
#pragma pack(pop)

static_assert(sizeof(MonsterParameter) == 152);
static_assert(sizeof(TurnActionList) == 44);
static_assert(sizeof(MonsterPartyRecord) == 140);
static_assert(offsetof(MonsterParameter, hp) == 12);
static_assert(offsetof(MonsterParameter, stats) == 18);
static_assert(offsetof(MonsterParameter, gaugeRateMin) == 24);
static_assert(offsetof(MonsterParameter, attackBlock) == 32);
static_assert(offsetof(MonsterParameter, defenceBlock) == 76);
static_assert(offsetof(MonsterParameter, magicBlock) == 100);
static_assert(offsetof(MonsterParameter, drops) == 108);
static_assert(offsetof(MonsterParameter, pairs) == 124);
static_assert(offsetof(MonsterParameter, money) == 136);
static_assert(offsetof(MonsterParameter, flags) == 146);
static_assert(offsetof(MonsterPartyRecord, flags) == 136);
static_assert(offsetof(MonsterPartyRecord, music) == 138);

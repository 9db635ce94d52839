// Writers of the player and monster tables: "player.chaindata.lz", "monster.chaindata.lz"
// and "monster_party_table.bbd.lz". Records are laid out field by field, little-endian.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

using Bytes = std::vector<u8>;

// ---- player.chaindata.lz

struct LevelDesc {
    u16 hpMin = 0, hpMax = 0;
    s16 baseMp = 0;
    u8 str = 0, agi = 0, vit = 0, intel = 0, mnd = 0;
};
struct LearnDesc {
    s16 level = 0;
    s16 id = 0;
};
struct BonusDesc {
    s16 abilityId = 0;
    s8 hp = 0, mp = 0, str = 0, vit = 0, agi = 0, intel = 0, mnd = 0;
};
struct PlacementDesc {
    s16 id = 0;
    s32 camera[3] = {};
    s32 target[3] = {};
    s32 members[5][4] = {};  // x, y, z, direction (degrees, 20.12)
};

// A hit-timing record of entry 1 (20 bytes): the motion, the hand of each hit, each hit's
// frame and the frame of its sound (-1 none).
struct HitTimingDesc {
    s16 motion = 0;
    s16 hand[2] = {0, 1};
    s16 frame[2] = {-1, -1};
    s16 soundFrame[2] = {-1, -1};
};

struct PlayerChainDesc {
    std::array<s32, 99> exp{};                        // element L-1: total for level L
    std::array<std::vector<LevelDesc>, 15> levels;    // 99 records each (fewer: a short table)
    std::array<std::vector<LearnDesc>, 15> learn;
    std::vector<s16> presentationIds;                 // entry 1, 20-byte records
    std::vector<HitTimingDesc> hitTimings;            // entry 1, after those
    std::vector<s16> defaultIds;                      // entry 32, 32-byte records
    std::vector<s16> defaultShakeFrames;              // their i16 at byte 30, by position
    std::vector<Bytes> defaultRecords;                // entry 32 records after those, whole
    std::vector<PlacementDesc> placements;
    std::vector<std::array<s32, 12>> weaponAttach;    // entry 35, by weapon kind index
    std::vector<BonusDesc> bonuses;
};

// Experience L*L*10 - 10, growth 10-10 HP per level, stats rising by one every level from
// 5, MP 10 per level: a plain table whose values tests can work out.
PlayerChainDesc StandardPlayerChain();
Bytes WritePlayerPack(const PlayerChainDesc& d);
Bytes WritePlayerChainData(const PlayerChainDesc& d);

// ---- monster.chaindata.lz

struct MonsterDesc {
    u32 nameMessageId = 0;
    s16 modelNumber = 0;     // battle model "m%03d_00" and motions "b_m%03d"
    s16 textureVariant = 0;  // 0: the model's own texture name
    s16 id = 0;
    u8 level = 0;
    s32 hp = 0;
    u16 mp = 0;
    u8 stats[5] = {};  // strength, vitality, agility, intellect, spirit
    s32 gaugeRateMin = 0, gaugeRateMax = 0;
    // The attack block (44 bytes at 32).
    s32 attack = 0;
    u16 hitRate = 0;
    u16 elements = 0;
    s32 backRowFactor = 0, targetBackRowFactor = 0;
    u64 addedConditions[2] = {};
    s16 addedChances[2] = {};
    u16 races = 0;
    // The defence block (24 bytes at 76).
    s32 defence = 0, evade = 0;
    u16 absorbElements = 0, resistElements = 0;
    u64 immunities = 0;
    u16 raceGuard = 0;
    // The magic block (6 bytes at 100).
    u16 weakElements = 0;
    s16 magicDefence = 0, magicEvade = 0;
    s16 pairs[3][2] = {};  // the steal entries {item, chance}
    s16 dropItems[4] = {};
    u16 dropChances[4] = {};
    s32 money = 0;
    s32 value2 = 0;
    u8 battleClass = 0;
    u16 flags = 0;
    s16 castingMotion = 0;  // the motion it casts spells with (negative: none)
};
Bytes WriteMonsterRecord(const MonsterDesc& d);  // 152 bytes

struct MonsterChainDesc {
    std::vector<MonsterDesc> monsters;  // entry 0
    // Entries 1-11 as raw bytes (entry 3 is never read).
    std::array<Bytes, 12> raw;
};
// A record of `size` bytes with an i16 id at +0 (and a u16 at +68 for the variants).
Bytes IdRecord(u32 size, s16 id);
Bytes VariantRecord(s16 id, u16 variant);
Bytes WriteMonsterPack(const MonsterChainDesc& d);

// The battle thinker's tables (entries 7, 9, 8 and 10 of the pack).
struct MonsterAiDesc {  // 22 bytes
    s16 monsterId = 0;
    s16 defaultList = 0;
    std::array<s16, 4> turnConditions{-1, -1, -1, -1};
    std::array<s16, 5> counterConditions{-1, -1, -1, -1, -1};
};
struct MonsterConditionDesc {  // 12 bytes
    s16 id = 0;
    u16 listId = 0;
    u64 kinds = 0;  // bit k asks for condition kind k
};
struct ActionEntryDesc {
    s16 ability = -1;  // -1 ends the list
    s16 targetType = 0;
};
struct MonsterActionListDesc {  // 44 bytes
    s16 id = 0;
    u8 randomPick = 0;
    std::vector<ActionEntryDesc> entries;  // at most 10; the rest end the list
};
struct CounterEntryDesc {
    s16 ability = 0;
    s16 targetType = 0;
    s16 chance = 0;  // percent
};
struct MonsterCounterListDesc {  // 14 bytes
    s16 id = 0;
    std::array<CounterEntryDesc, 2> entries{};
};
Bytes WriteMonsterAiRecords(const std::vector<MonsterAiDesc>& records);
Bytes WriteMonsterConditionRecords(const std::vector<MonsterConditionDesc>& records);
Bytes WriteMonsterActionLists(const std::vector<MonsterActionListDesc>& lists);
Bytes WriteMonsterCounterLists(const std::vector<MonsterCounterListDesc>& lists);
Bytes WriteMonsterChainData(const MonsterChainDesc& d);

// A monster's attack record (entry 2 of the pack, 28 bytes, indexed by position: a monster
// strikes with the record whose number is its monster id).
struct AttackRecordDesc {
    s32 hitFrame = 0;
    s16 hitPackage = 0;
    s16 hitNumber = 0;
    s32 soundFrame = 0;
    s16 soundGroup = -1;
    s16 soundNumber = 0;
    s16 settleFrame = 0;
    s16 resultFrame = 0;
};
Bytes WriteAttackRecords(const std::vector<AttackRecordDesc>& records);

// ---- monster_party_table.bbd.lz

struct MonsterSlotDesc {
    s16 monsterId = -1;
    s16 value = 0;
    s32 x = 0, y = 0, z = 0, direction = 0;
};
struct MonsterPartyDesc {
    s16 id = 0;
    std::array<MonsterSlotDesc, 6> slots{};
    s16 flags = 0;  // bit 1: the monsters enter the monster reference
    s16 music = -1;
};
Bytes WriteMonsterPartyRecords(const std::vector<MonsterPartyDesc>& parties);  // 140 bytes each
Bytes WriteMonsterPartyTable(const std::vector<MonsterPartyDesc>& parties);

}  // namespace orvtool

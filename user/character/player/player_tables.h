// The player master tables of "player.chaindata.lz": an LZ77-compressed pack whose entries
// are the experience table, the per-character level and learning tables, the character
// defaults, the party placement presets, the weapon attach offsets and the ability bonus
// records. Every table is copied into a block padded to whole records, so a count that is
// rounded up reads the missing bytes of a partial last record as zeros.
#pragma once

#include <bit>
#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

static_assert(std::endian::native == std::endian::little, "table records are little-endian");

namespace pl {

inline constexpr u32 kCharacterCount = 15;
inline constexpr u32 kMaxLevel = 99;

#pragma pack(push, 1)
// One level of a character (12 bytes). Note AGI before VIT, unlike the saved record.
struct LevelRecord {
    u16 hpGrowthMin;
    u16 hpGrowthMax;
    s16 baseMp;
    u8 str;
    u8 agi;
    u8 vit;
    u8 intel;
    u8 mnd;
    u8 unused11;
};

// A spell or ability learned at a level (4 bytes).
struct LearnEntry {
    s16 level;
    s16 id;
};

// Per-level bonus of a set ability above level 70 (10 bytes).
struct AbilityBonusRecord {
    s16 abilityId;
    s8 hp;
    s8 mp;
    s8 str;
    s8 vit;
    s8 agi;
    s8 intel;
    s8 mnd;
    s8 unused9;
};

// Camera and five member placements of a party preset (108 bytes).
struct PlacementPreset {
    struct Member {
        s32 x, y, z;
        s32 direction;  // degrees, 20.12
    };
    s16 id;
    u8 unused2[2];
    s32 cameraPosition[3];
    s32 cameraTarget[3];
    Member members[5];
};

// When a motion's blows land (20 bytes, the records of entry 1, keyed by the motion id): the
// hand that strikes each of the two hits, the motion frame of each hit and the frame its
// sound plays (-1 none).
struct HitTimingRecord {
    s16 motion;
    s16 hand[2];
    s16 frame[2];
    s16 soundFrame[2];
    s16 unused14[3];
};

// Where a weapon kind sits in each hand (48 bytes): translation, then rotation about X, Y
// and Z in degrees (20.12), right hand first.
struct WeaponAttachRecord {
    s32 rightTranslation[3];
    s32 rightRotation[3];
    s32 leftTranslation[3];
    s32 leftRotation[3];
};
#pragma pack(pop)
static_assert(sizeof(LevelRecord) == 12);
static_assert(sizeof(HitTimingRecord) == 20);
static_assert(sizeof(LearnEntry) == 4);
static_assert(sizeof(AbilityBonusRecord) == 10);
static_assert(sizeof(PlacementPreset) == 108);
static_assert(sizeof(WeaponAttachRecord) == 48);

// Entry numbers of the pack.
enum : u32 {
    kEntryExpTable = 0,
    kEntryPresentation = 1,
    kEntryLevelTables = 2,   // 2 + character
    kEntryLearnTables = 17,  // 17 + character
    kEntryDefaults = 32,
    kEntryUnused33 = 33,
    kEntryPlacements = 34,
    kEntryWeaponAttach = 35,
    kEntryAbilityBonus = 36,
    kEntryCount = 37,
};

inline constexpr u32 kPresentationRecordSize = 20;
inline constexpr u32 kDefaultsRecordSize = 32;

enum class PlayerTablesError {
    None,
    TooFewEntries,    // fewer than 37 pack entries
    EntryOutside,     // an entry claims bytes the pack does not hold
    ShortExpTable,    // fewer than 99 levels
    ShortLevelTable,  // a character's level table lacks levels
};

// The tables after checking, each pointing into one padded block that the tables own.
class PlayerTables {
public:
    PlayerTables() = default;
    ~PlayerTables() { release(); }
    PlayerTables(const PlayerTables&) = delete;
    PlayerTables& operator=(const PlayerTables&) = delete;

    // Checks the expanded pack and copies its tables; on an error nothing is kept.
    PlayerTablesError parse(ByteSpan pack);
    void release();
    bool loaded() const { return m_block != nullptr; }

    // Element L-1: the total experience needed to be level L (99 entries).
    const s32* expTable() const { return m_exp; }
    // Level 1-99 of character 0-14 (no checks here).
    const LevelRecord* levelTable(u32 character) const { return m_levels[character]; }
    const LearnEntry* learnTable(u32 character) const { return m_learn[character]; }
    s16 learnCount(u32 character) const { return m_learnCount[character]; }
    const u8* presentation() const { return m_presentation; }
    // The first record of entry 1 whose id is the motion; null when none has it.
    const HitTimingRecord* findHitTiming(s32 motion) const;
    u32 presentationCount() const { return m_presentationCount; }
    const u8* defaults() const { return m_defaults; }
    s16 defaultsCount() const { return m_defaultsCount; }
    const PlacementPreset* placements() const { return m_placements; }
    u32 placementCount() const { return m_placementCount; }
    const WeaponAttachRecord* weaponAttach() const { return m_weaponAttach; }
    u32 weaponAttachCount() const { return m_weaponAttachCount; }
    const AbilityBonusRecord* abilityBonus() const { return m_bonus; }
    u32 abilityBonusCount() const { return m_bonusCount; }

private:
    u8* m_block = nullptr;  // application heap
    const s32* m_exp = nullptr;
    const LevelRecord* m_levels[kCharacterCount] = {};
    const LearnEntry* m_learn[kCharacterCount] = {};
    s16 m_learnCount[kCharacterCount] = {};
    const u8* m_presentation = nullptr;
    u32 m_presentationCount = 0;
    const u8* m_defaults = nullptr;
    s16 m_defaultsCount = 0;
    const PlacementPreset* m_placements = nullptr;
    u32 m_placementCount = 0;
    const WeaponAttachRecord* m_weaponAttach = nullptr;
    u32 m_weaponAttachCount = 0;
    const AbilityBonusRecord* m_bonus = nullptr;
    u32 m_bonusCount = 0;
};

}  // namespace pl

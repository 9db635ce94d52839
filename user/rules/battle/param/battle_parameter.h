// The battle's read-only tables ("battle_parameter.chain.lz") and a few words of battle-wide
// state: the battle state flags, the party layout id, the event-mode word and the battle time.
// The tables are loaded when a battle starts and released when it ends.
//
// The file is an LZ77-compressed pack of 29 entries. Each entry is copied into one block,
// padded with zeros to whole records: a table whose size is not a multiple of its record
// size counts one more (partial) record, whose missing bytes read as zeros, never past the
// block. Lookups check every index against the table's count.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

struct MonsterPartyRecord;

namespace btl {

// A home position of a layout: where a party member stands and faces.
struct HomeEntry {
    FixedVec3 position;
    Fixed32 direction;  // degrees, 20.12
};

// The camera of a boss's opening.
struct BossOpening {
    u16 monsterId;
    FixedVec3 cameraPosition;
    FixedVec3 cameraTarget;
    u16 moveFrames;
};

struct EffectPair {
    s16 first;
    s16 second;
};

class BattleParameter {
public:
    static constexpr const char* kFileName = "battle_parameter.chain.lz";

    enum Table : u32 {
        kLayoutTable = 0,          // 164: u16 layout id, 2 rows x 5 home entries
        kAbilityStagingTable = 1,  // 44: i16 ability id
        kCharacterTable = 2,       // 24: by character index
        kManagerTable = 3,         // 4: read by the behaviour manager
        kBossOpeningTable = 4,     // 32: u16 monster id, opening camera
        kEffectPairTable = 5,      // 44: eleven {i16, i16} pairs
        kSummonRecordTable = 6,    // 4: {i16 action parameter, i16 event id} of the party's summons
        kEnemyPlayerTable = 7,     // 8: u16 monster id
        kWeaponTableFirst = 8,     // 16: 15 tables, one per character, 23 rows each
        kKickTable = 23,           // 100: i16 id, 6 kick entries
        kSummonTable = 24,         // 24: i16 id
        kIdListTable = 25,         // 2: u16 ids
        kPairTable = 26,           // 14: two u8 ids
        kHudRecordTable = 27,      // 16: i16 id
        kHudValueTable = 28,       // 8: {i32 id, i32 value}
        kTableCount = 29,
    };
    static constexpr u32 kWeaponTableCount = 15;
    static constexpr u32 kWeaponKindCount = 23;
    static constexpr u32 kRecordSizes[kTableCount] = {164, 44, 24, 4, 32, 44, 4, 8,  16, 16, 16, 16, 16, 16, 16,
                                                      16,  16, 16, 16, 16, 16, 16, 16, 100, 24, 2, 14, 16, 8};

    // Home entries of a layout record and kick entries of a kick record.
    static constexpr u32 kLayoutRows = 2;
    static constexpr u32 kLayoutSlots = 5;
    static constexpr u32 kLayoutsSearched = 3;
    static constexpr u32 kKickLayouts = 3;
    static constexpr u32 kKickSides = 2;
    static constexpr u32 kKickEntrySize = 16;
    static constexpr u32 kEffectPairCount = 11;

    // Bits of the battle state flags word.
    enum StateFlag : u32 {
        kSummonCastExecute = 0,
        kOwnMusic = 1,
        kForcedMaxDamage = 2,
        kEventExecutioning = 3,
        kStagingSuppressed = 4,
        kSureCondition = 5,
        kDarkMap = 8,
        kHideEventSymbol = 9,
        kProhibitionLibra = 10,
        kNoGameOverMessage = 11,
        kSkipVictory = 12,
        kEndedByScript = 13,
        kReflectionPasses = 14,
    };

    static BattleParameter& instance();

    // Releases anything loaded, then expands and reads the file. A file that cannot be
    // prepared is fatal ("not load file!!!"), a broken pack fatal naming the file.
    void load();
    // Reads an expanded pack; false (nothing kept) when it is broken: fewer than 29
    // entries, an entry outside the pack, or a table of more than 65,535 records.
    bool parse(ByteSpan pack);
    // When a block is loaded: frees it and clears every table, the state flags and the time.
    void unload();
    // Releases the tables, zeroes the state words and sets the layout id to -1.
    void clear();
    bool loaded() const { return m_block != nullptr; }

    // Record count of a table (0 for a table number of 29 or more).
    u16 count(u32 table) const { return table < kTableCount ? m_counts[table] : 0; }
    // Record i of a table, or null outside its count.
    const u8* record(u32 table, u32 i) const;

    // The layout record (of the first three) whose id is the party layout id; null when
    // none matches.
    const u8* findLayout() const;
    // The home entry of the party layout at row 0-1, slot 0-4. A negative layout id is
    // fatal, as are row or slot out of range; false when no layout record matches.
    bool getHome(u32 row, u32 slot, HomeEntry* out) const;
    static HomeEntry getHomeEntry(const u8* layoutRecord, u32 row, u32 slot);

    const u8* findAbilityStaging(s32 id) const { return findById16(kAbilityStagingTable, id); }
    // Direct index; null outside the table.
    const u8* getCharacterRow(s32 index) const;
    // The first of the encounter's six monsters that has an opening record.
    bool findBossOpening(const MonsterPartyRecord* encounter, BossOpening* out) const;
    // The pair of row `index` chosen by the attribute bits and the flags a, b, c; false for
    // an index outside the table.
    bool getEffectPair(s32 index, u32 attributes, bool a, bool b, bool c, EffectPair* out) const;
    // The same choice over any row of eleven pairs (the built-in table of the same shape).
    static EffectPair selectEffectPair(const EffectPair (&pairs)[kEffectPairCount], u32 attributes, bool a,
                                       bool b, bool c);
    // A party member's summon: {i16 action parameter, i16 event id of its cut-scene}; null when
    // the summon has none.
    const u8* findSummonRecord(s32 actionParameter) const { return findById16(kSummonRecordTable, actionParameter); }
    const u8* findEnemyPlayer(u16 monsterId) const;
    // Row of a character's weapon table by weapon kind; kind 24 reads kind 0; null for a
    // negative character, character 15 or more, or kind 23 or more.
    const u8* getWeaponRow(s32 character, u32 kind) const;
    // The i16 at offset 2 of that row; 0 without a row.
    s16 getWeaponRowWord(s32 character, u32 kind) const;
    const u8* findKickRecord(s32 id) const { return findById16(kKickTable, id); }
    // The 16-byte entry of layout 0-2 and side 0-1; fatal "index over." outside.
    static const u8* getKickEntry(const u8* kickRecord, u32 layout, u32 side);
    // A summoning monster's record, by its monster id.
    const u8* findSummon(s32 id) const { return findById16(kSummonTable, id); }
    bool contains(u16 id) const;
    // The record whose two ids are (a, b) or (b, a); null when the pair is not there.
    const u8* findPair(u8 a, u8 b) const;
    const u8* findHudRecord(s32 id) const { return findById16(kHudRecordTable, id); }
    // Null for a negative id.
    const u8* findHudValue(s32 id) const;

    void setStateFlag(u32 n) { m_stateFlags |= 1u << (n % 32); }
    void clearStateFlag(u32 n) { m_stateFlags &= ~(1u << (n % 32)); }
    bool isStateFlag(u32 n) const { return (m_stateFlags >> (n % 32) & 1u) != 0; }
    u32 stateFlags() const { return m_stateFlags; }

    s16 partyLayoutId() const { return m_layoutId; }
    void setPartyLayoutId(s16 id) { m_layoutId = id; }
    // 1 while a battle script runs an event.
    u32 eventMode() const { return m_eventMode; }
    void setEventMode(u32 mode) { m_eventMode = mode; }
    Fixed32 battleTime() const { return m_battleTime; }
    void advanceBattleTime(Fixed32 step) { m_battleTime = static_cast<Fixed32>(static_cast<u32>(m_battleTime) + static_cast<u32>(step)); }

private:
    const u8* findById16(u32 table, s32 id) const;

    u8* m_block = nullptr;  // application heap
    const u8* m_tables[kTableCount] = {};
    u16 m_counts[kTableCount] = {};
    u32 m_stateFlags = 0;
    s16 m_layoutId = -1;
    u32 m_eventMode = 0;
    Fixed32 m_battleTime = 0;
};

}  // namespace btl

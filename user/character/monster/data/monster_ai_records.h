// The records the monster action thinker reads, and the monster party row, each read field
// by field from the bytes held (little-endian): the AI record (22 bytes), the condition
// record (12), the action list (44), the counter list (14) and the party-table row (140).
// A reader given fewer bytes than its record refuses it.
#pragma once

#include <array>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

struct MonsterAiRecord {
    static constexpr u32 kSize = 22;
    static constexpr u32 kTurnConditions = 4;
    static constexpr u32 kCounterConditions = 5;

    s16 monsterId = 0;
    s16 defaultList = -1;
    std::array<s16, kTurnConditions> turnConditions{};        // negative = none
    std::array<s16, kCounterConditions> counterConditions{};  // negative = none
};

struct MonsterConditionRecord {
    static constexpr u32 kSize = 12;

    s16 id = 0;
    u16 listId = 0;  // an action list for turn conditions, a counter list for counters
    u64 kinds = 0;   // bit k asks for condition kind k

    bool asks(u32 kind) const { return kind < 64 && (kinds >> kind & 1) != 0; }
};

struct MonsterActionList {
    static constexpr u32 kSize = 44;
    static constexpr u32 kMaxEntries = 10;
    static constexpr s16 kEnd = -1;

    struct Entry {
        s16 ability = kEnd;
        s16 targetType = 0;
    };
    s16 id = 0;
    u8 randomPick = 0;  // 1: an entry is picked at random every turn
    u8 reserved = 0;
    std::array<Entry, kMaxEntries> entries{};

    // Entries before the first end marker, at most 10.
    u32 count() const;
};

struct MonsterCounterList {
    static constexpr u32 kSize = 14;
    static constexpr u32 kEntries = 2;

    struct Entry {
        s16 ability = 0;
        s16 targetType = 0;
        s16 chance = 0;  // percent
    };
    s16 id = 0;
    std::array<Entry, kEntries> entries{};
};

struct MonsterPartyRow {
    static constexpr u32 kSize = 140;
    static constexpr u32 kSlots = 6;
    static constexpr s16 kFlagReference = 2;

    struct Slot {
        s16 monsterId = -1;  // -1 none
        s16 row = 0;         // 0 front, 1 back
        s32 x = 0, y = 0, z = 0;
        s32 facing = 0;      // degrees, 20.12
    };
    s16 id = 0;
    std::array<Slot, kSlots> slots{};
    s16 flags = 0;
    s16 music = -1;
};

// Each reads the record at the start of the bytes; false (out untouched) when too few.
bool ReadMonsterAiRecord(ByteSpan bytes, MonsterAiRecord* out);
bool ReadMonsterConditionRecord(ByteSpan bytes, MonsterConditionRecord* out);
bool ReadMonsterActionList(ByteSpan bytes, MonsterActionList* out);
bool ReadMonsterCounterList(ByteSpan bytes, MonsterCounterList* out);
bool ReadMonsterPartyRow(ByteSpan bytes, MonsterPartyRow* out);

// The records of the loaded monster tables by id (first match); false when none.
bool FindMonsterAiRecord(s32 monsterId, MonsterAiRecord* out);
bool FindMonsterConditionRecord(s32 id, MonsterConditionRecord* out);
bool FindMonsterActionList(s32 id, MonsterActionList* out);
bool FindMonsterCounterList(s32 id, MonsterCounterList* out);

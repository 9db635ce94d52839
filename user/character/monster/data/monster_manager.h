// The monster tables of "monster.chaindata.lz" (monsters and the tables their battle AI and
// action presentation read) and the monster party formations of
// "monster_party_table.bbd.lz". Loaded by the battle set-up and the reference screens and
// released again. Each table is copied into a block padded to whole records, so a count
// that is rounded up reads the missing bytes of a partial last record as zeros.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "user/character/monster/data/monster_parameter.h"

class MonsterManager {
public:
    static constexpr const char* kFileName = "monster.chaindata.lz";
    static constexpr u32 kTableCount = 12;
    static constexpr u32 kRecordSizes[kTableCount] = {152, 10, 28, 0, 84, 68, 28, 22, 44, 12, 14, 72};

    static MonsterManager& instance();

    // Frees a previous image and loads the file; a file that cannot be prepared is fatal
    // ("not load file!!!"), as is a pack with fewer than 12 entries or an entry outside it.
    bool load();
    void unload();
    bool loaded() const { return m_block != nullptr; }

    // Parses an expanded pack; false (nothing kept) when it is broken.
    bool parse(ByteSpan pack);

    const MonsterParameter* findMonster(s32 id) const;
    const u8* getTable2(s32 index) const;
    const u8* findBlock4(u32 id) const;
    const u8* findBlock5(s32 id) const;
    const u8* findBlock6(u8 a, u8 b) const;
    // Negative ids are fatal ("invalid monster id." for 7, "invalid id." for the others).
    const u8* findBlock7(s32 id) const;
    const TurnActionList* findBlock8(s32 id) const;
    const u8* findBlock9(s32 id) const;
    const u8* findBlock10(s32 id) const;
    // The table-11 record of that id and variant, else the table-5 record of the id.
    const u8* findBlock11(s32 id, u16 variant) const;

    u32 count(u32 table) const { return table < kTableCount ? m_counts[table] : 0; }

private:
    const u8* record(u32 table, u32 i) const { return m_tables[table] + i * kRecordSizes[table]; }
    const u8* findById(u32 table, s32 id) const;

    u8* m_block = nullptr;  // application heap
    const u8* m_tables[kTableCount] = {};
    u32 m_counts[kTableCount] = {};
};

class MonsterPartyTable {
public:
    static constexpr const char* kFileName = "monster_party_table.bbd.lz";

    static MonsterPartyTable& instance();

    // Frees a previous image and expands the file. A missing or broken file, or one without
    // a whole record, is fatal.
    bool load();
    void unload();
    bool parse(ByteSpan records);

    // Linear by id; when absent the second record (or the first of a one-record table) is
    // returned, and the console line is printed the first time that id is asked for in a row
    // (the battle's screens ask for the current party every frame).
    const MonsterPartyRecord* find(s32 id) const;
    // find of the current battle-entry record's party id.
    const MonsterPartyRecord* findCurrent() const;
    // Mean level of the occupied slots; 0 when none is occupied.
    static s16 getAverageLevel(const MonsterPartyRecord* record);
    static u32 getMoneyTotal(const MonsterPartyRecord* record);
    // The drop item id of slot `slot` (0-3, else fatal "index over.") of the monster in entry
    // `entry` of the current encounter; -1 when the entry (0-5) holds no monster.
    static s16 encounterDrop(s32 entry, s32 slot);

    u32 count() const { return m_count; }

private:
    MonsterPartyRecord* m_records = nullptr;  // application heap
    u32 m_count = 0;
    // The missing id whose line was printed last; any id found in between forgets it.
    mutable s32 m_reportedMissing = kNoneReported;
    static constexpr s32 kNoneReported = INT32_MIN;
};

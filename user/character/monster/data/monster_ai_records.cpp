/*
 * Turns raw table bytes into typed monster AI, condition, action, counter and party records. The
 * finders ask MonsterManager for a record by id and pass its bytes to the matching reader, which
 * checks the length once and then reads at fixed offsets. Results are copies, so they stay usable
 * after the tables are unloaded. Party rows have a reader but no finder here.
 */
#include "user/character/monster/data/monster_ai_records.h"

#include "user/character/monster/data/monster_manager.h"

namespace {

constexpr u32 kAiTable = 7, kActionTable = 8, kConditionTable = 9, kCounterTable = 10;

// Each reader checks the full record length before calling this. The signed result matters: bytes
// FF FF become -1, the value that ends an action list.
s16 s16At(ByteSpan b, u64 at)
{
    u16 v = 0;
    b.readU16(at, v);
    return static_cast<s16>(v);
}
s32 s32At(ByteSpan b, u64 at)
{
    u32 v = 0;
    b.readU32(at, v);
    return static_cast<s32>(v);
}

// The finders build a span of kSize bytes on a record the manager located with its own stride. If
// the two sizes drifted apart, fields would be read from a neighbouring record, so a mismatch
// stops the build.
static_assert(MonsterManager::kRecordSizes[kAiTable] == MonsterAiRecord::kSize);
static_assert(MonsterManager::kRecordSizes[kActionTable] == MonsterActionList::kSize);
static_assert(MonsterManager::kRecordSizes[kConditionTable] == MonsterConditionRecord::kSize);
static_assert(MonsterManager::kRecordSizes[kCounterTable] == MonsterCounterList::kSize);

}  // namespace

// A list with all ten entries in use needs no end marker and counts 10; entries behind a marker
// are ignored even if filled.
u32 MonsterActionList::count() const
{
    u32 n = 0;
    while (n < kMaxEntries && entries[n].ability != kEnd) ++n;
    return n;
}

bool ReadMonsterAiRecord(ByteSpan b, MonsterAiRecord* out)
{
    if (!b.contains(0, MonsterAiRecord::kSize)) return false;
    out->monsterId = s16At(b, 0);
    out->defaultList = s16At(b, 2);
    // The four turn conditions take offsets 4 to 11 and the five counter conditions 12 to 21,
    // which ends exactly at the record's 22 bytes.
    for (u32 i = 0; i < MonsterAiRecord::kTurnConditions; ++i) out->turnConditions[i] = s16At(b, 4 + 2 * i);
    for (u32 i = 0; i < MonsterAiRecord::kCounterConditions; ++i) out->counterConditions[i] = s16At(b, 12 + 2 * i);
    return true;
}

bool ReadMonsterConditionRecord(ByteSpan b, MonsterConditionRecord* out)
{
    if (!b.contains(0, MonsterConditionRecord::kSize)) return false;
    out->id = s16At(b, 0);
    out->listId = static_cast<u16>(s16At(b, 2));
    // Kinds 0 to 31 come from the word at 4 and 32 to 63 from the word at 8, so kind 33 is bit 1
    // of the second. Without the unsigned casts, a first word with its top bit set would
    // sign-extend and switch on every kind from 32 up.
    out->kinds = static_cast<u32>(s32At(b, 4)) | (static_cast<u64>(static_cast<u32>(s32At(b, 8))) << 32);
    return true;
}

bool ReadMonsterActionList(ByteSpan b, MonsterActionList* out)
{
    if (!b.contains(0, MonsterActionList::kSize)) return false;
    out->id = s16At(b, 0);
    b.readU8(2, out->randomPick);
    b.readU8(3, out->reserved);
    for (u32 i = 0; i < MonsterActionList::kMaxEntries; ++i) {
        out->entries[i].ability = s16At(b, 4 + 4 * i);
        out->entries[i].targetType = s16At(b, 6 + 4 * i);
    }
    return true;
}

bool ReadMonsterCounterList(ByteSpan b, MonsterCounterList* out)
{
    if (!b.contains(0, MonsterCounterList::kSize)) return false;
    out->id = s16At(b, 0);
    for (u32 i = 0; i < MonsterCounterList::kEntries; ++i) {
        // Entries are six bytes from offset 2, so the second one has its fields at 8, 10 and 12.
        out->entries[i].ability = s16At(b, 2 + 6 * i);
        out->entries[i].targetType = s16At(b, 4 + 6 * i);
        out->entries[i].chance = s16At(b, 6 + 6 * i);
    }
    return true;
}

bool ReadMonsterPartyRow(ByteSpan b, MonsterPartyRow* out)
{
    if (!b.contains(0, MonsterPartyRow::kSize)) return false;
    out->id = s16At(b, 0);
    for (u32 i = 0; i < MonsterPartyRow::kSlots; ++i) {
        // Slots are 20 bytes from offset 4, so the sixth starts at 104 and ends at 124. Bytes 124
        // to 135 are skipped before the flags.
        const u64 at = 4 + 20 * i;
        MonsterPartyRow::Slot& s = out->slots[i];
        s.monsterId = s16At(b, at);
        s.row = s16At(b, at + 2);
        s.x = s32At(b, at + 4);
        s.y = s32At(b, at + 8);
        s.z = s32At(b, at + 12);
        s.facing = s32At(b, at + 16);
    }
    out->flags = s16At(b, 136);
    out->music = s16At(b, 138);
    return true;
}

namespace {

// The tables are padded to whole records, so a found record holds its full size.
template <typename Record, typename Read>
bool findRecord(const u8* record, Record* out, Read read)
{
    return record && read(ByteSpan(record, Record::kSize), out);
}

}  // namespace

bool FindMonsterAiRecord(s32 monsterId, MonsterAiRecord* out)
{
    // The manager halts on a negative id, so it is refused here and becomes an ordinary "not
    // found". The other finders do the same, which lets callers pass a negative "none" straight
    // from a record.
    if (monsterId < 0) return false;
    return findRecord(MonsterManager::instance().findBlock7(monsterId), out, ReadMonsterAiRecord);
}

bool FindMonsterConditionRecord(s32 id, MonsterConditionRecord* out)
{
    if (id < 0) return false;
    return findRecord(MonsterManager::instance().findBlock9(id), out, ReadMonsterConditionRecord);
}

bool FindMonsterActionList(s32 id, MonsterActionList* out)
{
    if (id < 0) return false;
    const u8* list = reinterpret_cast<const u8*>(MonsterManager::instance().findBlock8(id));
    return findRecord(list, out, ReadMonsterActionList);
}

bool FindMonsterCounterList(s32 id, MonsterCounterList* out)
{
    if (id < 0) return false;
    return findRecord(MonsterManager::instance().findBlock10(id), out, ReadMonsterCounterList);
}

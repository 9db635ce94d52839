/*
 * Loads the monster tables and the party table from compressed files and serves linear lookups
 * over them. Both singletons work alike: load expands the file into a temporary buffer, parse
 * copies it into an owned, zero-padded block, and the buffer is freed. Lookups return pointers
 * into that block, which become invalid on the next load, parse or unload. The party helpers at
 * the end combine both tables, taking monster ids from a party's slots and resolving them in the
 * monster table, so both must be loaded first.
 */
#include "user/character/monster/data/monster_manager.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/utility/ds_packfile.h"
#include "user/state/battle/battle_outside_data.h"

namespace {
constexpr const char* kManagerSrc = "user/character/monster/monster_manager";

// Table counts: rounded up for tables 0, 10 and 11, down for the others.
constexpr bool kRoundUp[MonsterManager::kTableCount] = {true, false, false, false, false, false,
                                                       false, false, false, false, true, true};

// Copied rather than dereferenced, so the record may lie at any alignment.
s16 idAt(const u8* record)
{
    s16 id;
    std::memcpy(&id, record, sizeof id);
    return id;
}

// Expands a whole compressed file into the application heap; null when it cannot be.
u8* expand(const char* name, u32* size)
{
    ds::Archiver archiver;
    ds::CompressInfo info = {};
    // An empty file counts as a failure. The size is written only on success, and the caller then
    // owns the block and must free it to the application heap.
    if (archiver.prepare(&info, name) != ds::ARCHIVER_OK || info.size == 0) return nullptr;
    u8* data = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    const u32 result = archiver.extract(data, info.size);
    // Closed before the result is looked at, so the failure path closes it too.
    archiver.close();
    if (result != ds::ARCHIVER_FINISHED) {
        ds::CHeap::free_app(data);
        return nullptr;
    }
    *size = info.size;
    return data;
}
}  // namespace

MonsterManager& MonsterManager::instance()
{
    static MonsterManager manager;
    return manager;
}

void MonsterManager::unload()
{
    if (m_block) ds::CHeap::free_app(m_block);
    m_block = nullptr;
    for (u32 t = 0; t < kTableCount; ++t) {
        m_tables[t] = nullptr;
        m_counts[t] = 0;
    }
}

// Works in two passes: the first measures and checks all tables, the second copies them into one
// block. Members are set only after the last check, so a refused pack leaves the manager empty,
// not half filled.
bool MonsterManager::parse(ByteSpan pack)
{
    unload();
    if (ds::PackFile::getCount(pack.data, pack.size) < kTableCount) return false;
    ByteSpan entries[kTableCount];
    u32 counts[kTableCount] = {};
    u64 total = 0;
    for (u32 t = 0; t < kTableCount; ++t) {
        // Skipping a zero record size also avoids dividing by it below; the table keeps its null
        // pointer and zero count, so searches in it find nothing.
        if (kRecordSizes[t] == 0) continue;  // table 3 is not loaded
        const void* entry = ds::PackFile::getEntry(pack.data, pack.size, t);
        const u32 size = ds::PackFile::getEntrySize(pack.data, pack.size, t);
        if (!entry && size != 0) return false;
        entries[t] = entry ? ByteSpan(entry, size) : ByteSpan();
        // Table 7 has 22-byte records and rounds down: 50 bytes give 2 records and the last 6
        // bytes are dropped. Table 10 has 14-byte records and rounds up: 30 bytes give 3, the
        // third holding 2 file bytes and 12 zeros.
        counts[t] = static_cast<u32>(entries[t].size / kRecordSizes[t]) +
                    (kRoundUp[t] && entries[t].size % kRecordSizes[t] != 0 ? 1 : 0);
        // Each table is padded to a multiple of 8 so the next starts on an 8-byte offset: 42 bytes
        // take 48.
        total += (static_cast<u64>(counts[t]) * kRecordSizes[t] + 7) & ~u64{7};
    }
    // Keeps the 32-bit byte counts and offsets of the copying pass from wrapping.
    if (total > 0x7FFFFFFFu) return false;
    m_block = static_cast<u8*>(ds::CHeap::alloc_app(static_cast<u32>(total ? total : 8)));
    std::memset(m_block, 0, static_cast<std::size_t>(total ? total : 8));
    u8* at = m_block;
    for (u32 t = 0; t < kTableCount; ++t) {
        if (kRecordSizes[t] == 0) continue;
        const u32 bytes = counts[t] * kRecordSizes[t];
        // Takes the shorter length: a rounded-up table has fewer file bytes than its records need,
        // and the zero fill supplies the rest; a rounded-down one has a tail to leave out.
        const std::size_t copied = entries[t].size < bytes ? entries[t].size : bytes;
        if (copied) std::memcpy(at, entries[t].data, copied);
        m_tables[t] = at;
        m_counts[t] = counts[t];
        // Must round exactly as the measuring pass did, or later tables would run past the block.
        at += (bytes + 7) & ~7u;
    }
    return true;
}

bool MonsterManager::load()
{
    unload();
    u32 size = 0;
    u8* pack = expand(kFileName, &size);
    if (!pack) OS_PanicHalt(kManagerSrc, __LINE__, "not load file!!! [ %s ]", kFileName);
    const bool ok = parse(ByteSpan(pack, size));
    // The tables are copies by now, so the pack can go whether or not parsing succeeded.
    ds::CHeap::free_app(pack);
    if (!ok) OS_PanicHalt(kManagerSrc, __LINE__, "broken file [ %s ]", kFileName);
    return true;
}

// Returns the first match. Stored ids are signed 16-bit values, so an id outside that range
// matches nothing.
const u8* MonsterManager::findById(u32 table, s32 id) const
{
    for (u32 i = 0; i < m_counts[table]; ++i) {
        if (idAt(record(table, i)) == id) return record(table, i);
    }
    return nullptr;
}

const MonsterParameter* MonsterManager::findMonster(s32 id) const
{
    for (u32 i = 0; i < m_counts[0]; ++i) {
        const MonsterParameter* m = reinterpret_cast<const MonsterParameter*>(record(0, i));
        if (m->id == id) return m;
    }
    return nullptr;
}

const u8* MonsterManager::getTable2(s32 index) const
{
    return index >= 0 && static_cast<u32>(index) < m_counts[2] ? record(2, static_cast<u32>(index)) : nullptr;
}

// Keeps the low 16 bits as a signed value to match the stored form: 0xFFFF searches for -1.
const u8* MonsterManager::findBlock4(u32 id) const { return findById(4, static_cast<s32>(static_cast<s16>(id))); }
const u8* MonsterManager::findBlock5(s32 id) const { return findById(5, id); }

const u8* MonsterManager::findBlock6(u8 a, u8 b) const
{
    for (u32 i = 0; i < m_counts[6]; ++i) {
        const u8* r = record(6, i);
        if (r[0] == a && r[1] == b) return r;
    }
    return nullptr;
}

const u8* MonsterManager::findBlock7(s32 id) const
{
    // A negative id is a fatal caller error, while an unknown one just returns null; callers that
    // may hold a negative "none" must test it first.
    if (id < 0) OS_PanicHalt(kManagerSrc, __LINE__, "invalid monster id.");
    return findById(7, id);
}

const TurnActionList* MonsterManager::findBlock8(s32 id) const
{
    if (id < 0) OS_PanicHalt(kManagerSrc, __LINE__, "invalid id.");
    return reinterpret_cast<const TurnActionList*>(findById(8, id));
}

const u8* MonsterManager::findBlock9(s32 id) const
{
    if (id < 0) OS_PanicHalt(kManagerSrc, __LINE__, "invalid id.");
    return findById(9, id);
}

const u8* MonsterManager::findBlock10(s32 id) const
{
    if (id < 0) OS_PanicHalt(kManagerSrc, __LINE__, "invalid id.");
    return findById(10, id);
}

// Matches both the id and the 16-bit value at offset 68. Without such a pair it falls back to the
// table 5 record of that id, so the result may belong to either table, or be null when neither has
// it.
const u8* MonsterManager::findBlock11(s32 id, u16 variant) const
{
    for (u32 i = 0; i < m_counts[11]; ++i) {
        const u8* r = record(11, i);
        u16 v;
        std::memcpy(&v, r + 68, sizeof v);
        if (idAt(r) == id && v == variant) return r;
    }
    return findById(5, id);
}

// ---- the party table

MonsterPartyTable& MonsterPartyTable::instance()
{
    static MonsterPartyTable table;
    return table;
}

void MonsterPartyTable::unload()
{
    if (m_records) ds::CHeap::free_app(m_records);
    m_records = nullptr;
    m_count = 0;
    // Forgets the last reported id, so one still missing after a reload is reported again.
    m_reportedMissing = kNoneReported;
}

bool MonsterPartyTable::parse(ByteSpan bytes)
{
    unload();
    const u64 count = bytes.size / sizeof(MonsterPartyRecord) + (bytes.size % sizeof(MonsterPartyRecord) ? 1 : 0);
    // An empty file is refused, so a successful parse leaves at least one record. The upper bound
    // keeps the padded size within 32 bits.
    if (count == 0 || count > 0x7FFFFFFFu / sizeof(MonsterPartyRecord)) return false;
    const u32 padded = static_cast<u32>(count * sizeof(MonsterPartyRecord));
    m_records = static_cast<MonsterPartyRecord*>(ds::CHeap::alloc_app(padded));
    std::memset(static_cast<void*>(m_records), 0, padded);
    std::memcpy(static_cast<void*>(m_records), bytes.data, bytes.size);
    m_count = static_cast<u32>(count);
    return true;
}

bool MonsterPartyTable::load()
{
    unload();
    u32 size = 0;
    u8* data = expand(kFileName, &size);
    if (!data) OS_PanicHalt("user/character/monster/monster_party_table", __LINE__, "not load file!!! [ %s ]", kFileName);
    const bool ok = parse(ByteSpan(data, size));
    ds::CHeap::free_app(data);
    if (!ok) OS_PanicHalt("user/character/monster/monster_party_table", __LINE__, "broken file [ %s ]", kFileName);
    return true;
}

// An unknown id yields a stand-by party: the second record, or the first when it is the only one.
// Null means an empty table, so callers needing an exact match must compare the id themselves.
const MonsterPartyRecord* MonsterPartyTable::find(s32 id) const
{
    for (u32 i = 0; i < m_count; ++i) {
        if (m_records[i].id == id) {
            m_reportedMissing = kNoneReported;
            return &m_records[i];
        }
    }
    // Repeated lookups of the same missing id print once; a different missing id or a successful
    // lookup in between makes it print again.
    if (id != m_reportedMissing) std::printf("そんなIDのモンスターパーティいねぇ。\n");
    m_reportedMissing = id;
    if (m_count == 0) return nullptr;
    return &m_records[m_count > 1 ? 1 : 0];
}

const MonsterPartyRecord* MonsterPartyTable::findCurrent() const
{
    return find(static_cast<s16>(btl::BattleOutsideData::instance().encounterId));
}

// Empty slots are left out, but a monster missing from the table still counts, with level 0:
// levels 10 and 21 plus one unknown give 31 / 3 = 10. A party with no monsters gives 0.
s16 MonsterPartyTable::getAverageLevel(const MonsterPartyRecord* record)
{
    s16 sum = 0;
    s16 n = 0;
    for (const MonsterPartyRecord::Slot& slot : record->slots) {
        if (slot.monsterId < 0) continue;
        const MonsterParameter* m = MonsterManager::instance().findMonster(slot.monsterId);
        sum = static_cast<s16>(sum + (m ? m->level : 0));
        ++n;
    }
    return n ? static_cast<s16>(sum / n) : 0;
}

s16 MonsterPartyTable::encounterDrop(s32 entry, s32 slot)
{
    const MonsterPartyRecord* party = instance().findCurrent();
    if (!party || entry < 0 || entry >= static_cast<s32>(MonsterPartyRecord::kSlotCount)) return -1;
    const s16 id = party->slots[entry].monsterId;
    const MonsterParameter* monster = id >= 0 ? MonsterManager::instance().findMonster(id) : nullptr;
    if (!monster || slot < 0) return -1;
    // Clamping comes before the narrowing to u8; otherwise slot 256 would turn into 0 and pass as
    // the first drop instead of being rejected.
    const s32 last = static_cast<s32>(MonsterParameter::kDropCount);
    return monster->get4(static_cast<u8>(slot > last ? last : slot));  // past the four: fatal
}

u32 MonsterPartyTable::getMoneyTotal(const MonsterPartyRecord* record)
{
    u32 sum = 0;
    for (const MonsterPartyRecord::Slot& slot : record->slots) {
        if (slot.monsterId < 0) continue;
        const MonsterParameter* m = MonsterManager::instance().findMonster(slot.monsterId);
        // A monster missing from the table adds nothing, and one placed in several slots pays once
        // per slot.
        if (m) sum += static_cast<u32>(m->money);
    }
    return sum;
}

/*
 * Loads a compressed pack of tables into one heap block and answers lookups with pointers into it.
 * Loading expands the file, checks and copies its entries, then frees the expanded pack; unloading
 * frees the block. Lookups go through one bounds-checked record accessor and decode fields byte by
 * byte. Pointers they return are valid only until the next load, parse or unload. The layout id
 * and event mode survive an unload, while the state flags and battle time do not when a block was
 * held.
 */
#include "user/rules/battle/param/battle_parameter.h"

#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/utility/ds_packfile.h"
#include "user/character/monster/data/monster_parameter.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_parameter";

// Builds the value from single bytes, low byte first, so records need no alignment; bytes FE FF
// give -2.
s16 readS16(const u8* p)
{
    return static_cast<s16>(static_cast<u16>(p[0] | (p[1] << 8)));
}
u16 readU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
s32 readS32(const u8* p)
{
    return static_cast<s32>(static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
                            (static_cast<u32>(p[3]) << 24));
}

FixedVec3 readVec3(const u8* p) { return {readS32(p), readS32(p + 4), readS32(p + 8)}; }

// Expands a whole compressed file into the application heap; null when it cannot be.
u8* expand(const char* name, u32* size)
{
    ds::Archiver archiver;
    ds::CompressInfo info = {};
    if (archiver.prepare(&info, name) != ds::ARCHIVER_OK || info.size == 0) return nullptr;
    u8* data = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    const u32 result = archiver.extract(data, info.size);
    // Closed before the result is examined, so success and failure both release the archive. On
    // success the caller owns the buffer and must free it to the application heap.
    archiver.close();
    if (result != ds::ARCHIVER_FINISHED) {
        ds::CHeap::free_app(data);
        return nullptr;
    }
    *size = info.size;
    return data;
}

// Offsets of the eleven pairs in the order they are tried after the three flags.
struct AttributeChoice {
    u32 bit;
    u32 pair;
};
constexpr AttributeChoice kAttributeOrder[] = {{0x400, 5}, {0x100, 4}, {0x20, 1}, {0x10, 2},
                                               {0x08, 3},  {0x200, 6}, {0x80, 7}};
constexpr u32 kPairA = 8, kPairB = 9, kPairC = 10;
}  // namespace

BattleParameter& BattleParameter::instance()
{
    static BattleParameter parameter;
    return parameter;
}

void BattleParameter::unload()
{
    // With no block held this returns early and leaves the state flags and time alone, which is
    // why the full clear zeroes them itself.
    if (!m_block) return;
    ds::CHeap::free_app(m_block);
    m_block = nullptr;
    for (u32 t = 0; t < kTableCount; ++t) {
        m_tables[t] = nullptr;
        m_counts[t] = 0;
    }
    m_stateFlags = 0;
    m_battleTime = 0;
}

void BattleParameter::clear()
{
    unload();  // a block still held is released, not forgotten
    m_stateFlags = 0;
    m_layoutId = -1;
    m_eventMode = 0;
    m_battleTime = 0;
}

// Works in two passes: the first checks every entry and adds up the sizes, the second copies.
// Nothing is allocated until all entries have passed, so a failure leaves the object unloaded.
bool BattleParameter::parse(ByteSpan pack)
{
    unload();
    if (ds::PackFile::getCount(pack.data, pack.size) < kTableCount) return false;
    ByteSpan entries[kTableCount];
    u32 counts[kTableCount] = {};
    u64 total = 0;
    for (u32 t = 0; t < kTableCount; ++t) {
        const void* entry = ds::PackFile::getEntry(pack.data, pack.size, t);
        const u32 size = ds::PackFile::getEntrySize(pack.data, pack.size, t);
        if (!entry && size != 0) return false;
        entries[t] = entry ? ByteSpan(entry, size) : ByteSpan();
        // Rounds up to whole records: 170 bytes of 164-byte records count as 2, and the second is
        // mostly zeros.
        counts[t] = static_cast<u32>((entries[t].size + kRecordSizes[t] - 1) / kRecordSizes[t]);
        if (counts[t] > 0xFFFF) return false;  // the count is kept in 16 bits
        // Each table is padded to 8 bytes; three 14-byte records take 42 bytes and occupy 48. The
        // copy loop must round the same way, or tables would run past the block.
        total += (static_cast<u64>(counts[t]) * kRecordSizes[t] + 7) & ~u64{7};
    }
    // A pack with only empty entries still gets a block, since a non-null block is what marks the
    // tables as loaded.
    const u32 blockSize = static_cast<u32>(total ? total : 8);
    m_block = static_cast<u8*>(ds::CHeap::alloc_app(blockSize));
    std::memset(m_block, 0, blockSize);
    u8* at = m_block;
    for (u32 t = 0; t < kTableCount; ++t) {
        const u32 bytes = counts[t] * kRecordSizes[t];
        if (entries[t].size) std::memcpy(at, entries[t].data, entries[t].size);
        m_tables[t] = at;
        m_counts[t] = static_cast<u16>(counts[t]);
        at += (bytes + 7) & ~7u;
    }
    return true;
}

void BattleParameter::load()
{
    unload();
    u32 size = 0;
    u8* pack = expand(kFileName, &size);
    if (!pack) OS_PanicHalt(kSrc, __LINE__, "not load file!!! [ %s ]", kFileName);
    const bool ok = parse(ByteSpan(pack, size));
    // The tables were copied out, so the expanded pack can go before the outcome is checked.
    ds::CHeap::free_app(pack);
    if (!ok) OS_PanicHalt(kSrc, __LINE__, "broken file [ %s ]", kFileName);
}

const u8* BattleParameter::record(u32 table, u32 i) const
{
    if (table >= kTableCount || i >= m_counts[table]) return nullptr;
    return m_tables[table] + i * kRecordSizes[table];
}

// Returns the first match. Stored ids are read as signed, so an id outside -32768 to 32767 finds
// nothing.
const u8* BattleParameter::findById16(u32 table, s32 id) const
{
    for (u32 i = 0; i < m_counts[table]; ++i) {
        const u8* r = record(table, i);
        if (readS16(r) == id) return r;
    }
    return nullptr;
}

const u8* BattleParameter::findLayout() const
{
    const u32 n = m_counts[kLayoutTable] < kLayoutsSearched ? m_counts[kLayoutTable] : kLayoutsSearched;
    for (u32 i = 0; i < n; ++i) {
        const u8* r = record(kLayoutTable, i);
        if (readU16(r) == static_cast<u16>(m_layoutId)) return r;
    }
    return nullptr;
}

HomeEntry BattleParameter::getHomeEntry(const u8* layoutRecord, u32 row, u32 slot)
{
    ORV_ASSERT_INDEX(kSrc, row < kLayoutRows && slot < kLayoutSlots);
    // Skips a 4-byte head, then 80 bytes per row of five 16-byte entries: row 1, slot 2 starts at
    // 116, and the last entry ends at 164, the record size.
    const u8* p = layoutRecord + 4 + row * 80 + slot * 16;
    return {readVec3(p), readS32(p + 12)};
}

bool BattleParameter::getHome(u32 row, u32 slot, HomeEntry* out) const
{
    // The party layout id starts at -1 and must be set before home positions are asked for.
    if (m_layoutId < 0) OS_PanicHalt(kSrc, __LINE__, "layout id is illegal[ %d ].", m_layoutId);
    const u8* layout = findLayout();
    if (!layout) return false;
    *out = getHomeEntry(layout, row, slot);
    return true;
}

const u8* BattleParameter::getCharacterRow(s32 index) const
{
    return index < 0 ? nullptr : record(kCharacterTable, static_cast<u32>(index));
}

// Formation order decides, not table order: the whole table is searched for one monster before the
// next slot is tried.
bool BattleParameter::findBossOpening(const MonsterPartyRecord* encounter, BossOpening* out) const
{
    if (!encounter) return false;
    for (const MonsterPartyRecord::Slot& slot : encounter->slots) {
        if (slot.monsterId < 0) continue;
        for (u32 i = 0; i < m_counts[kBossOpeningTable]; ++i) {
            const u8* r = record(kBossOpeningTable, i);
            if (readU16(r) != static_cast<u16>(slot.monsterId)) continue;
            *out = {readU16(r), readVec3(r + 4), readVec3(r + 16), readU16(r + 28)};
            return true;
        }
    }
    return false;
}

// Tries the flags first, c before b before a, then the attribute bits in table order. A pair with
// a negative half is passed over: attributes 0x30 give pair 1, or pair 2 if pair 1 is unusable.
EffectPair BattleParameter::selectEffectPair(const EffectPair (&pairs)[kEffectPairCount], u32 attributes, bool a,
                                             bool b, bool c)
{
    auto usable = [&](u32 i) { return pairs[i].first >= 0 && pairs[i].second >= 0; };
    if (c && usable(kPairC)) return pairs[kPairC];
    if (b && usable(kPairB)) return pairs[kPairB];
    if (a && usable(kPairA)) return pairs[kPairA];
    for (const AttributeChoice& choice : kAttributeOrder) {
        if ((attributes & choice.bit) != 0 && usable(choice.pair)) return pairs[choice.pair];
    }
    // The fallback is returned unchecked, so callers can still receive negative halves.
    return pairs[0];
}

bool BattleParameter::getEffectPair(s32 index, u32 attributes, bool a, bool b, bool c, EffectPair* out) const
{
    const u8* r = index < 0 ? nullptr : record(kEffectPairTable, static_cast<u32>(index));
    if (!r) return false;
    EffectPair pairs[kEffectPairCount];
    for (u32 i = 0; i < kEffectPairCount; ++i) pairs[i] = {readS16(r + 4 * i), readS16(r + 4 * i + 2)};
    *out = selectEffectPair(pairs, attributes, a, b, c);
    return true;
}

const u8* BattleParameter::findEnemyPlayer(u16 monsterId) const
{
    for (u32 i = 0; i < m_counts[kEnemyPlayerTable]; ++i) {
        const u8* r = record(kEnemyPlayerTable, i);
        if (readU16(r) == monsterId) return r;
    }
    return nullptr;
}

const u8* BattleParameter::getWeaponRow(s32 character, u32 kind) const
{
    constexpr u32 kUnknownKind = 24;  // an item without a weapon kind reads the first row
    if (kind == kUnknownKind) kind = 0;
    if (character < 0 || static_cast<u32>(character) >= kWeaponTableCount || kind >= kWeaponKindCount) return nullptr;
    // Each character has its own table: character 2 with kind 5 reads record 5 of table 10. The
    // result is still null if that table is shorter.
    return record(kWeaponTableFirst + static_cast<u32>(character), kind);
}

s16 BattleParameter::getWeaponRowWord(s32 character, u32 kind) const
{
    const u8* row = getWeaponRow(character, kind);
    return row ? readS16(row + 2) : 0;
}

const u8* BattleParameter::getKickEntry(const u8* kickRecord, u32 layout, u32 side)
{
    ORV_ASSERT_INDEX(kSrc, layout < kKickLayouts && side < kKickSides);
    // Entries alternate by side within each layout: layout 2, side 1 is entry 5, at offset 84, and
    // ends at 100, the record size.
    return kickRecord + 4 + (side + layout * 2) * kKickEntrySize;
}

bool BattleParameter::contains(u16 id) const
{
    for (u32 i = 0; i < m_counts[kIdListTable]; ++i) {
        if (readU16(record(kIdListTable, i)) == id) return true;
    }
    return false;
}

const u8* BattleParameter::findPair(u8 a, u8 b) const
{
    for (u32 i = 0; i < m_counts[kPairTable]; ++i) {
        const u8* r = record(kPairTable, i);
        // The order of the two ids does not matter, so a pair needs storing only once.
        if ((r[0] == a && r[1] == b) || (r[0] == b && r[1] == a)) return r;
    }
    return nullptr;
}

// These ids are compared in full 32 bits, unlike the 16-bit searches above.
const u8* BattleParameter::findHudValue(s32 id) const
{
    if (id < 0) return nullptr;
    for (u32 i = 0; i < m_counts[kHudValueTable]; ++i) {
        const u8* r = record(kHudValueTable, i);
        if (readS32(r) == id) return r;
    }
    return nullptr;
}

}  // namespace btl

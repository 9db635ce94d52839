/*
 * Turns an expanded pack into typed tables that live in a single heap block. parse works in
 * stages: it locates the entries, checks sizes and derives record counts, lays the pieces out,
 * then allocates, copies and sets the pointers. All checks come before the allocation, so a failed
 * parse leaves the object empty. release frees the block and resets every pointer and count that
 * refers to it, so pointers handed out earlier end with it.
 */
#include "user/character/player/player_tables.h"

#include <cstring>

#include "system/ds/heap/ds_heap.h"
#include "system/ds/utility/ds_packfile.h"

namespace pl {

namespace {

// Both sizes are minimums as well as copy lengths: 99 * 4 = 396 bytes of experience and 99 * 12 =
// 1188 bytes per level table. Longer entries are accepted and their surplus is dropped.
constexpr u32 kExpBytes = kMaxLevel * 4;
constexpr u32 kLevelTableBytes = kMaxLevel * sizeof(LevelRecord);
// The largest count that fits the s16 fields for learning entries and defaults.
constexpr u32 kMaxCount16 = 0x7FFF;

// Rounds up to a multiple of 8: 396 becomes 400, and 400 stays 400.
u32 alignUp(u32 n) { return (n + 7u) & ~7u; }

struct Piece {
    // Points into the caller's pack, so it is valid only while parse runs.
    ByteSpan source;
    u32 bytes = 0;  // copied, padded to whole records
    u32 offset = 0;
};

// A partial last record counts only with roundUp: 50 bytes of 20-byte records give 3 with it and 2
// without.
u32 countOf(std::size_t size, u32 recordSize, bool roundUp)
{
    const u64 n = size / recordSize + (roundUp && size % recordSize != 0 ? 1 : 0);
    return static_cast<u32>(n);
}

}  // namespace

void PlayerTables::release()
{
    if (m_block) ds::CHeap::free_app(m_block);
    // Clearing the pointer makes loaded() false and lets release run again, as it does at the
    // start of parse and in the destructor.
    m_block = nullptr;
    m_exp = nullptr;
    for (u32 c = 0; c < kCharacterCount; ++c) {
        m_levels[c] = nullptr;
        m_learn[c] = nullptr;
        m_learnCount[c] = 0;
    }
    m_presentation = m_defaults = nullptr;
    m_presentationCount = m_placementCount = m_weaponAttachCount = m_bonusCount = 0;
    m_defaultsCount = 0;
    m_placements = nullptr;
    m_weaponAttach = nullptr;
    m_bonus = nullptr;
}

PlayerTablesError PlayerTables::parse(ByteSpan pack)
{
    release();
    if (ds::PackFile::getCount(pack.data, pack.size) < kEntryCount) return PlayerTablesError::TooFewEntries;

    Piece pieces[kEntryCount];
    for (u32 e = 0; e < kEntryCount; ++e) {
        const void* entry = ds::PackFile::getEntry(pack.data, pack.size, e);
        const u32 size = ds::PackFile::getEntrySize(pack.data, pack.size, e);
        // A missing entry of size 0 is accepted as an empty table. Tables that must have content
        // are caught by the size checks below.
        if (!entry && size != 0) return PlayerTablesError::EntryOutside;
        pieces[e].source = entry ? ByteSpan(entry, size) : ByteSpan();
    }

    // Counts by the rules of each table; the oversize 16-bit counts are capped.
    const std::size_t expSize = pieces[kEntryExpTable].source.size;
    if (expSize < kExpBytes) return PlayerTablesError::ShortExpTable;
    for (u32 c = 0; c < kCharacterCount; ++c) {
        if (pieces[kEntryLevelTables + c].source.size < kLevelTableBytes) return PlayerTablesError::ShortLevelTable;
    }
    u32 learnCounts[kCharacterCount];
    for (u32 c = 0; c < kCharacterCount; ++c) {
        const u32 n = countOf(pieces[kEntryLearnTables + c].source.size, sizeof(LearnEntry), false);
        learnCounts[c] = n > kMaxCount16 ? kMaxCount16 : n;
    }
    const u32 presentationCount = countOf(pieces[kEntryPresentation].source.size, kPresentationRecordSize, true);
    u32 defaultsCount = countOf(pieces[kEntryDefaults].source.size, kDefaultsRecordSize, true);
    if (defaultsCount > kMaxCount16) defaultsCount = kMaxCount16;
    const u32 placementCount = countOf(pieces[kEntryPlacements].source.size, sizeof(PlacementPreset), false);
    const u32 attachCount = countOf(pieces[kEntryWeaponAttach].source.size, sizeof(WeaponAttachRecord), false);
    const u32 bonusCount = countOf(pieces[kEntryAbilityBonus].source.size, sizeof(AbilityBonusRecord), true);

    // Entry 33 gets no length here, so it keeps 0 bytes and takes no room in the block.
    pieces[kEntryExpTable].bytes = kExpBytes;
    pieces[kEntryPresentation].bytes = presentationCount * kPresentationRecordSize;
    for (u32 c = 0; c < kCharacterCount; ++c) {
        pieces[kEntryLevelTables + c].bytes = kLevelTableBytes;
        pieces[kEntryLearnTables + c].bytes = learnCounts[c] * sizeof(LearnEntry);
    }
    pieces[kEntryDefaults].bytes = defaultsCount * kDefaultsRecordSize;
    pieces[kEntryPlacements].bytes = placementCount * sizeof(PlacementPreset);
    pieces[kEntryWeaponAttach].bytes = attachCount * sizeof(WeaponAttachRecord);
    pieces[kEntryAbilityBonus].bytes = bonusCount * sizeof(AbilityBonusRecord);

    // Summed in 64 bits so the limit is tested before the total is narrowed for the allocator.
    u64 total = 0;
    for (Piece& p : pieces) {
        // The experience table sits at 0 and entry 1 at 400. If entry 1 holds 3 records, its 60
        // bytes take up 64 and character 0's level table starts at 464.
        p.offset = static_cast<u32>(total);
        total += alignUp(p.bytes);
    }
    if (total == 0 || total > 0x7FFFFFFFu) return PlayerTablesError::EntryOutside;
    m_block = static_cast<u8*>(ds::CHeap::alloc_app(static_cast<u32>(total)));
    // Zeroing first is what supplies the missing bytes of a partial last record, since the copy
    // below stops at the end of the source.
    std::memset(m_block, 0, static_cast<std::size_t>(total));
    for (Piece& p : pieces) {
        const std::size_t n = p.source.size < p.bytes ? p.source.size : p.bytes;
        // An empty entry may have a null source, which must not be passed to memcpy even for zero
        // bytes.
        if (n) std::memcpy(m_block + p.offset, p.source.data, n);
    }

    // An empty table still gets a non-null address, the start of whatever follows it, so readers
    // must go by the count and not by the pointer.
    auto at = [&](u32 e) { return m_block + pieces[e].offset; };
    m_exp = reinterpret_cast<const s32*>(at(kEntryExpTable));
    for (u32 c = 0; c < kCharacterCount; ++c) {
        m_levels[c] = reinterpret_cast<const LevelRecord*>(at(kEntryLevelTables + c));
        m_learn[c] = reinterpret_cast<const LearnEntry*>(at(kEntryLearnTables + c));
        m_learnCount[c] = static_cast<s16>(learnCounts[c]);
    }
    m_presentation = at(kEntryPresentation);
    m_presentationCount = presentationCount;
    m_defaults = at(kEntryDefaults);
    m_defaultsCount = static_cast<s16>(defaultsCount);
    m_placements = reinterpret_cast<const PlacementPreset*>(at(kEntryPlacements));
    m_placementCount = placementCount;
    m_weaponAttach = reinterpret_cast<const WeaponAttachRecord*>(at(kEntryWeaponAttach));
    m_weaponAttachCount = attachCount;
    m_bonus = reinterpret_cast<const AbilityBonusRecord*>(at(kEntryAbilityBonus));
    m_bonusCount = bonusCount;
    return PlayerTablesError::None;
}

const HitTimingRecord* PlayerTables::findHitTiming(s32 motion) const
{
    // The entry is stored as raw bytes, so the cast below is valid only while the record type
    // matches the size used for counting.
    static_assert(sizeof(HitTimingRecord) == kPresentationRecordSize);
    if (!m_presentation) return nullptr;
    const auto* records = reinterpret_cast<const HitTimingRecord*>(m_presentation);
    // Searches in file order, so the first of several records with the same motion is returned.
    for (u32 i = 0; i < m_presentationCount; ++i) {
        if (records[i].motion == motion) return &records[i];
    }
    return nullptr;
}

}  // namespace pl

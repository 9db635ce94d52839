/*
 * Keeps jump records in a fixed array and moves only pointers between a free stack and a
 * newest-first used list. Each slot belongs to exactly one of the two, so their counts must add up
 * to the capacity.
 */
#include "user/world/map_jump/map_jump_history.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/world/state/field_state_store.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/map_jump/map_jump_history";
}

MapJumpHistory& MapJumpHistory::instance()
{
    static MapJumpHistory* history = new MapJumpHistory;  // lives to the end of the program
    return *history;
}

MapJumpHistory::MapJumpHistory() { reset(); }

void MapJumpHistory::reset()
{
    m_usedCount = 0;
    for (u32 i = 0; i < kCapacity; ++i) m_free[i] = &m_records[i];
    m_freeCount = kCapacity;
}

void MapJumpHistory::checkCounts() const
{
    // Each count is also tested alone, since an unsigned sum could wrap round to the right total.
    if (m_usedCount > kCapacity || m_freeCount > kCapacity || m_usedCount + m_freeCount != kCapacity)
        ORV_PANIC(kSrc, "invalid history count (used %u, free %u)", m_usedCount, m_freeCount);
}

void MapJumpHistory::push(const MapJumpRecord& record)
{
    checkCounts();
    // With 15 used, the oldest slot, m_used[14], is freed first; otherwise the shift below would
    // write past the array.
    if (m_freeCount == 0) m_free[m_freeCount++] = m_used[--m_usedCount];
    MapJumpRecord* slot = m_free[--m_freeCount];
    *slot = record;
    std::memmove(&m_used[1], &m_used[0], sizeof(m_used[0]) * m_usedCount);
    m_used[0] = slot;
    ++m_usedCount;
}

s32 MapJumpHistory::popPrevious(MapJumpRecord* out)
{
    checkCounts();
    if (m_usedCount < 2) return 1;
    // The record copied out stays in the list as the newest, so repeated calls walk back one map
    // at a time.
    m_free[m_freeCount++] = m_used[0];
    --m_usedCount;
    std::memmove(&m_used[0], &m_used[1], sizeof(m_used[0]) * m_usedCount);
    if (out) *out = *m_used[0];
    return 0;
}

bool MapJumpHistory::isValidName(const char* name)
{
    // A null name counts as valid.
    return !name || std::strcmp(name, kEmptyJumpRecordName) != 0;
}

const MapJumpRecord& MapJumpHistory::at(u32 index) const
{
    ORV_ASSERT_INDEX(kSrc, index < m_usedCount);
    return *m_used[index];
}

}  // namespace world

// The map-jump history: the last 15 jumps into dungeons, newest first, so that the warp
// spell "veilstep" can go back one map. One instance for the whole program.
#pragma once

#include "platform/base/types.h"
#include "user/world/map_jump/map_jump_record.h"

namespace world {

class MapJumpHistory {
public:
    static constexpr u32 kCapacity = 15;

    // Made and emptied on first use; never freed.
    static MapJumpHistory& instance();

    MapJumpHistory();
    // No record used; all on the free stack.
    void reset();
    // When none is free the oldest goes; the copy becomes the newest (index 0).
    void push(const MapJumpRecord& record);
    // Drops the newest and copies out the one before it: 0. With fewer than two records
    // nothing changes: 1.
    s32 popPrevious(MapJumpRecord* out);
    bool canGoBack() const { return m_usedCount >= 2; }
    // False for the marker name of an empty stored record.
    static bool isValidName(const char* name);

    u32 count() const { return m_usedCount; }
    // Index 0 is the newest; an index beyond the count is fatal.
    const MapJumpRecord& at(u32 index) const;

private:
    void checkCounts() const;

    MapJumpRecord m_records[kCapacity];
    MapJumpRecord* m_free[kCapacity] = {};
    u32 m_freeCount = 0;
    MapJumpRecord* m_used[kCapacity] = {};
    u32 m_usedCount = 0;
};

}  // namespace world

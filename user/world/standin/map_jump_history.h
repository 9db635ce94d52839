// STAND-IN for the map-jump history (orv_standin_map_jump_history) until the map jumps are
// built: it keeps the records added back from a loaded game, nothing more.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace world {

class MapJumpHistory {
public:
    static constexpr u32 kCapacity = 8;
    struct Record {
        char name[16];
        FixedVec3 position;
        u16 direction[3];
    };

    // Made (empty) on first use.
    static MapJumpHistory& instance();
    static bool exists();

    // Appends a record (the oldest goes when full).
    void add(const char* name, const FixedVec3& position, const u16 direction[3]);
    void reset() { m_count = 0; }
    u32 count() const { return m_count; }
    const Record& at(u32 i) const { return m_records[i % kCapacity]; }

private:
    Record m_records[kCapacity] = {};
    u32 m_count = 0;
};

}  // namespace world

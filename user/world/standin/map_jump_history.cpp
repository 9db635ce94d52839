// STAND-IN: see map_jump_history.h.
#include "user/world/standin/map_jump_history.h"

#include <cstring>

namespace world {

namespace {
MapJumpHistory* g_history = nullptr;
}

MapJumpHistory& MapJumpHistory::instance()
{
    static MapJumpHistory history;
    // Stays null until the first call, so exists() can tell whether a history was made without
    // making one.
    g_history = &history;
    return history;
}

bool MapJumpHistory::exists() { return g_history != nullptr; }

void MapJumpHistory::add(const char* name, const FixedVec3& position, const u16 direction[3])
{
    // When all 8 slots are taken, records 1 to 7 move down over record 0 and the new one goes into
    // slot 7.
    if (m_count == kCapacity) {
        std::memmove(&m_records[0], &m_records[1], sizeof(Record) * (kCapacity - 1));
        --m_count;
    }
    Record& r = m_records[m_count++];
    std::memset(r.name, 0, sizeof r.name);
    if (name) std::strncpy(r.name, name, sizeof r.name - 1);
    r.position = position;
    for (int i = 0; i < 3; ++i) r.direction[i] = direction[i];
}

}  // namespace world

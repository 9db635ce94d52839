/*
 * Keeps the ids in a fixed array whose first count entries are in use.
 */
#include "user/state/flags/blocked_ids.h"

namespace {
struct BlockedIdList {
    u32 ids[kBlockedIdCapacity];
    u32 count;
};
BlockedIdList g_blocked = {};
}  // namespace

bool blockedIdListContains(u32 id)
{
    for (u32 i = g_blocked.count; i > 0; --i) {
        if (g_blocked.ids[i - 1] == id) return true;
    }
    return false;
}

bool blockedIdListAdd(u32 id)
{
    if (g_blocked.count >= kBlockedIdCapacity) return false;
    // Duplicates are not filtered: an id added twice takes two of the nine places.
    g_blocked.ids[g_blocked.count++] = id;
    return true;
}

void blockedIdListClear() { g_blocked = {}; }

u32 blockedIdListCount() { return g_blocked.count; }

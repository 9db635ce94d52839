/*
 * Holds the current map's name in a fixed buffer, which keeps at most 15 characters and the
 * terminator.
 */
#include "user/state/map/current_map.h"

#include <cstdio>

#include "platform/base/panic.h"

char CurrentMapName[kMapNameCapacity] = {};

void wdSetCurrentMapName(const char* name)
{
    if (!name) ORV_PANIC("user/world/world_part", "map name is NULL!!");
    std::snprintf(CurrentMapName, sizeof(CurrentMapName), "%s", name);
}

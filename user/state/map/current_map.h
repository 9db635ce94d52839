// The name of the map the party is on: 'f' field, 't' town or 'd' dungeon, then two-digit
// numbers in characters 1-2 and 4-5. The field copies it from the game parameters whenever
// it prepares a map.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kMapNameCapacity = 16;
extern char CurrentMapName[kMapNameCapacity];

// Copies name (cut to fit, always terminated); a null name is a fatal check.
void wdSetCurrentMapName(const char* name);

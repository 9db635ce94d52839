// The location texts of the world maps: a map name "f?W_CC" picks world W (its third
// character) and the area code CC (from the fifth character on, two lowercase hexadecimal
// digits); the world's area table gives the region whose text the menu shows.
#pragma once

#include "platform/base/types.h"

namespace world {

// 57000 + region for world '0', 58000 for '1', 59000 for '2'; 0 for another world or a name
// shorter than three characters.
u32 mssWorldAreaNameMessage(const char* mapName);
// The row of an area code in a world's table, 0 when it is not there.
u32 mssFindAreaCode(char world, const char* code);

}  // namespace world

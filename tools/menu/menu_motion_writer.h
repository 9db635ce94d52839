// The menu motion archive "MOTION_MENU.dat": a MASS archive of LZ-compressed NCAP motion sets
// named "menu_p%02d_%4d.ncap.lz" by character and motion id, each holding that one motion.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace menutool {

struct MenuMotionEntry {
    s32 character;
    s32 motion;
    u16 frames;
};

// The entry name of a character's menu motion.
std::string MenuMotionEntryName(s32 character, s32 motion);
std::vector<u8> WriteMenuMotionArchive(const std::vector<MenuMotionEntry>& entries);

}  // namespace menutool

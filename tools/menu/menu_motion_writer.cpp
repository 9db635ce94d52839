/*
 * Builds an archive with one entry per record, in the caller's order, each a single-motion set
 * compressed before it is added.
 */
#include "tools/menu/menu_motion_writer.h"

#include <cstdio>

#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/staging/staging_writer.h"

namespace menutool {

std::string MenuMotionEntryName(s32 character, s32 motion)
{
    char name[40];
    // The motion id is padded with spaces, not zeros: motion 25 gives two spaces before 25.
    std::snprintf(name, sizeof name, "menu_p%02d_%4d.ncap.lz", character, motion);
    return name;
}

std::vector<u8> WriteMenuMotionArchive(const std::vector<MenuMotionEntry>& entries)
{
    orvtool::MassWriter mass;
    for (const MenuMotionEntry& e : entries)
        mass.add(MenuMotionEntryName(e.character, e.motion), orvtool::LzCompress(stagetool::WriteStillMotions({e.motion}, e.frames)));
    return mass.build();
}

}  // namespace menutool

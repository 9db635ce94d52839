// Any hint table parses within its records; the selection never reaches a flag outside the
// bank.
#include <cstddef>
#include <cstdint>

#include "user/state/flags/flag_manager.h"
#include "user/world/state/user/menu/menu_hint_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world::MenuHintTable table;
    if (!table.parse(data, static_cast<u32>(size))) return 0;
    evt::FlagManager::clearAll();
    for (s32 f = 0; f < evt::FlagManager::kFlagsPerBank; f += 3) evt::FlagManager::set(0, f);
    for (u32 leader = 0; leader < 16; ++leader)
        for (const char* map : {"t14_00", "t14_01", "f01_00", "d0", ""}) table.selectMessage(leader, map);
    return 0;
}

// Any save-point table is looked up within its records.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "user/world/state/user/menu/menu_save_points.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world::MenuSavePointTable table;
    table.setBytes(data, static_cast<u32>(size));
    for (u32 i = 0; i <= table.count(); ++i) table.isLocationText(table.textAt(i));
    // The "clear" key is left out: a table without it is a fatal stop by design.
    for (const char* key : {"d00_00", "d00", "t14_01", "t14", "f01_00", "x", "", "abcdefghijk", "abcdefghijkl"})
        table.findLocationText(key);
    return 0;
}

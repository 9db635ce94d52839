// Any bytes as the menu motion archive: the catalog reads only within them.
#include <cstddef>
#include <cstdint>

#include "user/world/state/user/menu/menu_motion_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world::MenuMotionCatalog catalog;
    catalog.read(ByteSpan(data, size));
    for (u32 i = 0; i < catalog.count(); ++i) catalog.has(catalog.key(i).character, catalog.key(i).motion);
    return 0;
}

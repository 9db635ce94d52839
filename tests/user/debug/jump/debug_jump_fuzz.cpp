// Both debug-jump readers over any bytes: nothing read outside the input.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "user/debug/jump/debug_jump_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const u32 n = size > 0x100000 ? 0x100000 : static_cast<u32>(size);
    world::MapJumpEntry map;
    world::parseMapJumpEntry(data, n, &map);
    const auto entry = std::make_unique<world::EventJumpEntry>();
    world::parseEventJumpEntry(data, n, entry.get());
    return 0;
}

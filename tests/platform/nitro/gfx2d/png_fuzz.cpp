// Loads arbitrary bytes as a PNG: the chunk walk must stay inside the bytes given.
#include <cstring>
#include <memory>

#include "platform/nitro/gfx2d/tex_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    auto copy = std::make_unique<u8[]>(size ? size : 1);
    if (size) std::memcpy(copy.get(), data, size);
    TexPngLength(copy.get(), size);
    u32 w = 0, h = 0;
    if (const u32 slot = TexCacheLoadPng(copy.get(), size, &w, &h, false)) TexCacheRemove(slot);
    return 0;
}
